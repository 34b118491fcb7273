/*
 * Puts a planned map on paper and into files. A page gets a plan of its own: PaintMapPage builds a
 * projection in the page's proportions, plans a scene for it and paints it scaled to the page, and
 * both the print document and the PDF writer go through it. SVG output instead paints a scene the
 * caller has planned already. Both writers compose the whole file in memory and hand it to
 * WriteFileSafely once the painter has ended.
 */
#include "paint/map_page.h"

#include <QBuffer>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

#include "paint/text_pages.h"

namespace nimbulon {
namespace {

// The map of a page is planned for a view this wide, so its marks and
// texts have the sizes they have on a screen.
constexpr int kPageViewWidth = 1100;

}  // namespace

std::string MapPageTitle(const std::string& setTitle) {
  return setTitle + " - " + QDate::currentDate().toString(Qt::ISODate).toStdString();
}

// The smaller ratio wins, so neither side of the shown view is cut. A view of 800 by 600 put into
// 1100 by 700 gives 1.375 and 1.167; scaled by 1.167 it takes 933 of the 1100, and the rest shows
// more map at the sides. A shown size of zero counts as 1 in the division.
CMapProjection PageProjection(const CMapProjection& shown, int width, int height) {
  const double scale = std::min(double(width) / std::max(1, shown.Width()), double(height) / std::max(1, shown.Height()));
  return CMapProjection(shown.CenterLon(), shown.CenterLat(), shown.PixelsPerMinute() * scale, shown.ParallelCos(),
                        width, height);
}

void PaintMapPage(QPainter& painter, const QRectF& page, const MapPageRequest& request) {
  painter.save();
  QFont titleFont(QStringLiteral("DejaVu Sans"));
  titleFont.setPointSizeF(13);
  titleFont.setBold(true);
  painter.setFont(titleFont);
  // Measured for the painter's device, because a font in points has another height in device units
  // at each resolution.
  const QFontMetricsF metrics(titleFont, painter.device());
  const qreal titleHeight = metrics.height() * 1.8;
  painter.setPen(Qt::black);
  painter.drawText(QRectF(page.left(), page.top(), page.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop,
                   QString::fromLatin1(request.title.data(), qsizetype(request.title.size())));
  const QRectF area = page.adjusted(0, titleHeight, 0, 0);
  // Without an index or room below the title the page keeps its title alone.
  if (area.width() <= 0 || area.height() <= 0 || request.index == nullptr) {
    painter.restore();
    return;
  }
  // The view's shape follows the page, as wide as a window.
  const int width = kPageViewWidth;
  // An area of 2700 by 1800 gives 1100 * 1800 / 2700, rounded to 733.
  const int height = std::max(16, int(std::lround(width * area.height() / area.width())));
  const CMapProjection projection = PageProjection(request.shown, width, height);
  MapPaintOptions paint = request.paint;
  paint.vector = true;
  // Planned with the same options it is painted with, so the legend's box in the plan fits the
  // legend drawn.
  const MapPlanOptions plan = PlanOptionsFor(request.plan, width, height, paint);
  CMapScene scene;
  PlanMapScene(*request.index, request.base, projection, request.currentReport, plan, scene);
  const qreal scale = area.width() / width;
  painter.translate(area.topLeft());
  painter.scale(scale, scale);
  painter.setClipRect(QRectF(0, 0, width, height));
  CMapPainter mapPainter;
  mapPainter.Paint(painter, scene, *request.index, paint);
  // The frame straddles the view's edge, and the clip would cut off the outer half of its line.
  painter.setClipping(false);
  painter.setPen(QPen(QColor(90, 90, 90), 1.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRectF(0, 0, width, height));
  painter.restore();
}

int CMapPrintDocument::LayOut(const QPagedPaintDevice&) { return 1; }

void CMapPrintDocument::PaintPage(QPainter& painter, const QPagedPaintDevice& device, int) {
  PaintMapPage(painter, QRectF(PageRect(device)), m_request);
}

FileError WriteMapPdf(const std::string& path, const MapPageRequest& request, const QPageSize& pageSize) {
  QByteArray data;
  {
    // The inner scope destroys the writer and the buffer before data is read.
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly)) return FileError::ioError;
    QPdfWriter pdf(&buffer);
    pdf.setTitle(QString::fromLatin1(request.title.data(), qsizetype(request.title.size())));
    pdf.setCreator(QString::fromLatin1(kPrintDocumentName));
    pdf.setPageSize(pageSize);
    pdf.setPageOrientation(QPageLayout::Landscape);
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(300);
    QPainter painter;
    if (!painter.begin(&pdf)) return FileError::ioError;
    CMapPrintDocument page(request);
    page.LayOut(pdf);
    page.PaintPage(painter, pdf, 1);
    painter.end();
  }
  return WriteFileSafely(path, std::string_view(data.constData(), std::size_t(data.size())));
}

FileError WriteMapSvg(const std::string& path, const CMapScene& scene, const CMapIndex& index,
                      MapPaintOptions options, const std::string& title) {
  QByteArray data;
  {
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::WriteOnly)) return FileError::ioError;
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    const QSize size(scene.projection.Width(), scene.projection.Height());
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // One pixel of the view to one CSS pixel of the reader.
    svg.setResolution(96);
    svg.setTitle(QString::fromLatin1(title.data(), qsizetype(title.size())));
    QPainter painter;
    if (!painter.begin(&svg)) return FileError::ioError;
    // options is a copy, so the caller's own keeps its setting.
    options.vector = true;
    CMapPainter mapPainter;
    mapPainter.Paint(painter, scene, index, options);
    painter.end();
  }
  return WriteFileSafely(path, std::string_view(data.constData(), std::size_t(data.size())));
}

}  // namespace nimbulon

/*
 * Turns Windows-1252 text into pages and draws them. LayoutPages splits the text into lines, wraps
 * them if asked and groups them by the number that fits the page; PrintTextLines later draws one
 * such page. Both steps must use the same font and the same PageRect, or the lines drawn would not
 * match the lines counted. WriteTextPdf runs the whole path into memory and then writes the bytes
 * to a file.
 */
#include "paint/text_pages.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QLocale>
#include <QMarginsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

#include "core/framework/cp1252.h"
#include "core/framework/file_io.h"
#include "paint/print_document.h"

namespace nimbulon {
namespace {

QString Text(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

QFont FixedFont(int points) {
  QFont font("Monospace", points);
  // The hint lets Qt pick another typewriter face where no font has this name.
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  return font;
}

int Width(const QFontMetrics& metrics, std::string_view cp1252) { return metrics.horizontalAdvance(Text(cp1252)); }

}  // namespace

QFont ReportFont() { return FixedFont(10); }

QFont PrinterFont() { return FixedFont(9); }

QPageSize DefaultPageSize(const QLocale& locale) {
  switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
      return QPageSize(QPageSize::Letter);
    default:
      return QPageSize(QPageSize::A4);
  }
}

QRect PageRect(const QPagedPaintDevice& device) {
  // The layout's rectangle starts at the margins, but the painter's origin is already there, so
  // only the size is kept.
  const QRect paint = device.pageLayout().paintRectPixels(device.logicalDpiY());
  return QRect(QPoint(0, 0), paint.size());
}

int LinesPerPage(const QFontMetrics& metrics, const QRect& rect) {
  // At least 1, so that the division below cannot be by zero.
  const int h = std::max(1, metrics.height());
  return std::max(1, rect.height() / h);
}

void PrintTextLines(QPainter& painter, const QRect& rect, const PrintPage& lines) {
  painter.save();
  painter.setClipRect(rect);
  const QFontMetrics metrics = painter.fontMetrics();
  const int h = metrics.height();
  int y = rect.top();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // QRect's bottom is top + height - 1, hence the + 1. With height 100 and lines of 30, the
    // fourth line would end at 120 and is left out, which agrees with the 3 of LinesPerPage. The
    // first line is drawn even if it is too tall.
    if (i > 0 && y + h > rect.bottom() + 1) break;
    // drawText takes the baseline, so the ascent is added to the line's top.
    if (!lines[i].empty()) painter.drawText(QPoint(rect.left(), y + metrics.ascent()), Text(lines[i]));
    y += h;
  }
  painter.restore();
}

std::vector<std::string> WrapLines(const std::vector<std::string>& lines, const QFontMetrics& metrics, int width) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string_view rest = line;
    // A single character wider than the page stays whole, which ends the loop.
    while (Width(metrics, rest) > width && rest.size() > 1) {
      // The longest piece that fits, ended at its last blank when it has one.
      std::size_t fit = 1;
      while (fit < rest.size() && Width(metrics, rest.substr(0, fit + 1)) <= width) ++fit;
      // The search looks one character past the piece, so a blank right after it counts: for "wind
      // calm" with fit 4 the blank is at 4, and the pieces are "wind" and "calm". A blank at 0
      // would give an empty piece, so the cut is then at fit.
      const std::size_t blank = rest.substr(0, fit + 1).find_last_of(' ');
      const std::size_t cut = blank != std::string_view::npos && blank > 0 ? blank : fit;
      out.emplace_back(rest.substr(0, cut));
      rest.remove_prefix(cut);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    out.emplace_back(rest);
  }
  return out;
}

std::vector<PrintPage> LayoutPages(std::string_view text, const QFont& font, const QPagedPaintDevice& device,
                                   bool wrap) {
  // The device's own metrics: points on a printer are not screen points.
  const QFontMetrics metrics(font, &device);
  const QRect rect = PageRect(device);
  std::vector<std::string> lines = SplitPrintLines(text);
  if (wrap) lines = WrapLines(lines, metrics, rect.width());
  return PaginateLines(lines, LinesPerPage(metrics, rect));
}

FileError WriteTextPdf(const std::string& path, std::string_view text, const QPageSize& pageSize, const QFont& font,
                       bool wrap) {
  // Drawn in memory, then saved safely: a failed save keeps the old file.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The inner block ends the painter and the writer before the buffer's bytes are read.
    QPdfWriter writer(&buffer);
    writer.setTitle(kPrintDocumentName);
    writer.setCreator("Nimbulon");
    writer.setResolution(600);
    writer.setPageLayout(
        QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) return FileError::other;
    CTextPrintDocument document([text] { return std::string(text); }, font, wrap);
    // LayOut runs first, as its page count is needed for the range; 0, 0 means all pages.
    PaintPages(painter, writer, document, PagesInRange(document.LayOut(writer), 0, 0));
    if (!painter.end()) return FileError::other;
  }
  const QByteArray& bytes = buffer.data();
  return WriteFileSafely(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

}  // namespace nimbulon

#pragma once
// The weather map on paper and in files: a page with a title line (the
// set's name and the date) above the map as a view shows it, fitted to the
// page, for the printer, the print preview and PDF files; and the picture
// alone as SVG.

#include <QPageSize>
#include <QRectF>

#include <string>

#include "core/framework/file_io.h"
#include "core/map/map_scene.h"
#include "paint/map_painter.h"
#include "paint/print_document.h"

class QPainter;

namespace nimbulon {

struct MapPageRequest {
  const CMapIndex* index = nullptr;
  const CBaseMap* base = nullptr;
  // The view to show: its centre, scale and size; the page shows at least
  // what it covers, in its proportions.
  CMapProjection shown;
  int currentReport = -1;
  MapPlanOptions plan;
  MapPaintOptions paint;
  std::string title;  // Windows-1252
};

// "SET - 2026-12-22": the set's name and today's date, written the same in
// every language.
std::string MapPageTitle(const std::string& setTitle);

// The projection of the page's map in a view of the width and height
// given: the shown view's centre and parallel, scaled to cover what it
// showed.
CMapProjection PageProjection(const CMapProjection& shown, int width, int height);

// Paints the title and the map into the rectangle of a page (device units).
void PaintMapPage(QPainter& painter, const QRectF& page, const MapPageRequest& request);

// The map as a window's print document: one page, for File Print and File
// Print Preview alike. The request is taken when the job or the preview
// starts, so the page shows the window as it was then.
class CMapPrintDocument : public CPrintDocument {
 public:
  explicit CMapPrintDocument(MapPageRequest request) : m_request(std::move(request)) {}
  int LayOut(const QPagedPaintDevice& device) override;
  void PaintPage(QPainter& painter, const QPagedPaintDevice& device, int page) override;

 private:
  MapPageRequest m_request;
};

// One page as a PDF file, saved safely.
FileError WriteMapPdf(const std::string& path, const MapPageRequest& request, const QPageSize& pageSize);

// The picture of a scene as an SVG file of its size, saved safely.
FileError WriteMapSvg(const std::string& path, const CMapScene& scene, const CMapIndex& index,
                      MapPaintOptions options, const std::string& title);

}  // namespace nimbulon

#pragma once
// The weather map of a set: land, lakes, rivers, coastlines and borders,
// the graticule, the set's reports coloured by their flight rules with wind
// barbs and storm marks, or as station plots where they fit, winds aloft,
// the database's other stations as faint dots when few enough are in view,
// labels and a legend that folds. It follows the set's hints (the current
// report is ringed) and the station database's, and is a way into the
// other windows: a click selects a report, a double click opens its decoded
// report, the tooltip is that report, the context menu hands a station to
// the situation.
//
// Mouse: wheel and pinch zoom around the cursor, dragging pans, a click on
// the legend's title folds or unfolds it. Keys: arrows pan, + and - zoom,
// Home and F fit the set, Shift+Home the listed station area, Z zooms to
// the current report.

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

#include "core/framework/document.h"
#include "core/map/map_choices.h"
#include "core/map/map_index.h"
#include "core/map/map_projection.h"
#include "core/map/map_scene.h"
#include "paint/map_page.h"
#include "paint/map_painter.h"

class QMenu;

namespace nimbulon {

class CNimbxDoc;

class CMapView : public QWidget, public CView {
  Q_OBJECT
 public:
  explicit CMapView(CNimbxDoc& doc, QWidget* parent = nullptr);
  ~CMapView() override;

  CNimbxDoc* GetDocument() const;

  // CView
  void OnUpdate(int hint) override;

  // Whether a station may be handed to the situation, and how.
  void SetSituationPick(std::function<bool()> available, std::function<void(int role, const std::string&)> pick);

  void FitSet();
  void FitListedArea();
  // The current report in the middle, near enough for its plot; false (and
  // nothing moved) when the set has none on the map.
  bool ZoomToSelection();
  bool HasSelectionOnMap();
  void ZoomAt(double factor, const QPointF& at);
  void PanBy(double dx, double dy);

  // The View choices this map follows (the settings' when it opens).
  const MapViewChoices& Choices() const { return m_choices; }
  void SetChoices(const MapViewChoices& choices);
  // What a printed page of this map shows: the view as it is, titled.
  MapPageRequest PageRequest();
  // Where the legend stands now.
  QRectF LegendRect() const;
  const CMapProjection& Projection() const { return m_projection; }
  const CMapIndex& Index();
  // The scene of the last painting.
  const CMapScene& Scene() const { return m_scene; }
  // The station under a pixel: the report's or station's identifier, empty
  // for none.
  std::string StationAt(const QPointF& at);
  // The context menu for a pixel, as a right click there shows it.
  QMenu* BuildContextMenu(const QPointF& at, QWidget* parent);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  class CStationWatcher;

  void EnsureIndex();
  MapPaintOptions PaintOptions() const;
  MapPlanOptions PlanOptions() const;
  void SetProjection(const CMapProjection& projection);
  MapHit HitAt(const QPointF& at);
  int CurrentReport() const;
  void SelectAt(const QPointF& at);

  CNimbxDoc& m_doc;
  std::unique_ptr<CStationWatcher> m_pWatcher;
  CMapIndex m_index;
  bool m_bReportsDirty = true;
  bool m_bStationsDirty = true;
  CMapProjection m_projection;
  bool m_bFitted = false;
  MapPlanOptions m_options;
  MapViewChoices m_choices;
  CMapScene m_scene;
  CMapPainter m_painter;
  QImage m_base;  // land and graticule for m_baseProjection
  CMapProjection m_baseProjection;
  bool m_bDragging = false;
  bool m_bPressed = false;
  QPointF m_pressPos;
  QPointF m_lastPos;
  std::function<bool()> m_pickAvailable;
  std::function<void(int, const std::string&)> m_pick;
};

}  // namespace nimbulon

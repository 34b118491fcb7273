/*
 * Draws a weather set's reports and stations on a map that can be panned and zoomed, and lets the
 * user pick them. Document hints mark the index stale or, for an edited report, update it in
 * place; EnsureIndex rebuilds the stale parts when the index is next needed. Fits, pans and zooms
 * go through SetProjection, which stores the projection and asks for a repaint. Painting reuses an
 * image of the base map while projection and pixel ratio stay the same, and draws the marks anew
 * on top. Hit tests work from the same index and projection as the painting.
 */
#include "ui/map/map_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

#include "core/map/map_text.h"
#include "core/simout/situation_roles.h"
#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "ui/app/main_frame.h"
#include "paint/text_pages.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {
namespace {

// A click lands on a station this near.
constexpr double kHitRadius = 8.0;
// A press that moves further than this is a drag, not a click.
constexpr double kDragStart = 4.0;
// One notch of a wheel zooms by this much.
constexpr double kWheelStep = 1.25;
// Zoom to Selection comes at least this near (pixels per minute of arc),
// where station plots fit.
constexpr double kSelectionScale = 0.8;
// Room left around the reports when the set is fitted.
constexpr double kFitMargin = 30.0;

// The search starts at the widget itself. Null means that the map stands outside a main window,
// which the callers allow for.
CMainFrame* MainFrameOf(QWidget* w) {
  for (; w != nullptr; w = w->parentWidget()) {
    if (auto* main = qobject_cast<CMainFrame*>(w)) return main;
  }
  return nullptr;
}

}  // namespace

// The station database's hints: its list changed, or a station moved.
class CMapView::CStationWatcher : public CView {
 public:
  explicit CStationWatcher(CMapView& view) : m_view(view) {}
  void OnUpdate(int hint) override {
    if (hint == HINT_STATION_LIST) {
      m_view.m_bStationsDirty = m_view.m_bReportsDirty = true;
    } else if (hint == HINT_STATION_SHOW) {
      // Shown after every change of a station: rebuild only when the
      // database now differs from what the map holds.
      const CStationDoc& stations = m_view.m_doc.GetStationDoc();
      // A different count settles it without looking at positions. With equal counts, the current
      // station's coordinates are held against those the index has for its report.
      if (stations.GetStations().GetCount() != m_view.m_index.StationCount()) {
        m_view.m_bStationsDirty = m_view.m_bReportsDirty = true;
      } else if (const CStationData* s = stations.GetCurrentStation()) {
        const int r = m_view.m_index.FindReport(s->m_strID);
        if (r >= 0 && (m_view.m_index.ReportPositions()[std::size_t(r)].lon != s->m_dLongitude ||
                       m_view.m_index.ReportPositions()[std::size_t(r)].lat != s->m_dLatitude)) {
          m_view.m_bStationsDirty = m_view.m_bReportsDirty = true;
        }
      }
    } else {
      // Other hints do not concern the map, so they cause no repaint.
      return;
    }
    m_view.update();
  }

 private:
  CMapView& m_view;
};

CMapView::CMapView(CNimbxDoc& doc, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_pWatcher(std::make_unique<CStationWatcher>(*this)) {
  setObjectName("mapView");
  setFocusPolicy(Qt::StrongFocus);
  // Moves without a button held have to arrive too, since mouseMoveEvent changes the cursor over a
  // station.
  setMouseTracking(true);
  // The base image covers the whole widget, so Qt need not clear the background before a paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(120, 90);
  grabGesture(Qt::PinchGesture);
  m_choices = ReadMapChoices(doc.Platform());
  doc.AddView(this);
  // The map itself is a view of the weather set; the station database is a second document and
  // gets a view of its own.
  doc.GetStationDoc().AddView(m_pWatcher.get());
}

// A removal is skipped when the view has no document any more, as can be the case after CDocFrame
// took the map out on closing. The watcher refers to this map, so it has to leave the station
// database before the map is gone.
CMapView::~CMapView() {
  if (CDocument* d = m_pWatcher->GetDocument()) d->RemoveView(m_pWatcher.get());
  if (CDocument* d = CView::GetDocument()) d->RemoveView(this);
}

// The cast holds because the constructor adds this view to a CNimbxDoc.
CNimbxDoc* CMapView::GetDocument() const { return static_cast<CNimbxDoc*>(CView::GetDocument()); }

void CMapView::SetSituationPick(std::function<bool()> available,
                                std::function<void(int role, const std::string&)> pick) {
  m_pickAvailable = std::move(available);
  m_pick = std::move(pick);
}

void CMapView::OnUpdate(int hint) {
  switch (hint) {
    case HINT_INITIAL:
    case HINT_RELIST:
      m_bReportsDirty = true;
      break;
    case HINT_REFRESH:
      // An edit ends in a refresh of the report it changed.
      if (!m_bReportsDirty && m_doc.GetCurrentReport() != nullptr &&
          !m_index.UpdateReport(*m_doc.GetCurrentReport(),
                                m_doc.GetWindsAloft().Lookup(m_doc.GetCurrentReport()->m_strStation),
                                m_doc.GetStationDoc().GetStations())) {
        // A failed update calls for a rebuild only if the report is on the map now or its station
        // is in the table. For example, an edited report at an unknown station leaves the index as
        // it is.
        m_bReportsDirty = m_index.FindReport(m_doc.GetCurrentReport()->m_strStation) >= 0 ||
                          m_doc.GetStationDoc().GetStations().Contains(m_doc.GetCurrentReport()->m_strStation);
      }
      break;
    default:
      break;
  }
  update();
}

// Brings the index up to date before it is read. With both flags clear it does nothing, so callers
// can run it before each use.
void CMapView::EnsureIndex() {
  const CStationTable& stations = m_doc.GetStationDoc().GetStations();
  if (m_bStationsDirty) {
    m_index.BuildStations(stations);
    m_bStationsDirty = false;
    // Reports are built against the station table, so new stations make the reports stale in the
    // same call.
    m_bReportsDirty = true;
  }
  if (m_bReportsDirty) {
    m_index.BuildReports(m_doc.GetReports(), m_doc.GetWindsAloft(), stations);
    m_bReportsDirty = false;
  }
}

const CMapIndex& CMapView::Index() {
  EnsureIndex();
  return m_index;
}

// Gives the position of the current report in the index, or -1 when no report is current or it is
// not on the map. It does not refresh the index, so callers run EnsureIndex first.
int CMapView::CurrentReport() const {
  const CSAData* current = m_doc.GetCurrentReport();
  return current != nullptr ? m_index.FindReport(current->m_strStation) : -1;
}

void CMapView::SetProjection(const CMapProjection& projection) {
  m_projection = projection;
  // From here on the map counts as placed, and paintEvent no longer fits the listed area by
  // itself.
  m_bFitted = true;
  update();
}

void CMapView::FitListedArea() {
  const StationArea a = ReadStationArea(m_doc.Platform());
  SetProjection(CMapProjection::Fit(GeoRect{double(a.minLon), double(a.maxLon), double(a.minLat), double(a.maxLat)},
                                    width(), height()));
}

void CMapView::FitSet() {
  EnsureIndex();
  GeoRect bounds;
  // Without a report on the map there are no bounds to fit, so the listed area is shown instead.
  if (!m_index.ReportBounds(bounds)) {
    FitListedArea();
    return;
  }
  SetProjection(CMapProjection::Fit(bounds, width(), height(), kFitMargin));
}

bool CMapView::HasSelectionOnMap() {
  EnsureIndex();
  return CurrentReport() >= 0;
}

bool CMapView::ZoomToSelection() {
  EnsureIndex();
  const int current = CurrentReport();
  if (current < 0) return false;
  const GeoPoint& p = m_index.ReportPositions()[std::size_t(current)];
  // Raises the scale where needed but does not lower it: 0.3 pixels per minute becomes 0.8, while
  // 2.0 stays 2.0.
  SetProjection(CMapProjection(p.lon, p.lat, std::max(m_projection.PixelsPerMinute(), kSelectionScale),
                               m_projection.ParallelCos(), width(), height()));
  return true;
}

void CMapView::SetChoices(const MapViewChoices& choices) {
  // Callers may hand the same choices to a view twice; the second time ends here without a
  // repaint.
  if (choices == m_choices) return;
  m_choices = choices;
  update();
}

MapPaintOptions CMapView::PaintOptions() const {
  MapPaintOptions paint;
  paint.legendCollapsed = m_choices.legendFolded;
  paint.legendContent = MapLegendContent{m_choices.plots, m_choices.aloftLayer, m_choices.celsius};
  return paint;
}

MapPlanOptions CMapView::PlanOptions() const {
  // The shared choices are laid over a copy, so m_options keeps its own values.
  MapPlanOptions options = m_options;
  options.plots = m_choices.plots;
  options.celsius = m_choices.celsius;
  options.aloftLayer = m_choices.aloftLayer;
  return PlanOptionsFor(options, width(), height(), PaintOptions());
}

QRectF CMapView::LegendRect() const {
  const MapPaintOptions paint = PaintOptions();
  return CMapPainter::LegendRect(width(), height(), paint.legendContent, paint.legendCollapsed);
}

MapPageRequest CMapView::PageRequest() {
  EnsureIndex();
  // A map that has been neither painted nor fitted has no projection worth printing yet.
  if (!m_bFitted) FitListedArea();
  MapPageRequest page;
  // Points at this view's own index, so the request is good only while the view lives.
  page.index = &m_index;
  page.base = &CompiledBaseMap();
  page.shown = m_projection.Resized(width(), height());
  page.currentReport = CurrentReport();
  page.plan = m_options;
  page.plan.plots = m_choices.plots;
  page.plan.celsius = m_choices.celsius;
  page.plan.aloftLayer = m_choices.aloftLayer;
  page.paint = PaintOptions();
  page.title = MapPageTitle(m_doc.GetTitle());
  return page;
}

void CMapView::ZoomAt(double factor, const QPointF& at) { SetProjection(m_projection.ZoomedAt(factor, at.x(), at.y())); }

void CMapView::PanBy(double dx, double dy) { SetProjection(m_projection.Panned(dx, dy)); }

MapHit CMapView::HitAt(const QPointF& at) {
  EnsureIndex();
  return HitTestMap(m_index, m_projection, ShowsStations(m_index, m_projection, m_options), at.x(), at.y(),
                    kHitRadius);
}

// A report wins over a station without one. The id is empty when neither is hit.
std::string CMapView::StationAt(const QPointF& at) {
  const MapHit hit = HitAt(at);
  if (hit.report >= 0) return m_index.Reports()[std::size_t(hit.report)].id;
  if (hit.station >= 0) return m_index.StationIds()[std::size_t(hit.station)];
  return {};
}

void CMapView::SelectAt(const QPointF& at) {
  const MapHit hit = HitAt(at);
  if (hit.report >= 0) {
    // Copied: the selection's hints may rebuild the index.
    const std::string id = m_index.Reports()[std::size_t(hit.report)].id;
    m_doc.SelectReport(id);
  } else if (hit.station >= 0) {
    // A station without a report: the station window follows, the set
    // keeps its current report.
    const std::string id = m_index.StationIds()[std::size_t(hit.station)];
    m_doc.GetStationDoc().SelectStation(id);
  }
  // A new selection can change which commands are enabled, such as the zoom to the selection.
  if (CMainFrame* main = MainFrameOf(this)) main->UpdateCommandUI();
}

void CMapView::paintEvent(QPaintEvent*) {
  // The projection has to exist and match the window's size before the plans below use it, so both
  // are settled first.
  if (!m_bFitted) FitListedArea();
  if (m_projection.Width() != width() || m_projection.Height() != height()) {
    m_projection = m_projection.Resized(width(), height());
  }
  EnsureIndex();
  QPainter painter(this);
  const qreal dpr = devicePixelRatioF();
  const MapPlanOptions plan = PlanOptions();
  const MapPaintOptions paint = PaintOptions();
  // The base map is redrawn only for a new projection or pixel ratio. A changed selection or
  // report redraws just the marks over the stored image.
  if (m_base.isNull() || !(m_baseProjection == m_projection) || m_base.devicePixelRatio() != dpr) {
    // Both plans are written to m_scene, so the base has to be painted before the marks are
    // planned.
    PlanMapBase(&CompiledBaseMap(), m_projection, plan, m_scene);
    // Sized in device pixels and rounded up: a width of 801 at a ratio of 1.25 is 1001.25 and
    // takes 1002. The ratio set on the image lets the painting go on in widget coordinates.
    m_base = QImage(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr)),
                    QImage::Format_ARGB32_Premultiplied);
    m_base.setDevicePixelRatio(dpr);
    QPainter basePainter(&m_base);
    m_painter.PaintBase(basePainter, m_scene, paint);
    m_baseProjection = m_projection;
  }
  painter.drawImage(QPointF(0, 0), m_base);
  PlanMapMarks(m_index, &CompiledBaseMap(), m_projection, CurrentReport(), plan, m_scene);
  m_painter.PaintMarks(painter, m_scene, m_index, paint);
}

void CMapView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Before the first fit there is nothing to adapt; paintEvent then fits to the size it finds.
  if (m_bFitted) m_projection = m_projection.Resized(width(), height());
}

bool CMapView::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip: {
      auto* help = static_cast<QHelpEvent*>(event);
      const std::string id = StationAt(help->pos());
      if (id.empty()) {
        QToolTip::hideText();
        event->ignore();
      } else {
        // The report as its window shows it, in its font and lines.
        const QString text = ToQString(MapStationTip(m_doc, id)).replace("\r\n", "\n");
        // The tip is rich text, so the report is escaped; a < in it would otherwise be read as the
        // start of a tag. Both values go in with one arg call, so a %1 within the report is not
        // replaced.
        QToolTip::showText(help->globalPos(),
                           QStringLiteral("<pre style=\"font-family:'%1'\">%2</pre>")
                               .arg(ReportFont().family(), text.toHtmlEscaped()),
                           this);
      }
      return true;
    }
    case QEvent::Gesture: {
      auto* gestures = static_cast<QGestureEvent*>(event);
      if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
        if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged) {
          // scaleFactor() is the change of this step, not the total since the pinch began, so the
          // steps can be applied one after another.
          ZoomAt(pinch->scaleFactor(), mapFromGlobal(pinch->centerPoint()));
        }
        gestures->accept(pinch);
        return true;
      }
      break;
    }
    case QEvent::NativeGesture: {
      auto* native = static_cast<QNativeGestureEvent*>(event);
      if (native->gestureType() == Qt::ZoomNativeGesture) {
        // value() is a change of scale, not a scale: 0.05 zooms by 1.05 about the pointer.
        ZoomAt(1.0 + native->value(), native->position());
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QWidget::event(event);
}

void CMapView::wheelEvent(QWheelEvent* event) {
  // A wheel notch is 120 units. A delta of 240 makes two notches and zooms by 1.25 squared,
  // 1.5625; a delta of -120 zooms by 0.8. Finer devices give fractions of a notch, and the power
  // makes many small steps add up to the same zoom as one large step.
  const double notches = event->angleDelta().y() / 120.0;
  if (notches != 0.0) ZoomAt(std::pow(kWheelStep, notches), event->position());
  event->accept();
}

void CMapView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  // Tested before the press is recorded: a click on the legend's toggle leaves m_bPressed unset,
  // so the release does not select a station beneath it.
  if (CMapPainter::LegendToggleRect(LegendRect(), m_choices.legendFolded).contains(event->position())) {
    // The fold is everyone's choice: the other map windows follow.
    MapViewChoices folded = m_choices;
    folded.legendFolded = !folded.legendFolded;
    WriteMapChoices(m_doc.Platform(), folded);
    for (CMapView* view : window()->findChildren<CMapView*>()) view->SetChoices(folded);
    SetChoices(folded);
    event->accept();
    return;
  }
  m_bPressed = true;
  m_bDragging = false;
  // m_pressPos stays where it is to tell a drag from a click, while m_lastPos follows the pointer
  // as the map is panned.
  m_pressPos = m_lastPos = event->position();
  event->accept();
}

void CMapView::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pos = event->position();
  if (m_bPressed && (event->buttons() & Qt::LeftButton)) {
    // Up to 4 pixels from the press the map holds still and the release counts as a click; a move
    // of 3 across and 4 down is 5 and starts the drag. The first pan then covers the whole way
    // from the press, since m_lastPos has not moved yet.
    if (!m_bDragging && QLineF(pos, m_pressPos).length() > kDragStart) {
      m_bDragging = true;
      setCursor(Qt::ClosedHandCursor);
    }
    if (m_bDragging) {
      PanBy(pos.x() - m_lastPos.x(), pos.y() - m_lastPos.y());
      m_lastPos = pos;
    }
    return;
  }
  setCursor(StationAt(pos).empty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void CMapView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_bPressed) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  m_bPressed = false;
  if (m_bDragging) {
    m_bDragging = false;
    setCursor(Qt::ArrowCursor);
  } else {
    // Selection waits for the release, because only then is it certain that the press was not a
    // drag.
    SelectAt(event->position());
  }
  event->accept();
}

void CMapView::mouseDoubleClickEvent(QMouseEvent* event) {
  // m_bPressed is left unset here, so the release that ends the double click does not select
  // again.
  if (event->button() != Qt::LeftButton) return;
  // The first click selected it; the second opens its decoded report.
  const MapHit hit = HitAt(event->position());
  if (hit.report < 0) return;
  // Selecting once more makes the report under this click the current one, even if the first click
  // hit a neighbour.
  SelectAt(event->position());
  if (CMainFrame* main = MainFrameOf(this)) main->RunCommand(ID_FS5_REPORT);
}

void CMapView::keyPressEvent(QKeyEvent* event) {
  // An arrow key moves the view by an eighth of the window, so the map shifts the other way: in a
  // window 800 wide, Right pans by -100.
  const double stepX = width() / 8.0, stepY = height() / 8.0;
  const QPointF centre(width() / 2.0, height() / 2.0);
  switch (event->key()) {
    case Qt::Key_Left: PanBy(stepX, 0); break;
    case Qt::Key_Right: PanBy(-stepX, 0); break;
    case Qt::Key_Up: PanBy(0, stepY); break;
    case Qt::Key_Down: PanBy(0, -stepY); break;
    case Qt::Key_Plus:
    // On many keyboards the equals key is the plus key without Shift, so both zoom in.
    case Qt::Key_Equal: ZoomAt(kWheelStep, centre); break;
    case Qt::Key_Minus: ZoomAt(1.0 / kWheelStep, centre); break;
    case Qt::Key_F: FitSet(); break;
    case Qt::Key_Z: ZoomToSelection(); break;
    case Qt::Key_Home:
      if (event->modifiers() & Qt::ShiftModifier) {
        FitListedArea();
      } else {
        FitSet();
      }
      break;
    // Returns before the accept below, so a key the map does not use can go on to the parent
    // widgets.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

// The menu belongs to the given parent. The situation entries appear only when the point hits a
// station; the fit commands follow in either case.
QMenu* CMapView::BuildContextMenu(const QPointF& at, QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName("mapMenu");
  const std::string id = StationAt(at);
  if (!id.empty()) {
    QString title = ToQString(id);
    if (const CStationData* s = m_doc.GetStationDoc().GetStations().Lookup(id); s != nullptr && !s->m_strName.empty()) {
      title += " - " + ToQString(s->m_strName);
    }
    menu->addSection(title);
    static const char* const kRoles[kSituationRoleCount] = {"Use as departure", "Use as en route", "Use as arrival",
                                                            "Use as aircraft position"};
    // Calling an empty std::function throws, so its presence is tested first; without a callback
    // the entries are shown disabled.
    const bool available = m_pickAvailable && m_pickAvailable();
    for (int role = 0; role < kSituationRoleCount; ++role) {
      QAction* action = menu->addAction(QString::fromLatin1(kRoles[role]));
      action->setObjectName(QStringLiteral("pick%1").arg(role));
      action->setData(role);
      action->setEnabled(available);
      // The id is captured by value because the menu outlasts this method. Availability is asked
      // again, as it may have changed while the menu was open.
      connect(action, &QAction::triggered, this, [this, role, id] {
        if (m_pick && m_pickAvailable && m_pickAvailable()) m_pick(role, id);
      });
    }
    menu->addSeparator();
  }
  if (CMainFrame* main = MainFrameOf(this)) {
    // The menu shares the main window's actions, so their enabled state is brought up to date
    // before it opens.
    main->UpdateCommandUI();
    for (unsigned command : {ID_MAP_FIT_SET, ID_MAP_FIT_AREA, ID_MAP_ZOOM_SELECTION}) {
      if (QAction* a = main->Action(command)) menu->addAction(a);
    }
  } else {
    menu->addAction(QStringLiteral("Fit Set"), this, [this] { FitSet(); });
    menu->addAction(QStringLiteral("Fit Listed Area"), this, [this] { FitListedArea(); });
  }
  return menu;
}

void CMapView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = BuildContextMenu(event->pos(), this);
  // popup() returns at once, so the menu has to delete itself when it closes; otherwise each right
  // click would leave one behind as a child of the map.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
  event->accept();
}

}  // namespace nimbulon

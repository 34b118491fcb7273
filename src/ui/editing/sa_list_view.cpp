/*
 * Fills the list of a set's reports, paints each item with its marks and turns a user's selection
 * into the set's current report. Rebuild sorts the keys and adds one item per key, so an item's
 * row also indexes m_keys and, once RefreshMarks has run, m_marks. The delegate asks the view for
 * a row's marks while painting, and observation ages are worked out from the clock at that moment.
 * OnUpdate receives the set's hints; SelectCurrent follows the current report with m_bSelecting
 * raised, so that OnSelchangeList doesn't send the selection back to the set.
 */
#include "ui/editing/sa_list_view.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "core/check/observation_age.h"
#include "core/forecast/forecast_store.h"
#include "core/forecast/forecast_text.h"
#include "core/framework/platform.h"
#include "core/map/flight_rules.h"
#include "core/resources/string_ids.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "paint/map_painter.h"
#include "ui/check/check_marks.h"
#include "ui/check/check_settings.h"
#include "ui/editing/form_layout.h"
#include "ui/editing/sa_frame.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {

// An item of the list: the flight-rule dot, any icon the item carries, the
// station, the sign of its worst finding, then its observation time and
// age in a quieter colour. The item's text stays the station alone.
class CReportItemDelegate : public QStyledItemDelegate {
 public:
  // The view is also the QObject parent, so the delegate goes with it and m_view stays valid;
  // setItemDelegate takes no ownership.
  explicit CReportItemDelegate(CSAListView& view) : QStyledItemDelegate(&view), m_view(view) {}

  // Draws from left to right, x being the left edge of the next part. The places of the dot and
  // the sign are kept even when empty, so the columns line up from item to item.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    // Only the item's background comes from the style; text and icon are drawn below, where the
    // extra marks need their places.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);

    const int row = index.row();
    const bool selected = (opt.state & QStyle::State_Selected) != 0;
    const QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    // The list is disabled during an add or an edit, and the colour group then turns its text to
    // the disabled shade.
    const QColor ink = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const QRect r = opt.rect.adjusted(kMargin, 0, -kMargin, 0);
    int x = r.left();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (const int rules = m_view.FlightRulesOfRow(row); rules >= 0) {
      const QColor colour = FlightRulesColor(rules);
      painter->setPen(QPen(colour.darker(150), 1.0));
      painter->setBrush(colour);
      painter->drawEllipse(QRectF(x + 0.5, r.center().y() - kDot / 2.0 + 0.5, kDot, kDot));
    }
    x += kDot + kGap;
    if (!opt.icon.isNull()) {
      opt.icon.paint(painter, QRect(x, r.center().y() - kCheckMarkSize / 2, kCheckMarkSize, kCheckMarkSize));
      x += kCheckMarkSize + kGap;
    }
    painter->setFont(opt.font);
    painter->setPen(ink);
    const QFontMetrics metrics(opt.font);
    // At least the width of four W's, so identifiers of up to four letters leave the signs and
    // times in one column; a longer one pushes its own to the right.
    const int stationWidth =
        std::max(metrics.horizontalAdvance(opt.text), metrics.horizontalAdvance(QStringLiteral("WWWW")));
    painter->drawText(QRect(x, r.top(), stationWidth, r.height()), Qt::AlignVCenter | Qt::AlignLeft, opt.text);
    x += stationWidth + kGap;
    if (const std::optional<CheckSeverity> sign = m_view.SignOfRow(row)) {
      SeverityIcon(*sign).paint(painter, QRect(x, r.center().y() - kCheckMarkSize / 2, kCheckMarkSize, kCheckMarkSize));
    }
    x += kCheckMarkSize + kGap;
    // Testing x against the right edge keeps the remaining rectangle from having no width in a
    // very narrow list.
    if (const QString age = m_view.ObservationTextOfRow(row); !age.isEmpty() && x < r.right()) {
      QColor quiet = ink;
      if (!selected) quiet = opt.palette.color(group, QPalette::PlaceholderText);
      painter->setPen(quiet);
      const QRect rest(x, r.top(), r.right() - x, r.height());
      // The long form is used if it fits, else the short one, and the short one is itself elided
      // when even that is too wide.
      const QString shown =
          metrics.horizontalAdvance(age) <= rest.width() ? age : m_view.ShortObservationTextOfRow(row);
      painter->drawText(rest, Qt::AlignVCenter | Qt::AlignLeft,
                        metrics.elidedText(shown, Qt::ElideRight, rest.width()));
    }
    painter->restore();
  }

  // The list has uniform item sizes, so the height must leave room for a sign whether or not the
  // measured item has one.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), kCheckMarkSize + 2));
    return size;
  }

 private:
  static constexpr int kMargin = 3;
  static constexpr int kDot = 9;
  static constexpr int kGap = 4;
  CSAListView& m_view;
};

// Bytes are compared as unsigned values, so those above 127 come after the letters. "kbo" against
// "KBOS" is equal over three characters, and the shorter one then comes first: -1.
int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int d = int(Fold(a[i])) - int(Fold(b[i]));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

// The length test comes first, so a text shorter than the prefix never matches. An empty prefix
// matches every text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

constexpr int kMarkSize = 16;
// The forecast flag has its own role because the icon can't tell: items without a forecast may
// carry a blank one.
constexpr int kHasForecastRole = Qt::UserRole + 1;

// The forecast mark: a clock face, the weather of a later hour.
const QIcon& ForecastMark() {
  // Built at the first call, not at program start, because a QPixmap needs the running application
  // object.
  static const QIcon mark = [] {
    QPixmap pixmap(kMarkSize, kMarkSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 90, 170), 1.5));
    p.setBrush(QColor(225, 238, 255));
    p.drawEllipse(QRectF(1.5, 1.5, kMarkSize - 3, kMarkSize - 3));
    p.drawLine(QPointF(8, 8), QPointF(8, 4));
    p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    return QIcon(pixmap);
  }();
  return mark;
}

// Keeps the identifiers of items without a forecast in line with the others.
const QIcon& NoMark() {
  static const QIcon blank = [] {
    QPixmap pixmap(kMarkSize, kMarkSize);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
  }();
  return blank;
}

}  // namespace

// "KBOS" and "kbos" compare as 0 and fall to the bytes, where 'K' is before 'k'. Sorting and the
// search in RefreshCurrentMark must both use this order.
bool ListKeyLess(const std::string& a, const std::string& b) {
  const int d = CompareNoCase(a, b);
  return d != 0 ? d < 0 : a < b;
}

CSAListView::CSAListView(QWidget* parent) : QWidget(parent) {
  setObjectName(ControlName(IDD_WEATHER_LIST));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_wndList = new QListWidget(this);
  m_wndList->setObjectName(ControlName(1001));
  // Every item is one line of text: lets the view lay out thousands at once.
  m_wndList->setUniformItemSizes(true);
  m_wndList->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pDelegate = new CReportItemDelegate(*this);
  m_wndList->setItemDelegate(m_pDelegate);
  // Tooltip events reach the viewport, not the list widget itself, so the filter sits there.
  m_wndList->viewport()->installEventFilter(this);
  layout->addWidget(m_wndList);
  // The ages move on with the clock.
  m_pAgeTimer = new QTimer(this);
  m_pAgeTimer->setInterval(60 * 1000);
  // A repaint is enough, since the delegate asks for the age text anew each time; the stored marks
  // stay as they are.
  connect(m_pAgeTimer, &QTimer::timeout, m_wndList->viewport(), qOverload<>(&QWidget::update));
  m_pAgeTimer->start();
  connect(&CCheckSettings::Instance(), &CCheckSettings::maxAgeChanged, this, [this] { RefreshMarks(); });
  // A selection, not the current row: a view that takes the focus makes its
  // first row current without selecting it, and that is no user's choice.
  connect(m_wndList, &QListWidget::itemSelectionChanged, this,
          [this] { OnSelchangeList(m_wndList->selectedItems().isEmpty() ? -1 : m_wndList->currentRow()); });
  // A click on the item that is already selected changes no selection, yet
  // the user chose it: after a Find that found nothing, say.
  connect(m_wndList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const CNimbxDoc* doc = GetDocument();
    const int row = m_wndList->row(item);
    if (doc == nullptr || row < 0 || row >= static_cast<int>(m_keys.size())) return;
    const CSAData* current = doc->GetCurrentReport();
    // If the selection change before the click already made this report current, the stations
    // match and it isn't selected twice.
    if (current == nullptr || current->m_strStation != m_keys[static_cast<std::size_t>(row)]) OnSelchangeList(row);
  });
}

// The cast is unchecked: this view must only be attached to a CNimbxDoc.
CNimbxDoc* CSAListView::GetDocument() const { return static_cast<CNimbxDoc*>(CView::GetDocument()); }

// Adding and editing lock the list, so the current report can't be changed from here meanwhile; a
// refresh or an initial update unlocks it. A relist leaves the lock as it is.
void CSAListView::OnUpdate(int hint) {
  switch (hint) {
    case HINT_EDIT:
    case HINT_ADD:
      m_wndList->setEnabled(false);
      break;
    case HINT_REFRESH:
      m_wndList->setEnabled(true);
      RefreshCurrentMark();
      break;
    case HINT_RELIST:
      Rebuild();
      break;
    case HINT_FORECASTS:
      UpdateForecastMarks();
      // Returns without SelectCurrent: forecasts change neither the items nor the current report.
      return;
    case 5:
      break;
    default:  // the initial update and anything new
      m_wndList->setEnabled(true);
      Rebuild();
      break;
  }
  SelectCurrent();
}

void CSAListView::Rebuild() {
  const CNimbxDoc* doc = GetDocument();
  // Raised while the items are replaced, so that a selection signal sent meanwhile isn't taken for
  // the user's choice.
  m_bSelecting = true;
  m_wndList->clear();
  m_keys.clear();
  if (doc != nullptr) {
    m_keys.reserve(doc->GetReports().GetCount());
    for (const auto& item : doc->GetReports()) m_keys.push_back(item.key);
    std::sort(m_keys.begin(), m_keys.end(), ListKeyLess);
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(m_keys.size()));
    for (const std::string& key : m_keys) texts.append(ToQString(key));
    m_wndList->addItems(texts);
  }
  m_bSelecting = false;
  // Keys and items must agree again before this point: UpdateForecastMarks looks up m_keys by item
  // row, and RefreshMarks sizes m_marks from m_keys.
  UpdateForecastMarks();
  RefreshMarks();
  SelectCurrent();
}

void CSAListView::UpdateForecastMarks() {
  const CNimbxDoc* doc = GetDocument();
  const CForecastStore* store = doc != nullptr ? doc->GetForecastStore() : nullptr;
  // With no forecast in the store, items have no icon and the delegate leaves no room for one. As
  // soon as there is one, every other item gets the blank icon to stay aligned.
  const bool any = store != nullptr && !store->Table().IsEmpty();
  for (int row = 0; row < m_wndList->count(); ++row) {
    QListWidgetItem* item = m_wndList->item(row);
    // A row is skipped only if it had no forecast, still has none and its icon already suits the
    // store. A row with a forecast is always written again, as its headline may have changed.
    const Forecast* forecast = any ? store->Lookup(m_keys[static_cast<std::size_t>(row)]) : nullptr;
    // Most items stay as they are.
    if (forecast == nullptr && !item->data(kHasForecastRole).toBool() && item->icon().isNull() == !any) continue;
    item->setData(kHasForecastRole, forecast != nullptr);
    item->setIcon(forecast != nullptr ? ForecastMark() : any ? NoMark() : QIcon());
    item->setToolTip(forecast != nullptr ? ToQString(ForecastHeadline(*forecast)) : QString());
  }
}

// A row outside the list gives a null item, and so false.
bool CSAListView::HasForecastMark(int row) const {
  const QListWidgetItem* item = m_wndList->item(row);
  return item != nullptr && item->data(kHasForecastRole).toBool();
}

CheckContext CSAListView::MarkContext() const {
  CheckContext context;
  const CNimbxDoc* doc = GetDocument();
  if (doc == nullptr) return context;
  context.stations = &doc->GetStationDoc().GetStations();
  context.nowMinutes = doc->Platform().CurrentUtcMinutes();
  // Taken from the last RefreshMarks, which saves going through all reports when only one is
  // checked.
  context.newestMinutes = m_newestMinutes;
  context.maxAgeHours = ReadCheckMaxAgeHours(doc->Platform());
  // The sign is for errors and warnings; the unread groups and the texts
  // wait for the tooltip.
  context.unreadGroups = false;
  context.findingTexts = false;
  return context;
}

// The observation time is worked out once and serves both the stored mark and the check. Only the
// worst finding is kept.
CSAListView::Mark CSAListView::MarkOf(const CSAData& report, const CheckContext& context) const {
  Mark mark;
  mark.rules = ClassifyFlightRules(report);
  mark.observedMinutes = ReportObservationMinutes(report, context.nowMinutes);
  ReportCheck check;
  check.findings = CheckReport(report, mark.observedMinutes, context);
  mark.worst = check.Worst();
  return mark;
}

// Starts from empty marks, so a key without a report shows no dot, sign or time.
void CSAListView::RefreshMarks() {
  m_marks.assign(m_keys.size(), Mark());
  CNimbxDoc* doc = GetDocument();
  if (doc != nullptr) {
    CheckContext context = MarkContext();
    // MarkContext only supplies the stations, the time and the age limit here; the new context is
    // made from all reports and brings an up-to-date newest time.
    context = MakeCheckContext(doc->GetReports(), context.stations, context.nowMinutes, context.maxAgeHours);
    // Set again, because the assignment above replaced the whole context.
    context.unreadGroups = false;
    context.findingTexts = false;
    m_newestMinutes = context.newestMinutes;
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
      if (const CSAData* report = doc->GetReports().Lookup(m_keys[i])) m_marks[i] = MarkOf(*report, context);
    }
  }
  m_wndList->viewport()->update();
}

void CSAListView::RefreshCurrentMark() {
  const CNimbxDoc* doc = GetDocument();
  const CSAData* current = doc != nullptr ? doc->GetCurrentReport() : nullptr;
  if (current == nullptr) return;
  // The search gives only the place where the key would stand, hence the test for an exact match
  // after it.
  const auto it = std::lower_bound(m_keys.begin(), m_keys.end(), current->m_strStation, ListKeyLess);
  if (it == m_keys.end() || *it != current->m_strStation) return;
  Mark& mark = m_marks[static_cast<std::size_t>(it - m_keys.begin())];
  // Checked against the newest time as last stored, which holds only while this report's own time
  // is unchanged; the comparison below sees to that.
  const Mark now = MarkOf(*current, MarkContext());
  if (now.observedMinutes != mark.observedMinutes) {
    // The newest report of the set, and with it every report's age, may
    // have moved.
    RefreshMarks();
    return;
  }
  mark = now;
  m_wndList->viewport()->update();
}

// Any row without a mark gives -1, which the delegate takes as no dot.
int CSAListView::FlightRulesOfRow(int row) const {
  return row >= 0 && row < static_cast<int>(m_marks.size()) ? m_marks[static_cast<std::size_t>(row)].rules : -1;
}

std::optional<CheckSeverity> CSAListView::SignOfRow(int row) const {
  if (row < 0 || row >= static_cast<int>(m_marks.size())) return std::nullopt;
  return m_marks[static_cast<std::size_t>(row)].worst;
}

QString CSAListView::ObservationTextOfRow(int row) const {
  const CNimbxDoc* doc = GetDocument();
  if (doc == nullptr || row < 0 || row >= static_cast<int>(m_marks.size())) return {};
  const std::int64_t observed = m_marks[static_cast<std::size_t>(row)].observedMinutes;
  if (observed == kNoFramedDate) return {};
  return ToQString(FormatObservationAge(observed, doc->Platform().CurrentUtcMinutes()));
}

QString CSAListView::ShortObservationTextOfRow(int row) const {
  const CNimbxDoc* doc = GetDocument();
  if (doc == nullptr || row < 0 || row >= static_cast<int>(m_marks.size())) return {};
  const std::int64_t observed = m_marks[static_cast<std::size_t>(row)].observedMinutes;
  if (observed == kNoFramedDate) return {};
  // The time of day as the long form has it, then the age by its largest unit.
  const QString time = ToQString(FormatObservationAge(observed, observed)).section(QLatin1Char(','), 0, 0);
  // Formatting the time against itself and cutting at the first comma left the time of day alone.
  // Observed at 14:53 and read at 16:58, the age is 125 minutes, and 125 / 60 gives "14:53Z 2h".
  const std::int64_t age = doc->Platform().CurrentUtcMinutes() - observed;
  // An observation later than the clock gets a plus sign instead of an age.
  if (age < 0) return time + QStringLiteral(" +");
  if (age < 60) return time + QStringLiteral(" %1m").arg(age);
  // Hours run up to 47: 2879 minutes give "47h", 2880 give "2d".
  if (age < 48 * 60) return time + QStringLiteral(" %1h").arg(age / 60);
  return time + QStringLiteral(" %1d").arg(age / (24 * 60));
}

// Checks the report afresh instead of reading m_marks, because the stored marks were made without
// unread groups and finding texts.
QString CSAListView::ToolTipOfRow(int row) const {
  const CNimbxDoc* doc = GetDocument();
  if (doc == nullptr || row < 0 || row >= static_cast<int>(m_keys.size())) return {};
  const std::string& station = m_keys[static_cast<std::size_t>(row)];
  const CSAData* report = doc->GetReports().Lookup(station);
  if (report == nullptr) return {};
  CheckContext context = MarkContext();
  context.unreadGroups = true;
  context.findingTexts = true;
  const std::int64_t observed = ReportObservationMinutes(*report, context.nowMinutes);
  QStringList lines;
  QString head =
      ToQString(station) + QStringLiteral(": ") + QString::fromLatin1(FlightRulesName(ClassifyFlightRules(*report)));
  if (observed != kNoFramedDate) {
    head += QStringLiteral(", ") + ToQString(FormatObservationAge(observed, context.nowMinutes));
  }
  lines << head;
  for (const CheckFinding& f : CheckReport(*report, observed, context)) {
    lines << SeverityText(f.severity) + QStringLiteral(": ") + ToQString(f.text);
  }
  // Whatever else the item tells in its own tooltip.
  if (const QListWidgetItem* item = m_wndList->item(row); item != nullptr && !item->toolTip().isEmpty()) {
    lines << item->toolTip();
  }
  return lines.join(QLatin1Char('\n'));
}

bool CSAListView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_wndList->viewport() && event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    // Over empty space the index is invalid and its row -1, for which ToolTipOfRow returns nothing
    // and the tooltip is hidden.
    const int row = m_wndList->indexAt(help->pos()).row();
    const QString text = ToolTipOfRow(row);
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      // The item's rectangle makes Qt hide the tooltip once the pointer leaves that item.
      QToolTip::showText(help->globalPos(), text, m_wndList->viewport(),
                         m_wndList->visualRect(m_wndList->model()->index(row, 0)));
    }
    // Consumed here, or the list would go on to show the item's own tooltip, which ToolTipOfRow
    // has already included.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}


// Finds the item by binary search and selects it under m_bSelecting; when nothing matches, it
// clears the selection.
void CSAListView::SelectCurrent() {
  const CNimbxDoc* doc = GetDocument();
  const CSAData* current = doc != nullptr ? doc->GetCurrentReport() : nullptr;
  if (current == nullptr) {
    // No report is current: no item may look as if one were.
    m_bSelecting = true;
    m_wndList->clearSelection();
    m_wndList->setCurrentRow(-1);
    m_bSelecting = false;
    return;
  }
  const std::string& station = current->m_strStation;
  // Items that begin with the station sit together from its place on.
  auto first = std::lower_bound(m_keys.begin(), m_keys.end(), station, [](const std::string& key, const std::string& s) {
    return CompareNoCase(key, s) < 0;
  });
  auto found = m_keys.end();
  // Keys that differ only in case stand next to each other. With "KBOS" and "kbos" in the list and
  // "kbos" current, the search stops at "KBOS" and this loop moves on to the exact key.
  for (auto it = first; it != m_keys.end() && CompareNoCase(*it, station) == 0; ++it) {
    if (*it == station) {
      found = it;
      break;
    }
  }
  // Without an exact key the first item of the run is taken if it begins with the station: "KBO"
  // selects "KBOS".
  if (found == m_keys.end() && first != m_keys.end() && StartsWithNoCase(*first, station)) found = first;
  m_bSelecting = true;
  if (found == m_keys.end()) {
    m_wndList->clearSelection();
    m_wndList->setCurrentRow(-1);
    m_bSelecting = false;
    return;
  }
  m_wndList->setCurrentRow(static_cast<int>(found - m_keys.begin()));
  m_bSelecting = false;
}

// Ignores selections made by the program and the -1 that stands for an emptied selection, so
// clearing the list leaves the current report alone.
void CSAListView::OnSelchangeList(int row) {
  if (m_bSelecting || row < 0 || row >= static_cast<int>(m_keys.size())) return;
  CNimbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  m_strSelection = m_keys[static_cast<std::size_t>(row)];
  // Copied: the set's refresh may rebuild this list underneath.
  const std::string station = m_strSelection;
  doc->SelectReport(station);
  // Comes after SelectReport, so that menus and toolbar show the state with the new current
  // report.
  RefreshCommandUI(this);
}

}  // namespace nimbulon

#include "ui/editing/sa_list_view.h"

#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

#include "core/forecast/forecast_store.h"
#include "core/forecast/forecast_text.h"
#include "core/resources/string_ids.h"
#include "core/weather/nimbx_doc.h"
#include "ui/editing/form_layout.h"
#include "ui/editing/sa_frame.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {

int CompareNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int d = int(Fold(a[i])) - int(Fold(b[i]));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

constexpr int kMarkSize = 16;
constexpr int kHasForecastRole = Qt::UserRole + 1;

// The forecast mark: a clock face, the weather of a later hour.
const QIcon& ForecastMark() {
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
  layout->addWidget(m_wndList);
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
    if (current == nullptr || current->m_strStation != m_keys[static_cast<std::size_t>(row)]) OnSelchangeList(row);
  });
}

CNimbxDoc* CSAListView::GetDocument() const { return static_cast<CNimbxDoc*>(CView::GetDocument()); }

void CSAListView::OnUpdate(int hint) {
  switch (hint) {
    case HINT_EDIT:
    case HINT_ADD:
      m_wndList->setEnabled(false);
      break;
    case HINT_REFRESH:
      m_wndList->setEnabled(true);
      break;
    case HINT_RELIST:
      Rebuild();
      break;
    case HINT_FORECASTS:
      UpdateForecastMarks();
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
  UpdateForecastMarks();
  SelectCurrent();
}

void CSAListView::UpdateForecastMarks() {
  const CNimbxDoc* doc = GetDocument();
  const CForecastStore* store = doc != nullptr ? doc->GetForecastStore() : nullptr;
  const bool any = store != nullptr && !store->Table().IsEmpty();
  for (int row = 0; row < m_wndList->count(); ++row) {
    QListWidgetItem* item = m_wndList->item(row);
    const Forecast* forecast = any ? store->Lookup(m_keys[static_cast<std::size_t>(row)]) : nullptr;
    // Most items stay as they are.
    if (forecast == nullptr && !item->data(kHasForecastRole).toBool() && item->icon().isNull() == !any) continue;
    item->setData(kHasForecastRole, forecast != nullptr);
    item->setIcon(forecast != nullptr ? ForecastMark() : any ? NoMark() : QIcon());
    item->setToolTip(forecast != nullptr ? ToQString(ForecastHeadline(*forecast)) : QString());
  }
}

bool CSAListView::HasForecastMark(int row) const {
  const QListWidgetItem* item = m_wndList->item(row);
  return item != nullptr && item->data(kHasForecastRole).toBool();
}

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
  for (auto it = first; it != m_keys.end() && CompareNoCase(*it, station) == 0; ++it) {
    if (*it == station) {
      found = it;
      break;
    }
  }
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

void CSAListView::OnSelchangeList(int row) {
  if (m_bSelecting || row < 0 || row >= static_cast<int>(m_keys.size())) return;
  CNimbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  m_strSelection = m_keys[static_cast<std::size_t>(row)];
  // Copied: the set's refresh may rebuild this list underneath.
  const std::string station = m_strSelection;
  doc->SelectReport(station);
  RefreshCommandUI(this);
}

}  // namespace nimbulon

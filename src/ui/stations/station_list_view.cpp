#include "ui/stations/station_list_view.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

#include "core/resources/string_ids.h"
#include "core/stations/station_doc.h"
#include "ui/editing/form_layout.h"
#include "ui/editing/sa_frame.h"
#include "ui/editing/sa_list_view.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {
namespace {

constexpr int kTabStopUnits = 30;

bool EntryLess(const CStationListModel::Entry& a, const CStationListModel::Entry& b) {
  return ListKeyLess(a.text, b.text);
}

// The first entry not below the text without regard to case.
template <class It>
It LowerBoundNoCase(It first, It last, std::string_view text) {
  return std::lower_bound(first, last, text, [](const CStationListModel::Entry& e, std::string_view t) {
    return CompareNoCase(e.text, t) < 0;
  });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// Draws "ID\tname" as a list box with one tab stop does: the name starts
// at the stop, or after the ID when the ID reaches past it.
class CTabStopDelegate : public QStyledItemDelegate {
 public:
  CTabStopDelegate(int tabStop, QObject* parent) : QStyledItemDelegate(parent), m_nTabStop(tabStop) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
    const qsizetype tab = text.indexOf('\t');
    const QString id = tab < 0 ? text : text.left(tab);
    const QString name = tab < 0 ? QString() : text.mid(tab + 1);
    const QFontMetrics& fm = opt.fontMetrics;
    const int idWidth = fm.horizontalAdvance(id);
    const int nameX = r.left() + std::max(m_nTabStop, idWidth + fm.horizontalAdvance(' '));

    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
    const QPalette::ColorRole role = (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setPen(opt.palette.color(group, role));
    painter->setFont(opt.font);
    painter->drawText(QRect(r.left(), r.top(), idWidth, r.height()), Qt::AlignLeft | Qt::AlignVCenter, id);
    const int nameWidth = std::max(0, r.right() - nameX + 1);
    painter->drawText(QRect(nameX, r.top(), nameWidth, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      fm.elidedText(name, Qt::ElideRight, nameWidth));
    painter->restore();
  }

 private:
  int m_nTabStop;
};

}  // namespace

CStationListModel::Entry CStationListModel::MakeEntry(const std::string& id, const std::string& name) {
  Entry e;
  e.text.reserve(id.size() + 1 + name.size());
  e.text.append(id).append(1, '\t').append(name);
  e.idLength = id.size();
  return e;
}

int CStationListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant CStationListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  const Entry& e = At(index.row());
  if (role == Qt::DisplayRole) return ToQString(e.text);
  if (role == Qt::UserRole) return ToQString(e.Id());
  return {};
}

void CStationListModel::Reset(std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(), EntryLess);
  beginResetModel();
  m_entries = std::move(entries);
  endResetModel();
}

int CStationListModel::RowOf(std::string_view id) const {
  // The entries of this ID are among those that begin with it and a tab,
  // which sit together in the list's order.
  std::string key(id);
  key.push_back('\t');
  for (auto it = LowerBoundNoCase(m_entries.begin(), m_entries.end(), key);
       it != m_entries.end() && StartsWithNoCase(it->text, key); ++it) {
    if (it->Id() == id) return static_cast<int>(it - m_entries.begin());
  }
  return -1;
}

int CStationListModel::RowToSelect(std::string_view id) const {
  const int own = RowOf(id);
  if (own >= 0) return own;
  const auto first = LowerBoundNoCase(m_entries.begin(), m_entries.end(), id);
  if (first == m_entries.end() || !StartsWithNoCase(first->text, id)) return -1;
  return static_cast<int>(first - m_entries.begin());
}

int CStationListModel::Insert(Entry entry) {
  const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry, EntryLess);
  const int row = static_cast<int>(at - m_entries.begin());
  beginInsertRows(QModelIndex(), row, row);
  m_entries.insert(at, std::move(entry));
  endInsertRows();
  return row;
}

void CStationListModel::Remove(int row) {
  if (row < 0 || row >= rowCount()) return;
  beginRemoveRows(QModelIndex(), row, row);
  m_entries.erase(m_entries.begin() + row);
  endRemoveRows();
}

CStationListView::CStationListView(QWidget* parent) : QWidget(parent) {
  setObjectName(ControlName(IDD_STATION_LIST));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pModel = new CStationListModel(this);
  m_lbStations = new QListView(this);
  m_lbStations->setObjectName(ControlName(1027));
  m_lbStations->setModel(m_pModel);
  // Every entry is one line: the view lays out any number of them at once.
  m_lbStations->setUniformItemSizes(true);
  m_lbStations->setSelectionMode(QAbstractItemView::SingleSelection);
  m_lbStations->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_lbStations->setItemDelegate(new CTabStopDelegate(DialogUnitsX(m_lbStations, kTabStopUnits), m_lbStations));
  layout->addWidget(m_lbStations);

  // A selection, not the current row: a view that takes the focus makes a
  // row current without selecting it, and that is no user's choice.
  connect(m_lbStations->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    const QModelIndexList rows = m_lbStations->selectionModel()->selectedRows();
    OnSelchangeList(rows.isEmpty() ? -1 : rows.front().row());
  });
  // A click on the entry that is still selected from before picks it again
  // when another station (or none) became current meanwhile.
  connect(m_lbStations, &QListView::clicked, this, [this](const QModelIndex& index) {
    if (GetDocument() == nullptr || !index.isValid()) return;
    const CStationData* current = CurrentStation();
    if (current == nullptr || current->m_strID != m_pModel->At(index.row()).Id()) OnSelchangeList(index.row());
  });
}

CStationDoc* CStationListView::GetDocument() const { return static_cast<CStationDoc*>(CView::GetDocument()); }

const CStationData* CStationListView::CurrentStation() const {
  const CStationDoc* doc = GetDocument();
  return doc != nullptr ? doc->GetCurrentStation() : nullptr;
}

void CStationListView::OnUpdate(int hint) {
  switch (hint) {
    case HINT_STATION_EDIT:
    case HINT_STATION_ADD:
      // No station can be picked while one is being added or changed.
      m_lbStations->setEnabled(false);
      break;
    case HINT_STATION_SHOW:
      m_lbStations->setEnabled(true);
      SyncCurrentEntry();
      break;
    case HINT_STATION_LIST:
      Rebuild();
      break;
    default:  // the initial update and a new listed area
      m_lbStations->setEnabled(true);
      Rebuild();
      break;
  }
  SelectCurrent();
}

void CStationListView::Rebuild() {
  const CStationDoc* doc = GetDocument();
  std::vector<CStationListModel::Entry> entries;
  if (doc != nullptr) {
    m_area = ReadStationArea(doc->Platform());
    for (auto item : doc->GetStations()) {
      if (IsInStationArea(m_area, *item.value)) entries.push_back(CStationListModel::MakeEntry(item.key, item.value->m_strName));
    }
  }
  m_bSelecting = true;
  m_pModel->Reset(std::move(entries));
  m_bSelecting = false;
}

void CStationListView::SyncCurrentEntry() {
  const CStationData* station = CurrentStation();
  if (station == nullptr) return;
  const int row = m_pModel->RowOf(station->m_strID);
  const bool inside = IsInStationArea(m_area, *station);
  CStationListModel::Entry wanted = CStationListModel::MakeEntry(station->m_strID, station->m_strName);
  if (row >= 0 && inside && m_pModel->At(row).text == wanted.text) return;
  if (row < 0 && !inside) return;
  m_bSelecting = true;
  m_pModel->Remove(row);
  if (inside) m_pModel->Insert(std::move(wanted));
  m_bSelecting = false;
}

void CStationListView::SelectCurrent() {
  const CStationData* station = CurrentStation();
  if (station == nullptr) return;
  const int row = m_pModel->RowToSelect(station->m_strID);
  m_bSelecting = true;
  if (row >= 0) {
    const QModelIndex index = m_pModel->index(row);
    m_lbStations->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_lbStations->scrollTo(index);
  } else {
    // A station the list does not hold (outside the area) leaves no other
    // entry looking current.
    m_lbStations->selectionModel()->clearSelection();
  }
  m_bSelecting = false;
}

void CStationListView::OnSelchangeList(int row) {
  if (m_bSelecting || row < 0 || row >= m_pModel->rowCount()) return;
  CStationDoc* doc = GetDocument();
  if (doc == nullptr) return;
  // Copied: the database's hints change the list underneath.
  const std::string id(m_pModel->At(row).Id());
  doc->SelectStation(id);
  RefreshCommandUI(this);
}

}  // namespace nimbulon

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

// Bytes past the end count as 0, below every byte of a longer text, as a
// shorter text sorts first.
std::uint64_t FoldedPrefix(std::string_view text) {
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) prefix = prefix << 8 | (i < text.size() ? Fold(text[i]) : 0u);
  return prefix;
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

void CStationListModel::Entries::Add(std::string_view id, std::string_view name) {
  Entry e;
  e.offset = texts.size();
  e.length = id.size() + 1 + name.size();
  e.idLength = id.size();
  texts.append(id).append(1, '\t').append(name);
  e.prefix = FoldedPrefix(std::string_view(texts).substr(e.offset, e.length));
  list.push_back(e);
}

int CStationListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant CStationListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
  if (role == Qt::DisplayRole) return ToQString(Text(index.row()));
  if (role == Qt::UserRole) return ToQString(Id(index.row()));
  return {};
}

bool CStationListModel::Less(const Entry& a, const Entry& b) const {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  const int d = CompareNoCase(TextOf(a), TextOf(b));
  return d != 0 ? d < 0 : TextOf(a) < TextOf(b);
}

void CStationListModel::Reset(Entries entries) {
  beginResetModel();
  m_texts = std::move(entries.texts);
  m_entries = std::move(entries.list);
  std::sort(m_entries.begin(), m_entries.end(), [this](const Entry& a, const Entry& b) { return Less(a, b); });
  endResetModel();
}

std::vector<CStationListModel::Entry>::const_iterator CStationListModel::LowerBound(std::string_view text) const {
  return std::lower_bound(m_entries.begin(), m_entries.end(), text, [this](const Entry& e, std::string_view t) {
    return CompareNoCase(TextOf(e), t) < 0;
  });
}

int CStationListModel::RowOf(std::string_view id) const {
  // The entries of this ID are among those that begin with it and a tab,
  // which sit together in the list's order.
  std::string key(id);
  key.push_back('\t');
  for (auto it = LowerBound(key); it != m_entries.end() && StartsWithNoCase(TextOf(*it), key); ++it) {
    if (TextOf(*it).substr(0, it->idLength) == id) return static_cast<int>(it - m_entries.begin());
  }
  return -1;
}

int CStationListModel::RowToSelect(std::string_view id) const {
  const int own = RowOf(id);
  if (own >= 0) return own;
  const auto first = LowerBound(id);
  if (first == m_entries.end() || !StartsWithNoCase(TextOf(*first), id)) return -1;
  return static_cast<int>(first - m_entries.begin());
}

int CStationListModel::Insert(std::string_view id, std::string_view name) {
  Entries added;
  added.texts.swap(m_texts);
  added.Add(id, name);
  m_texts.swap(added.texts);
  const Entry entry = added.list.front();
  const auto at = std::upper_bound(m_entries.begin(), m_entries.end(), entry,
                                   [this](const Entry& a, const Entry& b) { return Less(a, b); });
  const int row = static_cast<int>(at - m_entries.begin());
  beginInsertRows(QModelIndex(), row, row);
  m_entries.insert(at, entry);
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
    if (current == nullptr || current->m_strID != m_pModel->Id(index.row())) OnSelchangeList(index.row());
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
  CStationListModel::Entries entries;
  if (doc != nullptr) {
    m_area = ReadStationArea(doc->Platform());
    for (auto item : doc->GetStations()) {
      if (IsInStationArea(m_area, *item.value)) entries.Add(item.key, item.value->m_strName);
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
  if (row >= 0 && inside && m_pModel->Text(row) == station->m_strID + '\t' + station->m_strName) return;
  if (row < 0 && !inside) return;
  m_bSelecting = true;
  // The selected entry going leaves none selected, not its neighbour the
  // view moves to.
  const bool selected = row >= 0 && m_lbStations->selectionModel()->isRowSelected(row);
  m_pModel->Remove(row);
  if (selected) m_lbStations->selectionModel()->clearSelection();
  if (inside) m_pModel->Insert(station->m_strID, station->m_strName);
  m_bSelecting = false;
}

void CStationListView::SelectCurrent() {
  const CStationData* station = CurrentStation();
  if (station == nullptr) return;
  // A station no entry begins with (one outside the area) leaves the
  // selection as it was, as a list box's select-string does.
  const int row = m_pModel->RowToSelect(station->m_strID);
  if (row < 0) return;
  m_bSelecting = true;
  const QModelIndex index = m_pModel->index(row);
  m_lbStations->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  m_lbStations->scrollTo(index);
  m_bSelecting = false;
}

void CStationListView::OnSelchangeList(int row) {
  if (m_bSelecting || row < 0 || row >= m_pModel->rowCount()) return;
  CStationDoc* doc = GetDocument();
  if (doc == nullptr) return;
  // Copied: the database's hints change the list underneath.
  const std::string id(m_pModel->Id(row));
  doc->SelectStation(id);
  RefreshCommandUI(this);
}

}  // namespace nimbulon

/*
 * Runs the check over a weather set and lists the findings in a sortable table with a summary
 * below. Hints from the set, and from the station database through a watcher, lead to
 * ScheduleRecheck, which folds a burst of them into one run; a changed option calls Recheck at
 * once. Recheck reads reports, stations and settings afresh and replaces the model's rows. The
 * model remembers the sort column and order, so new rows land in the order the user chose.
 */
#include "ui/check/check_view.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "core/app/settings_table.h"
#include "core/framework/platform.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "ui/check/check_marks.h"
#include "ui/check/check_settings.h"
#include "ui/editing/sa_list_view.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {

// ---------------------------------------------------------------------------
// The table

void CCheckResultsModel::SetRows(std::vector<Row> rows) {
  // The reset drops the view's selection, so a caller that wants it back must remember the row
  // itself, as Recheck does. Sorting before the end of the reset means no view reads the rows
  // unsorted.
  beginResetModel();
  m_rows = std::move(rows);
  SortRows();
  endResetModel();
}

int CCheckResultsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CCheckResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant CCheckResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(m_rows.size())) return {};
  const Row& r = m_rows[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      switch (index.column()) {
        case kStation: return r.stationText;
        case kSeverity: return SeverityText(r.severity);
        case kFinding: return r.text;
        default: return {};
      }
    case Qt::DecorationRole: return index.column() == kSeverity ? QVariant(SeverityIcon(r.severity)) : QVariant();
    case Qt::ToolTipRole: return index.column() == kFinding ? QVariant(r.text) : QVariant();
    default: return {};
  }
}

QVariant CCheckResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case kStation: return QStringLiteral("Station");
    case kSeverity: return QStringLiteral("Severity");
    case kFinding: return QStringLiteral("Finding");
    default: return {};
  }
}

void CCheckResultsModel::sort(int column, Qt::SortOrder order) {
  if (column < 0 || column >= kColumns) return;
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // Views hold the selection and the current cell as persistent indexes. They are collected after
  // layoutAboutToBeChanged, when views have stored theirs, and remapped before layoutChanged;
  // otherwise the selection would stay at its row number while its finding moved away.
  const QModelIndexList before = persistentIndexList();
  std::vector<const Row*> moved;
  for (const QModelIndex& i : before) moved.push_back(&m_rows[static_cast<std::size_t>(i.row())]);
  // Rows are found again by what they hold, not where they were.
  std::vector<Row> old = m_rows;
  m_nSortColumn = column;
  m_sortOrder = order;
  SortRows();
  QModelIndexList after;
  for (std::size_t k = 0; k < moved.size(); ++k) {
    // The saved pointers serve only as row numbers here: sorting moves rows within the same
    // buffer, so the distance from data() is still the old row. A cell from row 2 gives distance
    // 2, and old[2] holds the finding to look for.
    const Row& was = old[static_cast<std::size_t>(moved[k] - m_rows.data())];
    int found = -1;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
      if (m_rows[i].station == was.station && m_rows[i].kind == was.kind && m_rows[i].text == was.text) {
        found = static_cast<int>(i);
        break;
      }
    }
    after << (found < 0 ? QModelIndex() : index(found, before[static_cast<qsizetype>(k)].column()));
  }
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Sorts by a key of three parts: the chosen column's text, a number and a second text. Findings of
// one station thus go by severity number, then by text. For the severity column the number is
// fixed at 0, so equal severities go straight on to the station. Rows equal in the whole key keep
// their earlier order, as the sort is stable.
void CCheckResultsModel::SortRows() {
  const int column = m_nSortColumn;
  auto key = [column](const Row& r) {
    const QString& station = r.stationText;
    switch (column) {
      case kStation: return std::make_tuple(station, static_cast<int>(r.severity), r.text);
      case kFinding: return std::make_tuple(r.text, static_cast<int>(r.severity), station);
      default: return std::make_tuple(QString::number(static_cast<int>(r.severity)), 0, station);
    }
  };
  const bool descending = m_sortOrder == Qt::DescendingOrder;
  std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
    const auto ka = key(a);
    const auto kb = key(b);
    // Only the chosen column turns round; the ties keep their order.
    const int first = std::get<0>(ka).compare(std::get<0>(kb), Qt::CaseInsensitive);
    if (first != 0) return descending ? first > 0 : first < 0;
    if (std::get<1>(ka) != std::get<1>(kb)) return std::get<1>(ka) < std::get<1>(kb);
    return std::get<2>(ka).compare(std::get<2>(kb), Qt::CaseInsensitive) < 0;
  });
}

// ---------------------------------------------------------------------------
// The window's view

// The station database's hints: a station added, changed or removed may
// change what the check says of a report.
class CCheckView::CStationWatcher : public CView {
 public:
  // The check view itself is attached to the weather set, so a second view object listens to the
  // station document.
  explicit CStationWatcher(CCheckView& view) : m_view(view) {}
  void OnUpdate(int hint) override {
    // Shown after every selection as well: only a change in number counts
    // there (a changed station is seen when the window comes to the front).
    if (hint == HINT_STATION_LIST ||
        (hint == HINT_STATION_SHOW &&
         m_view.m_doc.GetStationDoc().GetStations().GetCount() != m_view.m_nCheckedStations)) {
      m_view.ScheduleRecheck();
    }
  }

 private:
  CCheckView& m_view;
};

CCheckView::CCheckView(CNimbxDoc& doc, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_pWatcher(std::make_unique<CStationWatcher>(*this)) {
  setObjectName(QStringLiteral("checkView"));
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);
  top->setSpacing(4);

  auto* bar = new QHBoxLayout;
  m_pSummary = new QLabel(this);
  m_pSummary->setObjectName(QStringLiteral("summary"));
  m_pShowInformation = new QCheckBox(QStringLiteral("Show &information"), this);
  m_pShowInformation->setObjectName(QStringLiteral("showInformation"));
  m_pShowInformation->setToolTip(QStringLiteral("List the groups of imported reports that the records leave out"));
  m_pShowInformation->setChecked(ReadSettingInt(doc.Platform(), settings::kCheckShowInformation) != 0);
  auto* ageLabel = new QLabel(QStringLiteral("&Older than the newest by :"), this);
  m_pMaxAge = new QSpinBox(this);
  m_pMaxAge->setObjectName(QStringLiteral("maxAge"));
  // The range has to come before the value: a spin box starts with a maximum of 99 and would cut a
  // stored 120 to 99. The upper end is 8784 hours, or 366 days.
  m_pMaxAge->setRange(0, 366 * 24);
  m_pMaxAge->setSuffix(QStringLiteral(" h"));
  m_pMaxAge->setValue(ReadCheckMaxAgeHours(doc.Platform()));
  m_pMaxAge->setToolTip(QStringLiteral("A report observed more than this before the newest of its set is old"));
  ageLabel->setBuddy(m_pMaxAge);
  bar->addWidget(m_pShowInformation);
  bar->addStretch(1);
  bar->addWidget(ageLabel);
  bar->addWidget(m_pMaxAge);
  top->addLayout(bar);

  m_pModel = new CCheckResultsModel(this);
  m_pTable = new QTableView(this);
  m_pTable->setObjectName(QStringLiteral("findings"));
  m_pTable->setModel(m_pModel);
  m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
  m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_pTable->setSortingEnabled(true);
  // This reaches the model's sort, which remembers column and order for the rows that Recheck
  // brings in later.
  m_pTable->sortByColumn(CCheckResultsModel::kSeverity, Qt::AscendingOrder);
  m_pTable->setWordWrap(false);
  m_pTable->setTabKeyNavigation(false);
  m_pTable->verticalHeader()->hide();
  // One line a row, so that thousands of rows lay out at once.
  m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_pTable->verticalHeader()->setDefaultSectionSize(m_pTable->fontMetrics().height() + 6);
  m_pTable->horizontalHeader()->setStretchLastSection(true);
  m_pTable->horizontalHeader()->setHighlightSections(false);
  m_pTable->setColumnWidth(CCheckResultsModel::kStation, m_pTable->fontMetrics().horizontalAdvance("WWWWWW") + 12);
  m_pTable->setColumnWidth(CCheckResultsModel::kSeverity,
                           m_pTable->fontMetrics().horizontalAdvance("Information") + kCheckMarkSize + 24);
  top->addWidget(m_pTable, 1);
  // The counts under the table, as a status line.
  m_pSummary->setWordWrap(true);
  top->addWidget(m_pSummary);
  setFocusProxy(m_pTable);

  connect(m_pTable, &QTableView::activated, this, [this](const QModelIndex& index) { ShowReportOfRow(index.row()); });
  connect(m_pShowInformation, &QCheckBox::toggled, this, [this](bool on) {
    WriteSettingInt(m_doc.Platform(), settings::kCheckShowInformation, on ? 1 : 0);
    Recheck();
  });
  // No Recheck here: a changed limit is signalled to every check view, this one included, and the
  // handler below runs the check.
  connect(m_pMaxAge, qOverload<int>(&QSpinBox::valueChanged), this,
          [this](int hours) { CCheckSettings::Instance().SetMaxAgeHours(m_doc.Platform(), hours); });
  connect(&CCheckSettings::Instance(), &CCheckSettings::maxAgeChanged, this, [this] {
    const int hours = ReadCheckMaxAgeHours(m_doc.Platform());
    if (m_pMaxAge->value() != hours) {
      // Blocked, because valueChanged would send the value to the settings again. Had the box
      // clamped it to its range, the clamped value would overwrite the stored limit.
      const QSignalBlocker quiet(m_pMaxAge);
      m_pMaxAge->setValue(hours);
    }
    Recheck();
  });

  // Attached last, when the widgets that a recheck uses exist. The direct Recheck fills the table
  // at once and also cancels any run scheduled while attaching.
  doc.AddView(this);
  doc.GetStationDoc().AddView(m_pWatcher.get());
  Recheck();
}

// Both views leave their documents while the watcher still exists; a document that kept one of
// them would later send hints to a dead object.
CCheckView::~CCheckView() {
  if (CDocument* d = m_pWatcher->GetDocument()) d->RemoveView(m_pWatcher.get());
  if (CDocument* d = CView::GetDocument()) d->RemoveView(this);
}

CNimbxDoc* CCheckView::GetDocument() const { return static_cast<CNimbxDoc*>(CView::GetDocument()); }

void CCheckView::OnUpdate(int /*hint*/) { ScheduleRecheck(); }

// Puts the check off until control returns to the event loop, so the code that sent the hint can
// finish its change first. The flag lets one timer stand for many hints, and a direct Recheck in
// the meantime clears it, which makes the timer do nothing. With this as its context, the timer
// does not fire into a destroyed view.
void CCheckView::ScheduleRecheck() {
  if (m_bScheduled) return;
  m_bScheduled = true;
  QTimer::singleShot(0, this, [this] {
    if (m_bScheduled) Recheck();
  });
}

void CCheckView::Recheck() {
  m_bScheduled = false;
  CPlatformServices& platform = m_doc.Platform();
  const CKeyedMap<CStationData>& stations = m_doc.GetStationDoc().GetStations();
  // Kept for the watcher, which compares it with the current count to tell an added or removed
  // station from a mere selection.
  m_nCheckedStations = stations.GetCount();
  const CheckContext context =
      MakeCheckContext(m_doc.GetReports(), &stations, platform.CurrentUtcMinutes(), ReadCheckMaxAgeHours(platform));
  const std::vector<ReportCheck> checks = CheckSet(m_doc.GetReports(), context);
  // Counted before the filter below, so the summary includes information findings even while the
  // list hides them.
  m_counts = CountFindings(checks);

  const bool information = m_pShowInformation->isChecked();
  std::vector<CCheckResultsModel::Row> rows;
  for (const ReportCheck& check : checks) {
    for (const CheckFinding& f : check.findings) {
      if (f.severity == CheckSeverity::information && !information) continue;
      rows.push_back({check.station, ToQString(check.station), f.severity, f.kind, ToQString(f.text)});
    }
  }

  // The selected finding stays selected while it is still found.
  std::optional<CCheckResultsModel::Row> selected;
  // The row is copied, as SetRows replaces the rows and the same finding may then stand elsewhere
  // or be gone.
  if (const QModelIndexList chosen = m_pTable->selectionModel()->selectedRows(); !chosen.isEmpty()) {
    selected = m_pModel->RowAt(chosen.first().row());
  }
  m_pModel->SetRows(std::move(rows));
  if (selected) {
    for (int i = 0; i < m_pModel->rowCount(); ++i) {
      const CCheckResultsModel::Row& r = m_pModel->RowAt(i);
      if (r.station == selected->station && r.kind == selected->kind && r.text == selected->text) {
        m_pTable->selectRow(i);
        break;
      }
    }
  }

  QString summary;
  if (m_counts.reports == 0) {
    summary = QStringLiteral("The set has no reports.");
  } else if (m_counts.errors + m_counts.warnings + m_counts.information == 0) {
    summary = QStringLiteral("%1 reports, nothing found.").arg(m_counts.reports);
  } else {
    summary = QStringLiteral("%1 reports: %2 with errors, %3 with warnings; %4 unread-group notes")
                  .arg(m_counts.reports)
                  .arg(m_counts.withErrors)
                  .arg(m_counts.withWarnings)
                  .arg(m_counts.information);
  }
  m_pSummary->setText(summary);
}

void CCheckView::ShowReportOfRow(int row) {
  if (row < 0 || row >= m_pModel->rowCount()) return;
  // Copied, since a recheck while the report is being shown would replace the model's rows.
  const std::string station = m_pModel->RowAt(row).station;
  if (m_showReport) {
    m_showReport(station);
  } else if (m_doc.GetMode() == kModeBrowse) {
    // Without a callback the set's own selection moves instead, and only in browse mode; in
    // another mode the row does nothing.
    m_doc.SelectReport(station);
  }
}

}  // namespace nimbulon

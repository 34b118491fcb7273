#pragma once
// The results of a set's check (Weather > Check Set...): one row per
// finding with its station, severity and text, sortable by any column,
// and above them the counts, whether information is listed and the age
// limit. It follows the set, the station database and the age limit as
// they change; a double click (or Enter) on a row shows that report in a
// weather window of the set.

#include <QAbstractTableModel>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/check/report_check.h"
#include "core/framework/document.h"

class QCheckBox;
class QLabel;
class QSpinBox;
class QTableView;

namespace nimbulon {

class CNimbxDoc;

// The findings as a table: Station, Severity, Finding.
class CCheckResultsModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kStation = 0, kSeverity = 1, kFinding = 2, kColumns = 3 };
  struct Row {
    std::string station;  // Windows-1252, the set's key
    QString stationText;  // as shown
    CheckSeverity severity;
    CheckKind kind;
    QString text;
  };

  using QAbstractTableModel::QAbstractTableModel;

  // Takes new rows, kept in the order last chosen.
  void SetRows(std::vector<Row> rows);
  const Row& RowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Severity sorts worst first; ties go by station, then by severity and
  // text, so that an order is always the same.
  void sort(int column, Qt::SortOrder order) override;

 private:
  void SortRows();

  std::vector<Row> m_rows;
  int m_nSortColumn = kSeverity;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

class CCheckView : public QWidget, public CView {
  Q_OBJECT
 public:
  explicit CCheckView(CNimbxDoc& doc, QWidget* parent = nullptr);
  ~CCheckView() override;

  CNimbxDoc* GetDocument() const;

  // What a double click does with a report's station; without one the
  // report only becomes current.
  void SetShowReport(std::function<void(const std::string& station)> show) { m_showReport = std::move(show); }

  // CView: any change of the set is checked again, once the events of the
  // moment are through.
  void OnUpdate(int hint) override;

  // Checks the set again now.
  void Recheck();
  // A check again when the events of the moment are through.
  void ScheduleRecheck();
  // Shows the report of the finding in this row (as a double click).
  void ShowReportOfRow(int row);

  QTableView* Table() const { return m_pTable; }
  CCheckResultsModel* Model() const { return m_pModel; }
  QLabel* Summary() const { return m_pSummary; }
  QCheckBox* ShowInformation() const { return m_pShowInformation; }
  QSpinBox* MaxAge() const { return m_pMaxAge; }
  const CheckCounts& Counts() const { return m_counts; }

 private:
  class CStationWatcher;

  CNimbxDoc& m_doc;
  std::unique_ptr<CStationWatcher> m_pWatcher;
  CCheckResultsModel* m_pModel;
  QTableView* m_pTable;
  QLabel* m_pSummary;
  QCheckBox* m_pShowInformation;
  QSpinBox* m_pMaxAge;
  std::function<void(const std::string&)> m_showReport;
  CheckCounts m_counts;
  std::size_t m_nCheckedStations = 0;  // the database's size at the last check
  bool m_bScheduled = false;
};

}  // namespace nimbulon

#pragma once
// The list of a weather window (dialog 102): one item per report of the
// set, its station identifier, sorted without regard to case; a station
// with a forecast carries the forecast mark and names its forecast in its
// tooltip. A user's selection makes that report current; the list follows
// the set's current report without counting that as a selection of its
// own.
//
// Each item also shows what the check says of its report: a dot in the
// colour of its flight rules (the map's), the sign of its worst error or
// warning, and, where its text has a day-time group, when it was observed
// and how long ago ("14:53Z, 2 h ago"). The tooltip lists the findings.

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/check/report_check.h"
#include "core/framework/document.h"

class QListWidget;
class QTimer;

namespace nimbulon {

class CNimbxDoc;
class CReportItemDelegate;

class CSAListView : public QWidget, public CView {
  Q_OBJECT
 public:
  explicit CSAListView(QWidget* parent = nullptr);

  CNimbxDoc* GetDocument() const;
  QListWidget* List() const { return m_wndList; }

  // CView
  void OnUpdate(int hint) override;

  // Empties the list and fills it with every key of the set in one go.
  void Rebuild();
  // Marks the items of the stations that have a forecast.
  void UpdateForecastMarks();
  // Whether the item of this row carries the forecast mark.
  bool HasForecastMark(int row) const;
  // Selects the current report's item: the item with exactly its key,
  // else the first item that begins with it, case-insensitively; no item
  // when there is no current report or none matches.
  void SelectCurrent();

  // Checks every report again for its marks (after a change of the set,
  // the station database or the age limit).
  void RefreshMarks();
  // What the item of a row shows: its flight rules (-1 for none), the sign
  // of its worst finding, its observation time and age (empty without
  // one), and its tooltip.
  int FlightRulesOfRow(int row) const;
  std::optional<CheckSeverity> SignOfRow(int row) const;
  QString ObservationTextOfRow(int row) const;
  // The same in few characters, for a narrow list: "14:53Z 2h".
  QString ShortObservationTextOfRow(int row) const;
  QString ToolTipOfRow(int row) const;

  // Exchanged with the list's selected text; nothing reads it.
  std::string m_strSelection;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class CReportItemDelegate;

  struct Mark {
    int rules = -1;
    std::optional<CheckSeverity> worst;
    std::int64_t observedMinutes = kNoFramedDate;
  };

  void OnSelchangeList(int row);
  // The context every mark is checked in; the set's newest report as last
  // worked out.
  CheckContext MarkContext() const;
  Mark MarkOf(const CSAData& report, const CheckContext& context) const;
  // Only the current report's mark, after a refresh: unless its
  // observation time moved, nothing else can have changed.
  void RefreshCurrentMark();

  QListWidget* m_wndList;
  CReportItemDelegate* m_pDelegate;
  QTimer* m_pAgeTimer;
  std::vector<std::string> m_keys;  // the items' keys in list order
  std::vector<Mark> m_marks;        // the items' marks in list order
  std::int64_t m_newestMinutes = kNoFramedDate;
  bool m_bSelecting = false;        // a selection made by the program
};

// A letter A-Z as its small letter, every other byte as it is: the
// folding of the lists' order.
inline unsigned char Fold(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
// <0, 0, >0 without regard to case.
int CompareNoCase(std::string_view a, std::string_view b);
// Case-insensitive order of the list (ASCII letters folded), ties broken
// by the bytes so that the order is total.
bool ListKeyLess(const std::string& a, const std::string& b);

}  // namespace nimbulon

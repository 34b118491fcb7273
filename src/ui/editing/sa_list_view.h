#pragma once
// The list of a weather window (dialog 102): one item per report of the
// set, its station identifier, sorted without regard to case; a station
// with a forecast carries the forecast mark and names its forecast in its
// tooltip. A user's selection makes that report current; the list follows
// the set's current report without counting that as a selection of its
// own.

#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

#include "core/framework/document.h"

class QListWidget;

namespace nimbulon {

class CNimbxDoc;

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

  // Exchanged with the list's selected text; nothing reads it.
  std::string m_strSelection;

 private:
  void OnSelchangeList(int row);

  QListWidget* m_wndList;
  std::vector<std::string> m_keys;  // the items' keys in list order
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

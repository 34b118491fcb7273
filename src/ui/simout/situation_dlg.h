#pragma once
// Dialog 114 "Write to situation file": the user types the stations of the
// departure, en-route and arrival areas and the aircraft's departure
// location, each looked up as it is typed, and writes the areas into a
// situation file, an adventure or a WinPlanner routine, or prints the three
// reports. Every decision is CSituation's; the dialog shows its members
// and forwards keystrokes, focus changes and buttons.

#include <QDialog>

#include <map>
#include <string>
#include <vector>

#include "core/simout/situation.h"

class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace nimbulon {

class CNimbxDoc;

class CSituationDlg : public QDialog {
  Q_OBJECT
 public:
  // Looks the empty identifiers up, as the dialog opens. Print Weather
  // Report uses the printer given.
  CSituationDlg(CNimbxDoc& doc, QPrinter& printer, QWidget* parent = nullptr);

  // Types a station into the edit of a role, as the user would.
  void Preset(const SituationPreset& preset);

  CSituation& Situation() { return m_situation; }
  QLineEdit* Edit(int id) const;
  QLabel* Name(int id) const;
  QPushButton* Button(int id) const;

  // The data exchange: controls into the members, or members into the
  // controls.
  void UpdateData(bool save);
  void UpdateButtons();

  void OnNearest();
  void OnFind();
  void OnPrintReport();
  void WriteStn();
  void WriteAdventure(bool winPlanner);
  // Close, Enter in an edit, Escape, the window's close button, and a
  // successful adventure or WinPlanner write: the area settings are saved.
  void OnOK();
  // Escape and the window's close button: the OK action too.
  void reject() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void OnIdChanged(int id);
  // Sets an identifier edit's text; its change handling runs even when
  // the text stays the same. An identifier longer than the edit holds is
  // refused, never cut.
  void SetIdText(int id, const std::string& text);

  CSituation m_situation;
  QPrinter& m_printer;
  std::map<int, QLineEdit*> m_edits;
  std::map<const QObject*, int> m_idOf;
  std::map<int, QLabel*> m_names;
  QPushButton* m_btnWinPlanner;
  QPushButton* m_btnAdventure;
  QPushButton* m_btnFind;
  QPushButton* m_btnNearest;
  QPushButton* m_btnPrint;
  QPushButton* m_btnStn;
  QPushButton* m_btnClose;
  bool m_bLoading = false;
};

}  // namespace nimbulon

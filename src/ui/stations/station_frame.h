#pragma once
// The station database's one window: the station form (CStationView) and
// the station list (CStationListView) side by side, the form pane 290
// pixels wide. It is made at start-up and lives for the whole run; closing
// it only hides it, and File > Weather stations shows it again as it was.
// Its placement is saved under "Station Frame position" when it hides and
// when the program ends, and applied when it is made.

#include "ui/framework/doc_frame.h"

class QSplitter;

namespace nimbulon {

class CStationDoc;
class CStationListView;
class CStationView;

inline constexpr int kStationFormPaneWidth = 290;

class CStationFrame : public CDocFrame {
  Q_OBJECT
 public:
  // Registers both views with the database, sends them the initial update
  // and applies the saved placement; the frame is not shown yet.
  explicit CStationFrame(CStationDoc& doc, QWidget* parent = nullptr);
  ~CStationFrame() override;

  CDocument* GetDocument() const override;
  unsigned MenuId() const override;

  CStationView* Form() const { return m_pForm; }
  CStationListView* ListView() const { return m_pList; }
  QSplitter* Splitter() const { return m_wndSplitter; }

  // Before the window hides or the program ends while a station is being
  // added or changed: asks whether to keep what was typed. Yes stores it
  // as Add or Change would, No drops it, Cancel stays in the form. False
  // when the form stays open.
  bool SettlePendingEdit();

 protected:
  // The close request hides the window; the database and both panes stay.
  void closeEvent(QCloseEvent* event) override;

 private:
  QSplitter* m_wndSplitter;
  CStationView* m_pForm;
  CStationListView* m_pList;
  CStationDoc& m_doc;
};

}  // namespace nimbulon

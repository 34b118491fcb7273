#pragma once
// A window on a weather set: the form (CSAView) and the list
// (CSAListView) side by side in a splitter, the form pane 370 pixels wide.
// Every new window opens at the saved "Frame position"; closing one writes
// its placement there, so the last one closed wins. Several windows on one
// set are normal and all follow the set's hints.
//
// The main window creates them through CreateWeatherFrame
// (ui/app/frame_factory.h).

#include <QPointer>

#include "ui/framework/doc_frame.h"

class QScrollArea;
class QSplitter;

namespace nimbulon {

class CNimbxDoc;
class CSAListView;
class CSAView;

inline constexpr int kFormPaneWidth = 370;

class CSAFrame : public CDocFrame {
  Q_OBJECT
 public:
  // Registers both views with the set, sends them the initial update and
  // applies the saved placement; the frame is not shown yet.
  explicit CSAFrame(CNimbxDoc& doc, QWidget* parent = nullptr);
  ~CSAFrame() override;

  // None once the window has closed.
  CDocument* GetDocument() const override;
  unsigned MenuId() const override;

  CSAView* Form() const { return m_pForm; }
  CSAListView* ListView() const { return m_pList; }
  QSplitter* Splitter() const { return m_wndSplitter; }

  // True when the saved placement was applied (the setting was not empty).
  bool m_bRestorePos = true;

 private:
  QSplitter* m_wndSplitter;
  CSAView* m_pForm;
  CSAListView* m_pList;
};

// Brings the main window's menus and toolbar up to date after a form or
// list changed the set's mode or current report.
void RefreshCommandUI(QWidget* from);

}  // namespace nimbulon

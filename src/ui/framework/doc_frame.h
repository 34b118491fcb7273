#pragma once
// Base of every document window in the main window's MDI area. The main
// window asks the active one for its document (to enable and route
// commands) and for the menu it brings (2, 3 or 5).

#include <QMdiSubWindow>

namespace nimbulon {

class CDocument;

class CDocFrame : public QMdiSubWindow {
  Q_OBJECT
 public:
  using QMdiSubWindow::QMdiSubWindow;
  virtual CDocument* GetDocument() const = 0;
  // The menu shown while this window is active.
  virtual unsigned MenuId() const = 0;
};

}  // namespace nimbulon

#include "ui/framework/doc_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>


#include "ui/app/main_frame.h"

namespace nimbulon {

void ReleaseWindowMenuKeys(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    if (!action->shortcuts().isEmpty()) action->setShortcuts({});
  }
}

CDocFrame::CDocFrame(QWidget* parent) : QMdiSubWindow(parent) {
  if (QMenu* menu = systemMenu()) ReleaseWindowMenuKeys(*menu);
}

void CDocFrame::closeEvent(QCloseEvent* event) {
  // Outside a main window (a test's bare frame) there is nothing to ask.
  for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto* main = qobject_cast<CMainFrame*>(w)) {
      if (!main->CanCloseFrame(*this)) {
        event->ignore();
        return;
      }
      break;
    }
  }
  QMdiSubWindow::closeEvent(event);
}

}  // namespace nimbulon

#include "ui/framework/doc_frame.h"

#include <QCloseEvent>

#include "ui/app/main_frame.h"

namespace nimbulon {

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

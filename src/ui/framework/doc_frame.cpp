#include "ui/framework/doc_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

#include <string>

#include "core/resources/command_table.h"

#include "ui/app/main_frame.h"

namespace nimbulon {

void ReleaseCommandKeys(QMenu& menu) {
  QList<QKeySequence> taken;
  for (const CommandInfo& info : Commands()) {
    for (const std::string& key : CommandKeys(info.id)) taken << QKeySequence(QString::fromStdString(key));
  }
  for (QAction* action : menu.actions()) {
    QList<QKeySequence> keys = action->shortcuts();
    if (keys.removeIf([&taken](const QKeySequence& k) { return taken.contains(k); }) > 0) action->setShortcuts(keys);
  }
}

CDocFrame::CDocFrame(QWidget* parent) : QMdiSubWindow(parent) {
  if (QMenu* menu = systemMenu()) ReleaseCommandKeys(*menu);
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

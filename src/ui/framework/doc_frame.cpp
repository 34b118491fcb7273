/*
 * Ties an MDI window to the views it shows. A subclass hands over its views and its placement
 * setting, and the saved placement is applied from there. Detach, reached from an accepted close
 * or from the destructor, writes the placement back and takes the views out of the document. The
 * document is found through the views, so the placement is saved before they are removed.
 */
#include "ui/framework/doc_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>

#include <utility>


#include "core/app/settings_table.h"
#include "core/framework/document.h"
#include "core/framework/platform.h"
#include "ui/app/main_frame.h"
#include "ui/framework/window_placement_qt.h"

namespace nimbulon {

void ReleaseWindowMenuKeys(QMenu& menu) {
  for (QAction* action : menu.actions()) {
    if (!action->shortcuts().isEmpty()) action->setShortcuts({});
  }
}

CDocFrame::CDocFrame(QWidget* parent) : QMdiSubWindow(parent) {
  if (QMenu* menu = systemMenu()) ReleaseWindowMenuKeys(*menu);
}

// The views are child widgets, still there while this runs.
CDocFrame::~CDocFrame() { Detach(); }

void CDocFrame::KeepViews(std::vector<CView*> views, const SettingKey* placementKey) {
  m_views = std::move(views);
  m_pPlacementKey = placementKey;
  // The setting's default supplies the fields Qt cannot report until a saved placement replaces
  // them.
  if (placementKey != nullptr) m_placement = ParsePlacement(placementKey->defaultValue);
}

CDocument* CDocFrame::ViewsDocument() const {
  for (CView* view : m_views) {
    if (CDocument* doc = view->GetDocument()) return doc;
  }
  return nullptr;
}

bool CDocFrame::RestoreFramePlacement() {
  CDocument* doc = ViewsDocument();
  if (doc == nullptr || m_pPlacementKey == nullptr) return false;
  return RestorePlacement(*this, doc->Platform(), *m_pPlacementKey, &m_placement);
}

void CDocFrame::SaveFramePlacement() {
  CDocument* doc = ViewsDocument();
  if (doc != nullptr && m_pPlacementKey != nullptr) SavePlacement(*this, doc->Platform(), *m_pPlacementKey, m_placement);
}

void CDocFrame::Detach() {
  if (m_bDetached) return;
  // Set before the work, so the destructor that follows an accepted close finds nothing left to
  // do.
  m_bDetached = true;
  CDocument* doc = ViewsDocument();
  if (doc == nullptr) return;
  SaveFramePlacement();
  for (CView* view : m_views) doc->RemoveView(view);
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
  // The base class may still refuse the close, so Detach waits for the event's final state.
  QMdiSubWindow::closeEvent(event);
  if (event->isAccepted()) Detach();
}

}  // namespace nimbulon

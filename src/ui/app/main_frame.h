#pragma once
// The main window: the MDI area holding the document windows, the menus
// (2, 3 or 5, following the active window), the toolbar and the status
// bar. Every command is one QAction built from the core's command table;
// enabling asks the active window and its document, triggering runs the
// document's handler or the application's.

#include <QMainWindow>
#include <QPointer>

#include <map>
#include <vector>

#include "core/app/window_placement.h"

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QTimer;

namespace nimbulon {

class CDocFrame;
class CDocument;
class CNimbxApp;
class COpenQueue;
class CProgressWnd;

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  // Without an application the window stands alone: document and
  // application commands are then disabled.
  explicit CMainFrame(CNimbxApp* app = nullptr, QWidget* parent = nullptr);
  ~CMainFrame() override;

  // The application, or none for a main window that stands alone.
  CNimbxApp* App() const { return m_pApp; }
  QMdiArea* MdiArea() const { return m_pMdiArea; }
  CProgressWnd& ProgressWnd() const { return *m_pStatusBar; }
  QToolBar* ToolBar() const { return m_pToolBar; }
  QAction* Action(unsigned id) const;
  unsigned CurrentMenu() const { return m_nMenu; }

  // The active document window and its document (none when no window).
  CDocFrame* ActiveFrame() const;
  CDocument* ActiveDocument() const;
  std::vector<CDocFrame*> DocFrames() const;
  std::vector<CDocFrame*> FramesOf(const CDocument* doc) const;

  // Adds a new document window to the MDI area, shows and activates it.
  void AddDocFrame(CDocFrame* frame);
  // Makes the last used window in sight the active one; without one, the
  // main window's own menu stands.
  void ActivateWindowInSight();
  // Whether the window may close now (closing the last window of a
  // modified document asks to save it first).
  bool CanCloseFrame(CDocFrame& frame);

  // Window > Cascade: the windows in sight overlap down and to the right
  // by a title bar, the active one in front. Each keeps its own size as far
  // as the area allows; where the next step would squeeze a window below a
  // usable size (half the area, or its own when smaller) the cascade starts
  // again at the top left.
  void CascadeWindows();
  // Brings a document window inside the area that shows them, at most its
  // size (a placement saved off the area, or larger than it).
  void KeepInside(QMdiSubWindow& window);

  // Runs a command as its menu item or key would; nothing when disabled.
  void RunCommand(unsigned id);
  // Brings every action's enabled and checked state up to date.
  void UpdateCommandUI();
  // Rebuilds the File menu's recent-file entries.
  void UpdateRecentFileMenu();

  // The "Main Frame position" placement: applied at start-up, written
  // when the window closes.
  void RestoreMainPlacement();
  void SaveMainPlacement();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void CreateActions();
  void CreateToolBar();
  void SetMenu(unsigned menu);
  // The keys of every command for the menu shown.
  void ApplyShortcuts(unsigned menu);
  // The menus of a layout, made the first time it is shown.
  const std::vector<QMenu*>& MenuSet(unsigned menu);
  void FillWindowList(QMenu& menu);
  void OnSubWindowActivated();
  void UpdateTitles();
  bool IsCommandEnabled(unsigned id) const;
  bool RunEditCommand(unsigned id, bool run) const;
  void SwitchPane(bool forward);

  CNimbxApp* m_pApp;
  QMdiArea* m_pMdiArea;
  CProgressWnd* m_pStatusBar;
  QToolBar* m_pToolBar;
  QTimer* m_pIdleTimer;
  std::map<unsigned, QAction*> m_actions;
  std::vector<QAction*> m_recentActions;
  std::map<unsigned, std::vector<QMenu*>> m_menuSets;
  unsigned m_nMenu = 0;
  WindowPlacement m_placement;
  bool m_bPlacementSaved = false;
  bool m_bShownOnce = false;
  // Dropped files, opened once no dialog is open.
  COpenQueue* m_pDropped;
};

}  // namespace nimbulon

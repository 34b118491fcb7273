#pragma once
// Base of every document window in the main window's MDI area. The main
// window asks the active one for its document (to enable and route
// commands) and for the menu it brings (2, 3 or 5).
//
// Closing: closeEvent asks the main window whether the window may close;
// closing the last window of a modified document asks "Save Changes to
// %1?" first, and Cancel keeps the window. A subclass that overrides
// closeEvent calls CDocFrame::closeEvent first and stops when the event
// was ignored. The main window deletes a closed frame (WA_DeleteOnClose)
// and, once a document has no window left, the document.

#include <QMdiSubWindow>

#include <optional>
#include <vector>

#include "core/app/window_placement.h"

class QMenu;

namespace nimbulon {

class CDocument;
class CView;
struct SettingKey;

// Takes every key off the actions of a window's own menu. The desktop's
// theme may give its Close both Ctrl+F4 and Ctrl+W, and Ctrl+W is Write
// Weather to STN File: a key held twice runs neither. The main window
// closes the active window on Ctrl+F4 itself.
void ReleaseWindowMenuKeys(QMenu& menu);

class CDocFrame : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit CDocFrame(QWidget* parent = nullptr);
  ~CDocFrame() override;
  virtual CDocument* GetDocument() const = 0;
  // The menu shown while this window is active.
  virtual unsigned MenuId() const = 0;

  // Commands the window handles itself, before its document (the report
  // window's Print). The main window asks these first.
  virtual bool HandlesCommand(unsigned /*id*/) const { return false; }
  virtual bool IsCommandEnabled(unsigned /*id*/) const { return false; }
  // Whether the command's menu item shows a check; nullopt when it has
  // none here.
  virtual std::optional<bool> IsCommandChecked(unsigned /*id*/) const { return std::nullopt; }
  virtual void OnCommand(unsigned /*id*/) {}

  // The manual's page for F1 while this window is active; empty for the
  // page of its menu.
  virtual QString HelpPage() const { return {}; }
  // What the title shows after the document's name (" - Check"); empty
  // for a window that is the document itself.
  virtual QString TitleSuffix() const { return {}; }

  // The views this window shows of its document.
  const std::vector<CView*>& Views() const { return m_views; }

 protected:
  void closeEvent(QCloseEvent* event) override;

  // The views this window shows of its document, and the setting that
  // keeps its placement (nullptr: none). When the window closes, or goes
  // without closing while its document is there, the placement is written
  // and the views leave the document, once.
  void KeepViews(std::vector<CView*> views, const SettingKey* placementKey);
  // Applies the saved placement; false when the setting is empty.
  bool RestoreFramePlacement();
  // Writes the placement now (a window that hides rather than closes).
  void SaveFramePlacement();

 private:
  void Detach();
  CDocument* ViewsDocument() const;

  std::vector<CView*> m_views;
  const SettingKey* m_pPlacementKey = nullptr;
  WindowPlacement m_placement;  // as applied; the fields Qt cannot report
  bool m_bDetached = false;
};

}  // namespace nimbulon

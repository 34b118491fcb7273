#include "ui/app/main_frame.h"

#include <algorithm>
#include <set>
#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

#include "core/app/settings_table.h"
#include "core/export/weather_sharing.h"
#include "core/framework/document.h"
#include "core/map/map_choices.h"
#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/weather/nimbx_doc.h"
#include "ui/app/artwork.h"
#include "ui/app/nimbx_app.h"
#include "ui/app/open_queue.h"
#include "ui/app/progress_wnd.h"
#include "ui/app/qt_platform.h"
#include "ui/framework/doc_frame.h"
#include "ui/framework/qt_text.h"
#include "ui/framework/window_placement_qt.h"

namespace nimbulon {

namespace {

// Commands of the application and the main window itself, enabled
// whatever document is active.
bool IsAlwaysEnabled(unsigned id) {
  switch (id) {
    case ID_APP_EXIT:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_APP_ABOUT:
    case ID_HELP_INDEX:
    case ID_HELP_USING:
    case ID_HELP:
    case ID_CONTEXT_HELP:
      return true;
    default:
      return false;
  }
}

bool IsEditCommand(unsigned id) {
  return id == ID_EDIT_UNDO || id == ID_EDIT_CUT || id == ID_EDIT_COPY || id == ID_EDIT_PASTE;
}

bool IsRecentFileCommand(unsigned id) {
  return id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + CRecentFileList::kSize;
}

}  // namespace

CMainFrame::CMainFrame(CNimbxApp* app, QWidget* parent)
    : QMainWindow(parent), m_pApp(app), m_placement(ParsePlacement(settings::kMainFramePosition.defaultValue)) {
  setObjectName("mainFrame");
  setWindowIcon(LoadIcon(IDR_MAINFRAME));
  m_pMdiArea = new QMdiArea(this);
  m_pMdiArea->setObjectName("mdiArea");
  // Windows that do not fit (tiled at their smallest) are scrolled to
  // rather than stretching the main window.
  m_pMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_pMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(m_pMdiArea);
  m_pStatusBar = new CProgressWnd(this);
  setStatusBar(m_pStatusBar);
  CreateActions();
  CreateToolBar();
  // Ctrl+F4 closes the active window, as in any program of windows in a
  // window (the windows' own menus hold no keys: ReleaseWindowMenuKeys).
  auto* closeWindow = new QShortcut(QKeySequence(QStringLiteral("Ctrl+F4")), this);
  connect(closeWindow, &QShortcut::activated, this, [this] {
    if (CDocFrame* frame = ActiveFrame()) frame->close();
  });
  SetMenu(kMenuMain);
  setAcceptDrops(true);
  m_pDropped = new COpenQueue(
      [this](const QStringList& files) {
        activateWindow();
        for (const QString& f : files) m_pApp->OpenDocumentFile(f);
      },
      this);
  ApplyPlacement(*this, m_placement);

  connect(m_pMdiArea, &QMdiArea::subWindowActivated, this, [this] { OnSubWindowActivated(); });
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateCommandUI(); });
  // Keep buttons current while documents change under them, as an idle
  // update would.
  m_pIdleTimer = new QTimer(this);
  m_pIdleTimer->setInterval(250);
  connect(m_pIdleTimer, &QTimer::timeout, this, [this] { UpdateCommandUI(); });
  m_pIdleTimer->start();
  UpdateTitles();
  UpdateCommandUI();
}

CMainFrame::~CMainFrame() {
  // The widgets below this frame are destroyed after this destructor, and
  // the focus moving between them must not reach the half-gone frame.
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(m_pMdiArea, nullptr, this, nullptr);
  m_pIdleTimer->stop();
  if (!m_bPlacementSaved) SaveMainPlacement();
}

QAction* CMainFrame::Action(unsigned id) const {
  auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::CreateActions() {
  for (const CommandInfo& info : Commands()) {
    auto* action = new QAction(this);
    action->setObjectName(QString("a%1").arg(info.id));
    action->setData(info.id);
    action->setText(ToQString(MenuText(info.id, kMenuWeather)));
    const QString prompt = ToQString(CommandPrompt(info.id));
    action->setStatusTip(prompt);
    action->setWhatsThis(prompt);
    if (info.toolTip[0] != '\0') action->setToolTip(info.toolTip);
    // The keys come with the menu (ApplyShortcuts).
    action->setShortcutContext(Qt::WindowShortcut);
    action->setIconVisibleInMenu(false);
    const unsigned id = info.id;
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    // Keys work whatever menu stands.
    addAction(action);
    m_actions[id] = action;
  }
  Action(ID_VIEW_TOOLBAR)->setCheckable(true);
  Action(ID_VIEW_STATUS_BAR)->setCheckable(true);
  Action(ID_FLIGHTGEAR_SHARE)->setCheckable(true);
  for (const CommandInfo& info : Commands()) {
    if (IsMapChoiceCommand(info.id)) Action(info.id)->setCheckable(true);
  }
  // The recent files take the place of "Recent File", which stays as the
  // disabled first entry while the list is empty.
  m_recentActions.push_back(Action(ID_FILE_MRU_FILE1));
  for (unsigned i = 1; i < CRecentFileList::kSize; ++i) {
    auto* action = new QAction(this);
    const unsigned id = ID_FILE_MRU_FILE1 + i;
    action->setObjectName(QString("a%1").arg(id));
    action->setData(id);
    action->setStatusTip(ToQString(CommandPrompt(ID_FILE_MRU_FILE1)));
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    m_actions[id] = action;
    m_recentActions.push_back(action);
  }
}

void CMainFrame::CreateToolBar() {
  m_pToolBar = addToolBar("Toolbar");
  m_pToolBar->setObjectName("toolBar");
  m_pToolBar->setMovable(false);
  m_pToolBar->setIconSize(QSize(kToolbarImageWidth, kToolbarImageHeight));
  int image = 0;
  for (unsigned id : ToolbarLayout()) {
    if (id == kSeparator) {
      m_pToolBar->addSeparator();
      continue;
    }
    QAction* action = Action(id);
    action->setIcon(ToolbarIcon(image++));
    m_pToolBar->addAction(action);
  }
  connect(m_pToolBar, &QToolBar::visibilityChanged, this, [this] { UpdateCommandUI(); });
}

const std::vector<QMenu*>& CMainFrame::MenuSet(unsigned menu) {
  auto [it, created] = m_menuSets.try_emplace(menu);
  if (!created) return it->second;
  for (const MenuPopup& popup : MenuLayout(menu)) {
    auto* m = new QMenu(ToQString(popup.title), this);
    it->second.push_back(m);
    const bool windowMenu =
        std::find(popup.items.begin(), popup.items.end(), ID_WINDOW_CASCADE) != popup.items.end();
    connect(m, &QMenu::aboutToShow, this, [this, m, windowMenu] {
      UpdateCommandUI();
      if (windowMenu) FillWindowList(*m);
    });
    for (unsigned id : popup.items) {
      if (id == kSeparator) {
        m->addSeparator();
      } else if (id == ID_FILE_MRU_FILE1) {
        for (QAction* a : m_recentActions) m->addAction(a);
      } else {
        m->addAction(Action(id));
      }
    }
  }
  return it->second;
}

void CMainFrame::SetMenu(unsigned menu) {
  if (menu == m_nMenu) return;
  m_nMenu = menu;
  // Each layout's menus are made once and kept: the command that causes a
  // switch may be running from one of them, and the menu still works on
  // itself after its command returns.
  menuBar()->clear();
  for (QMenu* m : MenuSet(menu)) menuBar()->addMenu(m);
  // Texts that differ between the menus follow the menu shown.
  for (auto& [id, action] : m_actions) {
    if (!IsRecentFileCommand(id) && FindCommand(id) != nullptr) action->setText(ToQString(MenuText(id, menu)));
  }
  ApplyShortcuts(menu);
  UpdateRecentFileMenu();
}

void CMainFrame::ApplyShortcuts(unsigned menu) {
  // A key that two commands share (Ctrl+F, the Find of weather sets and the
  // Find of the station database) belongs to the one the menu shown holds,
  // and where it holds neither (menu 2 of a report window) to the first in
  // the table, the weather sets' Find that the toolbar runs there too: Qt
  // finds a key that two actions hold ambiguous and runs neither.
  std::set<unsigned> shown;
  for (const MenuPopup& popup : MenuLayout(menu)) shown.insert(popup.items.begin(), popup.items.end());
  std::map<std::string, unsigned> owner;
  for (const CommandInfo& info : Commands()) {
    for (const std::string& k : CommandKeys(info.id)) {
      auto [it, first] = owner.try_emplace(k, info.id);
      if (!first && shown.count(it->second) == 0 && shown.count(info.id) != 0) it->second = info.id;
    }
  }
  for (const CommandInfo& info : Commands()) {
    QList<QKeySequence> keys;
    for (const std::string& k : CommandKeys(info.id)) {
      if (owner[k] == info.id) keys << QKeySequence(QString::fromStdString(k));
    }
    QAction* action = Action(info.id);
    if (action->shortcuts() != keys) action->setShortcuts(keys);
  }
}

void CMainFrame::FillWindowList(QMenu& menu) {
  // The open windows follow the menu's own commands, numbered, the active
  // one checked.
  for (QAction* a : menu.actions()) {
    if (a->property("windowList").toBool()) {
      menu.removeAction(a);
      a->deleteLater();
    }
  }
  const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList(QMdiArea::CreationOrder);
  int number = 0;
  for (QMdiSubWindow* w : windows) {
    if (w->isHidden()) continue;
    if (number == 0) menu.addSeparator()->setProperty("windowList", true);
    ++number;
    QString title = w->windowTitle();
    title.replace('&', "&&");
    QAction* a = menu.addAction(number <= 9 ? QString("&%1 %2").arg(number).arg(title)
                                            : QString("%1 %2").arg(number).arg(title));
    a->setProperty("windowList", true);
    a->setCheckable(true);
    a->setChecked(w == m_pMdiArea->currentSubWindow());
    QPointer<QMdiSubWindow> target(w);
    connect(a, &QAction::triggered, this, [this, target] {
      if (target == nullptr) return;
      if (target->isMinimized()) target->showNormal();
      m_pMdiArea->setActiveSubWindow(target);
    });
  }
}

void CMainFrame::UpdateRecentFileMenu() {
  const std::vector<std::string> none;
  const std::vector<std::string>& paths = m_pApp != nullptr ? m_pApp->RecentFiles().Paths() : none;
  for (int i = 0; i < int(m_recentActions.size()); ++i) {
    QAction* a = m_recentActions[i];
    if (i < int(paths.size())) {
      a->setText(PathToQString(m_pApp->RecentFiles().MenuText(i)));
      a->setVisible(true);
    } else {
      if (i == 0) a->setText(ToQString(MenuText(ID_FILE_MRU_FILE1, m_nMenu)));
      a->setVisible(i == 0);
    }
  }
  UpdateCommandUI();
}

CDocFrame* CMainFrame::ActiveFrame() const {
  // The current window stays current while another application is active;
  // a hidden one (the station window after its close) is none.
  QMdiSubWindow* current = m_pMdiArea->currentSubWindow();
  return current != nullptr && !current->isHidden() ? qobject_cast<CDocFrame*>(current) : nullptr;
}

CDocument* CMainFrame::ActiveDocument() const {
  CDocFrame* frame = ActiveFrame();
  return frame != nullptr ? frame->GetDocument() : nullptr;
}

std::vector<CDocFrame*> CMainFrame::DocFrames() const {
  std::vector<CDocFrame*> frames;
  for (QMdiSubWindow* w : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
    if (auto* f = qobject_cast<CDocFrame*>(w)) frames.push_back(f);
  }
  return frames;
}

std::vector<CDocFrame*> CMainFrame::FramesOf(const CDocument* doc) const {
  std::vector<CDocFrame*> frames;
  for (CDocFrame* f : DocFrames()) {
    if (doc != nullptr && f->GetDocument() == doc) frames.push_back(f);
  }
  return frames;
}

void CMainFrame::AddDocFrame(CDocFrame* frame) {
  frame->setAttribute(Qt::WA_DeleteOnClose);
  if (frame->windowIcon().cacheKey() == QApplication::windowIcon().cacheKey() || frame->windowIcon().isNull()) {
    frame->setWindowIcon(windowIcon());
  }
  const QRect geometry = frame->geometry();
  const bool placed = frame->testAttribute(Qt::WA_Moved);
  const Qt::WindowStates state = frame->windowState();
  m_pMdiArea->addSubWindow(frame);
  if (placed) frame->setGeometry(geometry);
  // Before the main window shows, its area has no size yet; the windows
  // added until then are brought inside when it shows.
  const bool sized = isVisible();
  if (sized) KeepInside(*frame);
  // A window that would open exactly on top of another steps down and to
  // the right by a title bar, as cascaded windows do, and starts again at
  // the top left where a step would take it out of the area (a window as
  // large as the area has no room and steps over the edge).
  if (!(state & (Qt::WindowMaximized | Qt::WindowMinimized))) {
    const int step = std::max(frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame), 16);
    const QRect area(QPoint(0, 0), m_pMdiArea->viewport()->size());
    const std::vector<CDocFrame*> others = DocFrames();
    for (int tries = 0; tries < 50; ++tries) {
      const bool taken = std::any_of(others.begin(), others.end(), [frame](CDocFrame* other) {
        return other != frame && other->isVisible() && other->pos() == frame->pos();
      });
      if (!taken) break;
      QPoint next = frame->pos() + QPoint(step, step);
      if (sized && !area.contains(QRect(next, frame->size())) && frame->pos() != QPoint(0, 0)) next = QPoint(0, 0);
      frame->move(next);
    }
  }
  connect(frame, &QObject::destroyed, this, [this] {
    // Deferred: the area forgets the window after this signal.
    QTimer::singleShot(0, this, [this] { OnSubWindowActivated(); });
  });
  frame->setWindowState(state);
  frame->show();
  m_pMdiArea->setActiveSubWindow(frame);
  OnSubWindowActivated();
}

bool CMainFrame::CanCloseFrame(CDocFrame& frame) {
  return m_pApp == nullptr || m_pApp->CanCloseFrame(frame);
}

void CMainFrame::OnSubWindowActivated() {
  if (QMdiSubWindow* current = m_pMdiArea->currentSubWindow(); current != nullptr && current->isHidden()) {
    // The area passes the activation on to a hidden window when the one
    // in front closes.
    ActivateWindowInSight();
    if (m_pMdiArea->currentSubWindow() != current) return;
  }
  CDocFrame* frame = ActiveFrame();
  SetMenu(frame != nullptr ? frame->MenuId() : kMenuMain);
  UpdateTitles();
  UpdateCommandUI();
}

void CMainFrame::ActivateWindowInSight() {
  const QList<QMdiSubWindow*> windows = m_pMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (!(*it)->isHidden()) {
      m_pMdiArea->setActiveSubWindow(*it);
      return;
    }
  }
  m_pMdiArea->setActiveSubWindow(nullptr);
}

void CMainFrame::UpdateTitles() {
  // Windows on one document are told apart by ":1", ":2", ...; one that
  // says what it shows of the document (" - Check") needs no number.
  std::map<CDocument*, int> counts, seen;
  const std::vector<CDocFrame*> frames = DocFrames();
  for (CDocFrame* f : frames) counts[f->GetDocument()] += f->TitleSuffix().isEmpty() ? 1 : 0;
  for (CDocFrame* f : frames) {
    CDocument* doc = f->GetDocument();
    if (doc == nullptr) continue;
    QString title = QString::fromStdString(doc->GetTitle());
    if (f->TitleSuffix().isEmpty()) {
      if (counts[doc] > 1) title += QString(":%1").arg(++seen[doc]);
    } else {
      title += f->TitleSuffix();
    }
    if (f->windowTitle() != title) f->setWindowTitle(title);
  }
  QString title = ToQString(LoadResourceString(IDR_MAINFRAME));
  if (CDocFrame* frame = ActiveFrame(); frame != nullptr && frame->isMaximized()) {
    // A maximized window has no title bar of its own: its title stands in
    // brackets after the program's, and the document is not named twice.
    title += " - [" + frame->windowTitle() + "]";
  } else if (CDocument* active = ActiveDocument()) {
    title += " - " + QString::fromStdString(active->GetTitle());
  }
  if (windowTitle() != title) setWindowTitle(title);
}

bool CMainFrame::RunEditCommand(unsigned id, bool run) const {
  QWidget* focus = QApplication::focusWidget();
  if (auto* combo = qobject_cast<QComboBox*>(focus)) focus = combo->lineEdit();
  const bool clipboardHasText = !QApplication::clipboard()->text().isEmpty();
  if (auto* edit = qobject_cast<QLineEdit*>(focus)) {
    switch (id) {
      case ID_EDIT_UNDO:
        if (run) edit->undo();
        return edit->isUndoAvailable() && !edit->isReadOnly();
      case ID_EDIT_CUT:
        if (run) edit->cut();
        return edit->hasSelectedText() && !edit->isReadOnly() && edit->echoMode() == QLineEdit::Normal;
      case ID_EDIT_COPY:
        if (run) edit->copy();
        return edit->hasSelectedText() && edit->echoMode() == QLineEdit::Normal;
      case ID_EDIT_PASTE:
        if (run) edit->paste();
        return !edit->isReadOnly() && clipboardHasText;
    }
  }
  auto textCommand = [&](auto* edit) {
    const bool selected = edit->textCursor().hasSelection();
    switch (id) {
      case ID_EDIT_UNDO:
        if (run) edit->undo();
        return edit->document()->isUndoAvailable() && !edit->isReadOnly();
      case ID_EDIT_CUT:
        if (run) edit->cut();
        return selected && !edit->isReadOnly();
      case ID_EDIT_COPY:
        if (run) edit->copy();
        return selected;
      case ID_EDIT_PASTE:
        if (run) edit->paste();
        return !edit->isReadOnly() && clipboardHasText;
    }
    return false;
  };
  if (auto* edit = qobject_cast<QPlainTextEdit*>(focus)) return textCommand(edit);
  if (auto* edit = qobject_cast<QTextEdit*>(focus)) return textCommand(edit);
  return false;
}

bool CMainFrame::IsCommandEnabled(unsigned id) const {
  if (IsAlwaysEnabled(id)) return true;
  if (IsEditCommand(id)) return RunEditCommand(id, false);
  if (IsRecentFileCommand(id)) {
    return m_pApp != nullptr && id - ID_FILE_MRU_FILE1 < m_pApp->RecentFiles().Paths().size();
  }
  CDocFrame* frame = ActiveFrame();
  CDocument* doc = ActiveDocument();
  switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_PRINT_SETUP:
      return m_pApp != nullptr;
    case ID_FILE_CLOSE:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
      return m_pApp != nullptr && doc != nullptr;
    case ID_WEATHER_STATIONS:
      return m_pApp != nullptr && m_pApp->HasStationWindow();
    case ID_PREFERENCES_OPTIONS:
      return m_pApp != nullptr;
    case ID_FS5_WRITE_STN:
      // The situation dialog is the application's; the set decides the rest.
      if (m_pApp == nullptr) return false;
      break;
    case ID_WINDOW_NEW:
      return m_pApp != nullptr && dynamic_cast<CNimbxDoc*>(doc) != nullptr && frame->MenuId() == kMenuWeather;
    case ID_WINDOW_NEW_MAP:
      return m_pApp != nullptr && dynamic_cast<CNimbxDoc*>(doc) != nullptr;
    case ID_FLIGHTGEAR_SHARE:
      return m_pApp != nullptr && m_pApp->Sharing().IsCommandEnabled(dynamic_cast<CNimbxDoc*>(doc));
    case ID_WINDOW_CASCADE:
    case ID_WINDOW_TILE_HORZ:
    case ID_WINDOW_ARRANGE:
      return !m_pMdiArea->subWindowList().isEmpty();
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
      return frame != nullptr;
    default:
      break;
  }
  if (frame != nullptr && frame->HandlesCommand(id)) return frame->IsCommandEnabled(id);
  if (doc != nullptr && doc->HandlesCommand(id)) return doc->IsCommandEnabled(id);
  // Nothing handles it here.
  return false;
}

void CMainFrame::UpdateCommandUI() {
  for (auto& [id, action] : m_actions) {
    const bool enabled = IsCommandEnabled(id);
    if (action->isEnabled() != enabled) action->setEnabled(enabled);
  }
  Action(ID_VIEW_TOOLBAR)->setChecked(!m_pToolBar->isHidden());
  Action(ID_VIEW_STATUS_BAR)->setChecked(!m_pStatusBar->isHidden());
  const bool sharing = m_pApp != nullptr && m_pApp->Sharing().IsSharing();
  Action(ID_FLIGHTGEAR_SHARE)->setChecked(sharing);
  m_pStatusBar->SetSharingText(sharing ? QString::fromStdString(m_pApp->Sharing().StatusText()) : QString());
  // The active window's choices; none checked where it has none.
  CDocFrame* frame = ActiveFrame();
  for (auto& [id, action] : m_actions) {
    if (!IsMapChoiceCommand(id)) continue;
    const std::optional<bool> checked = frame != nullptr ? frame->IsCommandChecked(id) : std::nullopt;
    if (action->isChecked() != checked.value_or(false)) action->setChecked(checked.value_or(false));
  }
  UpdateTitles();
}

void CMainFrame::SwitchPane(bool forward) {
  CDocFrame* frame = ActiveFrame();
  if (frame == nullptr) return;
  auto* splitter = frame->findChild<QSplitter*>();
  if (splitter == nullptr || splitter->count() < 2) return;
  int current = 0;
  for (int i = 0; i < splitter->count(); ++i) {
    if (splitter->widget(i)->isAncestorOf(QApplication::focusWidget()) ||
        splitter->widget(i) == QApplication::focusWidget()) {
      current = i;
    }
  }
  const int next = (current + (forward ? 1 : splitter->count() - 1)) % splitter->count();
  // The pane's first control that takes the focus from the keyboard.
  QWidget* pane = splitter->widget(next);
  for (QWidget* w = pane->nextInFocusChain(); w != pane && w != nullptr; w = w->nextInFocusChain()) {
    if (pane->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) {
      w->setFocus(Qt::ShortcutFocusReason);
      return;
    }
  }
  pane->setFocus(Qt::ShortcutFocusReason);
}

void CMainFrame::RunCommand(unsigned id) {
  if (!IsCommandEnabled(id)) return;
  CDocFrame* frame = ActiveFrame();
  CDocument* doc = ActiveDocument();
  if (IsRecentFileCommand(id)) {
    m_pApp->OpenRecentFile(int(id - ID_FILE_MRU_FILE1));
  } else if (IsEditCommand(id)) {
    RunEditCommand(id, true);
  } else {
    switch (id) {
      case ID_FILE_NEW: m_pApp->OnFileNew(); break;
      case ID_FILE_OPEN: m_pApp->OnFileOpen(); break;
      case ID_FILE_CLOSE: m_pApp->CloseDocument(*doc); break;
      case ID_FILE_SAVE: m_pApp->SaveDocument(*doc, false); break;
      case ID_FILE_SAVE_AS: m_pApp->SaveDocument(*doc, true); break;
      case ID_FILE_PRINT_SETUP: m_pApp->OnFilePrintSetup(); break;
      case ID_WEATHER_STATIONS: m_pApp->ShowStationWindow(); break;
      case ID_PREFERENCES_OPTIONS: m_pApp->OnOptions(); break;
      case ID_APP_EXIT: close(); break;
      case ID_APP_ABOUT: CNimbxApp::OnAppAbout(this); break;
      case ID_VIEW_TOOLBAR: m_pToolBar->setVisible(m_pToolBar->isHidden()); break;
      case ID_VIEW_STATUS_BAR: m_pStatusBar->setVisible(m_pStatusBar->isHidden()); break;
      case ID_WINDOW_NEW: m_pApp->OnWindowNew(*static_cast<CNimbxDoc*>(doc)); break;
      case ID_WINDOW_NEW_MAP: m_pApp->OnWindowNewMap(*static_cast<CNimbxDoc*>(doc)); break;
      case ID_FLIGHTGEAR_SHARE: m_pApp->Sharing().OnCommand(dynamic_cast<CNimbxDoc*>(doc)); break;
      case ID_WINDOW_CASCADE: CascadeWindows(); break;
      case ID_WINDOW_TILE_HORZ: m_pMdiArea->tileSubWindows(); break;
      case ID_WINDOW_ARRANGE: {
        // Minimized windows in a row along the bottom edge.
        int x = 0;
        for (QMdiSubWindow* w : m_pMdiArea->subWindowList(QMdiArea::CreationOrder)) {
          if (!w->isMinimized()) continue;
          w->move(x, m_pMdiArea->viewport()->height() - w->height());
          x += w->width();
        }
        break;
      }
      case ID_HELP_INDEX: CNimbxApp::ShowHelp(this, "index.html"); break;
      case ID_HELP_USING: CNimbxApp::ShowHelp(this, "using-help.html"); break;
      case ID_HELP: CNimbxApp::ShowHelp(this, CNimbxApp::HelpPageFor(frame)); break;
      case ID_CONTEXT_HELP: QWhatsThis::enterWhatsThisMode(); break;
      case ID_NEXT_PANE: SwitchPane(true); break;
      case ID_PREV_PANE: SwitchPane(false); break;
      default:
        if (frame != nullptr && frame->HandlesCommand(id)) {
          frame->OnCommand(id);
        } else if (doc != nullptr) {
          switch (doc->OnCommand(id)) {
            case CommandResult::openReportWindow:
              if (auto* weather = dynamic_cast<CNimbxDoc*>(doc)) m_pApp->OpenReportWindow(*weather);
              break;
            case CommandResult::openSituationDialog:
              if (auto* weather = dynamic_cast<CNimbxDoc*>(doc)) m_pApp->RunSituationDialog(*weather);
              break;
            case CommandResult::openCheckWindow:
              if (auto* weather = dynamic_cast<CNimbxDoc*>(doc)) m_pApp->OpenCheckWindow(*weather);
              break;
            case CommandResult::handled:
            case CommandResult::notHandled:
              break;
          }
        }
        break;
    }
  }
  // The main window may be closing by now.
  if (!isHidden()) UpdateCommandUI();
}

void CMainFrame::KeepInside(QMdiSubWindow& window) {
  if (window.isMaximized() || window.isMinimized() || isMinimized()) return;
  const QRect fitted = FitRect(window.geometry(), QRect(QPoint(0, 0), m_pMdiArea->viewport()->size()));
  if (fitted != window.geometry()) window.setGeometry(fitted);
}

void CMainFrame::CascadeWindows() {
  QList<QMdiSubWindow*> windows;
  // Bottom of the stack first, so the active window ends in front.
  for (QMdiSubWindow* w : m_pMdiArea->subWindowList(QMdiArea::StackingOrder)) {
    if (!w->isHidden() && !w->isMinimized()) windows << w;
  }
  if (windows.isEmpty()) return;
  const QSize area = m_pMdiArea->viewport()->size();
  const int step = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, windows.front()), 16);
  const QSize usable = (area / 2).expandedTo(QSize(1, 1));
  QPoint at(0, 0);
  for (QMdiSubWindow* w : windows) {
    if (w->isMaximized()) w->showNormal();
    const QSize smallest = w->minimumSize().expandedTo(w->minimumSizeHint());
    const QSize own = w->size().expandedTo(smallest);
    const QSize least = own.boundedTo(usable).expandedTo(smallest);
    QSize size = own.boundedTo(area - QSize(at.x(), at.y()));
    if (size.width() < least.width() || size.height() < least.height()) {
      at = QPoint(0, 0);
      size = own.boundedTo(area);
    }
    w->setGeometry(QRect(at, size));
    w->raise();
    at += QPoint(step, step);
  }
  if (QMdiSubWindow* active = m_pMdiArea->activeSubWindow()) active->raise();
}

void CMainFrame::RestoreMainPlacement() {
  if (m_pApp == nullptr) return;
  RestorePlacement(*this, m_pApp->Platform(), settings::kMainFramePosition, &m_placement);
}

void CMainFrame::SaveMainPlacement() {
  if (m_pApp == nullptr) return;
  m_bPlacementSaved = true;
  SavePlacement(*this, m_pApp->Platform(), settings::kMainFramePosition, m_placement);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (m_pApp != nullptr && !m_pApp->CanExit()) {
    event->ignore();
    return;
  }
  SaveMainPlacement();
  m_pIdleTimer->stop();
  if (m_pApp != nullptr) m_pApp->CloseAllWindows();
  event->accept();
}

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The area has its size now; later shows (after a minimize) leave the
  // windows where the user put them.
  if (m_bShownOnce) return;
  m_bShownOnce = true;
  for (QMdiSubWindow* w : m_pMdiArea->subWindowList()) KeepInside(*w);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  if (m_pApp == nullptr || !event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void CMainFrame::dropEvent(QDropEvent* event) {
  if (m_pApp == nullptr) return;
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) files << url.toLocalFile();
  }
  event->acceptProposedAction();
  // The drop's originator waits for this handler; open after it returns,
  // since an open may ask questions, and not inside a message box that is
  // open now.
  if (!files.isEmpty()) m_pDropped->Push(files);
}

}  // namespace nimbulon

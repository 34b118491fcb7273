// Menus, toolbar, status bar and the enabling of commands.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QLabel>
#include <QLineEdit>
#include <QMarginsF>
#include <QMenu>
#include <QMenuBar>
#include <QPageLayout>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <map>
#include <set>

#include "core/stations/station_doc.h"
#include "ui/app/about_dlg.h"
#include "ui/app/help_window.h"
#include "ui/app/progress_wnd.h"
#include "ui/stations/station_frame.h"
#include "ui/support/shell_fixture.h"

namespace nimbulon::testing {
namespace {

// Drives the main window through its actions and commands and checks what the shell then shows:
// menus, titles, enabled state, toolbar, status bar, help and keyboard focus. The shell tests call
// Start() before they touch Main() or App(); the one on cloud choice builds a progress bar alone.
// Enabled state is read after UpdateCommandUI(), which brings the actions in line with the active
// window and focus. A command that opens a modal dialog needs its CModalScript step queued first,
// because the call does not return until the dialog closes. CTestFrame stands in for a document
// window where a test needs known content to focus.
QStringList MenuTitles(CMainFrame& main) {
  QStringList titles;
  for (QAction* a : main.menuBar()->actions()) titles << a->text();
  return titles;
}

// A window of the test's own on any document, bringing any menu.
class CTestFrame : public CDocFrame {
 public:
  // Without content the frame makes its own line edit. With content it shows that widget instead,
  // and setWidget makes the widget a child of the frame, so the caller must not delete it.
  CTestFrame(CDocument& doc, unsigned menu, QWidget* content = nullptr) : m_doc(doc), m_nMenu(menu) {
    m_pEdit = content == nullptr ? new QLineEdit(this) : nullptr;
    setWidget(content == nullptr ? m_pEdit : content);
  }
  // The frame refers to the document without owning it, so the document has to outlive the frame.
  CDocument* GetDocument() const override { return &m_doc; }
  unsigned MenuId() const override { return m_nMenu; }
  QLineEdit* Edit() const { return m_pEdit; }

 private:
  CDocument& m_doc;
  unsigned m_nMenu;
  // Null when the caller supplied the content, so Edit() is of use only in frames built without
  // it.
  QLineEdit* m_pEdit;
};

using CommandsTest = ShellTest;

TEST_F(CommandsTest, MenusFollowTheActiveWindow) {
  Start();
  EXPECT_EQ(Main().CurrentMenu(), kMenuWeather);
  EXPECT_EQ(MenuTitles(Main()), QStringList({"&File", "&Edit", "We&ather", "F&S5", "&Preferences", "&View",
                                             "&Window", "&Help"}));
  // The text of one command depends on the menu in force: here "Stations" has a capital, under
  // menu 2 below it has a small letter. That difference shows the texts were really exchanged with
  // the menu.
  EXPECT_EQ(Main().Action(ID_WEATHER_STATIONS)->text(), "&Weather Stations...");

  // The station database's window brings menu 5, with its own texts.
  Main().RunCommand(ID_WEATHER_STATIONS);
  EXPECT_EQ(Main().CurrentMenu(), kMenuStations);
  EXPECT_EQ(MenuTitles(Main()),
            QStringList({"&File", "&Edit", "&Stations", "&Preferences", "&View", "&Window", "&Help"}));
  EXPECT_EQ(Main().Action(ID_RECORD_ADD)->text(), "&Add...");

  // A report window keeps the main window's own menu 2.
  CNimbxDoc* weather = App().Documents().front();
  App().OpenReportWindow(*weather);
  EXPECT_EQ(Main().CurrentMenu(), kMenuMain);
  EXPECT_EQ(MenuTitles(Main()), QStringList({"&File", "F&S5", "&Preferences", "&View", "&Help"}));
  EXPECT_EQ(Main().Action(ID_WEATHER_STATIONS)->text(), "&Weather stations...");

  // With no window in sight, menu 2 too.
  HideStationWindow();
  App().CloseDocument(*weather);
  FlushEvents();
  EXPECT_EQ(WindowCount(), 0u);
  EXPECT_EQ(Main().CurrentMenu(), kMenuMain);
  EXPECT_EQ(Main().windowTitle(), "Nimbulon");
}

TEST_F(CommandsTest, WindowMenuListsTheWindowsAndTheTitleNamesTheDocumentOnce) {
  // The Cyrillic name goes through a std::string and back with fromStdString, which reads UTF-8,
  // so a conversion through another encoding on the way would spoil the title.
  const std::string path = Dir().Write("\u043f\u043e\u0433\u043e\u0434\u0430.wx", Hex("00 00 00 00"));
  Start({QString::fromStdString(path)});
  // A second window on the same document gives the list entries the suffixes :1 and :2, while the
  // main title still names the document without a number.
  Main().RunCommand(ID_WINDOW_NEW);
  const QString name = QString::fromStdString("\u043f\u043e\u0433\u043e\u0434\u0430.wx");
  EXPECT_EQ(Main().windowTitle(), "Nimbulon - " + name);

  QMenu* window = nullptr;
  for (QAction* a : Main().menuBar()->actions()) {
    if (a->text() == "&Window") window = a->menu();
  }
  ASSERT_NE(window, nullptr);
  // The list is brought up to date when the menu is about to open, so the signal is emitted by
  // hand instead of showing the menu. Checkable items are the window entries, and " *" marks the
  // checked one. Call it again after each change of windows.
  auto listed = [window] {
    QStringList items;
    emit window->aboutToShow();
    for (QAction* a : window->actions()) {
      if (a->isCheckable()) items << a->text() + (a->isChecked() ? " *" : "");
    }
    return items;
  };
  // The station window, made at start-up, comes first.
  const QString stations = "Weather Stations Database";
  EXPECT_EQ(listed(), QStringList({"&1 " + stations, "&2 " + name + ":1", "&3 " + name + ":2 *"}));
  // Choosing an entry activates its window; the list follows.
  for (QAction* a : window->actions()) {
    if (a->text().startsWith("&2 ")) a->trigger();
  }
  // The station window holds index 0, so index 1 is the window ending in :1.
  EXPECT_EQ(Active(), Main().DocFrames().at(1));
  EXPECT_EQ(listed(), QStringList({"&1 " + stations, "&2 " + name + ":1 *", "&3 " + name + ":2"}));
  // A hidden window is not listed.
  HideStationWindow();
  // The numbers close up: what was entry 2 becomes entry 1, and the active mark stays with its
  // window.
  EXPECT_EQ(listed(), QStringList({"&1 " + name + ":1 *", "&2 " + name + ":2"}));

  // Maximized, the title takes the window's own name in brackets, with its number; restored, it
  // goes back to the bare document name.
  Active()->showMaximized();
  Main().UpdateCommandUI();
  EXPECT_EQ(Main().windowTitle(), "Nimbulon - [" + name + ":1]");
  Active()->showNormal();
  Main().UpdateCommandUI();
  EXPECT_EQ(Main().windowTitle(), "Nimbulon - " + name);
}

TEST_F(CommandsTest, EnablingFollowsTheActiveDocument) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  // Refreshes before reading, so a change made straight on the document, such as the mode below,
  // is seen by the next check.
  auto enabled = [this](unsigned id) {
    Main().UpdateCommandUI();
    return Main().Action(id)->isEnabled();
  };
  // An empty set in browse mode.
  EXPECT_TRUE(enabled(ID_RECORD_ADD));
  EXPECT_FALSE(enabled(ID_RECORD_EDIT));
  EXPECT_FALSE(enabled(ID_RECORD_DELETE));
  EXPECT_FALSE(enabled(ID_WEATHER_FIND));
  EXPECT_FALSE(enabled(ID_FS5_REPORT));
  EXPECT_TRUE(enabled(ID_WEATHER_IMPORT));
  EXPECT_FALSE(enabled(ID_FILE_PRINT));
  // Commands of the station window that nothing handles here.
  EXPECT_FALSE(enabled(ID_STATIONS_DELETE_ALL));
  EXPECT_FALSE(enabled(ID_STATIONS_IMPORT));
  EXPECT_TRUE(enabled(ID_FILE_SAVE));
  EXPECT_TRUE(enabled(ID_WINDOW_NEW));
  // Always there: the Options dialog and the station window.
  EXPECT_TRUE(enabled(ID_PREFERENCES_OPTIONS));
  EXPECT_TRUE(enabled(ID_WEATHER_STATIONS));

  // One report, added and then selected by its station code, is enough to turn on the record, find
  // and report commands that were off for the empty set.
  auto report = std::make_unique<CSAData>();
  report->m_strStation = "KSEA";
  ASSERT_EQ(doc->AddReport(report), 0);
  doc->SelectReport("KSEA");
  EXPECT_TRUE(enabled(ID_RECORD_EDIT));
  EXPECT_TRUE(enabled(ID_RECORD_DELETE));
  EXPECT_TRUE(enabled(ID_WEATHER_FIND));
  EXPECT_TRUE(enabled(ID_FS5_REPORT));
  EXPECT_TRUE(enabled(ID_FS5_WRITE_STN));

  // Add mode turns off both Add and Edit even though a report is selected. Browse mode is put back
  // so the steps below start from the ordinary state.
  doc->m_nMode = kModeAdd;
  EXPECT_FALSE(enabled(ID_RECORD_ADD));
  EXPECT_FALSE(enabled(ID_RECORD_EDIT));
  doc->m_nMode = kModeBrowse;

  // Triggering goes to the document: Report opens the report window.
  const std::size_t before = WindowCount();
  Main().Action(ID_FS5_REPORT)->trigger();
  EXPECT_EQ(WindowCount(), before + 1);
  EXPECT_EQ(Active()->MenuId(), kMenuMain);
  EXPECT_EQ(Active()->GetDocument(), doc);

  // No window: only what the application itself does.
  App().CloseAllWindows();
  FlushEvents();
  EXPECT_FALSE(enabled(ID_FILE_SAVE));
  EXPECT_FALSE(enabled(ID_FILE_CLOSE));
  EXPECT_FALSE(enabled(ID_RECORD_ADD));
  EXPECT_FALSE(enabled(ID_FS5_WRITE_STN));
  EXPECT_FALSE(enabled(ID_WINDOW_TILE_HORZ));
  EXPECT_TRUE(enabled(ID_FILE_NEW));
  EXPECT_TRUE(enabled(ID_FILE_OPEN));
  EXPECT_TRUE(enabled(ID_APP_ABOUT));
}

// Every key a menu shows works in every kind of window: one action holds
// it, the item's own. Ctrl+F in a report window, whose menu shows no Find,
// runs the weather sets' Find as the toolbar's button there does.
TEST_F(CommandsTest, EveryKeyTheMenuShowsReachesItsCommand) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  auto kcle = std::make_unique<CSAData>();
  kcle->m_strStation = "KCLE";
  ASSERT_EQ(doc->AddReport(kcle), 0);
  doc->SelectReport("KCLE");
  // Each call below brings its new window to the front, so Active() has to be read right after it
  // to catch the right frame.
  CDocFrame* weather = Active();
  App().OpenReportWindow(*doc);
  CDocFrame* report = Active();
  App().OnWindowNewMap(*doc);
  CDocFrame* map = Active();
  ASSERT_NE(App().m_pStationFrame, nullptr);

  // The cast gives the list a single element type, since the station frame is held by a pointer
  // class of its own.
  for (CDocFrame* frame : {weather, report, map, static_cast<CDocFrame*>(App().m_pStationFrame.data())}) {
    // The station window must be showing before it can be activated on the last pass. The wanted
    // frame is activated afterwards, so it is the one that ends in front.
    App().ShowStationWindow();
    Main().MdiArea()->setActiveSubWindow(frame);
    SCOPED_TRACE(frame->windowTitle().toStdString());
    const unsigned menu = Main().CurrentMenu();
    EXPECT_EQ(menu, frame->MenuId());
    int keys = 0;
    for (const MenuPopup& popup : MenuLayout(menu)) {
      for (unsigned id : popup.items) {
        const std::string text = MenuText(id, menu);
        // A menu text carries its key after a tab: one ending in a tab and Ctrl+F gives the key
        // Ctrl+F. No tab means the item shows no key.
        const std::size_t tab = text.find('\t');
        // The map's Fit and Zoom keys are the map view's own (map window
        // tests).
        if (tab == std::string::npos || id == ID_MAP_FIT_SET || id == ID_MAP_FIT_AREA || id == ID_MAP_ZOOM_SELECTION) {
          continue;
        }
        const QKeySequence key(QString::fromStdString(text.substr(tab + 1)));
        // Collects every action under the main window that has the key. Qt treats a key held by
        // two enabled actions in the same scope as ambiguous and triggers neither, so the list
        // must be exactly the item's own action.
        QList<QAction*> holders;
        for (QAction* a : Main().findChildren<QAction*>()) {
          if (a->shortcuts().contains(key)) holders << a;
        }
        EXPECT_EQ(holders, QList<QAction*>({Main().Action(id)})) << text;
        ++keys;
      }
    }
    // Keeps the loop from passing without having checked anything, as it would if no menu text had
    // a key.
    EXPECT_GE(keys, 4);
  }

  // Qt gives a widget the focus only inside the active window, hence the order. The key goes to
  // whatever holds the focus afterwards, which can be a child or proxy of the target.
  auto press = [this](QWidget* target, Qt::Key key) {
    QApplication::setActiveWindow(&Main());
    target->setFocus();
    QTest::keyClick(QApplication::focusWidget(), key, Qt::ControlModifier);
  };
  // Ctrl+F in the report window: the Search dialog of the set.
  Main().MdiArea()->setActiveSubWindow(report);
  {
    // The step is queued before the key is pressed, since the dialog runs inside press().
    // Rejecting it lets press() return.
    CModalScript script;
    QString caption;
    script.Then([&caption](QWidget* w) {
      caption = w->windowTitle();
      qobject_cast<QDialog*>(w)->reject();
    });
    press(report->widget(), Qt::Key_F);
    // Nothing pending means the step ran, so a dialog did open.
    EXPECT_EQ(script.Pending(), 0u);
    EXPECT_EQ(caption, "Search");
  }
  // Ctrl+I in the weather window: the import's Open dialog.
  Main().MdiArea()->setActiveSubWindow(weather);
  {
    CModalScript script;
    script.ChooseFile({});
    press(weather->widget(), Qt::Key_I);
    EXPECT_EQ(script.Pending(), 0u);
  }
}

// Cascade overlaps the windows without squeezing any: each keeps its size
// or at least half the area, inside the area, the active one in front.
TEST_F(CommandsTest, CascadedWindowsKeepAUsableSize) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  // Seven windows in all: the first weather window, three maps, a report, one more from
  // OnWindowNew, and the station window.
  for (int i = 0; i < 3; ++i) App().OnWindowNewMap(*doc);
  App().OpenReportWindow(*doc);
  App().OnWindowNew(*doc);
  CDocFrame* active = Active();
  std::map<QMdiSubWindow*, QSize> before;
  // The sizes have to be noted before the command, which may change them.
  for (QMdiSubWindow* w : Main().MdiArea()->subWindowList()) before[w] = w->size();
  ASSERT_EQ(before.size(), 7u);  // with the station window

  Main().RunCommand(ID_WINDOW_CASCADE);
  const QSize area = Main().MdiArea()->viewport()->size();
  const QSize half = area / 2;
  std::set<std::pair<int, int>> corners;
  for (const auto& [w, size] : before) {
    SCOPED_TRACE(w->windowTitle().toStdString());
    const QRect g = w->geometry();
    EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height();
    // With an area 800 wide, half is 400: a window that was 300 wide must keep at least 300, and
    // one that was 700 wide may shrink to 400 but no further.
    EXPECT_GE(g.width(), std::min(size.width(), half.width()));
    EXPECT_GE(g.height(), std::min(size.height(), half.height()));
    corners.insert({g.x(), g.y()});
  }
  // The set drops equal positions, so two entries prove that the windows are not all piled on one
  // corner.
  EXPECT_GE(corners.size(), 2u);
  EXPECT_EQ(Active(), active);
  // Stacking order runs from the bottom to the top, so the last entry is the window in front.
  EXPECT_EQ(Main().MdiArea()->subWindowList(QMdiArea::StackingOrder).back(), active);
}

TEST_F(CommandsTest, EditCommandsActOnTheFocusedField) {
  Start();
  auto* frame = new CTestFrame(*App().Documents().front(), kMenuWeather);
  Main().AddDocFrame(frame);
  // Without an active main window setFocus() would not take effect, and the edit commands would
  // have no field to act on.
  QApplication::setActiveWindow(&Main());
  frame->Edit()->setFocus();
  FlushEvents();
  ASSERT_EQ(QApplication::focusWidget(), frame->Edit());
  // The clipboard outlives a single test, so it is emptied first; otherwise earlier text could
  // enable Paste.
  QApplication::clipboard()->clear();
  frame->Edit()->setText("KSEA");
  Main().UpdateCommandUI();
  // The field has text but no selection, so there is nothing to copy, and the empty clipboard
  // leaves nothing to paste.
  EXPECT_FALSE(Main().Action(ID_EDIT_COPY)->isEnabled());
  EXPECT_FALSE(Main().Action(ID_EDIT_PASTE)->isEnabled());

  frame->Edit()->selectAll();
  Main().RunCommand(ID_EDIT_CUT);
  EXPECT_EQ(frame->Edit()->text(), "");
  EXPECT_EQ(QApplication::clipboard()->text(), "KSEA");
  // The cut left the field empty, so two pastes give KSEAKSEA, and one Undo takes back only the
  // second.
  Main().RunCommand(ID_EDIT_PASTE);
  Main().RunCommand(ID_EDIT_PASTE);
  EXPECT_EQ(frame->Edit()->text(), "KSEAKSEA");
  Main().UpdateCommandUI();
  EXPECT_TRUE(Main().Action(ID_EDIT_UNDO)->isEnabled());
  Main().RunCommand(ID_EDIT_UNDO);
  EXPECT_EQ(frame->Edit()->text(), "KSEA");
}

TEST_F(CommandsTest, ToolbarHoldsNineteenButtonsInItsOrder) {
  Start();
  // Separators are recorded along with the command ids, so one comparison covers both the order of
  // the buttons and their grouping.
  std::vector<unsigned> layout;
  int buttons = 0;
  for (QAction* a : Main().ToolBar()->actions()) {
    if (a->isSeparator()) {
      layout.push_back(kSeparator);
      continue;
    }
    ++buttons;
    layout.push_back(a->data().toUInt());
    // QIcon does not enlarge a picture beyond its source, so a missing or smaller image gives
    // another size and fails here.
    EXPECT_EQ(a->icon().pixmap(16, 15).size(), QSize(16, 15));
    EXPECT_FALSE(a->statusTip().isEmpty()) << a->data().toUInt();
  }
  EXPECT_EQ(buttons, 19);
  EXPECT_EQ(layout, std::vector<unsigned>(ToolbarLayout().begin(), ToolbarLayout().end()));

  // View > Toolbar hides and shows it.
  Main().RunCommand(ID_VIEW_TOOLBAR);
  // isHidden() tells whether the bar itself was hidden, whatever the state of the main window
  // around it.
  EXPECT_TRUE(Main().ToolBar()->isHidden());
  EXPECT_FALSE(Main().Action(ID_VIEW_TOOLBAR)->isChecked());
  Main().RunCommand(ID_VIEW_TOOLBAR);
  EXPECT_FALSE(Main().ToolBar()->isHidden());
  EXPECT_TRUE(Main().Action(ID_VIEW_TOOLBAR)->isChecked());
}

TEST_F(CommandsTest, StatusBarShowsPromptsAndFallsBackToTheIdleText) {
  Start();
  CProgressWnd& bar = Main().ProgressWnd();
  EXPECT_EQ(bar.currentMessage(), "For Help, press F1");
  // Sends the main window the same status tip event as pointing at the menu item would.
  Main().Action(ID_FILE_NEW)->showStatusText(&Main());
  EXPECT_EQ(bar.currentMessage(), "Create a new document");
  Main().Action(ID_WEATHER_IMPORT)->showStatusText(&Main());
  EXPECT_EQ(bar.currentMessage(), "Import weather reports from Compuserve AWX text file");
  // A status tip without text is what Qt sends when the pointer leaves an item, and it brings the
  // idle text back.
  QStatusTipEvent leave{QString()};
  QApplication::sendEvent(&Main(), &leave);
  EXPECT_EQ(bar.currentMessage(), "For Help, press F1");

  const QStringList indicators = {bar.Indicator(0)->text(), bar.Indicator(1)->text(), bar.Indicator(2)->text()};
  EXPECT_EQ(indicators, QStringList({"CAP", "NUM", "SCRL"}));
}

TEST_F(CommandsTest, ProgressCloudMovesAcrossTheBar) {
  Start();
  CProgressWnd& bar = Main().ProgressWnd();
  // A fixed width makes the positions plain sums: 50 percent of 600 is 300, and 33 percent is 198.
  bar.setFixedWidth(600);
  FlushEvents();
  ASSERT_EQ(bar.width(), 600);
  // Progress is set through the application's platform object and not on the bar, so the link
  // between the two is tested as well.
  App().Platform().SetProgress(50);
  EXPECT_EQ(bar.Percent(), 50);
  EXPECT_EQ(bar.ProgressIconX(), 300);
  // Painted at once, with one of the two clouds.
  EXPECT_TRUE(bar.LastIconId() == IDI_RAINCLOUD || bar.LastIconId() == IDI_STORMCLOUD);
  // The whole cloud shows in the bar, at a size that can be seen.
  const QRect cloud = bar.CloudRect();
  EXPECT_EQ(cloud.left(), 300);
  EXPECT_TRUE(bar.rect().contains(cloud)) << cloud.top() << " " << cloud.height() << " in " << bar.height();
  EXPECT_GE(cloud.height(), 16);
  const QImage shown = bar.grab().toImage();
  // Progress 0 draws no cloud, so this second picture is the background against which the first is
  // compared.
  App().Platform().SetProgress(0);
  const QImage none = bar.grab().toImage();
  int changed = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (shown.pixel(x, y) != none.pixel(x, y)) {
        EXPECT_TRUE(cloud.contains(x, y)) << x << "," << y;
        ++changed;
      }
    }
  }
  // A changed pixel must lie inside the cloud's rectangle, and more than a quarter of the
  // rectangle must change. For a cloud of 32 by 16, that is more than 128 of 512 pixels.
  EXPECT_GT(changed, cloud.width() * cloud.height() / 4);
  App().Platform().SetProgress(33);
  EXPECT_EQ(bar.ProgressIconX(), 198);
  App().Platform().SetProgress(0);
  EXPECT_EQ(bar.LastIconId(), 0u);
}

// Needs no shell, as the bar is made and shown on its own. The seed comes first because each
// NextRandom() call moves the sequence on.
TEST(ProgressWnd, CloudIsChosenByTheRunTimeGenerator) {
  CProgressWnd bar;
  // The run-time library's sequence after seeding with 1.
  bar.SeedRandom(1);
  EXPECT_EQ(bar.NextRandom(), 41);
  EXPECT_EQ(bar.NextRandom(), 18467);
  EXPECT_EQ(bar.NextRandom(), 6334);
  // Roughly one painting in ten shows the storm cloud.
  bar.resize(600, 30);
  // The bar must be visible, since repaint() does nothing on a hidden widget.
  bar.show();
  FlushEvents();
  // Any progress above 0 would do; at 0 no cloud is drawn and neither count would rise.
  bar.SetProgress(10);
  int storms = 0, rains = 0;
  for (int i = 0; i < 400; ++i) {
    // Paints at once, where update() would merge several requests into one, so 400 calls mean 400
    // choices of cloud.
    bar.repaint();
    if (bar.LastIconId() == IDI_STORMCLOUD) ++storms;
    if (bar.LastIconId() == IDI_RAINCLOUD) ++rains;
  }
  EXPECT_EQ(storms + rains, 400);
  // One in ten of 400 is about 40; the limits accept 11 to 89.
  EXPECT_GT(storms, 10);
  EXPECT_LT(storms, 90);
}

TEST_F(CommandsTest, AboutBoxShowsTheVersionOverThePicture) {
  Start();
  CModalScript script;
  // Runs while RunCommand below is still waiting on the dialog; the click on OK is what lets that
  // call return.
  script.Then([](QWidget* w) {
    auto* about = qobject_cast<CAboutDlg*>(w);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "About Nimbulon");
    EXPECT_EQ(about->findChild<QLabel*>("versionText")->text(), "Version 1.2");
    // The picture fills the top-left 400 x 200.
    EXPECT_GE(about->width(), 400);
    EXPECT_GE(about->height(), 200);
    auto* ok = about->findChild<QPushButton*>("c1");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    ok->click();
  });
  Main().RunCommand(ID_APP_ABOUT);
}

}  // namespace
}  // namespace nimbulon::testing

namespace nimbulon::testing {
namespace {

TEST_F(CommandsTest, HelpOpensTheManualAndEveryLinkLeadsToAPage) {
  Start();
  // F1 in a weather window opens the page about the form.
  Main().RunCommand(ID_HELP);
  // The help window is one shared instance, so the same reference serves both commands, and it is
  // closed at the end of the test.
  CHelpWindow& help = CHelpWindow::Instance();
  EXPECT_TRUE(help.isVisible());
  EXPECT_EQ(help.Browser()->source().fileName(), "form.html");
  EXPECT_EQ(help.Browser()->documentTitle(), "The weather form - Nimbulon");
  Main().RunCommand(ID_HELP_INDEX);
  EXPECT_EQ(help.Browser()->source().fileName(), "index.html");

  // Every page the manual links to is compiled in.
  QDir manual(":/nimbulon/manual");
  const QStringList pages = manual.entryList({"*.html"});
  // An empty listing would let the loop below pass without checking a single link.
  EXPECT_GE(pages.size(), 10);
  // Captures the target up to a quote, hash or colon: "form.html#wind" gives form.html, while
  // "#top" does not match at all. A link with a scheme gives only the scheme, which is not a file
  // of the manual, so the pages may link only within the manual. Pictures are covered through src.
  static const QRegularExpression link(R"((?:href|src)="([^"#:]+)[^"]*")");
  for (const QString& page : pages) {
    QFile file(manual.filePath(page));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    for (auto it = link.globalMatch(text); it.hasNext();) {
      const QString target = it.next().captured(1);
      EXPECT_TRUE(QFile::exists(manual.filePath(target))) << page.toStdString() << " -> " << target.toStdString();
    }
  }
  help.close();
}

}  // namespace
}  // namespace nimbulon::testing

namespace nimbulon::testing {
namespace {

TEST_F(CommandsTest, F6MovesBetweenThePanesOfTheWindow) {
  Start();
  // Parenting to the splitter adds the panes in order, left first. The left edit sits inside a
  // plain widget while the right one is itself the pane, so both kinds of pane are tried.
  auto* splitter = new QSplitter;
  auto* left = new QWidget(splitter);
  auto* leftEdit = new QLineEdit(left);
  auto* rightEdit = new QLineEdit(splitter);
  (void)new QVBoxLayout(left);
  left->layout()->addWidget(leftEdit);
  auto* frame = new CTestFrame(*App().Documents().front(), kMenuWeather, splitter);
  Main().AddDocFrame(frame);
  QApplication::setActiveWindow(&Main());
  leftEdit->setFocus();
  FlushEvents();
  ASSERT_EQ(QApplication::focusWidget(), leftEdit);
  Main().RunCommand(ID_NEXT_PANE);
  EXPECT_EQ(QApplication::focusWidget(), rightEdit);
  // With two panes, the step after the last wraps round to the first.
  Main().RunCommand(ID_NEXT_PANE);
  EXPECT_EQ(QApplication::focusWidget(), leftEdit);
  // Going back from the first pane wraps to the last.
  Main().RunCommand(ID_PREV_PANE);
  EXPECT_EQ(QApplication::focusWidget(), rightEdit);
}

// File Print Preview goes with Print: disabled where nothing prints (the
// weather and station windows), in the File menu and enabled with a report
// window in front; the program's printer leaves margins of 10 mm.
TEST_F(CommandsTest, PrintPreviewIsThereWhereverPrintIs) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  auto report = std::make_unique<CSAData>();
  report->m_strStation = "KSEA";
  ASSERT_EQ(doc->AddReport(report), 0);
  doc->SelectReport("KSEA");
  // Returns Print first and Preview second, read after one refresh, so the two are compared in the
  // same state.
  auto enabled = [this] {
    Main().UpdateCommandUI();
    return std::pair{Main().Action(ID_FILE_PRINT)->isEnabled(), Main().Action(ID_FILE_PRINT_PREVIEW)->isEnabled()};
  };
  EXPECT_EQ(enabled(), std::pair(false, false)) << "weather window";
  // Works only because a report is selected above; for an empty set this command is disabled.
  Main().RunCommand(ID_FS5_REPORT);
  ASSERT_EQ(Active()->MenuId(), kMenuMain);
  EXPECT_EQ(enabled(), std::pair(true, true)) << "report window";
  // File is the first title in the menu bar, under menu 2 as well.
  QMenu* file = Main().menuBar()->actions().at(0)->menu();
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->actions().contains(Main().Action(ID_FILE_PRINT_PREVIEW)));
  EXPECT_EQ(Main().Action(ID_FILE_PRINT_PREVIEW)->text(), "Print Pre&view");
  Main().RunCommand(ID_WEATHER_STATIONS);
  EXPECT_EQ(enabled(), std::pair(false, false)) << "station window";

  const QMarginsF margins = App().Printer().pageLayout().margins(QPageLayout::Millimeter);
  // Checks all four sides as a lower bound, so wider margins pass too.
  for (double m : {margins.left(), margins.top(), margins.right(), margins.bottom()}) EXPECT_GE(m, 10.0);
}

}  // namespace
}  // namespace nimbulon::testing

// Commands that switch the menus, run from their own menu items: the menu
// that ran the command must outlive it, and nothing may warn at the end.

#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <mutex>
#include <string>
#include <vector>

#include "ui/support/shell_fixture.h"

namespace nimbulon::testing {
namespace {

// Qt's warnings while a test runs, so a test can say none came.
class CWarningLog {
 public:
  CWarningLog() {
    s_log = this;
    m_previous = qInstallMessageHandler(&CWarningLog::Handle);
  }
  ~CWarningLog() {
    qInstallMessageHandler(m_previous);
    s_log = nullptr;
  }
  std::vector<std::string> warnings;

 private:
  static void Handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
    // The offscreen platform says what it cannot do; that is no fault of ours.
    if (text.startsWith("This plugin does not support")) return;
    if (type != QtDebugMsg && type != QtInfoMsg && s_log != nullptr) s_log->warnings.push_back(text.toStdString());
  }
  static inline CWarningLog* s_log = nullptr;
  QtMessageHandler m_previous = nullptr;
};

// The menu of the bar that holds the command.
QMenu* MenuOf(CMainFrame& main, unsigned id) {
  for (QAction* top : main.menuBar()->actions()) {
    if (QMenu* menu = top->menu()) {
      if (menu->actions().contains(main.Action(id))) return menu;
    }
  }
  return nullptr;
}

// Opens the menu and presses Enter on the command, as a user does.
QPointer<QMenu> ChooseFromMenu(CMainFrame& main, unsigned id) {
  QMenu* menu = MenuOf(main, id);
  EXPECT_NE(menu, nullptr) << "no menu holds command " << id;
  if (menu == nullptr) return nullptr;
  menu->popup(main.mapToGlobal(QPoint(10, 10)));
  EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
  menu->setActiveAction(main.Action(id));
  QPointer<QMenu> guard(menu);
  QTest::keyClick(menu, Qt::Key_Return);
  return guard;
}

using MenuSwitchTest = ShellTest;

TEST_F(MenuSwitchTest, CommandsThatSwitchTheMenusLeaveTheirMenuAlive) {
  const std::string set = Dir().Write("set.wx", testing::Hex("00 00 00 00"));
  CWarningLog log;
  Start();
  // Out of sight, so closing the last weather window leaves none.
  HideStationWindow();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  auto report = std::make_unique<CSAData>();
  report->m_strStation = "KSEA";
  doc->AddReport(report);
  doc->SelectReport("KSEA");
  doc->SetModifiedFlag(false);

  // Weather Report brings the report window and its menu.
  QPointer<QMenu> menu = ChooseFromMenu(Main(), ID_FS5_REPORT);
  FlushEvents();
  EXPECT_NE(menu, nullptr);
  EXPECT_EQ(Main().CurrentMenu(), kMenuMain);

  // Close of the last weather window leaves the report window's menu...
  Main().MdiArea()->setActiveSubWindow(Main().FramesOf(doc).front());
  ASSERT_EQ(Main().CurrentMenu(), kMenuWeather);
  menu = ChooseFromMenu(Main(), ID_FILE_CLOSE);
  FlushEvents();
  EXPECT_NE(menu, nullptr);
  EXPECT_EQ(WindowCount(), 0u);
  EXPECT_EQ(Main().CurrentMenu(), kMenuMain);

  // ... and New, Open and a recent file from the menu without documents
  // bring the weather menu back.
  menu = ChooseFromMenu(Main(), ID_FILE_NEW);
  FlushEvents();
  EXPECT_NE(menu, nullptr);
  EXPECT_EQ(Main().CurrentMenu(), kMenuWeather);
  Main().RunCommand(ID_FILE_CLOSE);
  FlushEvents();
  {
    CModalScript script;
    script.ChooseFile(QString::fromStdString(set));
    menu = ChooseFromMenu(Main(), ID_FILE_OPEN);
    FlushEvents();
  }
  EXPECT_NE(menu, nullptr);
  EXPECT_EQ(Main().CurrentMenu(), kMenuWeather);
  Main().RunCommand(ID_FILE_CLOSE);
  FlushEvents();
  ASSERT_EQ(Main().CurrentMenu(), kMenuMain);
  menu = ChooseFromMenu(Main(), ID_FILE_MRU_FILE1);
  FlushEvents();
  EXPECT_NE(menu, nullptr);
  EXPECT_EQ(ActiveWeather()->GetPathName(), set);

  // Exit ends the program from its own menu.
  menu = ChooseFromMenu(Main(), ID_APP_EXIT);
  FlushEvents();
  EXPECT_TRUE(Main().isHidden());
  Stop();
  EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
}

}  // namespace
}  // namespace nimbulon::testing

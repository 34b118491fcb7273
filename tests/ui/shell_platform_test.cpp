// The platform services on Qt: dialogs, settings, components, programs,
// the Search dialog and the hand-over to a running program.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "ui/app/search_dialog.h"
#include "ui/app/single_instance.h"
#include "ui/support/modal_script.h"
#include "ui/app/qt_platform.h"
#include "support/test_files.h"

namespace nimbulon::testing {
namespace {

TEST(QtPlatform, TurnsTheProgramsFiltersIntoQtFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  const Case cases[] = {
      {"Weather Files (*.wx)|*.wx|", {"Weather Files (*.wx)"}},
      {"Compuserve AWX files (*.awx)|*.awx|Text Files(*.txt)|*.txt|All Files(*.*)|*.*|",
       {"Compuserve AWX files (*.awx)", "Text Files (*.txt)", "All Files (*)"}},
      {"Text|*.txt;*.asc|", {"Text (*.txt *.asc)"}},
      {"Sets (*.wx;*.bak)|*.wx;*.bak|Old (*.awx)|*.txt|", {"Sets (*.wx *.bak)", "Old (*.awx) (*.txt)"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToQtFilters(c.filter), c.expected) << c.filter;
}

TEST(QtPlatform, SettingsLiveInTheIniFileGiven) {
  CTempDir dir;
  const QString file = QString::fromStdString(dir.File("sub/n.ini"));
  {
    CQtPlatform platform(file);
    EXPECT_EQ(platform.SettingsFile(), file);
    EXPECT_EQ(platform.GetProfileString("Preferences", "Pilot Name", "Skyler"), "Skyler");
    EXPECT_EQ(platform.GetProfileInt("StationArea", "min lat", 2000), 2000);
    platform.WriteProfileString("Preferences", "Main Frame position", "22 0 1 ");
    platform.WriteProfileString("Preferences", "Adventure Compiler Dir", "c:\\FltSim5\\adv, old");
    platform.WriteProfileString("Preferences", "Pilot Name", "J\xE9r\xF4me");  // Windows-1252
    platform.WriteProfileInt("StationArea", "max lon", -4500);
  }
  // Another reader of the same file sees every value as written.
  CQtPlatform platform(file);
  EXPECT_EQ(platform.GetProfileString("Preferences", "Main Frame position", ""), "22 0 1 ");
  EXPECT_EQ(platform.GetProfileString("Preferences", "Adventure Compiler Dir", ""), "c:\\FltSim5\\adv, old");
  EXPECT_EQ(platform.GetProfileString("Preferences", "Pilot Name", ""), "J\xE9r\xF4me");
  EXPECT_EQ(platform.GetProfileInt("StationArea", "max lon", 0), -4500);

  // Integers are read as the private-profile reader does: a sign and the
  // leading digits; text without digits reads 0.
  QFile ini(file);
  ASSERT_TRUE(ini.open(QIODevice::Append));
  ini.write("\n[Ints]\na= 12abc\nb=-7\nc=abc\nd=99999999999\n");
  ini.close();
  CQtPlatform reread(file);
  EXPECT_EQ(reread.GetProfileInt("Ints", "a", 5), 12);
  EXPECT_EQ(reread.GetProfileInt("Ints", "b", 5), -7);
  EXPECT_EQ(reread.GetProfileInt("Ints", "c", 5), 0);
  EXPECT_EQ(reread.GetProfileInt("Ints", "d", 5), 2147483647);
  EXPECT_EQ(reread.GetProfileInt("Ints", "missing", 5), 5);
}

TEST(QtPlatform, SettingsFileComesFromTheCommandLineThenTheEnvironment) {
  EXPECT_EQ(ResolveSettingsFile("/tmp/given.ini"), "/tmp/given.ini");
  const QByteArray saved = qgetenv("NIMBULON_SETTINGS");
  qputenv("NIMBULON_SETTINGS", "/tmp/from-env.ini");
  EXPECT_EQ(ResolveSettingsFile({}), "/tmp/from-env.ini");
  qunsetenv("NIMBULON_SETTINGS");
  EXPECT_TRUE(ResolveSettingsFile({}).endsWith("/nimbulon.ini"));
  qputenv("NIMBULON_SETTINGS", saved);
}

TEST(QtPlatform, MessageBoxesCarryTheTitleIconAndButtons) {
  CTempDir dir;
  CQtPlatform platform(QString::fromStdString(dir.File("n.ini")));
  struct Case {
    MsgButtons buttons;
    QMessageBox::StandardButton press;  // NoButton: Escape
    MsgAnswer expected;
  };
  const Case cases[] = {
      {MsgButtons::yesNoCancel, QMessageBox::Yes, MsgAnswer::yes},
      {MsgButtons::yesNoCancel, QMessageBox::NoButton, MsgAnswer::cancel},
      {MsgButtons::yesNo, QMessageBox::No, MsgAnswer::no},
      {MsgButtons::yesNo, QMessageBox::NoButton, MsgAnswer::no},
      {MsgButtons::okCancel, QMessageBox::Cancel, MsgAnswer::cancel},
      {MsgButtons::ok, QMessageBox::NoButton, MsgAnswer::ok},
  };
  for (const auto& c : cases) {
    CModalScript script;
    script.Then([&c](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), "Nimbx Windows Application");
      EXPECT_EQ(box->text(), "Are you sure you want to delete KSEA ?");
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      if (c.press == QMessageBox::NoButton) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        box->button(c.press)->click();
      }
    });
    EXPECT_EQ(platform.MessageBox("Are you sure you want to delete KSEA ?", MsgIcon::question, c.buttons),
              c.expected);
  }
}

TEST(QtPlatform, SearchDialogUpperCasesAndReportsBeforeItCloses) {
  CTempDir dir;
  CQtPlatform platform(QString::fromStdString(dir.File("n.ini")));
  CModalScript script;
  script.Then([](QWidget* w) {
    auto* dialog = qobject_cast<CSearchDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Search");
    auto* where = dialog->findChild<QComboBox*>("c1047");
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->currentText(), "in Name");
    EXPECT_EQ(where->count(), 2);
    EXPECT_EQ(where->itemText(0), "in ID");
    auto* find = dialog->findChild<QLineEdit*>("c1017");
    ASSERT_NE(find, nullptr);
    QTest::keyClicks(find, "ks");
    EXPECT_EQ(find->text(), "KS");
    QTest::keyClicks(find, "ea");
    where->setCurrentIndex(0);
    QTest::keyClick(find, Qt::Key_Return);
  });
  std::string found;
  int where = -1;
  bool shownWhileRunning = false;
  EXPECT_TRUE(platform.RunSearchDialog([&](const std::string& f, int w) {
    found = f;
    where = w;
    shownWhileRunning = QApplication::activeModalWidget() != nullptr;
  }));
  EXPECT_EQ(found, "KSEA");
  EXPECT_EQ(where, 0);
  EXPECT_TRUE(shownWhileRunning);

  // Cancel calls nothing.
  CModalScript cancel;
  cancel.Reject();
  bool called = false;
  EXPECT_FALSE(platform.RunSearchDialog([&](const std::string&, int) { called = true; }));
  EXPECT_FALSE(called);
}

TEST(QtPlatform, ComponentsAndProgramsAreLoadedAndStartedDirectly) {
  CTempDir dir;
  CQtPlatform platform(QString::fromStdString(dir.File("n.ini")), QString::fromStdString(dir.Path().string()));
  EXPECT_EQ(platform.ProgramDirectory(), dir.Path().string() + "/");
  EXPECT_EQ(platform.LoadComponentVersion(dir.File("BGLDEC.DLL")), std::nullopt);
  EXPECT_EQ(platform.LoadComponentVersion(NIMBULON_TEST_COMPONENT), "6.0 test");

  // Arguments reach the program as they are: no shell splits or runs them.
  const std::string odd = "a b;touch hacked";
  ASSERT_TRUE(platform.StartProgram("/usr/bin/touch", {odd}, dir.Path().string()));
  const QString made = QString::fromStdString(dir.File(odd));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(made); }, 5000));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("hacked"))));
  EXPECT_FALSE(platform.StartProgram(dir.File("no-such-program"), {}, dir.Path().string()));
}

TEST(SingleInstance, ASecondStartHandsItsFileToTheRunningProgram) {
  CTempDir dir;
  const QString settings = QString::fromStdString(dir.File("n.ini"));
  CSingleInstance running(settings);
  ASSERT_TRUE(running.Listen());
  QList<QStringList> requests;
  QObject::connect(&running, &CSingleInstance::openRequested, [&](const QStringList& f) { requests << f; });

  auto secondStart = [&](const QStringList& args) {
    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(dir.Path().string()));
    second.start(NIMBULON_PROGRAM, QStringList({"--settings", settings}) + args);
    EXPECT_TRUE(second.waitForStarted(5000));
    // Answer it from this event loop while it waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitCode(), 0);
  };
  secondStart({"set.wx"});
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0], QStringList({QString::fromStdString(dir.File("set.wx"))}));
  // Without a file the running program only comes forward.
  secondStart({});
  ASSERT_EQ(requests.size(), 2);
  EXPECT_TRUE(requests[1].isEmpty());
  // Another settings file is another program.
  EXPECT_NE(CSingleInstance::ServerName(settings), CSingleInstance::ServerName(settings + "2"));
}

}  // namespace
}  // namespace nimbulon::testing

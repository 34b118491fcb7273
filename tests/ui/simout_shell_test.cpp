// Write Weather to STN File in the running program: the library check, the
// situation file written through the library's file dialog, the compiler
// run behind its Cancel dialog, and the dialog opened with a station.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <string>

#include "core/resources/string_ids.h"
#include "core/simout/situation_fixture.h"
#include "ui/simout/situation_dlg.h"
#include "ui/app/progress_wnd.h"
#include "ui/framework/doc_frame.h"
#include "ui/support/shell_fixture.h"

namespace nimbulon {
namespace {

using testing::CModalScript;

// The wait box shown while the compiler runs is recognised by its object name. Tests that only
// need it out of the way hand this to the script's Ignore; the Cancel test takes the box as a step
// of its own.
bool IsProgramWait(QWidget* w) { return w->objectName() == kProgramWaitDialogName; }

// The expectation does not end the calling step: any other window is reported by its class name
// and null is returned.
CSituationDlg* Dialog(QWidget* w) {
  auto* d = qobject_cast<CSituationDlg*>(w);
  EXPECT_NE(d, nullptr) << "expected the situation dialog, got " << w->metaObject()->className();
  return d;
}

// Selecting everything first makes the typed text replace what the edit held. The characters go in
// one at a time, so the dialog does its lookup for each prefix, as it does for a user.
void Type(CSituationDlg* d, int id, const QString& text) {
  d->Edit(id)->setFocus();
  d->Edit(id)->selectAll();
  QTest::keyClicks(d->Edit(id), text);
}

// Everything here passes through files and settings: SetUp lays them out, a test adds the library
// and perhaps a compiler, and only then starts the program and runs the command. The library may
// also be exchanged while the program runs, since it is looked for when the command is given.
class SituationShell : public testing::ShellTest {
 protected:
  // The situation tests' stations and set, saved where the program finds
  // them; the library and the templates beside the program.
  void SetUp() override {
    // This world is needed only until its stations and set are on disk. The program under test
    // loads its own documents from those files and shares no objects with it.
    testing::SituationWorld world;
    ASSERT_TRUE(world.m_stations.OnSaveDocument(Dir().File("stations.loc")));
    ASSERT_TRUE(world.m_doc.OnSaveDocument(Dir().File("set.wx")));
    // The folder must exist before a compiler can be written into it. The blank in its name is
    // deliberate: a path that was split at blanks would show up in the compiler's noted arguments.
    std::filesystem::create_directory(Folder());
    WriteSetting("Preferences/Adventure Compiler Dir", QString::fromStdString(Folder()));
    std::filesystem::copy_file(std::string(NIMBULON_FIXTURES) + "/adventure/nb1.txt", Dir().File("nb1.txt"));
  }
  // copy_file throws when the target already exists, so a test that changes libraries has to
  // remove the old BGLDEC.DLL first.
  void Library(const char* path) { std::filesystem::copy_file(path, Dir().File("BGLDEC.DLL")); }
  std::string Folder() const { return Dir().File("compiler folder"); }

  // A compiler that notes its arguments, says something and exits so.
  void FakeCompiler(int status) {
    // printf repeats its format for each argument, so args.txt gets one line per argument and a
    // path split in two would give two lines. The quotes around $0 and dirname keep the folder's
    // blank together.
    WriteCompiler("printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\necho 'line 12: no WxArrival'\nexit " +
                  std::to_string(status) + "\n");
  }
  // The name ends in EXE, but the first line makes it a shell script. It can be started only once
  // its mode allows execution, so the chmod follows the write.
  void WriteCompiler(const std::string& script) {
    const std::string path = Folder() + "/APLC.EXE";
    Dir().Write("compiler folder/APLC.EXE", "#!/bin/sh\n" + script);
    ::chmod(path.c_str(), 0755);
  }

  // The saved set is the program's one argument, so its window is the active one when this
  // returns. Tests that need no document ignore the result.
  CNimbxDoc* StartOnTheSet() {
    Start({QString::fromStdString(Dir().File("set.wx"))});
    CNimbxDoc* doc = ActiveWeather();
    EXPECT_NE(doc, nullptr);
    return doc;
  }
};

// The same command is run against three states of the file: absent, unreadable as a library, and
// of a wrong version. One recorded text each time shows that a single box came up and nothing
// followed it.
TEST_F(SituationShell, AMissingLibraryOrAnOldOneKeepsTheDialogClosed) {
  StartOnTheSet();
  // Enabled states are refreshed before one is read. The command stays enabled although no library
  // is there, because the check belongs to running it.
  Main().UpdateCommandUI();
  ASSERT_TRUE(Main().Action(ID_FS5_WRITE_STN)->isEnabled());
  {
    CModalScript script;
    script.Answer(QMessageBox::Ok);
    Main().RunCommand(ID_FS5_WRITE_STN);
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.texts[0], "\"BGLDEC.DLL not found !\nPlease copy it in Nimbulon's directory\"");
    EXPECT_EQ(script.titles[0], "Nimbx Windows Application");
  }
  // A file of the name that is no library is said to be that, not missing.
  Dir().Write("BGLDEC.DLL", "not a library");
  {
    CModalScript script;
    script.Answer(QMessageBox::Ok);
    Main().RunCommand(ID_FS5_WRITE_STN);
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.texts[0], QString::fromStdString("\"BGLDEC.DLL cannot be loaded !\n" + Dir().File("BGLDEC.DLL") +
                                                      " is no library for this system, or it is damaged.\nPlease "
                                                      "copy the latest version in Nimbulon's directory\""));
  }
  // The text file has to go before the copy, which does not overwrite.
  std::filesystem::remove(Dir().File("BGLDEC.DLL"));
  Library(NIMBULON_TEST_COMPONENT_V5);
  {
    CModalScript script;
    script.Answer(QMessageBox::Ok);
    Main().RunCommand(ID_FS5_WRITE_STN);
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.texts[0],
              "\"Bad version of BGLDEC.DLL !\nPlease copy the latest version in Nimbulon's directory\"");
  }
}

// Ctrl+W is the program's Write Weather to STN File, in every window of a
// set, whatever keys the desktop gives the window menu's Close; Ctrl+F4
// closes the active window.
TEST_F(SituationShell, CtrlWOpensTheDialogAndCtrlF4ClosesTheWindow) {
  QMenu windowMenu;
  // The action is given both keys, as a desktop may do, and must end up with neither. Had it kept
  // Ctrl+W, that key would be claimed twice.
  QAction* close = windowMenu.addAction("&Close");
  close->setShortcuts({QKeySequence("Ctrl+F4"), QKeySequence("Ctrl+W")});
  ReleaseWindowMenuKeys(windowMenu);
  EXPECT_TRUE(close->shortcuts().isEmpty());

  Library(NIMBULON_BGLDEC);
  StartOnTheSet();
  Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  // Counted before either key is pressed: Ctrl+W must leave the number alone and Ctrl+F4 must
  // lower it by exactly one.
  const std::size_t windows = WindowCount();
  // A key event needs a receiver. The focused widget gets it as real typing would, and the active
  // window serves when nothing has the focus.
  QWidget* focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Active();
  bool opened = false;
  {
    // The script has to be in place before the key is sent, because the modal dialog runs inside
    // keyClick and would otherwise wait for a user.
    CModalScript script;
    script.Then([&opened](QWidget* w) {
      opened = qobject_cast<CSituationDlg*>(w) != nullptr;
      QTest::mouseClick(Dialog(w)->Button(IDC_SIT_CLOSE), Qt::LeftButton);
    });
    QTest::keyClick(focus, Qt::Key_W, Qt::ControlModifier);
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(WindowCount(), windows);
  // The dialog took the activation, so the main window is activated again and the focus looked up
  // afresh before the second key.
  Main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
  focus = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : Active();
  QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
  // Events left over from the close are delivered before the windows are counted.
  testing::FlushEvents();
  EXPECT_EQ(WindowCount(), windows - 1);
}

TEST_F(SituationShell, TheSituationFileIsChosenInTheLibrarysDialogAndWritten) {
  Library(NIMBULON_BGLDEC);
  CNimbxDoc* doc = StartOnTheSet();
  const QString stn = QString::fromStdString(Dir().File("flight.stn"));
  {
    CModalScript script;
    script
        .ThenLater([](QWidget* w) {
          CSituationDlg* d = Dialog(w);
          Type(d, IDC_AIRCRAFT_ID, "KSEA");
          Type(d, IDC_ENROUTE_ID, "KBFI");
          // The library's file dialog opens inside this click and is answered by the ChooseFile
          // step below. When the click returns the file is chosen, and the situation dialog must
          // still be open for Close.
          QTest::mouseClick(d->Button(IDC_SIT_STN), Qt::LeftButton);
          EXPECT_FALSE(d->isHidden());
          QTest::mouseClick(d->Button(IDC_SIT_CLOSE), Qt::LeftButton);
        })
        .ChooseFile(stn);
    Main().RunCommand(ID_FS5_WRITE_STN);
  }
  const std::string bytes = testing::ReadAll(stn.toStdString());
  ASSERT_EQ(bytes.size(), 732u);
  EXPECT_EQ(bytes.substr(0, 5), "NBSTN");
  // Eight characters from offset 170 (24 + 146) hold a latitude: N, 047 degrees, 26.97 minutes,
  // without blanks or a decimal point.
  EXPECT_EQ(bytes.substr(24 + 146, 8), "N0472697");
  // Written without a box, but not without a word.
  EXPECT_EQ(Main().ProgressWnd().currentMessage(), "Weather written to " + stn);
  // The lookups left the en-route station's report current.
  ASSERT_NE(doc->GetCurrentReport(), nullptr);
  // KBFI was the last identifier typed, so its lookup decides the current report.
  EXPECT_EQ(doc->GetCurrentReport()->m_strStation, "KBFI");
  EXPECT_EQ(ReadSettingText("Preferences/Departure Width"), "80");
}

TEST_F(SituationShell, OnlyACompilerThatExitsWithZeroHasCompiled) {
  Library(NIMBULON_BGLDEC);
  StartOnTheSet();
  FakeCompiler(1);
  {
    CModalScript script;
    // The wait box comes and goes around both compiler runs, at times the script cannot count on,
    // so it is kept out of the sequence of steps.
    script.Ignore(IsProgramWait)
        .ThenLater([this](QWidget* w) {
          CSituationDlg* d = Dialog(w);
          Type(d, IDC_ENROUTE_ID, "KSEA");
          QTest::mouseClick(d->Button(IDC_SIT_ADVENTURE), Qt::LeftButton);
          EXPECT_FALSE(d->isHidden()) << "a failed compile keeps the dialog open";
          // The compiler is exchanged while the dialog is open. The second click runs the new
          // script, so the same dialog sees a failure and then a success.
          FakeCompiler(0);
          QTest::mouseClick(d->Button(IDC_SIT_ADVENTURE), Qt::LeftButton);
          EXPECT_TRUE(d->isHidden());
        })
        .Answer(QMessageBox::Ok)
        .Answer(QMessageBox::Ok);
    Main().RunCommand(ID_FS5_WRITE_STN);
    ASSERT_EQ(script.texts.size(), 2u);
    EXPECT_TRUE(script.texts[0].startsWith("Unable to compile the adventure.\n")) << script.texts[0].toStdString();
    // The message ends with the compiler's own output, less the line break that echo put after it.
    EXPECT_TRUE(script.texts[0].endsWith("exit status 1.\n\nline 12: no WxArrival")) << script.texts[0].toStdString();
    EXPECT_TRUE(script.texts[1].startsWith("The adventure has been successfully compiled.")) << script.texts[1].toStdString();
  }
  // The compiler got the source's path as one argument, blanks and all.
  EXPECT_EQ(testing::ReadAll(Folder() + "/args.txt"), Folder() + "/nb.txt\n");
  // The intermediate file must not be left in the compiler's folder after the runs.
  EXPECT_FALSE(std::filesystem::exists(Folder() + "/tmp.txt"));
}

// Cancel stops the compiler with everything it started (here the child of
// a wrapper script), and says so as news, not as a failure.
TEST_F(SituationShell, CancelStopsTheCompilerAndWhatItStarted) {
  Library(NIMBULON_BGLDEC);
  StartOnTheSet();
  // The script starts a child in the background, notes its process number and waits for it.
  // Stopping the shell alone would leave the child asleep for a minute.
  WriteCompiler("sleep 60 &\necho $! > \"$(dirname \"$0\")/child.pid\"\nwait\n");
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  CModalScript script;
  // The steps nest: the click on the adventure button does not return until the wait box and the
  // message after it have been dealt with. Only then does the first step go on and close the
  // dialog.
  script
      .ThenLater([](QWidget* w) {
        CSituationDlg* d = Dialog(w);
        Type(d, IDC_ENROUTE_ID, "KSEA");
        QTest::mouseClick(d->Button(IDC_SIT_ADVENTURE), Qt::LeftButton);
        EXPECT_FALSE(d->isHidden());
        d->reject();
      })
      .Then([this](QWidget* w) {
        ASSERT_TRUE(IsProgramWait(w)) << w->metaObject()->className();
        // The cloud moves while the compiler runs.
        EXPECT_TRUE(QTest::qWaitFor([this] { return Main().ProgressWnd().Percent() > 0; }));
        // Cancelling before the number is written could come too early for there to be a child,
        // and the check at the end reads that file.
        EXPECT_TRUE(QTest::qWaitFor([this] { return std::filesystem::exists(Folder() + "/child.pid"); }));
        static_cast<QDialog*>(w)->reject();
      })
      .Then([&icon, &text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr) << w->metaObject()->className();
        // Icon and text are copied before the click on Ok, because the box is not to be relied on
        // once it has closed.
        icon = box->icon();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
      });
  Main().RunCommand(ID_FS5_WRITE_STN);
  EXPECT_EQ(text, "The compilation was cancelled.");
  EXPECT_EQ(icon, QMessageBox::Information);
  EXPECT_EQ(Main().ProgressWnd().Percent(), 0);
  const pid_t child = static_cast<pid_t>(std::stoi(testing::ReadAll(Folder() + "/child.pid")));
  // Signal 0 only asks whether the process exists. A stopped child may linger until it is reaped,
  // so state Z, which follows the bracketed name in the stat line as in "(sleep) Z", counts as
  // stopped too. Five seconds are allowed for this.
  EXPECT_TRUE(QTest::qWaitFor(
      [child] {
        return kill(child, 0) != 0 ||
               testing::ReadAll("/proc/" + std::to_string(child) + "/stat").find(") Z ") != std::string::npos;
      },
      5000))
      << "the compiler's child kept running";
}

// Characters typed one by one, whatever their script (keyClicks takes
// Latin-1 only).
void TypeText(QWidget* w, const QString& text) {
  // The key code is unknown for each character and the edit takes the text carried by the event.
  // One QChar is sent at a time, which suits characters that fit in a single UTF-16 unit, as those
  // typed here do.
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A folder in another script and an accented pilot name go through Options
// as typed; the adventure is written into that folder, the name in the
// simulator's own characters.
TEST_F(SituationShell, AFolderTypedInOptionsInAnyScriptTakesTheAdventure) {
  Library(NIMBULON_BGLDEC);
  StartOnTheSet();
  const QString folder = QString::fromStdString(Dir().File("compiler folder")) + QString::fromUtf8("/\u0430\u0434\u0432");
  std::filesystem::create_directory(folder.toStdString());
  {
    CModalScript script;
    script.Then([&folder](QWidget* w) {
      // Controls carry "c" and their number as object name: c1013 is the pilot's name, c1018 the
      // compiler's folder and c1 the button that accepts the dialog.
      auto* pilot = w->findChild<QLineEdit*>("c1013");
      auto* dir = w->findChild<QLineEdit*>("c1018");
      ASSERT_NE(pilot, nullptr);
      ASSERT_NE(dir, nullptr);
      pilot->selectAll();
      TypeText(pilot, QString::fromUtf8("J\u00fcrgen"));
      dir->setFocus();
      dir->selectAll();
      TypeText(dir, folder);
      QTest::mouseClick(w->findChild<QPushButton*>("c1"), Qt::LeftButton);
    });
    Main().RunCommand(ID_PREFERENCES_OPTIONS);
  }
  EXPECT_EQ(ReadSettingText("Preferences/Adventure Compiler Dir"), folder);
  EXPECT_EQ(ReadSettingText("Preferences/Pilot Name"), QString::fromUtf8("J\u00fcrgen"));
  // The settings file itself holds the text as typed.
  EXPECT_NE(testing::ReadAll(SettingsFile().toStdString()).find("\u0430\u0434\u0432"), std::string::npos);

  // The compiler goes into the newly chosen folder and nowhere else, so a success message means
  // that the typed path was the one used.
  const std::string compiler = folder.toStdString() + "/APLC.EXE";
  Dir().Write("compiler folder/\u0430\u0434\u0432/APLC.EXE", "#!/bin/sh\nexit 0\n");
  ::chmod(compiler.c_str(), 0755);
  {
    CModalScript script;
    script.Ignore(IsProgramWait)
        .ThenLater([](QWidget* w) {
          CSituationDlg* d = Dialog(w);
          Type(d, IDC_ENROUTE_ID, "KSEA");
          QTest::mouseClick(d->Button(IDC_SIT_ADVENTURE), Qt::LeftButton);
          EXPECT_TRUE(d->isHidden());
          // Should the compile fail, the dialog would stay open and RunCommand would never return.
          // Closing it here turns that into a failed expectation instead of a hanging test.
          if (!d->isHidden()) d->done(QDialog::Rejected);
        })
        .Answer(QMessageBox::Ok);
    Main().RunCommand(ID_FS5_WRITE_STN);
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_TRUE(script.texts[0].startsWith("The adventure has been successfully compiled.")) << script.texts[0].toStdString();
  }
  const std::string source = testing::ReadAll(folder.toStdString() + "/nb.txt");
  // The u with umlaut is the single byte FC in the file, not the two bytes of UTF-8, and the line
  // ends in CR LF.
  EXPECT_NE(source.find("DESCRIPTION \"Generated by J\xFCrgen\"\r\n"), std::string::npos) << source.substr(0, 400);
}

TEST_F(SituationShell, TheMapOpensTheDialogWithAStationInItsEdit) {
  Library(NIMBULON_BGLDEC);
  CNimbxDoc* doc = StartOnTheSet();
  CModalScript script;
  // The step is queued before the call that opens the dialog, which returns only after the step
  // has rejected it. The same script is then given a second step for the second dialog.
  script.Then([](QWidget* w) {
    CSituationDlg* d = Dialog(w);
    EXPECT_EQ(d->Edit(IDC_DEPARTURE_ID)->text(), "KSEA");
    EXPECT_EQ(d->Name(IDC_DEPARTURE_NAME)->text(), "SEATTLE TACOMA INTL");
    EXPECT_EQ(d->Edit(IDC_DEP_LAT_FROM)->text(), QString::fromUtf8("N046° 36.97'"));
    EXPECT_EQ(d->Edit(IDC_ENROUTE_ID)->text(), "");
    EXPECT_EQ(d->focusWidget(), d->Edit(IDC_DEPARTURE_ID));
    d->reject();
  });
  App().m_onSituationPick(*doc, kRoleDeparture, "KSEA");
  script.Then([](QWidget* w) {
    CSituationDlg* d = Dialog(w);
    EXPECT_EQ(d->Edit(IDC_AIRCRAFT_ID)->text(), "KOLM");
    EXPECT_EQ(d->Name(IDC_AIRCRAFT_NAME)->text(), "OLYMPIA");
    EXPECT_EQ(d->Edit(IDC_ARRIVAL_ID)->text(), "KBFI");
    // An aircraft position and an arrival are not enough for Print, which waits for an en-route
    // station with a report.
    EXPECT_FALSE(d->Button(IDC_SIT_PRINT)->isEnabled());
    d->reject();
  });
  App().RunSituationDialog(*doc, {{kRoleAircraft, "KOLM"}, {kRoleArrival, "KBFI"}});

  // Not while a report is being edited: nothing opens (a dialog that did
  // would be closed by the guard and noted).
  doc->m_nMode = kModeEdit;
  bool opened = false;
  QTimer guard;
  guard.setSingleShot(true);
  // With no delay, the timer fires as soon as an event loop runs. That happens only if a dialog
  // opens; otherwise the call returns at once and the timer is stopped unfired.
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      opened = true;
      modal->reject();
    }
  });
  guard.start(0);
  App().m_onSituationPick(*doc, kRoleEnRoute, "KSEA");
  guard.stop();
  EXPECT_FALSE(opened);
  // Browse mode is restored so that the program does not shut down with a report apparently still
  // being edited.
  doc->m_nMode = kModeBrowse;
}

}  // namespace
}  // namespace nimbulon

// File New, Open, Save, Close, the recent-file list and dropped files.

#include <gtest/gtest.h>

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QUrl>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/framework/document.h"
#include "core/stations/station_doc.h"
#include "support/fake_platform.h"
#include "support/report_builder.h"
#include "ui/app/open_queue.h"
#include "ui/editing/sa_frame.h"
#include "ui/editing/sa_view.h"
#include "ui/framework/qt_text.h"
#include "ui/support/shell_fixture.h"

namespace nimbulon::testing {
namespace {

class FilesTest : public ShellTest {
 protected:
  // A set of two reports written by the core, as a previous run saved it.
  std::string WriteSet(const std::string& name) {
    CFakePlatform platform;
    CStationDoc stations(platform);
    CNimbxDoc doc(platform, stations);
    for (const char* id : {"KSEA", "KBFI"}) {
      auto r = std::make_unique<CSAData>();
      r->m_strStation = id;
      r->m_lWindDir = 270;
      EXPECT_EQ(doc.AddReport(r), 0);
    }
    const std::string path = Dir().File(name);
    EXPECT_TRUE(doc.OnSaveDocument(path));
    return path;
  }
  QStringList RecentMenuTexts() {
    QStringList texts;
    for (int i = 0; i < 4; ++i) {
      QAction* a = Main().Action(ID_FILE_MRU_FILE1 + i);
      if (a->isVisible()) texts << a->text();
    }
    return texts;
  }
  static QString Q(const std::string& s) { return QString::fromStdString(s); }
};

TEST_F(FilesTest, NewSetsAreNumberedWeather1Weather2) {
  Start();
  Main().RunCommand(ID_FILE_NEW);
  ASSERT_EQ(App().Documents().size(), 2u);
  EXPECT_EQ(App().Documents()[1]->GetTitle(), "Weather2");
  EXPECT_EQ(ActiveWeather(), App().Documents()[1]);
  EXPECT_EQ(Active()->windowTitle(), "Weather2");
  // The number keeps counting after a set closes.
  App().CloseDocument(*App().Documents()[1]);
  Main().RunCommand(ID_FILE_NEW);
  EXPECT_EQ(App().Documents().back()->GetTitle(), "Weather3");
}

TEST_F(FilesTest, OpenOfADamagedFileShowsTheFormatErrorAndLeavesTheRecentList) {
  const std::string good = WriteSet("good.wx");
  const std::string bad = Dir().Write("bad.wx", Hex("01 00 04 4B 53"));
  WriteSetting("Recent File List/File1", Q(bad));
  WriteSetting("Recent File List/File2", Q(good));
  Start();
  EXPECT_EQ(RecentMenuTexts(), QStringList({"&1 " + Q(bad), "&2 " + Q(good)}));
  {
    CModalScript script;
    script.ChooseFile(Q(bad)).Answer(QMessageBox::Ok);
    Main().RunCommand(ID_FILE_OPEN);
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.texts[0], "Unexpected file format.");
  }
  EXPECT_EQ(App().Documents().size(), 1u);
  EXPECT_EQ(RecentMenuTexts(), QStringList({"&1 " + Q(good)}));
  EXPECT_EQ(ReadSettingText("Recent File List/File1"), Q(good));

  // A missing file says so with its path.
  {
    CModalScript script;
    script.Answer(QMessageBox::Ok);
    EXPECT_EQ(App().OpenDocumentFile(Q(Dir().File("gone.wx"))), nullptr);
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_TRUE(script.texts[0].contains("Cannot find this file.")) << script.texts[0].toStdString();
  }
}

TEST_F(FilesTest, SaveAsWritesTheSameBytesAndTheFileReopens) {
  const std::string original = WriteSet("original.wx");
  Start({Q(original)});
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetReports().GetCount(), 2u);
  const std::string copy = Dir().File("copy.wx");
  {
    CModalScript script;
    script.ChooseFile(Q(copy));
    Main().RunCommand(ID_FILE_SAVE_AS);
  }
  EXPECT_EQ(ReadAll(copy), ReadAll(original));
  EXPECT_EQ(doc->GetPathName(), copy);
  EXPECT_EQ(Active()->windowTitle(), "copy.wx");
  EXPECT_EQ(RecentMenuTexts(), QStringList({"&1 " + Q(copy), "&2 " + Q(original)}));

  // Opening a file that is open only brings its window forward.
  Main().RunCommand(ID_FILE_NEW);
  EXPECT_EQ(App().OpenDocumentFile(Q(copy)), doc);
  EXPECT_EQ(App().Documents().size(), 2u);
  EXPECT_EQ(ActiveWeather(), doc);

  // Save of an unchanged set with a name writes it in place.
  Dir().Write("copy.wx", "");
  Main().RunCommand(ID_FILE_SAVE);
  EXPECT_EQ(ReadAll(copy), ReadAll(original));
}

TEST_F(FilesTest, ClosingAModifiedSetAsksYesNoCancel) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  doc->SetModifiedFlag();
  {
    CModalScript script;
    script.Answer(QMessageBox::Cancel);
    Main().RunCommand(ID_FILE_CLOSE);
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.texts[0], "Save Changes to Weather1?");
  }
  ASSERT_EQ(App().Documents().size(), 1u);
  EXPECT_EQ(WindowCount(), 1u);

  // The window's own close button asks the same.
  {
    CModalScript script;
    script.Answer(QMessageBox::Cancel);
    EXPECT_FALSE(Active()->close());
  }
  EXPECT_EQ(WindowCount(), 1u);

  // Yes saves under a name chosen in the Save As dialog.
  const std::string path = Dir().File("kept.wx");
  {
    CModalScript script;
    script.Answer(QMessageBox::Yes).ChooseFile(Q(path));
    Main().RunCommand(ID_FILE_CLOSE);
  }
  EXPECT_EQ(ReadAll(path), Hex("00 00 00 00"));
  EXPECT_TRUE(App().Documents().empty());

  // No closes without writing.
  Main().RunCommand(ID_FILE_NEW);
  ActiveWeather()->SetModifiedFlag();
  {
    CModalScript script;
    script.Answer(QMessageBox::No);
    EXPECT_TRUE(Active()->close());
  }
  FlushEvents();
  EXPECT_TRUE(App().Documents().empty());
  EXPECT_EQ(WindowCount(), 0u);
}

// A report being typed is offered for storing before the set goes, on
// Close and on Exit alike: Cancel goes back to the form, No drops it, Yes
// stores it and then the set is offered for saving as usual.
TEST_F(FilesTest, ClosingWhileAReportIsTypedAsksToStoreItFirst) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  auto typeReport = [this](const char* station) {
    Main().RunCommand(ID_RECORD_ADD);
    auto* frame = dynamic_cast<CSAFrame*>(Active());
    ASSERT_NE(frame, nullptr);
    auto* edit = frame->Form()->findChild<QLineEdit*>("c1002");
    QTest::keyClicks(edit, station);
  };
  typeReport("KSEA");
  const QString question = "The report you are typing in Weather1 is not stored yet.\nStore it now?";
  {
    CModalScript script;
    script.Answer(QMessageBox::Cancel);
    Main().RunCommand(ID_FILE_CLOSE);
    EXPECT_EQ(script.texts, std::vector<QString>({question}));
  }
  EXPECT_EQ(WindowCount(), 1u);
  EXPECT_EQ(doc->GetMode(), kModeAdd);
  {
    CModalScript script;
    script.Answer(QMessageBox::Yes).Answer(QMessageBox::Cancel);
    EXPECT_FALSE(Exit());
    EXPECT_EQ(script.texts, std::vector<QString>({question, "Save Changes to Weather1?"}));
  }
  EXPECT_NE(doc->GetReports().Lookup("KSEA"), nullptr);
  EXPECT_EQ(doc->GetMode(), kModeBrowse);

  typeReport("KBFI");
  {
    CModalScript script;
    script.Answer(QMessageBox::No).Answer(QMessageBox::No);
    Main().RunCommand(ID_FILE_CLOSE);
    EXPECT_EQ(script.texts, std::vector<QString>({question, "Save Changes to Weather1?"}));
  }
  FlushEvents();
  EXPECT_EQ(WindowCount(), 0u);
}

// A weather window closed in the middle of an Add while the set stays open
// in other windows: the question is about that window's typing, each answer
// does just what it says to that typing, and the set leaves add mode.
TEST_F(FilesTest, ClosingOneWindowMidAddAsksAboutThatWindowsTyping) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  const std::string imported = "KCLE 251554Z 20015KT 10SM FEW055 OVC070 03/M02 A3011";
  auto kcle = ReportBuilder("KCLE", imported).Wind(200, 15).Owned();
  ASSERT_EQ(doc->AddReport(kcle), 0);
  doc->SelectReport("KCLE");
  doc->SetModifiedFlag(false);
  App().OpenReportWindow(*doc);
  QPointer<CDocFrame> report = Active();
  auto* reportText = report->findChild<QPlainTextEdit*>();
  ASSERT_NE(reportText, nullptr);
  const QString shownReport = reportText->toPlainText();
  ASSERT_TRUE(shownReport.contains("KCLE"));

  // Weather > Add in a weather window of the set, KZZZ typed in.
  auto startTyping = [&]() -> CSAFrame* {
    CSAFrame* form = nullptr;
    for (CDocFrame* f : Main().FramesOf(doc)) form = form != nullptr ? form : dynamic_cast<CSAFrame*>(f);
    if (form == nullptr) {
      App().OnWindowNew(*doc);
      form = dynamic_cast<CSAFrame*>(Active());
    }
    Main().MdiArea()->setActiveSubWindow(form);
    Main().RunCommand(ID_RECORD_ADD);
    QTest::keyClicks(form->Form()->findChild<QLineEdit*>("c1002"), "KZZZ");
    return form;
  };
  const QString question = "The report you are typing in Weather1 is not stored yet.\nStore it now?";
  auto closeAnswering = [&](CSAFrame* form, QMessageBox::StandardButton answer) {
    CModalScript script;
    script.Answer(answer);
    form->close();
    EXPECT_EQ(script.texts, std::vector<QString>({question}));
    FlushEvents();
  };

  // Cancel: the window stays, still adding, the typing as it was.
  QPointer<CSAFrame> form = startTyping();
  closeAnswering(form, QMessageBox::Cancel);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(doc->GetMode(), kModeAdd);
  EXPECT_EQ(form->Form()->findChild<QLineEdit*>("c1002")->text(), "KZZZ");

  // No: the typing goes with the window; the set browses its reports
  // again, and nothing else changed.
  closeAnswering(form, QMessageBox::No);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(doc->GetMode(), kModeBrowse);
  EXPECT_EQ(doc->GetReports().Lookup("KZZZ"), nullptr);
  EXPECT_EQ(doc->GetCurrentReport(), doc->GetReports().Lookup("KCLE"));
  EXPECT_EQ(doc->GetReports().Lookup("KCLE")->m_strReport, imported);
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(reportText->toPlainText(), shownReport);
  EXPECT_FALSE(doc->IsModified());
  // A new window of the set can add again.
  App().OnWindowNew(*doc);
  Main().UpdateCommandUI();
  EXPECT_TRUE(Main().Action(ID_RECORD_ADD)->isEnabled());
  EXPECT_TRUE(Main().Action(ID_WEATHER_IMPORT)->isEnabled());

  // Yes: the typed station is stored as a report of its own.
  form = startTyping();
  closeAnswering(form, QMessageBox::Yes);
  EXPECT_EQ(form, nullptr);
  EXPECT_EQ(doc->GetMode(), kModeBrowse);
  ASSERT_NE(doc->GetReports().Lookup("KZZZ"), nullptr);
  EXPECT_EQ(doc->GetReports().Lookup("KZZZ")->m_strReport, "Manual Input");
  EXPECT_EQ(doc->GetReports().Lookup("KCLE")->m_strReport, imported);
  EXPECT_EQ(doc->GetReports().Lookup("KCLE")->m_lWindDir, 200);
  EXPECT_TRUE(doc->IsModified());
  doc->SetModifiedFlag(false);

  // Of two weather windows, the one not typed into closes without a word
  // and the other goes on adding.
  App().OnWindowNew(*doc);
  form = startTyping();
  App().OnWindowNew(*doc);
  CDocFrame* untouched = Active();
  EXPECT_TRUE(untouched->close());
  FlushEvents();
  EXPECT_EQ(doc->GetMode(), kModeAdd);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Form()->findChild<QLineEdit*>("c1002")->text(), "KZZZ");
}

TEST_F(FilesTest, ExitAsksForEveryModifiedSetAndCancelStopsIt) {
  Start();
  Main().RunCommand(ID_FILE_NEW);
  for (CNimbxDoc* d : App().Documents()) d->SetModifiedFlag();
  {
    CModalScript script;
    script.Answer(QMessageBox::No).Answer(QMessageBox::Cancel);
    EXPECT_FALSE(Exit());
    EXPECT_EQ(script.texts, std::vector<QString>({"Save Changes to Weather1?", "Save Changes to Weather2?"}));
  }
  EXPECT_EQ(App().Documents().size(), 2u);
  {
    CModalScript script;
    script.Answer(QMessageBox::No).Answer(QMessageBox::No);
    EXPECT_TRUE(Exit());
  }
  EXPECT_EQ(WindowCount(), 0u);
}

TEST_F(FilesTest, NewWindowShowsTheSameSetAndOnlyTheLastWindowAsks) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  Main().RunCommand(ID_WINDOW_NEW);
  ASSERT_EQ(Main().FramesOf(doc).size(), 2u);
  EXPECT_EQ(Main().FramesOf(doc)[0]->windowTitle(), "Weather1:1");
  EXPECT_EQ(Main().FramesOf(doc)[1]->windowTitle(), "Weather1:2");
  doc->SetModifiedFlag();
  EXPECT_TRUE(Main().FramesOf(doc)[1]->close());  // no question: another window shows the set
  FlushEvents();
  ASSERT_EQ(Main().FramesOf(doc).size(), 1u);
  EXPECT_EQ(Main().FramesOf(doc)[0]->windowTitle(), "Weather1");
  CModalScript script;
  script.Answer(QMessageBox::No);
  EXPECT_TRUE(Main().FramesOf(doc)[0]->close());
}

TEST_F(FilesTest, DroppedFilesOpenAsSets) {
  const std::string a = WriteSet("a.wx");
  const std::string b = Dir().Write("b.wx", Hex("00 00 00 00"));
  Start();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(Q(a)), QUrl::fromLocalFile(Q(b))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Main(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&Main(), &drop);
  FlushEvents();
  ASSERT_EQ(App().Documents().size(), 3u);
  EXPECT_EQ(App().Documents()[1]->GetPathName(), a);
  EXPECT_EQ(App().Documents()[2]->GetPathName(), b);
  EXPECT_EQ(RecentMenuTexts(), QStringList({"&1 " + Q(b), "&2 " + Q(a)}));
}

// Files dropped while a message box is open wait until it closes, and a
// box that one of them brings holds back the files dropped after it.
TEST_F(FilesTest, FilesDroppedWhileAMessageBoxIsOpenWaitForIt) {
  const std::string bad = Dir().Write("bad.wx", Hex("01 00 04 4B 53"));
  const std::string a = WriteSet("a.wx");
  const std::string b = Dir().Write("b.wx", Hex("00 00 00 00"));
  Start();
  auto drop = [this](const std::vector<std::string>& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls << QUrl::fromLocalFile(Q(p));
    mime.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Main(), &enter);
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Main(), &event);
    // Long enough for the queue to look more than once.
    QTest::qWait(3 * COpenQueue::kModalRetryMs);
  };
  std::size_t whileOpen = 0, whileFailing = 0;
  {
    CModalScript script;
    // Each step waits while its box is open; a box that came inside it is
    // the next step's.
    script.ThenLater([&](QWidget* box) {
      drop({bad, a});
      whileOpen = App().Documents().size();
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    script.ThenLater([&](QWidget* box) {
      drop({b});
      whileFailing = App().Documents().size();
      script.texts.push_back(qobject_cast<QMessageBox*>(box)->text());
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
    });
    App().Platform().MessageBox("Busy", MsgIcon::information, MsgButtons::ok);
    EXPECT_TRUE(QTest::qWaitFor([this] { return App().Documents().size() == 3; }, 5000));
    EXPECT_EQ(script.texts, std::vector<QString>({"Unexpected file format."}));
  }
  EXPECT_EQ(whileOpen, 1u);
  EXPECT_EQ(whileFailing, 1u);
  ASSERT_EQ(App().Documents().size(), 3u);
  EXPECT_EQ(App().Documents()[1]->GetPathName(), a);
  EXPECT_EQ(App().Documents()[2]->GetPathName(), b);
}

TEST_F(FilesTest, RecentListKeepsFourNewestFirstAndSurvivesARestart) {
  std::vector<std::string> paths;
  for (const char* name : {"1.wx", "2.wx", "3.wx", "4.wx", "5&co.wx"}) {
    paths.push_back(Dir().Write(name, Hex("00 00 00 00")));
  }
  Start();
  // Empty: the disabled "Recent File" entry stands alone.
  EXPECT_EQ(RecentMenuTexts(), QStringList({"Recent File"}));
  EXPECT_FALSE(Main().Action(ID_FILE_MRU_FILE1)->isEnabled());
  for (const auto& p : paths) App().OpenDocumentFile(Q(p));
  App().OpenDocumentFile(Q(paths[2]));  // already open: the list stays as it is
  const QStringList expected = {"&1 " + Q(Dir().File("5&&co.wx")), "&2 " + Q(paths[3]), "&3 " + Q(paths[2]),
                                "&4 " + Q(paths[1])};
  EXPECT_EQ(RecentMenuTexts(), expected);
  ASSERT_TRUE(Exit());
  Stop();

  Start();
  EXPECT_EQ(RecentMenuTexts(), expected);
  // The File menu shows them in the Recent File place.
  QMenu* file = Main().menuBar()->actions().first()->menu();
  QStringList items;
  for (QAction* a : file->actions()) {
    if (a->isVisible() && !a->isSeparator()) items << a->text();
  }
  EXPECT_EQ(items.mid(items.size() - 5), expected + QStringList({"E&xit"}));
  // Choosing an entry opens it.
  Main().RunCommand(ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(ActiveWeather()->GetPathName(), paths[3]);
}

// Recent paths are kept as the file system spells them, so the settings
// file shows them as they are. A list written the old way, each byte of a
// path as a Windows-1252 character, is read once and written anew.
TEST_F(FilesTest, RecentPathsAreKeptAsTheFileSystemSpellsThem) {
  const std::string munich = Dir().Write("M\u00fcnchen.wx", Hex("00 00 00 00"));
  const std::string cyrillic = Dir().Write("\u0430\u0434\u0432 & co.wx", Hex("00 00 00 00"));
  // A name that reads as a path of the old form.
  const std::string mojibake = Dir().Write("M\u00c3\u00bc.wx", Hex("00 00 00 00"));
  const std::string ini = SettingsFile().toStdString();
  Start();
  for (const std::string& p : {mojibake, cyrillic, munich}) App().OpenDocumentFile(Q(p));
  ASSERT_TRUE(Exit());
  Stop();
  for (const auto& [key, path] : {std::pair{"File1=", munich}, {"File2=", cyrillic}, {"File3=", mojibake}}) {
    EXPECT_NE(ReadAll(ini).find(key + path + "\n"), std::string::npos) << ReadAll(ini);
  }
  Start();
  const QStringList shown = {"&1 " + Q(munich), "&2 " + Q(Dir().File("\u0430\u0434\u0432 && co.wx")),
                             "&3 " + Q(mojibake)};
  EXPECT_EQ(RecentMenuTexts(), shown);
  Stop();

  // The old form: no encoding named beside the paths.
  WriteSetting("Recent File List/File1", ToQString(munich));
  WriteSetting("Recent File List/File2", ToQString(cyrillic));
  WriteSetting("Recent File List/File3", ToQString(mojibake));
  QSettings(SettingsFile(), QSettings::IniFormat).remove("Recent File List/Encoding");
  Start();
  EXPECT_EQ(RecentMenuTexts(), shown);
  EXPECT_EQ(ReadSettingText("Recent File List/File1"), Q(munich));
  EXPECT_EQ(ReadSettingText("Recent File List/File2"), Q(cyrillic));
  EXPECT_EQ(ReadSettingText("Recent File List/File3"), Q(mojibake));
  Main().RunCommand(ID_FILE_MRU_FILE1 + 1);
  ASSERT_NE(ActiveWeather(), nullptr);
  EXPECT_EQ(ActiveWeather()->GetPathName(), cyrillic);
}

}  // namespace
}  // namespace nimbulon::testing

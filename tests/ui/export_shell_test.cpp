// Export Weather and Share Weather with FlightGear as a pilot uses them
// from the FS5 menu: the dialog with its remembered layout and folders, the
// checked item, the status bar while sharing, and FlightGear's fetch from
// the running server.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTcpServer>

#include <filesystem>
#include <string>

#include "core/import/report_decoder.h"
#include "support/fake_platform.h"
#include "support/http_test_client.h"
#include "ui/app/progress_wnd.h"
#include "ui/support/shell_fixture.h"

namespace nimbulon::testing {
namespace {

// T has to fit the control's class: findChild gives null for a "c" name on a widget of another
// class, so the lookup checks the type too.
template <class T>
T* Control(QWidget* dialog, unsigned id) {
  T* control = dialog->findChild<T*>(QString("c%1").arg(id));
  EXPECT_NE(control, nullptr) << id;
  return control;
}

// WriteSet builds the file each test starts the program on; Fetch then plays FlightGear against
// the server the program runs, and SharingPane tells its port.
class ExportShellTest : public ShellTest {
 protected:
  // A saved set of two imported reports.
  std::string WriteSet() {
    // The set is built with a platform and documents of its own, so nothing of it is in the
    // program under test until Start opens the file.
    CFakePlatform platform;
    CStationDoc stations(platform);
    CNimbxDoc doc(platform, stations);
    for (const char* line : {"METAR KSFO 251756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992",
                             "METAR KSEA 251753Z 20008KT 10SM OVC012 09/07 A3001"}) {
      auto r = std::make_unique<CSAData>();
      EXPECT_TRUE(DecodeReportLine(line, *r));
      EXPECT_EQ(doc.AddReport(r), 0);
    }
    const std::string path = Dir().File("today.wx");
    EXPECT_TRUE(doc.OnSaveDocument(path));
    return path;
  }

  HttpExchange Fetch(std::uint16_t port, const std::string& target) {
    HttpExchangeOptions options;
    // The server answers from this process's event loop, so the client has to keep that loop
    // turning while it waits, up to 5 ms a time; otherwise the request would wait for an answer
    // that cannot come.
    options.pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); };
    return ExchangeHttp(port, {HttpGet(target)}, options);
  }

  QLabel* SharingPane() { return Main().ProgressWnd().SharingPane(); }
};

TEST_F(ExportShellTest, TheFS5MenuHoldsBothCommands) {
  Start({QString::fromStdString(WriteSet())});
  // Stays null when no menu has that title, which the ASSERT below catches before the actions are
  // read.
  QMenu* fs5 = nullptr;
  for (QAction* a : Main().menuBar()->actions()) {
    if (a->text() == "F&S5") fs5 = a->menu();
  }
  ASSERT_NE(fs5, nullptr);
  QStringList texts;
  // Separators are written as "-", so that the list checks the grouping of the commands too.
  for (QAction* a : fs5->actions()) texts << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(texts, QStringList({"&Write Weather to STN File...\tCtrl+W", "Weather &Report\tCtrl+R", "-",
                                "&Export Weather...", "Share Weather with &FlightGear"}));
  EXPECT_TRUE(Main().Action(ID_WEATHER_EXPORT)->isEnabled());
  QAction* share = Main().Action(ID_FLIGHTGEAR_SHARE);
  EXPECT_TRUE(share->isCheckable());
  EXPECT_FALSE(share->isChecked());
  EXPECT_TRUE(share->isEnabled());
}

TEST_F(ExportShellTest, ExportWritesXPlanesFileAndTheDialogRemembersLayoutAndFolders) {
  Start({QString::fromStdString(WriteSet())});
  // A folder name the Windows code page cannot spell is kept as typed.
  const std::string xplane = Dir().File("X-Plane 12 Дом");
  std::filesystem::create_directory(xplane);
  {
    // The script covers two windows in turn: Then drives the export dialog, and Answer closes the
    // message box that follows. The one entry in texts is the message box's.
    CModalScript script;
    script
        .Then([&](QWidget* w) {
          EXPECT_EQ(w->objectName(), QString("d%1").arg(IDD_EXPORT));
          EXPECT_TRUE(Control<QRadioButton>(w, IDC_EXPORT_XPLANE)->isChecked());
          QLineEdit* name = Control<QLineEdit>(w, IDC_EXPORT_FILE_NAME);
          EXPECT_EQ(name->text(), "METAR.rwx");
          EXPECT_FALSE(name->isEnabled());
          Control<QLineEdit>(w, IDC_EXPORT_FOLDER)->setText(QString::fromStdString(xplane));
          w->findChild<QPushButton*>("c1")->click();
        })
        .Answer(QMessageBox::Ok);
    Main().Action(ID_WEATHER_EXPORT)->trigger();
    FlushEvents();
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_TRUE(script.texts[0].startsWith(QString::fromStdString("Reports written to " + xplane + "/METAR.rwx: 2.")))
        << script.texts[0].toStdString();
  }
  const std::string written = ReadAll(xplane + "/METAR.rwx");
  // The line starts without the word METAR and is followed by an empty line; the newline in front
  // makes sure that no prefix precedes KSFO.
  EXPECT_NE(written.find("\nKSFO 251756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992\n\n"), std::string::npos)
      << written;

  // Next time X-Plane's folder is there; the report lines go elsewhere,
  // under a name of the user's.
  const std::string other = Dir().File("feeds");
  std::filesystem::create_directory(other);
  {
    CModalScript script;
    script
        .Then([&](QWidget* w) {
          QLineEdit* folder = Control<QLineEdit>(w, IDC_EXPORT_FOLDER);
          EXPECT_EQ(folder->text().toStdString(), xplane);
          // Choosing the layout comes before folder and name are typed, since it changes what they
          // show: the name becomes weather.txt here, and in the last dialog below the same kind of
          // click brings X-Plane's folder back.
          Control<QRadioButton>(w, IDC_EXPORT_LINES)->click();
          QLineEdit* name = Control<QLineEdit>(w, IDC_EXPORT_FILE_NAME);
          EXPECT_TRUE(name->isEnabled());
          EXPECT_EQ(name->text(), "weather.txt");
          folder->setText(QString::fromStdString(other));
          name->setText("today.txt");
          w->findChild<QPushButton*>("c1")->click();
        })
        .Answer(QMessageBox::Ok);
    Main().Action(ID_WEATHER_EXPORT)->trigger();
    FlushEvents();
  }
  // The 11 characters are "METAR KSFO ": this layout keeps the word METAR that the X-Plane file
  // leaves out.
  EXPECT_EQ(ReadAll(other + "/today.txt").substr(0, 11), "METAR KSFO ");
  EXPECT_EQ(ReadSettingText("Export/Layout"), "2");
  EXPECT_EQ(ReadSettingText("Export/X-Plane Folder").toStdString(), xplane);
  {
    CModalScript script;
    script.Then([&](QWidget* w) {
      EXPECT_TRUE(Control<QRadioButton>(w, IDC_EXPORT_LINES)->isChecked());
      EXPECT_EQ(Control<QLineEdit>(w, IDC_EXPORT_FOLDER)->text().toStdString(), other);
      EXPECT_EQ(Control<QLineEdit>(w, IDC_EXPORT_FILE_NAME)->text(), "today.txt");
      Control<QRadioButton>(w, IDC_EXPORT_XPLANE)->click();
      EXPECT_EQ(Control<QLineEdit>(w, IDC_EXPORT_FOLDER)->text().toStdString(), xplane);
      qobject_cast<QDialog*>(w)->reject();
    });
    Main().Action(ID_WEATHER_EXPORT)->trigger();
    FlushEvents();
  }
}

TEST_F(ExportShellTest, SharingServesTheSetWhileTheItemIsChecked) {
  WriteSetting("FlightGear/Port", "0");  // any free port: tests never take a fixed one
  Start({QString::fromStdString(WriteSet())});
  QAction* share = Main().Action(ID_FLIGHTGEAR_SHARE);
  EXPECT_FALSE(SharingPane()->isVisible());
  {
    CModalScript script;
    script.Answer(QMessageBox::Ok);
    share->trigger();
    FlushEvents();
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_TRUE(script.texts[0].contains("--prop:/environment/realwx/metar-url=http://127.0.0.1:"));
  }
  EXPECT_TRUE(share->isChecked());
  EXPECT_TRUE(SharingPane()->isVisible());
  const QString status = SharingPane()->text();
  ASSERT_TRUE(status.startsWith("Sharing today.wx with FlightGear on port ")) << status.toStdString();
  // The port is the last word of the pane's text: "... on port 50123" gives 50123. The setting was
  // 0, so the number really in use has to be read from here.
  const auto port = static_cast<std::uint16_t>(status.section(' ', -1).toUInt());

  const HttpExchange ksfo = Fetch(port, "/KSFO.TXT");
  EXPECT_EQ(ksfo.Status(), 200);
  // The first 17 characters stand before the report line and are left out of the comparison.
  EXPECT_EQ(ksfo.Body().substr(17), "KSFO 251756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992\n");
  // An edit shows at FlightGear's next fetch.
  CNimbxDoc* doc = ActiveWeather();
  CSAData* report = doc->GetReports().Lookup("KSFO");
  // Turns the wind from 270 to 300 and leaves speed and gust alone, so the group goes from
  // 27015G25KT to 30015G25KT. The next fetch asks in lower case and without .TXT, and still gets
  // KSFO.
  report->m_lWindDir = 300;
  doc->ReplaceReport(report);
  EXPECT_NE(Fetch(port, "/ksfo").Body().find(" 30015G25KT "), std::string::npos);

  share->trigger();
  FlushEvents();
  EXPECT_FALSE(share->isChecked());
  EXPECT_FALSE(SharingPane()->isVisible());
  // Not an error answer but no connection: the server no longer listens.
  EXPECT_FALSE(Fetch(port, "/KSFO.TXT").connected);
}

TEST_F(ExportShellTest, APortInUseAsksAndClosingTheSetEndsTheSharing) {
  QTcpServer other;
  // Port 0 lets the system pick a free port, which this socket then holds for the rest of the
  // test, so the program surely finds it taken.
  ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
  WriteSetting("FlightGear/Port", QString::number(other.serverPort()));
  Start({QString::fromStdString(WriteSet())});
  QAction* share = Main().Action(ID_FLIGHTGEAR_SHARE);
  {
    CModalScript script;
    script.Answer(QMessageBox::No);
    share->trigger();
    FlushEvents();
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_TRUE(script.texts[0].startsWith(QString("Port %1 on this computer is in use").arg(other.serverPort())));
  }
  EXPECT_FALSE(share->isChecked());
  EXPECT_FALSE(SharingPane()->isVisible());

  // A free port instead, then the set closes: the sharing ends with it.
  {
    CModalScript script;
    // Yes takes another port, and Ok is for the message that follows once sharing has begun. The
    // port taken is written to the settings, where the test reads it.
    script.Answer(QMessageBox::Yes).Answer(QMessageBox::Ok);
    share->trigger();
    FlushEvents();
  }
  ASSERT_TRUE(share->isChecked());
  const auto port = static_cast<std::uint16_t>(ReadSettingText("FlightGear/Port").toUInt());
  EXPECT_NE(port, other.serverPort());
  EXPECT_EQ(Fetch(port, "/KSEA.TXT").Status(), 200);
  App().CloseDocument(*ActiveWeather());
  FlushEvents();
  Main().UpdateCommandUI();
  EXPECT_FALSE(share->isChecked());
  // Without an open set there is nothing to share, so the item is expected disabled and not just
  // unchecked.
  EXPECT_FALSE(share->isEnabled());
  EXPECT_FALSE(SharingPane()->isVisible());
  EXPECT_FALSE(Fetch(port, "/KSEA.TXT").connected);
}

}  // namespace
}  // namespace nimbulon::testing

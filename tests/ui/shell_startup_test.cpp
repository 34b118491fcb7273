// Start-up and exit of the program: placement, the station database, the
// first document.

#include <gtest/gtest.h>

#include <filesystem>

#include <QGuiApplication>
#include <QScreen>

#include "core/stations/station_doc.h"
#include "ui/support/shell_fixture.h"

namespace nimbulon::testing {
namespace {

constexpr char kOneStation[] =
    "01 00 04 4B 53 45 41 FF FF 01 00 0C 00 43 53 74 61 74 69 6F 6E 44 61 74 61 04 4B 53 45 41 05 00 00 00 "
    "07 53 45 41 54 54 4C 45 00 00 00 00 00 98 BC C0 00 00 00 00 00 08 A6 40 AD 01 00 00";

using StartupTest = ShellTest;

TEST_F(StartupTest, FirstRunOpensAtTheDefaultPlaceAndWritesItBackOnExit) {
  Start();
  EXPECT_TRUE(Main().isVisible());
  EXPECT_EQ(Main().pos(), QPoint(71, 18));
  EXPECT_EQ(Main().size(), QSize(663, 468));
  // A new weather set, and an empty station database under its path,
  // with no message for the missing file.
  ASSERT_EQ(App().Documents().size(), 1u);
  EXPECT_EQ(App().Documents()[0]->GetTitle(), "Weather1");
  EXPECT_EQ(Main().windowTitle(), "Nimbulon - Weather1");
  EXPECT_EQ(App().StationDoc()->GetTitle(), "Weather Stations Database");
  EXPECT_EQ(App().StationDoc()->GetPathName(), Dir().File("stations.loc"));
  EXPECT_EQ(App().StationDoc()->GetStations().GetCount(), 0u);

  ASSERT_TRUE(Exit());
  EXPECT_EQ(ReadSettingText("Preferences/Main Frame position"), "22 0 1 -1 -1 -4 -4 71 18 734 486 ");
  // Nothing was changed, so no station database was written.
  EXPECT_FALSE(FileExists(Dir().File("stations.loc")));
}

TEST_F(StartupTest, AppliesTheSavedPlacement) {
  struct Case {
    const char* text;
    bool maximized;
    QRect normal;
  };
  const Case cases[] = {
      {"22 0 1 -1 -1 -4 -4 10 20 410 320 ", false, {10, 20, 400, 300}},
      // Numbers after the eleventh are ignored.
      {"22 0 1 -1 -1 -4 -4 30 40 530 440 99 98 97", false, {30, 40, 500, 400}},
      {"22 0 3 -1 -1 -4 -4 50 60 650 460 ", true, {50, 60, 600, 400}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteSetting("Preferences/Main Frame position", c.text);
    Start();
    EXPECT_EQ(Main().isMaximized(), c.maximized);
    if (!c.maximized) {
      EXPECT_EQ(QRect(Main().pos(), Main().size()), c.normal);
    }
    ASSERT_TRUE(Exit());
    // The normal rectangle survives a maximized run.
    const WindowPlacement saved = ParsePlacement(ReadSettingText("Preferences/Main Frame position").toStdString());
    EXPECT_EQ(saved.showCmd, c.maximized ? kShowMaximized : kShowNormal);
    EXPECT_EQ(QRect(saved.left, saved.top, saved.Width(), saved.Height()), c.normal);
    Stop();
  }
}

// A placement saved off the screen, or larger than it, reopens inside the
// screen at most its size: the main window on the screen, a weather window
// in the main window's area.
TEST_F(StartupTest, APlacementOffTheScreenOrLargerThanItReopensInsideIt) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_GT(screen.width(), 600);
  ASSERT_GT(screen.height(), 400);
  const char* const placements[] = {
      "22 0 1 -1 -1 -4 -4 0 0 32767 32767 ",
      "22 0 1 -1 -1 -4 -4 2000 1500 2600 1900 ",
      "22 0 1 -1 -1 -4 -4 -2000 -900 -1400 -500 ",
  };
  for (const char* text : placements) {
    SCOPED_TRACE(text);
    const WindowPlacement saved = ParsePlacement(text);
    const QSize wanted(saved.Width(), saved.Height());
    WriteSetting("Preferences/Main Frame position", text);
    WriteSetting("Preferences/Frame position", text);
    Start();
    const QRect main(Main().pos(), Main().size());
    EXPECT_TRUE(screen.contains(main)) << main.x() << "," << main.y() << " " << main.width() << "x" << main.height();
    EXPECT_EQ(main.size(), wanted.boundedTo(screen.size()));
    const QRect area(QPoint(0, 0), Main().MdiArea()->viewport()->size());
    ASSERT_NE(ActiveWeather(), nullptr);
    const QRect window = Active()->geometry();
    EXPECT_TRUE(area.contains(window)) << window.x() << "," << window.y() << " " << window.width() << "x"
                                       << window.height();
    EXPECT_EQ(window.size(), wanted.boundedTo(area.size()));
    // A second window there does not hide the first exactly.
    Main().RunCommand(ID_WINDOW_NEW);
    EXPECT_NE(Active()->pos(), window.topLeft());
    // What is written back is where the windows were seen.
    ASSERT_TRUE(Exit());
    const WindowPlacement written = ParsePlacement(ReadSettingText("Preferences/Main Frame position").toStdString());
    EXPECT_EQ(QRect(written.left, written.top, written.Width(), written.Height()), main);
    Stop();
  }
}

TEST_F(StartupTest, CommandLineDocumentOpensInsteadOfANewSet) {
  const std::string path = Dir().Write("set.wx", Hex("00 00 00 00"));
  Start({QString::fromStdString(path)});
  ASSERT_EQ(App().Documents().size(), 1u);
  EXPECT_EQ(App().Documents()[0]->GetPathName(), path);
  EXPECT_EQ(App().Documents()[0]->GetTitle(), "set.wx");
  ASSERT_NE(ActiveWeather(), nullptr);
  EXPECT_EQ(Active()->MenuId(), kMenuWeather);
  // It entered the recent-file list.
  EXPECT_EQ(ReadSettingText("Recent File List/File1"), QString::fromStdString(path));
}

TEST_F(StartupTest, StationDatabaseIsReadOrReplacedByAnEmptyOne) {
  Dir().Write("stations.loc", Hex(kOneStation));
  Start();
  EXPECT_EQ(App().StationDoc()->GetStations().GetCount(), 1u);
  EXPECT_NE(App().StationDoc()->GetStations().Lookup("KSEA"), nullptr);
  EXPECT_FALSE(App().StationDoc()->IsModified());
  Stop();

  // A damaged file is reported, then an empty database takes its place
  // under the same path.
  Dir().Write("stations.loc", Hex("01 00 04 4B"));
  {
    CModalScript script;
    script.Answer(QMessageBox::Ok);
    Start();
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.texts[0], "Unexpected file format.");
    EXPECT_EQ(script.titles[0], "Nimbx Windows Application");
  }
  EXPECT_EQ(App().StationDoc()->GetStations().GetCount(), 0u);
  EXPECT_EQ(App().StationDoc()->GetPathName(), Dir().File("stations.loc"));
  EXPECT_EQ(App().StationDoc()->GetTitle(), "Weather Stations Database");
}

TEST_F(StartupTest, ModifiedStationDatabaseIsOfferedForSavingOnExit) {
  Start();
  auto station = std::make_unique<CStationData>();
  station->m_strID = "KSEA";
  ASSERT_EQ(App().StationDoc()->AddStation(station), 0);
  {
    CModalScript script;
    script.Answer(QMessageBox::Cancel);
    EXPECT_FALSE(Exit());
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.texts[0], "Save Changes to " + QString::fromStdString(Dir().File("stations.loc")) + "?");
  }
  EXPECT_TRUE(Main().isVisible());
  {
    CModalScript script;
    script.Answer(QMessageBox::Yes);
    EXPECT_TRUE(Exit());
  }
  EXPECT_TRUE(FileExists(Dir().File("stations.loc")));
}

// An installed program (bin/ beside share/nimbulon/samples/) gives a new
// user real data at once and keeps it in the user's data folder.
TEST_F(StartupTest, AnInstalledProgramsFirstStartOpensTheSamplesFromTheUsersDataFolder) {
  namespace fs = std::filesystem;
  const fs::path root = Dir().Path() / "usr";
  fs::create_directories(root / "bin");
  fs::create_directories(root / "share/nimbulon/samples");
  for (const char* name : {"airports.txt", "eastern-us.awx"}) {
    fs::copy_file(fs::path(NIMBULON_SAMPLES) / name, root / "share/nimbulon/samples" / name);
  }
  SetProgramDir((root / "bin").string());
  const std::string set = DataDir() + "eastern-us.wx";

  // With a document of the user's, no sample set is made.
  const std::string own = Dir().Write("own.wx", Hex("00 00 00 00"));
  Start({QString::fromStdString(own)});
  EXPECT_FALSE(FileExists(set));
  Stop();
  WriteSetting("Recent File List/File1", "");

  {
    CModalScript script;
    Start();
    EXPECT_TRUE(script.texts.empty());
  }
  EXPECT_EQ(App().StationDoc()->GetPathName(), DataDir() + "stations.loc");
  EXPECT_NE(App().StationDoc()->GetStations().Lookup("KCLE"), nullptr);
  ASSERT_EQ(App().Documents().size(), 1u);
  EXPECT_EQ(App().Documents()[0]->GetPathName(), set);
  EXPECT_EQ(Main().windowTitle(), "Nimbulon - eastern-us.wx");
  EXPECT_NE(ActiveWeather()->GetReports().Lookup("KCLE"), nullptr);
  EXPECT_EQ(ReadSettingText("Recent File List/File1"), QString::fromStdString(set));
  ASSERT_TRUE(Exit());
  Stop();

  // Later starts read the saved database and begin with a new set; the
  // sample waits in the recent files.
  Start();
  EXPECT_EQ(App().StationDoc()->GetPathName(), DataDir() + "stations.loc");
  EXPECT_NE(App().StationDoc()->GetStations().Lookup("KCLE"), nullptr);
  ASSERT_EQ(App().Documents().size(), 1u);
  EXPECT_EQ(App().Documents()[0]->GetTitle(), "Weather1");
  EXPECT_FALSE(FileExists(Dir().File("usr/bin/stations.loc")));
}

}  // namespace
}  // namespace nimbulon::testing

// The station list: the stations of the listed area with its strict edges,
// in a list box's order, following the current station and making the
// clicked one current; and Ctrl+F, which finds in the active window.

#include <QAction>
#include <QApplication>

#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "support/stations_fixture.h"

namespace nimbulon::testing {
namespace {

using StationListTest = StationWindowTest;

TEST_F(StationListTest, TheListHoldsTheListedAreaWithItsStrictEdges) {
  // The default area: longitude -5500 to -4500, latitude 2000 to 3000.
  AddStation("K080", "W080 N040", -4800.0, 2400.0);
  AddStation("kcak", "AKRON", -4886.4, 2455.0);
  AddStation("KCLE", "CLEVELAND", -4911.0, 2484.9);
  AddStation("KCL", "BEFORE THE TAB", -4911.0, 2484.9);
  AddStation("EMAX", "ON THE MAXIMUM LONGITUDE", -4500.0, 2400.0);
  AddStation("EMIN", "ON THE MINIMUM LONGITUDE", -5500.0, 2400.0);
  AddStation("NMAX", "ON THE MAXIMUM LATITUDE", -4800.0, 3000.0);
  AddStation("NMIN", "ON THE MINIMUM LATITUDE", -4800.0, 2000.0);
  AddStation("KSEA", "SEATTLE", -7338.5, 2846.97);
  OpenWindow();
  // A list box's order: without regard to case, the tab before any letter.
  EXPECT_EQ(Entries(), QStringList({"K080\tW080 N040", "kcak\tAKRON", "KCL\tBEFORE THE TAB", "KCLE\tCLEVELAND"}));

  // The whole world: every station, the edges of the default area too.
  SetArea(-10800, 10800, -5400, 5400);
  m_stations.SendAreaChanged();
  EXPECT_EQ(Entries().size(), 9);
  EXPECT_TRUE(Entries().contains("KSEA\tSEATTLE"));

  // An area whose minimum is not below its maximum lists nothing.
  SetArea(-4500, -5500, 2000, 3000);
  m_stations.SendAreaChanged();
  EXPECT_TRUE(Entries().isEmpty());
  SetArea(-5500, -4500, 2400, 2400);
  m_stations.SendAreaChanged();
  EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(StationListTest, AClickMakesAStationCurrentAndTheListFollowsTheCurrentOne) {
  AddStation("KCAK", "AKRON", -4886.4, 2455.0);
  AddStation("kcak", "akron too", -4886.4, 2455.0);
  AddStation("KCLE", "CLEVELAND", -4911.0, 2484.9);
  AddStation("KCL", "OUTSIDE", -4000.0, 2484.9);
  AddStation("KXYZ", "OUTSIDE TOO", -4000.0, 2484.9);
  OpenWindow();
  ASSERT_EQ(Entries(), QStringList({"KCAK\tAKRON", "kcak\takron too", "KCLE\tCLEVELAND"}));

  ClickEntry(2);
  EXPECT_EQ(m_stations.GetCurrentStation(), m_stations.GetStations().Lookup("KCLE"));
  EXPECT_EQ(Edit(1002)->text(), "KCLE");
  EXPECT_FALSE(Edit(1023)->isEnabled());
  // The keyboard moves through the list the same way.
  QTest::keyClick(List(), Qt::Key_Up);
  EXPECT_EQ(m_stations.GetCurrentStation(), m_stations.GetStations().Lookup("kcak"));
  EXPECT_EQ(Edit(1023)->text(), "akron too");

  // Made current elsewhere: the station's own entry, whatever its case...
  m_stations.SelectStation("KCAK");
  EXPECT_EQ(Selected(), "KCAK\tAKRON");
  m_stations.SelectStation("kcak");
  EXPECT_EQ(Selected(), "kcak\takron too");
  // ... else the first that begins with its ID ...
  m_stations.SelectStation("KCL");
  EXPECT_EQ(Selected(), "KCLE\tCLEVELAND");
  EXPECT_EQ(Edit(1002)->text(), "KCL");
  // ... else the selection stays as it was, as with none current.
  m_stations.SelectStation("KXYZ");
  EXPECT_EQ(Selected(), "KCLE\tCLEVELAND");
  EXPECT_EQ(Edit(1002)->text(), "KXYZ");
  // Clicking the entry still selected picks it again.
  ClickEntry(2);
  EXPECT_EQ(m_stations.GetCurrentStation(), m_stations.GetStations().Lookup("KCLE"));
  // None current leaves the entry as it was; clicking it picks it again.
  m_stations.SelectStation("KCAK");
  m_stations.SelectStation("");
  EXPECT_EQ(Selected(), "KCAK\tAKRON");
  ClickEntry(0);
  EXPECT_EQ(m_stations.GetCurrentStation(), m_stations.GetStations().Lookup("KCAK"));
  EXPECT_EQ(m_stations.GetMode(), kStationModeBrowse);
}

TEST_F(StationListTest, FindMakesWhatItFoundCurrent) {
  AddStation("KCLE", "CLEVELAND-HOPKINS INTL");
  AddStation("KCAK", "AKRON-CANTON");
  OpenWindow();
  m_platform.searchAnswers.push_back({true, "HOPKINS", 1});
  m_main->RunCommand(ID_STATIONS_FIND);
  EXPECT_EQ(m_stations.GetCurrentStation(), m_stations.GetStations().Lookup("KCLE"));
  EXPECT_EQ(Selected(), "KCLE\tCLEVELAND-HOPKINS INTL");
  EXPECT_EQ(Edit(1002)->text(), "KCLE");

  // Nothing found: the message, and no station current.
  m_platform.searchAnswers.push_back({true, "KBOS", 0});
  m_main->RunCommand(ID_STATIONS_FIND);
  const auto messages = m_platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "There is no such location in the data set !");
  EXPECT_EQ(messages[0].icon, MsgIcon::exclamation);
  EXPECT_EQ(m_stations.GetCurrentStation(), nullptr);
  EXPECT_EQ(Edit(1002)->text(), "");

  // Cancel changes nothing.
  m_stations.SelectStation("KCAK");
  m_platform.searchAnswers.push_back({false, "", 0});
  m_main->RunCommand(ID_STATIONS_FIND);
  EXPECT_EQ(m_stations.GetCurrentStation(), m_stations.GetStations().Lookup("KCAK"));
  EXPECT_TRUE(m_platform.searchAnswers.empty());
}

// One key, two Find commands: it runs the one of the window in front.
TEST_F(StationListTest, CtrlFFindsInTheActiveWindow) {
  AddStation("KCLE", "CLEVELAND");
  auto report = std::make_unique<CSAData>();
  report->m_strStation = "KCLE";
  m_weather.GetReports().SetAt("KCLE", std::move(report));
  CSAFrame* weather = OpenWeatherWindow();
  CStationFrame* stations = OpenWindow();
  auto pressCtrlF = [this] {
    QApplication::setActiveWindow(m_main.get());
    QTest::keyClick(m_main.get(), Qt::Key_F, Qt::ControlModifier);
  };

  ASSERT_EQ(m_main->ActiveFrame(), stations);
  m_platform.searchAnswers.push_back({true, "KCLE", 0});
  pressCtrlF();
  EXPECT_TRUE(m_platform.searchAnswers.empty());
  EXPECT_EQ(m_stations.GetCurrentStation(), m_stations.GetStations().Lookup("KCLE"));
  EXPECT_EQ(m_weather.GetCurrentReport(), nullptr);

  m_main->MdiArea()->setActiveSubWindow(weather);
  ASSERT_EQ(m_main->ActiveFrame(), weather);
  m_stations.SelectStation("");
  m_platform.searchAnswers.push_back({true, "KCLE", 0});
  pressCtrlF();
  EXPECT_TRUE(m_platform.searchAnswers.empty());
  EXPECT_EQ(m_weather.GetCurrentReport(), m_weather.GetReports().Lookup("KCLE"));
  // Only the Find of the menu shown holds the key.
  EXPECT_EQ(m_main->Action(ID_WEATHER_FIND)->shortcut(), QKeySequence("Ctrl+F"));
  EXPECT_TRUE(m_main->Action(ID_STATIONS_FIND)->shortcut().isEmpty());
}

}  // namespace
}  // namespace nimbulon::testing

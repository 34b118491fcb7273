// The situation dialog's decisions without its window: lookups as the
// identifiers are typed, end points, buttons, Nearest, Find and the area
// settings.

#include "core/simout/situation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_doc.h"
#include "situation_fixture.h"

namespace nimbulon {
namespace {

using testing::Field;
using testing::SearchAnswer;
using Situation = testing::SituationTest;


// A report is selected and one setting stored beforehand, so the test can tell stored values from
// defaults (20, 80 and 40) and show that Initialize drops a selection made earlier.
TEST_F(Situation, OpensEmptyWithTheStoredWidthsAndNoCurrentReport) {
  m_platform.settings[{"Preferences", "Departure Width"}] = "60";
  m_doc.SelectReport("KSEA");
  CSituation s(m_doc);
  EXPECT_EQ(s.m_strDepWidth, "60");
  EXPECT_EQ(s.m_strDepTransition, "20");
  EXPECT_EQ(s.m_strArrWidth, "80");
  EXPECT_EQ(s.m_strArrTransition, "40");
  EXPECT_EQ(s.m_bHasReport, 1);

  s.Initialize();
  EXPECT_EQ(s.m_strAircraftName, "Don't write aircraft position");
  // The spelling is part of the expected text and has to match the string the dialog shows.
  for (const std::string* name : {&s.m_strDepartureName, &s.m_strEnRouteName, &s.m_strArrivalName}) {
    EXPECT_EQ(*name, "No Report Avalaible");
  }
  for (int id : {IDC_DEP_LON_FROM, IDC_DEP_LON_TO, IDC_DEP_LAT_FROM, IDC_DEP_LAT_TO, IDC_ARR_LON_FROM,
                 IDC_ARR_LON_TO, IDC_ARR_LAT_FROM, IDC_ARR_LAT_TO}) {
    EXPECT_EQ(*s.Text(id), "") << id;
  }
  const SituationButtons b = s.UpdateButtons();
  // Nearest is off too: an empty identifier is not treated like a known station that lacks a
  // report.
  EXPECT_FALSE(b.print || b.stn || b.adventure || b.winPlanner || b.nearest);
  EXPECT_EQ(m_doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(m_stations.GetCurrentStation(), nullptr);
  EXPECT_EQ(s.m_nActiveEdit, IDC_ARRIVAL_ID);
}

// Each lookup has to refresh the views exactly once, also when it finds nothing, because other
// views follow the current report while the user is still typing.
TEST_F(Situation, TypingLetterByLetterLooksUpEveryPrefix) {
  CSituation s(m_doc);
  s.Initialize();
  testing::CCurrentReportView view;
  // Registered after Initialize, so only the four typed prefixes are recorded, and removed again
  // before the checks because the view is a local object.
  m_doc.AddView(&view);
  for (const char* prefix : {"K", "KS", "KSE", "KSEA"}) Type(s, IDC_DEPARTURE_ID, prefix);
  m_doc.RemoveView(&view);
  EXPECT_EQ(view.seen, (std::vector<std::string>{"-", "-", "-", "KSEA"}));
  EXPECT_EQ(s.m_strDepartureName, "SEATTLE TACOMA INTL");
  EXPECT_EQ(m_stations.GetCurrentStation()->m_strID, "KSEA");
  EXPECT_EQ(s.m_nActiveEdit, IDC_DEPARTURE_ID);
  // Selecting never marks the set modified.
  EXPECT_FALSE(m_doc.IsModified());
}

// The line runs 50 nautical miles to each side along the meridian. A minute of latitude is one
// nautical mile, so N047 26.97' becomes N046 36.97' and N048 16.97' while the longitude stays the
// same.
TEST_F(Situation, AStationWithAReportGivesItsWeatherAndAHundredMileLine) {
  CSituation s(m_doc);
  s.Initialize();
  Type(s, IDC_DEPARTURE_ID, "KSEA");
  EXPECT_EQ(s.m_strDepLonFrom, "W122\260 18.50'");
  EXPECT_EQ(s.m_strDepLonTo, "W122\260 18.50'");
  EXPECT_EQ(s.m_strDepLatFrom, "N046\260 36.97'");
  EXPECT_EQ(s.m_strDepLatTo, "N048\260 16.97'");
  // The stored form is the hemisphere letter, three digits of degrees and the minutes in
  // hundredths without a point. That fills all 8 bytes and leaves no terminator, so the fields are
  // read through Field and not as C strings.
  EXPECT_EQ(Field(s.m_depArea.szLat1), "N0463697");
  EXPECT_EQ(Field(s.m_depArea.szLon1), "W1221850");
  EXPECT_EQ(Field(s.m_depArea.szLat2), "N0481697");
  EXPECT_EQ(Field(s.m_depArea.szLon2), "W1221850");
  // The weather is the set's block for the station, all but the end points.
  WeatherArea expected = *m_doc.GetWeatherArea();
  // szLon1 is not copied, since the start of the line has the station's own longitude. The
  // comparison that follows then covers all remaining bytes of the two areas.
  std::memcpy(expected.szLat1, s.m_depArea.szLat1, 8);
  std::memcpy(expected.szLat2, s.m_depArea.szLat2, 8);
  std::memcpy(expected.szLon2, s.m_depArea.szLon2, 8);
  EXPECT_EQ(std::memcmp(&expected, &s.m_depArea, sizeof expected), 0);
  // The base is above sea level: 2500 ft over a station at 433 ft is 2933, held as 2900.
  EXPECT_EQ(int(s.m_depArea.lCloud1Base), 2900);
  EXPECT_EQ(int(s.m_depArea.nElevation), 433);
  // The arrival edits are the arrival area's; the en-route area has none.
  Type(s, IDC_ENROUTE_ID, "KBFI");
  Type(s, IDC_ARRIVAL_ID, "KBFI");
  EXPECT_EQ(s.m_strArrLatFrom, "N046\260 41.80'");
  EXPECT_EQ(s.m_strDepLatFrom, "N046\260 36.97'");
  // The en-route area holds the station's own position in its first point and leaves the second
  // one empty.
  EXPECT_EQ(Field(s.m_enrArea.szLat1), "N0473180");
  EXPECT_EQ(Field(s.m_enrArea.szLat2), "");
}

// KPAE is in the database but has no report. An area is marked empty by the first byte of szLat1
// alone, so the longitude and clouds of KSEA stay behind it. Code that uses an area has to test
// that byte before it trusts the rest.
TEST_F(Situation, ALookupWithoutAReportEmptiesTheAreaButKeepsItsWeather) {
  CSituation s(m_doc);
  s.Initialize();
  Type(s, IDC_DEPARTURE_ID, "KSEA");
  Type(s, IDC_DEPARTURE_ID, "KPAE");
  EXPECT_EQ(s.m_strDepartureName, "No Report Avalaible");
  EXPECT_EQ(s.m_depArea.szLat1[0], '\0');
  EXPECT_EQ(Field(s.m_depArea.szLon1), "W1221850");
  EXPECT_EQ(int(s.m_depArea.lCloud1Base), 2900);
  EXPECT_EQ(s.m_strDepLonFrom, "");
  EXPECT_EQ(s.m_strDepLatTo, "");
  EXPECT_EQ(s.m_bHasReport, 0);
}

// Without a station the position falls back to 0, 0, and the departure line still gets its 50
// minutes each way, from S000 50.00' to N000 50.00'. The name is empty and not the no-report text,
// because a report was found. The en-route area is treated differently: it stays empty, which also
// keeps the buttons off.
TEST_F(Situation, AReportWhoseStationIsUnknownEndsAtZeroAndLeavesEnRouteEmpty) {
  CSituation s(m_doc);
  s.Initialize();
  Type(s, IDC_DEPARTURE_ID, "KXXX");
  EXPECT_EQ(s.m_strDepartureName, "");
  EXPECT_EQ(s.m_strDepLonFrom, "E000\260 00.00'");
  EXPECT_EQ(s.m_strDepLatFrom, "S000\260 50.00'");
  EXPECT_EQ(s.m_strDepLatTo, "N000\260 50.00'");
  EXPECT_EQ(s.m_dRefLat, 0.0);

  Type(s, IDC_ENROUTE_ID, "KXXX");
  EXPECT_EQ(s.m_strEnRouteName, "");
  EXPECT_EQ(s.m_enrArea.szLat1[0], '\0');
  EXPECT_FALSE(s.UpdateButtons().stn);
}

TEST_F(Situation, TheFourButtonsFollowTheEnRouteReport) {
  CSituation s(m_doc);
  s.Initialize();
  Type(s, IDC_DEPARTURE_ID, "KSEA");
  EXPECT_FALSE(s.UpdateButtons().print) << "the departure alone is not enough";
  Type(s, IDC_ENROUTE_ID, "KBFI");
  SituationButtons b = s.UpdateButtons();
  EXPECT_TRUE(b.print && b.stn && b.adventure && b.winPlanner);
  EXPECT_FALSE(b.nearest);
  Type(s, IDC_ENROUTE_ID, "KPAE");
  b = s.UpdateButtons();
  EXPECT_FALSE(b.print || b.stn || b.adventure || b.winPlanner);
  // Nearest comes on because KPAE is a known station without a report.
  EXPECT_TRUE(b.nearest);
}

TEST_F(Situation, NearestFindsTheClosestStationWithAReport) {
  CSituation s(m_doc);
  s.Initialize();
  Type(s, IDC_ARRIVAL_ID, "KPAE");
  ASSERT_TRUE(s.UpdateButtons().nearest);
  // KBFI lies 22.58 minutes of latitude south of KPAE and KSEA 27.41, with hardly any difference
  // in longitude. KPAE itself is nearer still but has no report, so it must not be the answer.
  EXPECT_EQ(s.Nearest(), "KBFI");
  Type(s, IDC_ARRIVAL_ID, *s.Nearest());
  EXPECT_EQ(s.m_strArrivalName, "BOEING FIELD");
  EXPECT_EQ(int(s.m_arrArea.lCloud1Cover), 8);
  EXPECT_FALSE(s.UpdateButtons().nearest);

  // An aircraft lookup leaves the reference position at 0, 0.
  Type(s, IDC_AIRCRAFT_ID, "KOLM");
  EXPECT_FALSE(s.UpdateButtons().nearest);
  EXPECT_EQ(s.m_dRefLat, 0.0);
  // Nearest does not depend on the button's state: called while the button is off, it still gives
  // a station.
  EXPECT_TRUE(s.Nearest().has_value());
}

TEST_F(Situation, FindReturnsTheStationOfTheSearch) {
  CSituation s(m_doc);
  // The answers are used up in order, one for each Find: part of a name, an identifier, a name
  // that matches nothing, and a cancelled search. Only the third may bring up a message.
  m_platform.searchAnswers = {{true, "BOEING", 1}, {true, "KOLM", 0}, {true, "NOWHERE", 1}, {false, "", 0}};
  EXPECT_EQ(s.Find(), "KBFI");
  // Stations without a report are found too: the table is the database.
  EXPECT_EQ(s.Find(), "KOLM");
  // TakeMessages also empties the list, so each check sees just the messages since the one before.
  EXPECT_TRUE(m_platform.TakeMessages().empty());
  EXPECT_EQ(s.Find(), std::nullopt);
  const auto messages = m_platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "There is no such location in the data set !");
  EXPECT_EQ(s.Find(), std::nullopt);
  EXPECT_TRUE(m_platform.TakeMessages().empty());
}

TEST_F(Situation, TheAircraftIsLookedUpInTheDatabaseOnly) {
  CSituation s(m_doc);
  s.Initialize();
  Type(s, IDC_AIRCRAFT_ID, "KOLM");
  EXPECT_EQ(s.m_strAircraftName, "OLYMPIA");
  EXPECT_EQ(s.m_aircraft.m_strID, "KOLM");
  EXPECT_EQ(s.m_aircraft.m_lAltitude, 209);
  EXPECT_EQ(s.m_nActiveEdit, IDC_AIRCRAFT_ID);
  // Looking up the aircraft selects no report, even though it finds the station.
  EXPECT_EQ(m_doc.GetCurrentReport(), nullptr);
  Type(s, IDC_AIRCRAFT_ID, "KOL");
  EXPECT_EQ(s.m_strAircraftName, "Don't write aircraft position");
  EXPECT_EQ(s.m_aircraft.m_strID, "");
  // The altitude of KOLM outlives the failed lookup, so whether there is an aircraft must be
  // judged by m_strID and not by the other members.
  EXPECT_EQ(s.m_aircraft.m_lAltitude, 209) << "only the identifier is cleared";
}

TEST_F(Situation, LeavingAnEndPointEditNormalisesItAndFillsTheArea) {
  struct Case {
    int edit;
    const char* typed;
    const char* shown;
    const char* stored;
  };
  // The rows cover missing leading zeros, a lower-case letter, an empty edit, which becomes zero,
  // and a sign in place of the letter, where -45 in a latitude edit turns into S045.
  const Case cases[] = {
      {IDC_DEP_LAT_FROM, "N47 30", "N047\260 30.00'", "N0473000"},
      {IDC_DEP_LON_TO, "w122 18.5", "W122\260 18.50'", "W1221850"},
      {IDC_ARR_LON_TO, "", "E000\260 00.00'", "E0000000"},
      {IDC_ARR_LAT_FROM, "-45", "S045\260 00.00'", "S0450000"},
  };
  CSituation s(m_doc);
  s.Initialize();
  for (const Case& c : cases) {
    *s.Text(c.edit) = c.typed;
    s.NormalizeCoordinateEdit(c.edit);
    EXPECT_EQ(*s.Text(c.edit), c.shown) << c.typed;
    // EndPointOf leads from the edit's number to the field in the area, so this checks that the
    // text reached the right area and corner.
    EXPECT_EQ(Field(*s.EndPointOf(c.edit)->field), c.stored) << c.typed;
  }
  // The arrival area, which had no report, counts as filled now.
  EXPECT_NE(s.m_arrArea.szLat1[0], '\0');
}

TEST_F(Situation, ClosingStoresTheFourAreaSettings) {
  {
    // The inner block ends this dialog before the settings are checked, so the next one can have
    // its values from the settings only.
    CSituation s(m_doc);
    s.m_strDepWidth = "60";
    s.m_strArrTransition = "35";
    s.SaveAreaSettings();
  }
  // The extra parentheses are needed: the preprocessor would otherwise split the macro's argument
  // at the comma inside the braces.
  EXPECT_EQ((m_platform.settings[{"Preferences", "Departure Width"}]), "60");
  // Values that were never changed are written as well, so the default 20 becomes a stored
  // setting.
  EXPECT_EQ((m_platform.settings[{"Preferences", "Departure Transition"}]), "20");
  EXPECT_EQ((m_platform.settings[{"Preferences", "Arrival Transition"}]), "35");
  EXPECT_EQ((m_platform.settings[{"Preferences", "Arrival Width"}]), "80");
  CSituation next(m_doc);
  EXPECT_EQ(next.m_strDepWidth, "60");
  EXPECT_EQ(next.m_strArrTransition, "35");
}

}  // namespace
}  // namespace nimbulon

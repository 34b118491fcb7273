/*
 * Checks the rules that find faults in weather reports, first one report at a time, then over a
 * whole set, and last through the import command and its summary. CheckReport takes a report, its
 * observation time and a context with the station table, the present time and the switches, and
 * returns findings with kind, severity and text. For a set, MakeCheckContext first works out the
 * newest observation, against which CheckSet then judges each report's age; CountFindings sums the
 * results for the summary line. The cases start from one faultless report and change a single
 * thing, so an unexpected finding points at the rule that caused it.
 */
#include "core/check/report_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/check/observation_age.h"
#include "core/import/report_import.h"
#include "core/resources/string_ids.h"
#include "core/stations/station_data.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"
#include "support/report_builder.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::ReportBuilder;

// 2026-04-12 18:00 UTC.
const std::int64_t kNow = MinutesSinceEpoch(2026, 4, 12, 18, 0);

// A clean report of a station the database knows: what every case of the
// table starts from and changes one thing of.
ReportBuilder Clean(const std::string& station = "KSEA") {
  // These values have to stay clear of every check in the table. If one of them tripped a rule,
  // each "nearest" report built on it would fail.
  return ReportBuilder(station)
      .Layer1(kCoverSCT, 2500)
      .Layer2(kCoverBKN, 8000)
      .Wind(180, 10, 18)
      .Altimeter(29.92)
      .Temperatures(55, 48)
      .Visibility(10);
}

// Holds a small station table and a context that points to it. Tests change the context's fields
// to switch parts of the check off.
class ReportCheckTest : public ::testing::Test {
 protected:
  // The context keeps a pointer to the table, so stations added later in a test are seen without
  // setting it again. KDEN's elevation, 5434 ft, is what the case of a layer below the station is
  // measured against.
  ReportCheckTest() {
    AddStation("KSEA", 429);
    AddStation("KDEN", 5434);
    context.stations = &stations;
    context.nowMinutes = kNow;
  }
  // The table takes ownership of the station, so the pointer is moved in and must not be used
  // afterwards.
  void AddStation(const std::string& id, std::int32_t elevationFeet) {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    s->m_lAltitude = elevationFeet;
    stations.SetAt(id, std::move(s));
  }
  // The observation time is worked out with the same fixed time as in the context, so results do
  // not depend on the day the tests run.
  std::vector<CheckFinding> Check(const CSAData& report) {
    return CheckReport(report, ReportObservationMinutes(report, kNow), context);
  }

  CKeyedMap<CStationData> stations;
  CheckContext context;
};

// The degree sign is written as the octal escape \260, which ends after three digits. A
// hexadecimal escape would swallow the F that follows as one more digit.
struct Expected {
  CheckKind kind;
  CheckSeverity severity;
  std::string text;  // Windows-1252
};

// Lists the findings for failure messages, so a wrong count shows which checks fired.
std::string Describe(const std::vector<CheckFinding>& findings) {
  std::string text;
  for (const CheckFinding& f : findings) text += std::string(CheckKindName(f.kind)) + ": " + f.text + "\n";
  return text;
}

// Every check: a report that trips it and the nearest one that does not.
TEST_F(ReportCheckTest, EachCheckTripsJustBeyondItsBound) {
  using K = CheckKind;
  constexpr CheckSeverity kError = CheckSeverity::error;
  constexpr CheckSeverity kWarning = CheckSeverity::warning;
  constexpr CheckSeverity kInformation = CheckSeverity::information;
  // Each row holds a report just past a bound and one exactly at it. For the wind, 221 kt is
  // reported and 220 kt is not. A gust of 0 means no gust: Wind(180, 220, 0) gives no finding
  // although 0 is not above 220. Only the upper layer is compared with the station's elevation, so
  // the lower layer at 2500 ft goes unreported for KDEN at 5434 ft. When adding a row, make sure
  // its change trips no second rule, or list that finding too, as the row for Vostok does.
  const struct {
    const char* what;
    CSAData trips;
    CSAData nearest;
    std::vector<Expected> found;
  } cases[] = {
      {"dew point above temperature",
       Clean().Temperatures(52, 58),
       Clean().Temperatures(52, 52),
       {{K::dewPointAboveTemperature, kError, "Dew point 58 \260F is above the temperature 52 \260F"}}},
      {"gust not above wind",
       Clean().Wind(180, 10, 10),
       Clean().Wind(180, 10, 11),
       {{K::gustNotAboveWind, kError, "Gusts of 10 kt are not above the wind speed 10 kt"}}},
      {"wind direction beyond north",
       Clean().Wind(361, 10, 18),
       Clean().Wind(360, 10, 18),
       {{K::windDirection, kError, "Wind direction 361\260 is not a direction of the compass (0\260 to 360\260)"}}},
      {"wind direction below north",
       Clean().Wind(-1, 10, 18),
       Clean().Wind(0, 10, 18),
       {{K::windDirection, kError, "Wind direction -1\260 is not a direction of the compass (0\260 to 360\260)"}}},
      {"wind below calm",
       Clean().Wind(180, -1, 0),
       Clean().Wind(180, 0, 0),
       {{K::windRecord, kError, "Wind speed -1 kt is below zero"}}},
      {"wind beyond the strongest gust",
       Clean().Wind(180, 221, 0),
       Clean().Wind(180, 220, 0),
       {{K::windRecord, kError, "Wind speed 221 kt is above the strongest gust ever measured at the surface, 220 kt"}}},
      {"gust beyond the strongest",
       Clean().Wind(180, 10, 221),
       Clean().Wind(180, 10, 220),
       {{K::windRecord, kError, "Gusts of 221 kt are above the strongest ever measured at the surface, 220 kt"}}},
      {"hotter than Death Valley",
       Clean().Temperatures(135, 48),
       Clean().Temperatures(134, 48),
       {{K::temperatureRecord, kError, "Temperature 135 \260F is above the highest ever measured, 134 \260F"}}},
      // Colder than Vostok: the dew point, no higher, is as cold.
      {"colder than Vostok",
       Clean().Temperatures(-129, -129),
       Clean().Temperatures(-128, -128),
       {{K::temperatureRecord, kError, "Temperature -129 \260F is below the lowest ever measured, -128 \260F"},
        {K::dewPointRecord, kError, "Dew point -129 \260F is below the lowest temperature ever measured, -128 \260F"}}},
      {"dew point beyond Dhahran",
       Clean().Temperatures(130, 96),
       Clean().Temperatures(130, 95),
       {{K::dewPointRecord, kError, "Dew point 96 \260F is above the highest ever measured, 95 \260F"}}},
      {"dew point colder than Vostok",
       Clean().Temperatures(-100, -129),
       Clean().Temperatures(-100, -128),
       {{K::dewPointRecord, kError, "Dew point -129 \260F is below the lowest temperature ever measured, -128 \260F"}}},
      {"visibility below none",
       Clean().Visibility(-1),
       Clean().Visibility(0),
       {{K::visibilityRange, kError, "Visibility -1 mi is below zero"}}},
      {"visibility farther than reported",
       Clean().Visibility(44),
       Clean().Visibility(43),
       {{K::visibilityRange, kWarning, "Visibility 44 mi is farther than any station reports, 43 mi"}}},
      {"altimeter above Tosontsengel",
       Clean().Altimeter(32.04),
       Clean().Altimeter(32.03),
       {{K::altimeterRecord, kError,
         "Altimeter 32.04 inHg is above the highest sea-level pressure ever measured, 32.03 inHg"}}},
      {"altimeter of 39.92",
       Clean().Altimeter(39.92),
       Clean().Altimeter(29.92),
       {{K::altimeterRecord, kError,
         "Altimeter 39.92 inHg is above the highest sea-level pressure ever measured, 32.03 inHg"}}},
      {"altimeter below typhoon Tip",
       Clean().Altimeter(25.68),
       Clean().Altimeter(25.69),
       {{K::altimeterRecord, kError,
         "Altimeter 25.68 inHg is below the lowest sea-level pressure ever measured, 25.69 inHg"}}},
      {"upper layer below the lower",
       Clean().Layer2(kCoverBKN, 2400),
       Clean().Layer2(kCoverBKN, 2500),
       {{K::layerBelowLower, kError, "Upper layer BKN at 2400 ft is below the lower layer at 2500 ft"}}},
      {"layer below the ground",
       Clean().Layer1(kCoverSCT, -100),
       Clean().Layer1(kCoverSCT, 0),
       {{K::layerBelowGround, kError, "Cloud layer SCT at -100 ft is below the ground"}}},
      {"upper layer below the station",
       Clean("KDEN").Layer2(kCoverBKN, 5433),
       Clean("KDEN").Layer2(kCoverBKN, 5434),
       {{K::layerBelowStation, kWarning,
         "Upper layer BKN at 5433 ft is below the station's elevation, 5434 ft: the simulator takes its height above "
         "sea level"}}},
      {"layer without coverage",
       Clean().Layer2(-1, 8000),
       Clean().Layer2(kCoverOVC, 8000),
       {{K::layerWithoutCoverage, kWarning, "Cloud layer 2 at 8000 ft has no coverage: the simulator leaves it out"}}},
      {"clear sky with a layer",
       Clean().Layer1(kCoverCLR, 0).Layer2(kCoverBKN, 8000),
       Clean().Layer1(kCoverCLR, 0).Layer2(kCoverCLR, 0),
       {{K::clearWithLayer, kError, "Sky clear (CLR) with BKN080"}}},
      {"thunder under a clear sky",
       Clean().Layer1(kCoverSKC, 0).Layer2(kCoverCLR, 0).Thunder(),
       Clean().Layer1(kCoverFEW, 5000).Layer2(kCoverCLR, 0).Thunder(),
       {{K::thunderWithoutCloud, kWarning, "Thunderstorms without a cloud layer"}}},
      {"station the database lacks",
       Clean("KXYZ"),
       Clean("KSEA"),
       {{K::unknownStation, kWarning, "KXYZ is not in the station database: no map position, no weather area"}}},
      {"groups the decoder did not read",
       Clean().Source("METAR KSEA 121756Z 18010G18KT 10SM -RA SCT025 BKN080 13/09 A2992 RMK AO2"),
       Clean().Source("METAR KSEA 121756Z 18010G18KT 10SM SCT025 BKN080 13/09 A2992"),
       {{K::unreadGroups, kInformation, "Unread groups: -RA; remarks AO2"}}},
      {"remarks only",
       Clean().Source("KSEA 121756Z 18010G18KT 10SM SCT025 BKN080 13/09 A2992 RMK AO2 SLP134"),
       Clean().Source("KSEA 121756Z 18010G18KT 10SM SCT025 BKN080 13/09 A2992 RMK"),
       {{K::unreadGroups, kInformation, "Unread groups: remarks AO2 SLP134"}}},
      // The text of a clear sky with a vertical visibility: the decoder
      // kept the clear sky.
      {"clear sky with a vertical visibility in the text",
       Clean().Source("METAR KSEA 121756Z 18010G18KT 10SM CLR VV002 13/09 A2992"),
       Clean().Source("METAR KSEA 121756Z 18010G18KT 10SM CLR 13/09 A2992"),
       {{K::clearWithLayer, kError, "Sky clear (CLR) with VV002"},
        {K::unreadGroups, kInformation, "Unread groups: VV002"}}},
      // Another station's line (a report copied under another key) has
      // nothing to say of this record.
      {"another station's text is not this report's",
       Clean().Source("METAR KSEA 121756Z 18010G18KT 10SM -RA SCT025 BKN080 13/09 A2992"),
       Clean().Source("METAR KBFI 121756Z 18010G18KT 10SM -RA SCT025 BKN080 13/09 A2992"),
       {{K::unreadGroups, kInformation, "Unread groups: -RA"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<CheckFinding> trips = Check(c.trips);
    // ASSERT, because the loop below indexes both lists with the same counter. The findings must
    // also come in the order the row lists them.
    ASSERT_EQ(trips.size(), c.found.size()) << Describe(trips);
    for (std::size_t i = 0; i < trips.size(); ++i) {
      EXPECT_EQ(trips[i].kind, c.found[i].kind) << Describe(trips);
      EXPECT_EQ(trips[i].severity, c.found[i].severity) << Describe(trips);
      EXPECT_EQ(trips[i].text, c.found[i].text);
    }
    // The nearest report must have no findings of any kind, not just none of the row's kind.
    EXPECT_TRUE(Check(c.nearest).empty()) << Describe(Check(c.nearest));
  }
}

// A null table means there is no database, which is different from a table that lacks the station:
// nothing can be called unknown then.
TEST_F(ReportCheckTest, WithoutADatabaseNoStationIsChecked) {
  context.stations = nullptr;
  EXPECT_TRUE(Check(Clean("KXYZ")).empty());
  // Nor its elevation: the layer lies below the station only where the
  // database says how high it is.
  EXPECT_TRUE(Check(Clean("KDEN").Layer2(kCoverBKN, 4000)).empty());
}

// One report with a finding of each severity: a dew point of 58 over 52 is an error, KXYZ is
// missing from the database, a warning, and the unread groups are information.
TEST_F(ReportCheckTest, FindingsComeWorstFirstAndListTheirGroups) {
  const std::vector<CheckFinding> f =
      Check(Clean("KXYZ").Temperatures(52, 58).Source("METAR KXYZ 121756Z 18010KT 10SM -RA BR 11/14 A2992 RMK AO2"));
  ASSERT_EQ(f.size(), 3u) << Describe(f);
  EXPECT_EQ(f[0].severity, CheckSeverity::error);
  EXPECT_EQ(f[1].kind, CheckKind::unknownStation);
  EXPECT_EQ(f[2].kind, CheckKind::unreadGroups);
  // Groups from the body and from the remarks are kept in separate lists, although the finding's
  // text joins them.
  EXPECT_EQ(f[2].groups, (std::vector<std::string>{"-RA", "BR"}));
  EXPECT_EQ(f[2].remarks, (std::vector<std::string>{"AO2"}));
  // Marks want the kinds and severities alone.
  context.findingTexts = false;
  // The same report again with texts switched off. Number, order, kinds and severities have to
  // match the full check, or marks would disagree with the results shown elsewhere.
  const std::vector<CheckFinding> marks =
      Check(Clean("KXYZ").Temperatures(52, 58).Source("METAR KXYZ 121756Z 18010KT 10SM -RA BR 11/14 A2992 RMK AO2"));
  ASSERT_EQ(marks.size(), f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    EXPECT_EQ(marks[i].kind, f[i].kind);
    EXPECT_EQ(marks[i].severity, f[i].severity);
    EXPECT_EQ(marks[i].text, "");
  }
  // The unread groups are the one check that reads the text again; it can
  // be left out.
  context.unreadGroups = false;
  // "-RA" is a group the decoder does not read, and it would give a finding if the switch were
  // still on.
  EXPECT_EQ(Check(Clean().Source("METAR KSEA 121756Z 18010KT 10SM -RA 13/09 A2992")).size(), 0u);
}

// A set's reports in its table, each with its text.
void AddReport(CKeyedMap<CSAData>& set, const std::string& station, const std::string& text) {
  // Stores the report under its own station, the same one its text names. The check ignores text
  // that belongs to another station, so the two have to agree.
  set.SetAt(station, Clean(station).Source(text).Owned());
}

TEST_F(ReportCheckTest, AReportIsOldAgainstTheNewestOfItsSetAcrossAMonthsEnd) {
  // On 1 April just after midnight, the newest report is of 00:30; those of
  // 31 March and 30 March are placed in March.
  const std::int64_t now = MinutesSinceEpoch(2026, 4, 1, 1, 0);
  // The newest report is of 00:30 on 1 April, so a limit of three hours reaches back to 21:30 on
  // 31 March. KTIW lies exactly there and passes; KPAE is one minute older and is reported.
  CKeyedMap<CSAData> set;
  for (const auto& [id, time] : std::vector<std::pair<std::string, std::string>>{
           {"KSEA", "010030Z"}, {"KBFI", "312300Z"}, {"KTIW", "312130Z"}, {"KPAE", "312129Z"}, {"KSHN", "302000Z"}}) {
    // Each station is put in the database, so none is reported as unknown, and elevation 0 keeps
    // the cloud layers above it.
    AddStation(id, 0);
    AddReport(set, id, "METAR " + id + " " + time + " 18010G18KT 10SM SCT025 BKN080 13/09 A2992");
  }
  // A typed report has no time and is never old.
  set.SetAt("KOLM", Clean("KOLM").Owned());
  AddStation("KOLM", 0);
  // The limit is the last argument, in hours. The context is made from the finished set, since the
  // newest time is taken from the reports in it; one added later would not be counted.
  const CheckContext setContext = MakeCheckContext(set, &stations, now, 3);
  EXPECT_EQ(setContext.newestMinutes, MinutesSinceEpoch(2026, 4, 1, 0, 30));
  // operator[] adds an empty entry for a missing key, so the size has to be compared before the
  // lookups by station further down.
  std::map<std::string, std::vector<std::string>> found;
  for (const ReportCheck& check : CheckSet(set, setContext)) {
    for (const CheckFinding& f : check.findings) found[check.station].push_back(f.text);
  }
  // Three hours exactly is not old; a minute more is.
  EXPECT_EQ(found.size(), 2u);
  EXPECT_EQ(found["KPAE"],
            std::vector<std::string>{"Observed 312129Z, 3 h 1 min before the newest report of the set (010030Z)"});
  // From 20:00 on 30 March to 00:30 on 1 April is 28 h 30 min. Had the day been placed in April,
  // the report would not come out as older than the newest.
  EXPECT_EQ(found["KSHN"],
            std::vector<std::string>{"Observed 302000Z, 28 h 30 min before the newest report of the set (010030Z)"});
  int old = 0;
  // With a limit of one hour, KBFI at 23:00 is 1 h 30 min behind and joins KTIW, KPAE and KSHN,
  // which makes four. KSEA is the newest itself and KOLM has no time.
  for (const ReportCheck& check : CheckSet(set, MakeCheckContext(set, &stations, now, 1))) {
    old += check.Has(CheckSeverity::warning) ? 1 : 0;
  }
  EXPECT_EQ(old, 4);
  // Days apart, the age is told in days.
  CKeyedMap<CSAData> wide;
  AddReport(wide, "KSEA", "METAR KSEA 121756Z 18010G18KT 10SM SCT025 BKN080 13/09 A2992");
  AddReport(wide, "KBFI", "METAR KBFI 030956Z 18010G18KT 10SM SCT025 BKN080 13/09 A2992");
  // From day 03 at 09:56 to day 12 at 17:56 is 9 days and 8 hours. CheckSet returns an entry for a
  // report without findings too, which is why two are expected here.
  const std::vector<ReportCheck> checks = CheckSet(wide, MakeCheckContext(wide, &stations, kNow, 3));
  ASSERT_EQ(checks.size(), 2u);
  for (const ReportCheck& check : checks) {
    // Picks the report by station, so the test does not depend on the order in which the set is
    // walked.
    if (check.station != "KBFI") continue;
    ASSERT_EQ(check.findings.size(), 1u);
    EXPECT_EQ(check.findings[0].text, "Observed 030956Z, 9 days 8 h before the newest report of the set (121756Z)");
  }
}

TEST_F(ReportCheckTest, CountsTellReportsWithErrorsAndWithWarnings) {
  // Four reports cover the combinations: an error alone, an error with a warning, a warning alone,
  // and information alone.
  std::vector<ReportCheck> checks(4);
  checks[0].findings = Check(Clean().Temperatures(52, 58));                  // an error
  checks[1].findings = Check(Clean("KXYZ").Temperatures(52, 58));            // both
  checks[2].findings = Check(Clean("KXYZ"));                                 // a warning
  checks[3].findings = Check(Clean().Source("KSEA 121756Z 13/09 RMK AO2"));  // information
  const CheckCounts counts = CountFindings(checks);
  EXPECT_EQ(counts.reports, 4);
  // The second report counts among those with errors and among those with warnings, so the two
  // numbers may add up to more than the reports affected. Here they make 4 for three reports.
  EXPECT_EQ(counts.withErrors, 2);
  EXPECT_EQ(counts.withWarnings, 2);
  EXPECT_EQ(counts.errors, 2);
  EXPECT_EQ(counts.warnings, 2);
  EXPECT_EQ(counts.information, 1);
  EXPECT_EQ(checks[1].Worst(), CheckSeverity::error);
  EXPECT_EQ(checks[2].Worst(), CheckSeverity::warning);
  // Information is not a fault, so a report with nothing else has no worst severity, and callers
  // have to handle the empty optional.
  EXPECT_EQ(checks[3].Worst(), std::nullopt);
  // The line begins with a line break of its own, which sets it off with a blank line when it is
  // added to the import summary.
  EXPECT_EQ(FormatCheckSummaryLine(counts), "\nImported reports with errors : 2, with warnings : 2\n");
}

TEST(CheckSettings, TheAgeLimitComesFromTheSettings) {
  testing::CFakePlatform platform;
  EXPECT_EQ(ReadCheckMaxAgeHours(platform), 3);
  // 0 and 8784 are the ends of the accepted range. Values outside it, such as 8785 or -1, give the
  // default of 3 and not the nearest limit. Text without digits is read as 0, which is in range
  // and so stays 0.
  for (const auto& [stored, read] : std::vector<std::pair<std::string, int>>{
           {"0", 0}, {"12", 12}, {"8784", 8784}, {"8785", 3}, {"-1", 3}, {"x", 0}}) {
    platform.settings[{"Check", "Max Age Hours"}] = stored;
    EXPECT_EQ(ReadCheckMaxAgeHours(platform), read) << stored;
  }
}

// The import's summary checks what it stored, and its button asks for the
// results window.
class ImportSummaryTest : public ::testing::Test {
 protected:
  // Only KSEA is in the station database, so KBFI and KPAE each give a warning for an unknown
  // station. KBFI also has a dew point of 14 above its temperature of 11, which is the one error.
  ImportSummaryTest() {
    auto s = std::make_unique<CStationData>();
    s->m_strID = "KSEA";
    stationDoc.GetStations().SetAt("KSEA", std::move(s));
    // Already in the set, and wrong: not the import's.
    doc.GetReports().SetAt("KOLD", Clean("KOLD").Temperatures(50, 60).Owned());
    file = dir.Write("in.awx",
                     "METAR KSEA 121756Z 18010KT 10SM SCT025 13/09 A2992\r\n"    // clean
                     "METAR KBFI 121756Z 18010KT 10SM SCT025 11/14 A2992\r\n"    // an error, unknown
                     "METAR KPAE 121756Z 18010KT 10SM SCT025 13/09 A2992\r\n");  // unknown
  }
  testing::CTempDir dir;
  testing::CFakePlatform platform;
  // The order of these members matters: each document is built from the ones declared before it,
  // and members are destroyed in reverse order, so the weather document goes first.
  CStationDoc stationDoc{platform};
  CNimbxDoc doc{platform, stationDoc};
  std::string file;
};

TEST_F(ImportSummaryTest, TheSummaryCountsTheReportsStoredAndItsButtonOpensTheResults) {
  // The queued path answers the dialog that asks for the file to import. Each import below needs
  // its own entry.
  platform.openChoices.push_back(file);
  EXPECT_EQ(doc.OnCommand(ID_WEATHER_IMPORT), CommandResult::handled);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].buttons, MsgButtons::okFindings);
  // KOLD was in the set beforehand with an error and an unknown station, yet the line counts 1 and
  // 2: only the reports this import stored are checked.
  EXPECT_EQ(platform.messages[0].text, "Import results from " + file +
                                           " :\n\nNew locations : 3\nDuplicate locations : 0\nUnknown format : 0\n"
                                           "\nImported reports with errors : 1, with warnings : 2\n");
  platform.openChoices.push_back(file);
  // This answer stands for the button that asks for the findings. It turns the command's result
  // from handled into openCheckWindow, which leaves opening the window to the caller.
  platform.answers.push_back(MsgAnswer::findings);
  EXPECT_EQ(doc.OnCommand(ID_WEATHER_IMPORT), CommandResult::openCheckWindow);
  // The answer was taken from the queue, so the question was really asked.
  EXPECT_TRUE(platform.answers.empty());
  EXPECT_EQ(doc.OnCommand(ID_WEATHER_CHECK), CommandResult::openCheckWindow);
  // An import that stored nothing has nothing to check.
  platform.messages.clear();
  // The file has a heading but no reports. The messages were cleared first so that the count of
  // one below belongs to this import alone.
  platform.openChoices.push_back(dir.Write("empty.awx", "AVIATION WEATHER\r\n"));
  EXPECT_EQ(doc.OnCommand(ID_WEATHER_IMPORT), CommandResult::handled);
  ASSERT_EQ(platform.messages.size(), 1u);
  // With nothing stored, the button for the findings is missing as well as the line, since the
  // results window would have nothing from this import to show.
  EXPECT_EQ(platform.messages[0].buttons, MsgButtons::ok);
  EXPECT_EQ(platform.messages[0].text.find("Imported reports"), std::string::npos);
}

TEST_F(ImportSummaryTest, TheCheckWindowOpensWhateverTheSetIsDoing) {
  EXPECT_TRUE(doc.IsCommandEnabled(ID_WEATHER_CHECK));
  // Starts adding a record, to show that the check command stays enabled and gives the same result
  // in that state.
  doc.OnCommand(ID_RECORD_ADD);
  EXPECT_TRUE(doc.IsCommandEnabled(ID_WEATHER_CHECK));
  EXPECT_EQ(doc.OnCommand(ID_WEATHER_CHECK), CommandResult::openCheckWindow);
}

}  // namespace
}  // namespace nimbulon

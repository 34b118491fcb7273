// nimbulon-cli taf and forecast as a user runs them, and the forecasts that
// import-awx keeps where the desktop program keeps them: the user's data
// folder, here one of the test's own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/http_test_server.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CliTest;
using testing::ReadAll;
using testing::Result;

// A cycle file: its date lines place the forecasts whatever the clock says.
const char kForecasts[] =
    "2026/12/09 17:22\n"
    "TAF KPIT 091720Z 0918/1024 08015G22KT 3SM RA BR BKN008 OVC023\n"
    "      FM100200 09010MPS 5SM -RA OVC015\n"
    "      PROB30 TEMPO 1004/1008 2SM TSRA BKN008CB 620304\n\n"
    "2026/12/09 17:51\n"
    "METAR KPIT 091751Z 08015G22KT 3SM RA BR BKN008 OVC023 16/13 A2995\n\n"
    "2026/12/09 17:22\n"
    "TAF KBAD 0917\n\n";

// Gives the tool a data folder inside the test's own temporary directory, so the forecast store
// that one command writes is there for the next command of the same test. gtest builds a new
// fixture for each test, so every test starts with no stored forecasts.
class ForecastCliTest : public CliTest {
 protected:
  // Run and Spawn both put this text before the program in a shell command line. The path is
  // therefore quoted, and the closing space keeps the assignment apart from the word that follows.
  ForecastCliTest() { environment = "XDG_DATA_HOME=" + testing::Quote(dir.File("data")) + " "; }
  std::string StoreFile() const { return dir.File("data/nimbulon/forecasts.txt"); }
};

// The input holds two TAFs and a METAR. The METAR yields no line, while the TAF that can't be read
// still yields one, with its error, and the exit code stays 0.
TEST_F(ForecastCliTest, TafPrintsEachForecastAsJson) {
  const Result r = Run({"taf", dir.Write("tafs.txt", kForecasts)});
  EXPECT_EQ(r.code, 0) << r.err;
  const auto lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  const auto& pit = lines[0];
  EXPECT_TRUE(pit["accepted"]);
  EXPECT_EQ(pit["station"], "KPIT");
  EXPECT_EQ(pit["status"], "normal");
  // substr(5) drops the year and its dash. The validity 0918/1024 ends at hour 24 of the 10th,
  // which is 00:00 on the 11th.
  EXPECT_EQ(pit["validTo"].get<std::string>().substr(5), "12-11T00:00Z");
  // PROB30 TEMPO makes one period, not two: its kind is TEMPO and the 30 becomes its probability.
  ASSERT_EQ(pit["periods"].size(), 3u);
  EXPECT_EQ(pit["periods"][0]["kind"], "base");
  EXPECT_EQ(pit["periods"][0]["conditions"]["clouds"][1]["heightFeet"], 2300);
  EXPECT_EQ(pit["periods"][1]["kind"], "FM");
  EXPECT_EQ(pit["periods"][1]["conditions"]["wind"]["unit"], "MPS");
  EXPECT_EQ(pit["periods"][1]["conditions"]["wind"]["speed"], 10);
  // 10 metres per second are about 19.4 knots, given as the whole number 19.
  EXPECT_EQ(pit["periods"][1]["conditions"]["wind"]["speedKnots"], 19);
  const auto& tempo = pit["periods"][2];
  EXPECT_EQ(tempo["kind"], "TEMPO");
  EXPECT_EQ(tempo["probability"], 30);
  EXPECT_EQ(tempo["from"].get<std::string>().substr(5), "12-10T04:00Z");
  // A group the decoder doesn't know is kept here by its text and doesn't cost the forecast its
  // acceptance.
  EXPECT_EQ(tempo["unknownGroups"], nlohmann::json::array({"620304"}));
  EXPECT_EQ(tempo["text"], "visibility 2 miles, thunderstorm with rain, broken cumulonimbus at 800 feet");
  EXPECT_FALSE(lines[1]["accepted"]);
  EXPECT_EQ(lines[1]["error"], "no issue time (ddhhmmZ, a real day and time) follows the station KBAD");
  // Standard input as well; a file that is not there is said.
  EXPECT_EQ(JsonLines(Run({"taf"}, kForecasts).out).size(), 2u);
  const Result missing = Run({"taf", dir.File("none.txt")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("none.txt"), std::string::npos);
}

TEST_F(ForecastCliTest, ImportKeepsTheForecastsInTheUsersDataFolder) {
  const std::string set = dir.File("set.wx");
  const Result r = Run({"import-awx", set, dir.Write("tafs.txt", kForecasts)});
  ASSERT_EQ(r.code, 0) << r.err;
  // Compares everything from the first count to the end of the output, so an added or reordered
  // line fails too. KBAD is counted and quoted as unreadable, yet the import as a whole succeeds
  // with exit code 0.
  EXPECT_EQ(r.out.substr(r.out.find("New locations")),
            "New locations : 1\nDuplicate locations : 0\nUnknown format : 0\n"
            "\nNew forecasts : 1\nReplaced forecasts : 0\nOlder forecasts left out : 0\nUnreadable forecasts : 1\n"
            "The first unreadable forecast: TAF KBAD 0917: no issue time (ddhhmmZ, a real day and time) follows the "
            "station KBAD\n");
  EXPECT_NE(ReadAll(StoreFile()).find("TAF KPIT 091720Z 0918/1024 08015G22KT"), std::string::npos);
  // The report is the set's, the forecast never one.
  const auto reports = JsonLines(Run({"dump", set}).out);
  ASSERT_EQ(reports.size(), 1u);
  // rfind with position 0 matches only at the start, so this tests that the text begins with METAR
  // KPIT.
  EXPECT_EQ(reports[0]["m_strReport"].get<std::string>().rfind("METAR KPIT", 0), 0u);

  // Two imports at once into the one store: both stations stay.
  const std::string a = dir.Write("a.txt", "2026/12/09 11:30\nTAF KCLE 091130Z 0912/1012 20015KT P6SM FEW055\n\n");
  const std::string b = dir.Write("b.txt", "2026/12/09 11:30\nTAF KTOL 091130Z 0912/1012 23016G22KT P6SM SKC\n\n");
  // The two imports write different sets, so the forecast store is the file they share. If either
  // wrote back a copy read before the other had finished, KCLE or KTOL would be missing below;
  // KPIT comes from the import before them.
  EXPECT_EQ(RunTogether({"import-awx", dir.File("a.wx"), a}, {"import-awx", dir.File("b.wx"), b}),
            std::make_pair(0, 0));
  const std::string stored = ReadAll(StoreFile());
  for (const char* station : {"KPIT", "KCLE", "KTOL"}) {
    EXPECT_NE(stored.find(std::string("TAF ") + station), std::string::npos) << station;
  }
}

TEST_F(ForecastCliTest, ForecastGivesTheSetTheWeatherOfAnHour) {
  const std::string set = dir.File("set.wx");
  ASSERT_EQ(Run({"import-awx", set, dir.Write("tafs.txt", kForecasts)}).code, 0);
  // The stored forecasts, then the worst case of the files given.
  const Result fromStore = Run({"forecast", set, "--at", "2026-12-10T05:00Z"});
  ASSERT_EQ(fromStore.code, 0) << fromStore.err;
  EXPECT_EQ(fromStore.out, "Forecast weather for 2026-12-10 05:00Z :\n\nStations changed : 1\n"
                           "Forecasts without a report : 0\nOutside validity : 0\nNo forecast conditions (NIL, CNL) : 0\n");
  auto pit = JsonLines(Run({"dump", set}).out)[0];
  // At 05:00 the group FM100200 applies, and its 10 MPS are 19 knots. TEMPO 1004/1008 covers that
  // hour as well, but without the worst case its thunderstorm is left out.
  EXPECT_EQ(pit["m_lWindSpeed"], 19);
  EXPECT_EQ(pit["m_lThunder"], 0);
  // The forecast names no temperature, so this one comes from the METAR: 16 degrees Celsius are
  // 60.8 Fahrenheit, kept as 60.
  EXPECT_EQ(pit["m_lTemperature"], 60);
  EXPECT_EQ(pit["m_strReport"], "Forecast for 2026-12-10 05:00Z from TAF KPIT 091720Z 0918/1024");

  const std::string other =
      dir.Write("other.txt", "2026/12/09 17:20\nTAF KPIT 091720Z 0918/1024 27005KT P6SM SKC TEMPO 1004/1008 1/2SM FG\n\n");
  // The file given takes the place of the store for this run: its wind is from 270, where the
  // stored forecast has 090.
  const Result fromFile = Run({"forecast", set, "--at", "2026-12-10T05:00Z", "--worst-case", other});
  ASSERT_EQ(fromFile.code, 0) << fromFile.err;
  pit = JsonLines(Run({"dump", set}).out)[0];
  EXPECT_EQ(pit["m_lWindDir"], 270);
  // The worst case takes in the TEMPO group, whose half mile is 0 as a whole number. That group
  // names no wind, so the direction above is still the base forecast's.
  EXPECT_EQ(pit["m_lVisibility"], 0);
  EXPECT_EQ(pit["m_strReport"], "Forecast for 2026-12-10 05:00Z from TAF KPIT 091720Z 0918/1024, worst case");

  // Outside every forecast: exit 1 and the file as it was.
  const std::string before = ReadAll(set);
  const Result outside = Run({"forecast", set, "--at", "2026-12-12T05:00Z"});
  EXPECT_EQ(outside.code, 1);
  // The limits come from 0918/1024, with hour 24 again written as 00:00 of the next day.
  EXPECT_EQ(outside.err, "2026-12-12 05:00Z lies outside the forecasts of this set, which cover 2026-12-09 18:00Z "
                         "to 2026-12-11 00:00Z.\n");
  EXPECT_EQ(ReadAll(set), before);
  // Usage: no time, or none that is real.
  EXPECT_EQ(Run({"forecast", set}).code, 2);
  // The time is well formed, but February has no 30th. Such a usage error gives exit code 2, while
  // a real time outside the forecasts gives 1.
  EXPECT_EQ(Run({"forecast", set, "--at", "2026-02-30T05:00Z"}).code, 2);
}

TEST_F(ForecastCliTest, ForecastHoldsTheSetsLockLikeTheImports) {
  const std::string set = dir.File("set.wx");
  ASSERT_EQ(Run({"import-awx", set, dir.Write("tafs.txt", kForecasts)}).code, 0);
  const std::string metars = dir.Write("more.awx", "METAR KCLE 091751Z 20015KT 10SM FEW055 OVC070 03/M02 A3011\n");
  for (int round = 0; round < 3; ++round) {
    // Both commands read the set, change it and write it back. Whichever goes first, the result
    // must hold KCLE from the import and the forecast weather for KPIT; without a lock the later
    // write could drop the other's change.
    EXPECT_EQ(RunTogether({"forecast", set, "--at", "2026-12-10T05:00Z"}, {"import-awx", set, metars}),
              std::make_pair(0, 0));
    const std::string reports = Run({"dump", set}).out;
    EXPECT_NE(reports.find("\"key\":\"KCLE\""), std::string::npos) << round;
    EXPECT_NE(reports.find("Forecast for 2026-12-10 05:00Z"), std::string::npos) << round;
  }
}

TEST_F(ForecastCliTest, FetchBringsTheForecastsWithTheReports) {
  testing::CHttpTestServer server;
  server.Answer("/metars.csv.gz", testing::HttpOk(ReadAll(NIMBULON_SAMPLES "/metars-cache.csv.gz"), "application/gzip"));
  server.Answer("/tafs.csv.gz", testing::HttpOk(ReadAll(NIMBULON_SAMPLES "/tafs-cache.csv.gz"), "application/gzip"));
  const std::string set = dir.File("today.wx");
  const Result r = Run({"fetch", set, "--url", server.Url("/metars.csv.gz"), "--forecast-url", server.Url("/tafs.csv.gz")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\nForecasts from " + server.Url("/tafs.csv.gz") + " :\n\nNew forecasts : 44\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(ReadAll(StoreFile()).find("TAF KPIT "), std::string::npos);
  // Forecasts that do not arrive leave the set's file and the forecasts as they were.
  const std::string before = ReadAll(set), stored = ReadAll(StoreFile());
  // The reports' address still answers and only the forecasts' has no answer set up. This shows
  // that reports which did arrive aren't stored when the second download fails.
  const Result failed = Run({"fetch", set, "--url", server.Url("/metars.csv.gz"), "--forecast-url", server.Url("/none")});
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find(server.Url("/none")), std::string::npos) << failed.err;
  EXPECT_EQ(ReadAll(set), before);
  EXPECT_EQ(ReadAll(StoreFile()), stored);
}

}  // namespace
}  // namespace nimbulon

// The weather feed's answers, and Share Weather with FlightGear as the
// desktop program runs it: the port, a port in use, the messages, the set
// as it is at each request, and the end of the sharing with its set.

#include "core/export/weather_sharing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/export/report_cases.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"

namespace nimbulon::testing {
namespace {

const std::int64_t kTime = kComposeTime;
const std::string kKsfoLine = "METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2";
// The feed's file is the date line and the report without METAR. Unlike the cycle export it ends
// after the report's line, with no blank line.
const std::string kKsfoFile = "2026/12/12 17:56\nKSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\n";

// The ASSERT inside leaves only this function, so a line that does not decode fails the test but
// does not stop its caller.
void AddImported(CKeyedMap<CSAData>& reports, const std::string& line) {
  auto r = std::make_unique<CSAData>();
  ASSERT_TRUE(DecodeReportLine(line, *r));
  // Copied before the record is given away: the order in which a call evaluates its arguments is
  // not fixed, so the name must not be read from r in the same call that moves it.
  const std::string station = r->m_strStation;
  reports.SetAt(station, std::move(r));
}

// The checks run in order. The method comes first, so PUT on "/" gives 405 and not 400; then the
// form of the target; then the lookup, which gives 404. The station asked for is turned into
// capitals before the lookup, so /ksfo.txt finds KSFO, while a record kept under ksea is not found
// even by /ksea.
TEST(WeatherFeed, AnswersTheStationFilesOfTheSetAndNothingElse) {
  CKeyedMap<CSAData> reports;
  AddImported(reports, kKsfoLine);
  reports.SetAt("ksea", ReportBuilder("ksea").Owned());  // typed in lower case: no report names it
  const struct {
    const char* method;
    const char* target;
    int status;
    std::string body;
  } cases[] = {
      {"GET", "/KSFO.TXT", 200, kKsfoFile},
      {"GET", "/ksfo.txt", 200, kKsfoFile},
      {"GET", "/KSFO", 200, kKsfoFile},
      {"GET", "/kSfO.Txt", 200, kKsfoFile},
      {"GET", "/KXYZ.TXT", 404, "No report for KXYZ.\n"},
      {"GET", "/ksea", 404, "No report for KSEA.\n"},
      {"GET", "/SFO.TXT", 404, "No report for SFO.\n"},
      {"POST", "/KSFO.TXT", 405, "Only GET is answered here.\n"},
      {"HEAD", "/KSFO.TXT", 405, "Only GET is answered here.\n"},
      {"PUT", "/", 405, "Only GET is answered here.\n"},
  };
  for (const auto& c : cases) {
    const FeedAnswer a = AnswerFeedRequest({c.method, c.target}, reports, kTime);
    EXPECT_EQ(a.status, c.status) << c.method << ' ' << c.target;
    EXPECT_EQ(a.body, c.body) << c.method << ' ' << c.target;
  }
  // A target has to be a slash, a short station name and at most the ending .TXT. Queries,
  // subfolders, other endings, a missing name and one of nine characters get 400 rather than 404.
  // Percent codes are not decoded: %4B is a K in a URL, yet the target is refused.
  for (const char* target : {"/", "", "KSFO.TXT", "/KSFO.TXT?x=1", "/data/KSFO.TXT", "/KSFO.TXT/", "/%4BSFO.TXT",
                             "/KSFO.METAR", "/..", "/KSFOKSFOK.TXT", "/.TXT"}) {
    EXPECT_EQ(AnswerFeedRequest({"GET", target}, reports, kTime).status, 400) << target;
  }
}

// Only the port is filled in here. The [station] part stays as it is in the option; with a station
// in its place the path has the form /KSFO.TXT that the feed answers.
TEST(WeatherFeed, PointsFlightGearAtThisComputer) {
  EXPECT_EQ(FlightGearOptions(5510),
            (std::vector<std::string>{"--enable-real-weather-fetch",
                                      "--prop:/environment/realwx/metar-url=http://127.0.0.1:5510/[station].TXT"}));
}

// No real server runs: the fake platform records the ports asked for in feedStarts, and Fetch
// passes a target to the feed that is running. sharing is declared last and so is destroyed first,
// while the set it may still share exists.
class SharingTest : public ::testing::Test {
 protected:
  SharingTest() : stations(platform), set(platform, stations), sharing(platform) {
    set.SetTitle("today.wx");
    AddImported(set.GetReports(), kKsfoLine);
  }

  CFakePlatform platform;
  CStationDoc stations;
  CNimbxDoc set;
  CWeatherSharing sharing;
};

TEST_F(SharingTest, SharesTheActiveSetOnThePortOfTheSettingsUntilTurnedOff) {
  // One command both starts and stops the sharing, so it is enabled when there is a set to share
  // or a sharing to end, and disabled when there is neither.
  EXPECT_FALSE(sharing.IsCommandEnabled(nullptr));
  EXPECT_TRUE(sharing.IsCommandEnabled(&set));
  sharing.OnCommand(&set);
  EXPECT_EQ(platform.feedStarts, std::vector<std::uint16_t>{5510});
  EXPECT_TRUE(sharing.IsSharing());
  EXPECT_EQ(sharing.SharedSet(), &set);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text,
            "The weather of today.wx is shared with FlightGear on this computer.\n\nStart FlightGear with these "
            "options:\n--enable-real-weather-fetch\n"
            "--prop:/environment/realwx/metar-url=http://127.0.0.1:5510/[station].TXT");
  EXPECT_EQ(sharing.StatusText(), "Sharing today.wx with FlightGear on port 5510");
  // With another window active the command turns it off.
  EXPECT_TRUE(sharing.IsCommandEnabled(nullptr));
  const std::optional<FeedAnswer> answer = platform.Fetch("/KSFO.TXT");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->status, 200);
  // The day and time of the line are placed by the real clock here, so the date line changes with
  // the day of the run. The text is compared from after the first line end.
  EXPECT_EQ(answer->body.substr(answer->body.find('\n') + 1),
            "KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\n");

  sharing.OnCommand(nullptr);
  EXPECT_FALSE(sharing.IsSharing());
  EXPECT_EQ(sharing.StatusText(), "");
  // After a stop there is no answer at all, which differs from a 404 of a feed that still runs.
  EXPECT_FALSE(platform.Fetch("/KSFO.TXT").has_value());
}

TEST_F(SharingTest, AnEditShowsAtTheNextRequest) {
  sharing.OnCommand(&set);
  EXPECT_EQ(platform.Fetch("/KSEA.TXT")->status, 404);
  std::unique_ptr<CSAData> typed = ReportBuilder("KSEA").Wind(200, 15).Altimeter(30.01).Visibility(10).Owned();
  set.AddReport(typed);
  CSAData* ksfo = set.GetReports().Lookup("KSFO");
  // The report's own line still says 15 knots and no longer matches the record, so the answer is
  // composed from the fields. It shows 30 knots with the gust left at 25.
  ksfo->m_lWindSpeed = 30;
  set.ReplaceReport(ksfo);
  const FeedAnswer seattle = *platform.Fetch("/KSEA.TXT");
  EXPECT_EQ(seattle.status, 200);
  EXPECT_NE(seattle.body.find("\nKSEA "), std::string::npos) << seattle.body;
  EXPECT_NE(platform.Fetch("/KSFO.TXT")->body.find(" 27030G25KT "), std::string::npos);
}

// Declining stores no port, so the second attempt tries 5510 again. Accepting then asks for port
// 0, by which the system chooses a free port, and the three starts are 5510, 5510 and 0.
TEST_F(SharingTest, APortInUseOffersAFreeOneAndKeepsIt) {
  platform.portsInUse = {5510};
  platform.answers.push_back(MsgAnswer::no);
  sharing.OnCommand(&set);
  EXPECT_FALSE(sharing.IsSharing());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].buttons, MsgButtons::yesNo);
  EXPECT_EQ(platform.messages[0].text,
            "Port 5510 on this computer is in use by another program, so the weather cannot be shared on it.\n\n"
            "Share it on another free port instead? FlightGear must then be started with that port.");

  platform.answers.push_back(MsgAnswer::yes);
  sharing.OnCommand(&set);
  EXPECT_EQ(platform.feedStarts, (std::vector<std::uint16_t>{5510, 5510, 0}));
  EXPECT_TRUE(sharing.IsSharing());
  // Port gives the port really in use, not the 0 that was asked for. The setting and the options
  // shown to the user need that number too.
  EXPECT_EQ(sharing.Port(), platform.freePort);
  EXPECT_EQ((platform.settings[{"FlightGear", "Port"}]), std::to_string(platform.freePort));
  EXPECT_NE(platform.messages.back().text.find(":" + std::to_string(platform.freePort) + "/[station].TXT"),
            std::string::npos);

  // The next start takes the kept port.
  sharing.Stop();
  sharing.OnCommand(&set);
  EXPECT_EQ(platform.feedStarts.back(), platform.freePort);
}

// A failure other than a port in use offers no other port: there is one message, with the
// platform's own reason in it.
TEST_F(SharingTest, AServerThatCannotStartSaysWhy) {
  platform.feedFailure = "The address is not available";
  sharing.OnCommand(&set);
  EXPECT_FALSE(sharing.IsSharing());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].icon, MsgIcon::exclamation);
  EXPECT_EQ(platform.messages[0].text, "The weather cannot be shared with FlightGear:\nThe address is not available");
}

TEST_F(SharingTest, SharingEndsWithItsSet) {
  sharing.OnCommand(&set);
  // Stands for the closing of something other than the shared set, which must leave the sharing
  // on.
  sharing.OnSetClosing(nullptr);
  EXPECT_TRUE(sharing.IsSharing());
  sharing.OnSetClosing(&set);
  EXPECT_FALSE(sharing.IsSharing());
  EXPECT_FALSE(platform.Fetch("/KSFO.TXT").has_value());

  // A set that goes without a word leaves nothing to answer from.
  auto other = std::make_unique<CNimbxDoc>(platform, stations);
  AddImported(other->GetReports(), kKsfoLine);
  sharing.OnCommand(other.get());
  ASSERT_TRUE(sharing.IsSharing());
  // The set is destroyed without OnSetClosing. The sharing must notice and not use the dead set,
  // but the feed itself is still up, so the request gets a 404 and not silence as after a stop.
  other.reset();
  EXPECT_FALSE(sharing.IsSharing());
  EXPECT_EQ(platform.Fetch("/KSFO.TXT")->status, 404);
}

}  // namespace
}  // namespace nimbulon::testing

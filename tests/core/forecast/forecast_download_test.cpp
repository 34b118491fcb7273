// Download Current Weather with Forecasts too, the platform's downloads
// scripted: the forecasts join the program's only when both downloads
// arrived whole, the listed area keeps theirs too, and the dialog keeps
// the choice and the address.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <tuple>
#include <string>

#include "core/app/settings_table.h"
#include "core/forecast/forecast_store.h"
#include "core/import/weather_download.h"
#include "core/resources/string_ids.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::CTempDir;
using testing::ReadAll;
using End = DownloadResult::End;

const std::string kReportsUrl = "https://weather.example/metars.cache.csv.gz";
const std::string kForecastsUrl = "https://weather.example/tafs.cache.csv.gz";
// Both samples stay compressed, as a server would send them, so the download path has to unpack
// them itself.
const std::string kReports = ReadAll(NIMBULON_SAMPLES "/metars-cache.csv.gz");
const std::string kForecasts = ReadAll(NIMBULON_SAMPLES "/tafs-cache.csv.gz");

// The defaults describe a download that arrived whole. How the transfer ended and the HTTP status
// are set separately, so a 404 needs both End::httpStatus and 404.
DownloadResult Answer(std::string body, End end = End::done, int status = 200) {
  DownloadResult r;
  r.end = end;
  r.status = status;
  r.body = std::move(body);
  return r;
}

// Each test gets a fresh document, store and scripted platform. The order of the members matters,
// as they are built in the order they are declared: stations and doc take the platform, and the
// store takes its path from dir.
class ForecastDownload : public ::testing::Test {
 protected:
  ForecastDownload() {
    doc.SetForecastStore(&store);
    // Starts from an unmodified document, so that IsModified later tells whether the download
    // changed anything.
    doc.SetModifiedFlag(false);
  }

  // Downloads both; the result, and failure holds the message.
  bool Download(const StationArea* area = nullptr) {
    // Takes the scripted answers in the order of the requests, the reports first and then the
    // forecasts.
    return doc.DownloadReports(kReportsUrl, area, counts, failure, 0, kForecastsUrl, &forecastCounts);
  }

  CTempDir dir;
  CFakePlatform platform;
  CStationDoc stations{platform};
  CNimbxDoc doc{platform, stations};
  CForecastStore store{ForecastStorePath(dir.File("data") + "/")};
  ImportCounts counts, forecastCounts;
  std::string failure;
};

TEST_F(ForecastDownload, BothArriveAndTheSummaryCountsEach) {
  platform.downloads = {Answer(kReports), Answer(kForecasts)};
  ASSERT_TRUE(Download()) << failure;
  ASSERT_EQ(platform.downloadRequests.size(), 2u);
  EXPECT_EQ(platform.downloadRequests[1].url, kForecastsUrl);
  // The two samples differ by one: a row of the reports cannot be read and is counted as unknown
  // format, while its station still has a forecast.
  EXPECT_EQ(doc.GetReports().GetCount(), 43u);
  EXPECT_EQ(store.Table().Count(), 44u);
  EXPECT_FALSE(ReadAll(store.Path()).empty());
  EXPECT_EQ(FormatDownloadSummary(kReportsUrl, counts, kForecastsUrl, forecastCounts),
            "Import results from " + kReportsUrl +
                " :\n\nNew locations : 43\nDuplicate locations : 0\nUnknown format : 1\n"
                "\nForecasts from " + kForecastsUrl +
                " :\n\nNew forecasts : 44\nReplaced forecasts : 0\nOlder forecasts left out : 0\n"
                "Unreadable forecasts : 0\n");
}

TEST_F(ForecastDownload, AFailureOfEitherChangesNothing) {
  std::string cut = ReadAll(NIMBULON_SAMPLES "/tafs-cache.csv");
  // Cuts at the start of the last row and keeps the line end before it. What remains is a
  // well-formed table whose heading still says 44, so the missing row can be noticed by its count
  // alone.
  cut.resize(cut.rfind("\nTAF ") + 1);  // a row missing of the 44 it announces
  const struct {
    const char* what;
    DownloadResult reports, forecasts;
    std::string cause;
  } cases[] = {
      {"the forecasts are not there", Answer(kReports), Answer("", End::httpStatus, 404), "404"},
      {"a table of reports at the forecasts' address", Answer(kReports), Answer(kReports), "It holds no forecasts."},
      {"the forecasts' table cut short", Answer(kReports), Answer(cut), "It announces 44 reports but holds 43"},
      {"the reports cut short", Answer(kReports.substr(0, kReports.size() / 2)), Answer(kForecasts), ""},
  };
  // Document and store are shared by the cases, so anything one of them let in would show up in
  // the following ones too.
  for (const auto& c : cases) {
    platform.downloads = {c.reports, c.forecasts};
    EXPECT_FALSE(Download()) << c.what;
    EXPECT_NE(failure.find(c.cause), std::string::npos) << c.what << ": " << failure;
    // In the first three cases the reports themselves arrived whole, and still none may be kept.
    EXPECT_TRUE(doc.GetReports().IsEmpty()) << c.what;
    EXPECT_TRUE(store.Table().IsEmpty()) << c.what;
    EXPECT_FALSE(doc.IsModified()) << c.what;
  }
  // Asked once at the end, this covers every case: none of them may have written the store's file.
  EXPECT_FALSE(std::filesystem::exists(store.Path()));
}

TEST_F(ForecastDownload, TheListedAreaKeepsTheForecastsOfItsStations) {
  // Positions are in minutes of arc, west negative: -4813.97 / 60 is 80.23 degrees west and
  // 2429.49 / 60 is 40.49 degrees north.
  for (const auto& [id, lon, lat] : {std::tuple{"KPIT", -4813.97, 2429.49}, std::tuple{"KCLE", -4910.99, 2484.70},
                                     std::tuple{"KATL", -5065.69, 2018.20}}) {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    s->m_dLongitude = lon;
    s->m_dLatitude = lat;
    // The list owns the station from here on and s is empty. The key is the same identifier by
    // which a forecast names its station, which is how a forecast gets a position.
    stations.GetStations().SetAt(id, std::move(s));
  }
  StationArea ohio;
  // From 84 to 80 degrees west and from 39.5 to 42 north. KPIT and KCLE lie inside; KATL at
  // -5065.69 and 2018.20 is too far west and too far south.
  ohio.minLon = -5040, ohio.maxLon = -4800, ohio.minLat = 2370, ohio.maxLat = 2520;
  platform.downloads = {Answer(kReports), Answer(kForecasts)};
  ASSERT_TRUE(Download(&ohio)) << failure;
  // The sample has 44 forecasts, but a station that is not in the list has no position and is left
  // out like one outside the area.
  EXPECT_EQ(store.Table().Count(), 2u);
  EXPECT_NE(store.Lookup("KPIT"), nullptr);
  EXPECT_NE(store.Lookup("KCLE"), nullptr);
  EXPECT_EQ(forecastCounts.newForecasts, 2);
}

TEST_F(ForecastDownload, TheDialogKeepsForecastsTooAndTheirAddress) {
  DownloadChoice choice{kReportsUrl, false, true, "ftp://weather.example/tafs"};
  DownloadChoice fixed = choice;
  fixed.forecastUrl = kForecastsUrl;
  // Two answers to a single dialog: the first is refused for its address and the second, with the
  // address put right, goes through.
  platform.downloadAnswers = {choice, fixed};
  platform.downloads = {Answer(kReports), Answer(kForecasts)};
  doc.OnCommand(ID_WEATHER_DOWNLOAD);
  // The settings' defaults at first: no forecasts, the service's cache.
  ASSERT_EQ(platform.downloadDialogs.size(), 1u);
  EXPECT_FALSE(platform.downloadDialogs[0].forecasts);
  EXPECT_EQ(platform.downloadDialogs[0].forecastUrl, settings::kDownloadForecastUrl.defaultValue);
  const auto messages = platform.TakeMessages();
  ASSERT_EQ(messages.size(), 2u);
  // The message names the forecasts' address, the one at fault, and not that of the reports.
  EXPECT_EQ(messages[0].text, "Could not download the current weather from ftp://weather.example/tafs:\n"
                              "Only http:// and https:// addresses can be downloaded.");
  EXPECT_NE(messages[1].text.find("\nForecasts from " + kForecastsUrl + " :\n"), std::string::npos);
  EXPECT_EQ(store.Table().Count(), 44u);
  EXPECT_EQ(ReadSettingInt(platform, settings::kDownloadForecasts), 1);
  EXPECT_EQ(ReadSetting(platform, settings::kDownloadForecastUrl), kForecastsUrl);
  // Without Forecasts too only the reports are fetched.
  DownloadChoice reportsOnly = fixed;
  // The address stays filled in; the choice alone decides that no forecasts are fetched.
  reportsOnly.forecasts = false;
  platform.downloadAnswers = {reportsOnly};
  platform.downloads = {Answer(kReports)};
  doc.OnCommand(ID_WEATHER_DOWNLOAD);
  // The requests add up over the test: two from the first download and one from this. The refused
  // ftp address never led to a request.
  EXPECT_EQ(platform.downloadRequests.size(), 3u);
  EXPECT_EQ(platform.TakeMessages()[0].text.find("Forecasts from"), std::string::npos);
}

}  // namespace
}  // namespace nimbulon

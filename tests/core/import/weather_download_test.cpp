// Download Current Weather on a weather set, with the platform's download
// scripted: the dialog and its settings, the merge into the set as an
// import straight into it would store, the listed area, and every failure
// leaving the set as it was with one message that names the cause and the
// address.

#include "core/import/weather_download.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/resources/string_ids.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "report_tables.h"
#include "support/fake_platform.h"
#include "support/gzip_bytes.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::ReadAll;
using testing::TableBytes;
using End = DownloadResult::End;

const std::string kUrl = "https://weather.example/data/metars.cache.csv.gz";
const std::string kTable = ReadAll(NIMBULON_FIXTURES "/import/quoted-columns.csv");
const std::string kCompressed = ReadAll(NIMBULON_FIXTURES "/import/quoted-columns.csv.gz");

DownloadResult Body(std::string body) {
  DownloadResult r;
  r.end = End::done;
  r.status = 200;
  r.body = std::move(body);
  return r;
}

DownloadResult Failed(End end, int status = 0, std::string reason = {}, std::string error = {}) {
  DownloadResult r;
  r.end = end;
  r.status = status;
  r.reason = std::move(reason);
  r.error = std::move(error);
  return r;
}

class CHintLog : public CView {
 public:
  void OnUpdate(int hint) override { hints.push_back(hint); }
  std::vector<int> hints;
};

class WeatherDownload : public ::testing::Test {
 protected:
  WeatherDownload() {
    doc.AddView(&view);
    // A set that holds KSFO (current, with winds aloft) and KBOS.
    for (const char* id : {"KBOS", "KSFO"}) {
      auto report = std::make_unique<CSAData>();
      report->m_strStation = id;
      report->m_strReport = "Manual Input";
      doc.m_pReports->SetAt(id, std::move(report));
    }
    doc.SelectReport("KSFO");
    doc.SetModifiedFlag(false);
    view.hints.clear();
  }
  ~WeatherDownload() override { doc.RemoveView(&view); }

  void AddStation(const char* id, double lon, double lat) {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    s->m_dLongitude = lon;
    s->m_dLatitude = lat;
    stations.GetStations().SetAt(id, std::move(s));
  }

  // The set and its state, to see that a failure changed none of it.
  std::string Snapshot() const {
    return TableBytes(doc.GetReports()) + (doc.IsModified() ? "M" : "-") +
           (doc.GetCurrentReport() != nullptr ? doc.GetCurrentReport()->m_strStation : "");
  }

  CFakePlatform platform;
  CStationDoc stations{platform};
  CNimbxDoc doc{platform, stations};
  CHintLog view;
};

TEST_F(WeatherDownload, TheReportsMergeAsAnImportStraightIntoTheSetWould) {
  // The same table through the download into the set, and through the
  // file import into a copy of the set: the same counts, the same bytes.
  CNimbxDoc direct{platform, stations};
  for (const char* id : {"KBOS", "KSFO"}) {
    auto report = std::make_unique<CSAData>();
    report->m_strStation = id;
    report->m_strReport = "Manual Input";
    direct.m_pReports->SetAt(id, std::move(report));
  }
  testing::CTempDir dir;
  ImportCounts directCounts;
  ASSERT_TRUE(direct.ImportAwxPath(dir.Write("table.csv", kTable), directCounts));

  platform.downloads.push_back(Body(kCompressed));
  ImportCounts counts;
  std::string failure;
  ASSERT_TRUE(doc.DownloadReports(kUrl, nullptr, counts, failure)) << failure;
  EXPECT_TRUE(failure.empty());
  // Two new (KOAK, KLAX), KSFO three times, one row without raw_text.
  EXPECT_EQ(directCounts.newLocations, 2);
  EXPECT_EQ(directCounts.duplicateLocations, 3);
  EXPECT_EQ(directCounts.unknownFormat, 1);
  EXPECT_EQ(counts.newLocations, directCounts.newLocations);
  EXPECT_EQ(counts.duplicateLocations, directCounts.duplicateLocations);
  EXPECT_EQ(counts.unknownFormat, directCounts.unknownFormat);
  EXPECT_EQ(TableBytes(doc.GetReports()), TableBytes(direct.GetReports()));
  EXPECT_EQ(doc.GetReports().Lookup("KSFO")->m_strReport.substr(0, 12), "KSFO 220456Z");
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.hints, (std::vector<int>{HINT_RELIST, HINT_REFRESH}));

  ASSERT_EQ(platform.downloadRequests.size(), 1u);
  EXPECT_EQ(platform.downloadRequests[0].url, kUrl);
  EXPECT_EQ(platform.downloadRequests[0].maxBytes, std::uint64_t{64} << 20);
  EXPECT_EQ(platform.downloadRequests[0].idleTimeoutMs, 30000);
  EXPECT_EQ(platform.waitCursorDepth, 0);
  EXPECT_EQ(platform.waitCursorBegins, 1);
}

TEST_F(WeatherDownload, CompressedOrNotTheSameReportsArrive) {
  // Into empty sets: the table plain and compressed, and a cycle file,
  // whose framing says what it is too.
  const struct {
    std::string body;
    int newLocations, duplicates, unknown;
  } cases[] = {
      {kTable, 3, 2, 1},
      {kCompressed, 3, 2, 1},
      {ReadAll(NIMBULON_FIXTURES "/import/cycle-older-after-newer.txt"), 3, 2, 1},
  };
  std::vector<std::string> tables;
  for (const auto& c : cases) {
    CNimbxDoc set{platform, stations};
    platform.downloads.push_back(Body(c.body));
    ImportCounts counts;
    std::string failure;
    ASSERT_TRUE(set.DownloadReports(kUrl, nullptr, counts, failure)) << failure;
    EXPECT_EQ(counts.newLocations, c.newLocations);
    EXPECT_EQ(counts.duplicateLocations, c.duplicates);
    EXPECT_EQ(counts.unknownFormat, c.unknown);
    EXPECT_EQ(set.GetReports().Lookup("KSFO")->m_strReport.substr(0, 12), "KSFO 220456Z");
    tables.push_back(TableBytes(set.GetReports()));
  }
  EXPECT_EQ(tables[0], tables[1]);
}

TEST_F(WeatherDownload, OnlyTheStationsOfTheAreaAreKeptWhenAsked) {
  // KSFO and KOAK inside, KLAX south of the area, KSJC unknown to the
  // database.
  AddStation("KSFO", -7342, 2257);
  AddStation("KOAK", -7333, 2263);
  AddStation("KLAX", -7104, 2036);
  const StationArea area{2100, -7500, 2400, -7000};
  platform.downloads.push_back(Body(kTable));
  ImportCounts counts;
  std::string failure;
  ASSERT_TRUE(doc.DownloadReports(kUrl, &area, counts, failure)) << failure;
  // Reports of stations outside are not counted at all.
  EXPECT_EQ(counts.newLocations, 1);
  EXPECT_EQ(counts.duplicateLocations, 2);
  EXPECT_EQ(counts.unknownFormat, 1);
  EXPECT_NE(doc.GetReports().Lookup("KOAK"), nullptr);
  EXPECT_EQ(doc.GetReports().Lookup("KLAX"), nullptr);
  EXPECT_EQ(doc.GetReports().Lookup("KSFO")->m_strReport.substr(0, 12), "KSFO 220456Z");
  EXPECT_EQ(doc.GetReports().GetCount(), 3u);
}

TEST_F(WeatherDownload, EveryFailureLeavesTheSetAsItWasAndSaysWhy) {
  const std::string before = Snapshot();
  const std::string head = "Could not download the current weather from " + kUrl + ":\n";
  std::string truncated = kCompressed.substr(0, kCompressed.size() - 9);
  std::string damaged = ReadAll(NIMBULON_FIXTURES "/import/damaged.csv.gz");
  // The shipped table cut after its twentieth row, and in the middle of
  // its twenty-first; a cycle file cut after a date line.
  const std::string table = ReadAll(NIMBULON_SAMPLES "/metars-cache.csv");
  const std::size_t rows = testing::FirstLines(table, 26).size();
  const std::string cycle = ReadAll(NIMBULON_FIXTURES "/import/cycle-older-after-newer.txt");
  const std::string missing = head + "It announces 44 reports but holds 20: it is incomplete.";
  const std::string cut = head + "Its last record is cut off: it is incomplete.";
  const struct {
    DownloadResult result;
    std::string message;
  } cases[] = {
      {Failed(End::failed, 0, {}, "Host weather.example not found"), head + "Host weather.example not found"},
      {Failed(End::failed), head + "The connection to the server failed."},
      {Failed(End::timedOut), head + "The server sent nothing for 30 seconds."},
      {Failed(End::httpStatus, 404, "Not Found"), head + "The server answered 404 Not Found instead of sending the data."},
      {Failed(End::httpStatus, 503), head + "The server answered 503 instead of sending the data."},
      {Failed(End::incomplete), head + "The connection ended before all of the data had arrived."},
      {Failed(End::tooLarge), head + "It holds more than 64 MB."},
      {Failed(End::tookTooLong), head + "The download did not finish within 120 seconds."},
      {Failed(End::reset), head + "The connection was broken off before all of the data had arrived."},
      {Failed(End::badAnswer), head + "The server's answer is not HTTP that can be read."},
      {Failed(End::headTooLong), head + "The server sent more than 64 KB of header lines."},
      {Failed(End::badEncoding, 0, {}, "br"), head + "The server sent the data in an encoding that cannot be read (br)."},
      {Failed(End::compressedDamaged), head + "Its compressed data is damaged."},
      {Failed(End::compressedTruncated), head + "Its compressed data ends early: it is incomplete."},
      {Failed(End::unpacksTooLarge), head + "Its compressed data unpacks to more than 64 MB."},
      {Body(table.substr(0, rows)), missing},
      {Body(testing::GzipBytes(table.substr(0, rows))), missing},
      {Body(table.substr(0, rows + 50)), cut},
      {Body(testing::GzipBytes(table.substr(0, rows + 50))), cut},
      {Body(cycle.substr(0, cycle.find("2026/12/22 03:56") + 17)), cut},
      {Body(testing::GzipBytes(std::string(65 << 20, ' '))), head + "Its compressed data unpacks to more than 64 MB."},
      {Body("No errors\nNo warnings\n3 ms\ndata source=metars\n1 results\nstation_id,temp_c\nKSFO,15\n"),
       head + "It is no table of current reports: it has no raw_text column."},
      {Body(truncated), head + "Its compressed data ends early: it is incomplete."},
      {Body(damaged), head + "Its compressed data is damaged."},
      {Body("<html><body>Service unavailable</body></html>\n"), head + "It is no table of current reports: it has no raw_text column."},
      {Body("METAR KSFO 220456Z 28015KT 15/10 A3012\n"), head + "It is no table of current reports: it has no raw_text column."},
      {Body(""), head + "It is no table of current reports: it has no raw_text column."},
      // The user stopped it: nothing to say.
      {Failed(End::cancelled), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    platform.downloads.push_back(c.result);
    ImportCounts counts;
    std::string failure = "before";
    EXPECT_FALSE(doc.DownloadReports(kUrl, nullptr, counts, failure));
    EXPECT_EQ(failure, c.message);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(view.hints.empty());
    EXPECT_EQ(platform.waitCursorDepth, 0);
  }
  // An address that is no http or https one is not even asked for.
  for (const std::string url : {"ftp://weather.example/metars.csv", "file:///etc/passwd", "https://", "weather.example",
                                "http:///metars.csv", "https://weather.example/a b"}) {
    ImportCounts counts;
    std::string failure;
    EXPECT_FALSE(doc.DownloadReports(url, nullptr, counts, failure)) << url;
    EXPECT_EQ(failure, "Could not download the current weather from " + url +
                           ":\nOnly http:// and https:// addresses can be downloaded.");
  }
  EXPECT_EQ(platform.downloadRequests.size(), std::size(cases));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(IsDownloadAddress("HTTPS://weather.example"));
  EXPECT_TRUE(IsDownloadAddress("http://127.0.0.1:8080/metars.csv?x=1"));
}

TEST_F(WeatherDownload, TheCommandAsksKeepsTheChoiceAndShowsTheSummary) {
  // The dialog opens on the settings' defaults; an address it refuses
  // keeps it open with a message; the choice is kept for the next time.
  AddStation("KSFO", -7342, 2257);
  platform.downloadAnswers.push_back(DownloadChoice{"ftp://weather.example/x", false, false, {}});
  platform.downloadAnswers.push_back(DownloadChoice{kUrl, false, false, {}});
  platform.downloads.push_back(Body(kCompressed));
  EXPECT_EQ(doc.OnCommand(ID_WEATHER_DOWNLOAD), CommandResult::handled);
  ASSERT_EQ(platform.downloadDialogs.size(), 1u);
  EXPECT_EQ(platform.downloadDialogs[0].url, "https://aviationweather.gov/data/cache/metars.cache.csv.gz");
  EXPECT_TRUE(platform.downloadDialogs[0].areaOnly);
  ASSERT_EQ(platform.messages.size(), 2u);
  EXPECT_EQ(platform.messages[0].text, "Could not download the current weather from ftp://weather.example/x:\n"
                                       "Only http:// and https:// addresses can be downloaded.");
  EXPECT_EQ(platform.messages[0].icon, MsgIcon::exclamation);
  EXPECT_EQ(platform.messages[1].text, "Import results from " + kUrl +
                                           " :\n\nNew locations : 2\nDuplicate locations : 3\nUnknown format : 1\n"
                                           "\nImported reports with errors : 0, with warnings : 3\n");
  EXPECT_EQ(platform.messages[1].icon, MsgIcon::information);
  EXPECT_EQ((platform.settings[{"Download", "URL"}]), kUrl);
  EXPECT_EQ((platform.settings[{"Download", "Listed Area Only"}]), "0");
  EXPECT_TRUE(doc.IsModified());

  // The next time the dialog shows the kept choice. The default listed
  // area lies in the east: of the table's stations the database knows
  // only KSFO, which lies west of it, so none is kept.
  platform.messages.clear();
  doc.SetModifiedFlag(false);
  platform.downloadAnswers.push_back(DownloadChoice{kUrl, true, false, {}});
  platform.downloads.push_back(Body(kCompressed));
  doc.OnCommand(ID_WEATHER_DOWNLOAD);
  EXPECT_EQ(platform.downloadDialogs[1].url, kUrl);
  EXPECT_FALSE(platform.downloadDialogs[1].areaOnly);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "Import results from " + kUrl +
                                           " :\n\nNew locations : 0\nDuplicate locations : 0\nUnknown format : 1\n");
  EXPECT_EQ((platform.settings[{"Download", "Listed Area Only"}]), "1");

  // Cancel: nothing downloaded, nothing shown, nothing changed.
  platform.messages.clear();
  doc.SetModifiedFlag(false);
  const std::string before = Snapshot();
  platform.downloadAnswers.push_back(std::nullopt);
  doc.OnCommand(ID_WEATHER_DOWNLOAD);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(platform.downloadRequests.size(), 2u);
  EXPECT_EQ(Snapshot(), before);

  // A failed download: its one message, and the set as it was.
  platform.downloadAnswers.push_back(DownloadChoice{kUrl, false, false, {}});
  platform.downloads.push_back(Failed(End::httpStatus, 404, "Not Found"));
  doc.OnCommand(ID_WEATHER_DOWNLOAD);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "Could not download the current weather from " + kUrl +
                                           ":\nThe server answered 404 Not Found instead of sending the data.");
  EXPECT_EQ(platform.messages[0].icon, MsgIcon::exclamation);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(platform.unanswered, 0);
}

TEST_F(WeatherDownload, TheOverallLimitComesFromTheCommandOrTheSettings) {
  // The command-line tool's own limit, and the message that names it.
  platform.downloads.push_back(Failed(End::tookTooLong));
  ImportCounts counts;
  std::string failure;
  EXPECT_FALSE(doc.DownloadReports(kUrl, nullptr, counts, failure, 7));
  EXPECT_EQ(failure, "Could not download the current weather from " + kUrl +
                         ":\nThe download did not finish within 7 seconds.");
  // The command's, from the settings; one out of range is not trusted.
  for (const auto& [setting, ms] : {std::pair<std::string, int>{"5", 5000}, {"0", 120000}, {"-3", 120000},
                                    {"86401", 120000}, {"86400", 86400000}, {"x", 120000}}) {
    platform.settings[{"Download", "Timeout"}] = setting;
    platform.downloadAnswers.push_back(DownloadChoice{kUrl, false, false, {}});
    platform.downloads.push_back(Failed(End::httpStatus, 404, "Not Found"));
    doc.OnCommand(ID_WEATHER_DOWNLOAD);
    EXPECT_EQ(platform.downloadRequests.back().overallTimeoutMs, ms) << setting;
    EXPECT_EQ(platform.downloadRequests.back().idleTimeoutMs, 30000);
  }
  EXPECT_EQ(platform.downloadRequests.front().overallTimeoutMs, 7000);
}

TEST(WeatherDownloadLimits, TheTestsMayShortenThem) {
  const DownloadLimits before = detail::SetDownloadLimitsForTesting({1 << 20, 250});
  EXPECT_EQ(CurrentDownloadLimits().idleTimeoutMs, 250);
  DownloadResult timedOut;
  timedOut.end = End::timedOut;
  EXPECT_EQ(DownloadFailureCause(timedOut, CurrentDownloadLimits()), "The server sent nothing for 1 seconds.");
  detail::SetDownloadLimitsForTesting(before);
  EXPECT_EQ(CurrentDownloadLimits().maxBytes, std::uint64_t{64} << 20);
}

}  // namespace
}  // namespace nimbulon

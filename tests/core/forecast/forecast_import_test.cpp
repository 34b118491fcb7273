// Forecasts picked out of every report source by the import, kept per
// station with the newest issue winning, and their file in the user's data
// folder: written, read back, merged with what another program saved, and
// read within limits.

#include "core/forecast/forecast_import.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/app/program_files.h"
#include "core/forecast/forecast_conditions.h"
#include "core/forecast/forecast_store.h"
#include "core/import/report_import.h"
#include "core/framework/utc_time.h"
#include "core/import/report_sources.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::CTempDir;
using testing::ReadAll;

struct Imported {
  ImportCounts counts;
  CKeyedMap<CSAData> reports;
  CForecastTable forecasts;
  ReportSourceKind kind = ReportSourceKind::awx;
};

// Imports the bytes as the import of a file does.
void Import(const std::string& bytes, Imported& into, CFakePlatform& platform) {
  CReportSourceReader source;
  ASSERT_EQ(source.OpenBytes(bytes), SourceError::none);
  into.kind = source.Kind();
  CForecastCollector collector(into.forecasts, into.counts, platform.CurrentUtcMinutes());
  EXPECT_TRUE(ImportReportSource(source, into.reports, into.counts, platform, {}, {}, &collector));
}

std::vector<std::string> Stations(const CForecastTable& table) {
  std::vector<std::string> stations;
  for (const auto& [station, forecast] : table) stations.push_back(station);
  return stations;
}

std::string Issue(const CForecastTable& table, const std::string& station) {
  const Forecast* f = table.Lookup(station);
  return f == nullptr ? "-" : FormatUtcMinutes(f->issueMinutes);
}

const char kPlainText[] =
    "TERMINAL FORECASTS AND OBSERVATIONS\n"
    "TAF KPIT 091720Z 0918/1024 08015G22KT 3SM RA BR BKN008 OVC023\n"
    "      FM100200 09010KT 5SM -RA OVC015\n"
    "TEMPO 1004/1008 2SM TSRA BKN008CB\n"
    "\n"
    "METAR KPIT 091751Z 08015G22KT 3SM RA BR BKN008 OVC023 16/13 A2995\n"
    "TAF AMD\n"
    "  KCLE 091845Z 0918/1024 20015KT P6SM FEW055 OVC070=\n"
    "  METAR KCLE 091851Z 20015KT 10SM FEW055 OVC070 03/M02 A3011\n"
    "KTOL 091720Z 0918/1024 23016G22KT P6SM SKC\n"
    "KTOL 091751Z 23016G22KT 8SM CLR 04/00 A3006\n"
    "TAF\n"
    "KFDY 091720Z 0918/1024 21012G21KT P6SM OVC065\n";

TEST(ForecastImport, EverySourceGivesItsForecastsAndStillItsReports) {
  const struct {
    const char* what;
    std::string bytes;
    ReportSourceKind kind;
    std::vector<std::string> forecasts;
    int reports;
  } cases[] = {
      {"plain text", kPlainText, ReportSourceKind::awx, {"KCLE", "KFDY", "KPIT", "KTOL"}, 3},
      {"a cycle file",
       "2026/12/09 17:20\nTAF KPIT 091720Z 0918/1024 08015G22KT 3SM RA BR BKN008 OVC023\n"
       "      FM100200 09010KT 5SM -RA OVC015\n\n2026/12/09 18:45\nTAF AMD KCLE 091845Z 0918/1024 20015KT P6SM "
       "FEW055 OVC070\n\n"
       "2026/12/09 17:51\nKPIT 091751Z 08015G22KT 3SM RA BR BKN008 OVC023 16/13 A2995\n\n",
       ReportSourceKind::cycle,
       {"KCLE", "KPIT"},
       1},
      {"the CSV cache",
       "No errors\nNo warnings\n3 results\n"
       "raw_text,station_id,issue_time,bulletin_time,valid_time_from,valid_time_to\n"
       "TAF KPIT 091720Z 0918/1024 08015G22KT 3SM RA BR BKN008 OVC023 FM100200 09010KT 5SM -RA OVC015,KPIT,"
       "2026-12-09T17:20:00Z,2026-12-09T17:20:00Z,2026-12-09T18:00:00Z,2026-12-11T00:00:00Z\n"
       "\"TAF AMD KCLE 091845Z 0918/1024 20015KT P6SM FEW055 OVC070\n  TEMPO 0920/0922 3SM -SHRA\",KCLE,"
       "2026-12-09T18:45:00Z,,,\n"
       "TAF KBAD 0918,KBAD,,,,\n",
       ReportSourceKind::csv,
       {"KCLE", "KPIT"},
       0},
  };
  for (const auto& c : cases) {
    CFakePlatform platform;
    Imported imported;
    Import(c.bytes, imported, platform);
    EXPECT_EQ(imported.kind, c.kind) << c.what;
    EXPECT_EQ(Stations(imported.forecasts), c.forecasts) << c.what;
    EXPECT_EQ(imported.counts.newForecasts, static_cast<int>(c.forecasts.size())) << c.what;
    EXPECT_EQ(imported.counts.newLocations, c.reports) << c.what;
    // No line of a forecast is ever read as an observation.
    for (auto item : imported.reports) EXPECT_TRUE(item.value->m_strReport.find("TAF") == std::string::npos) << c.what;
  }
}

// The bundled forecasts: one of every sample station in each layout, each
// issued before the station's sample report, its validity covering the
// report, and its conditions then those the report observed.
TEST(ForecastImport, TheSamplesForecastEverySampleStationAsItsReportSays) {
  CFakePlatform platform;
  Imported samples;
  Import(ReadAll(NIMBULON_SAMPLES "/metars-cache.csv"), samples, platform);
  // KILM's report says too little to be one; its forecast is there all the same.
  ASSERT_EQ(samples.reports.GetCount(), 43u);
  for (const char* file : {"taf-cycle.txt", "tafs-cache.csv", "tafs-cache.csv.gz"}) {
    Imported imported;
    Import(ReadAll(std::string(NIMBULON_SAMPLES "/") + file), imported, platform);
    EXPECT_EQ(imported.kind, std::string(file) == "taf-cycle.txt" ? ReportSourceKind::cycle : ReportSourceKind::csv);
    EXPECT_EQ(imported.counts.newForecasts, 44) << file;
    EXPECT_EQ(imported.counts.unreadableForecasts + imported.counts.unknownFormat, 0) << file;
    for (auto item : samples.reports) {
      const Forecast* f = imported.forecasts.Lookup(item.key);
      ASSERT_NE(f, nullptr) << file << " " << item.key;
      EXPECT_TRUE(f->UnknownGroups().empty()) << item.key;
      const CSAData& report = *item.value;
      const std::int64_t observed = ObservationTimeOf(report.m_strReport, f->issueMinutes).minutes;
      EXPECT_LT(f->issueMinutes, observed) << item.key;
      const auto conditions = ForecastConditionsAt(*f, observed, false);
      ASSERT_TRUE(conditions) << item.key;
      CSAData forecast = report;
      ApplyConditionsToReport(*conditions, forecast);
      // A clear sky is CLR however the report says it.
      EXPECT_EQ(forecast.m_lCloud1Cover, report.m_lCloud1Cover == kCoverSKC ? kCoverCLR : report.m_lCloud1Cover)
          << item.key;
      EXPECT_EQ(forecast.m_lCloud1Alt, report.m_lCloud1Alt) << item.key;
      if (report.m_lWindSpeed >= 4) {
        EXPECT_EQ(forecast.m_lWindDir, report.m_lWindDir) << item.key;
        EXPECT_EQ(forecast.m_lWindSpeed, report.m_lWindSpeed) << item.key;
      }
    }
  }
}

TEST(ForecastImport, PlainTextKeepsEachForecastWholeAndItsLayoutUncounted) {
  CFakePlatform platform;
  Imported imported;
  Import(kPlainText, imported, platform);
  // The change groups on their own lines belong to the forecast before them.
  const Forecast* pit = imported.forecasts.Lookup("KPIT");
  ASSERT_NE(pit, nullptr);
  ASSERT_EQ(pit->periods.size(), 3u);
  EXPECT_EQ(pit->periods[2].kind, ForecastPeriodKind::temporary);
  // The "=" ends KCLE: the indented report after it is a report.
  EXPECT_EQ(imported.forecasts.Lookup("KCLE")->amendment, ForecastAmendment::amended);
  EXPECT_EQ(imported.forecasts.Lookup("KCLE")->periods.size(), 1u);
  EXPECT_TRUE(imported.reports.Contains("KCLE"));
  // The heading is no report; the blank line after KPIT's forecast ends it
  // and is no line of unknown format.
  EXPECT_EQ(imported.counts.unknownFormat, 1);
  // Placed by the clock, in the month it was read.
  EXPECT_EQ(Issue(imported.forecasts, "KPIT"), "2026-12-09T17:20Z");
}

TEST(ForecastImport, TheNewestIssueOfAStationWins) {
  CFakePlatform platform;
  Imported imported;
  Import("2026/12/09 17:20\nTAF KPIT 091720Z 0918/1024 08015KT P6SM BKN030\n\n"
         "2026/12/09 15:00\nTAF KPIT 091500Z 0915/1018 08010KT P6SM BKN040\n\n"
         "2026/12/09 19:40\nTAF AMD KPIT 091940Z 0918/1024 08020KT 3SM OVC010\n\n"
         "2026/12/09 19:40\nTAF COR KPIT 091940Z 0918/1024 08020KT 2SM OVC008\n\n",
         imported, platform);
  EXPECT_EQ(imported.counts.newForecasts, 1);
  EXPECT_EQ(imported.counts.replacedForecasts, 2);
  EXPECT_EQ(imported.counts.olderForecasts, 1);
  // A correction of the same hour replaces what it corrects.
  EXPECT_EQ(imported.forecasts.Lookup("KPIT")->amendment, ForecastAmendment::corrected);
  EXPECT_EQ(Issue(imported.forecasts, "KPIT"), "2026-12-09T19:40Z");
}

TEST(ForecastImport, UnreadableAndTooManyAreCountedWithTheFirstReason) {
  CFakePlatform platform;
  Imported imported;
  std::string text = "TAF KPIT 091720Z\n";
  // A forecast of more lines than any real one.
  text += "TAF KCLE 091720Z 0918/1024 20015KT P6SM FEW055\n";
  for (int i = 0; i < 1000; ++i) text += "      FM100200 09010KT 5SM -RA OVC015\n";
  Import(text, imported, platform);
  EXPECT_EQ(imported.counts.unreadableForecasts, 2);
  EXPECT_EQ(imported.counts.firstUnreadableForecast, "TAF KPIT 091720Z: no validity (ddhh/ddhh) follows the issue time");
  EXPECT_TRUE(imported.forecasts.IsEmpty());

  // One station more than a table keeps.
  std::string many;
  for (std::size_t i = 0; i <= kMaxForecastStations; ++i) {
    char station[5];
    std::snprintf(station, sizeof station, "%c%03zu", 'A' + static_cast<char>(i / 1000), i % 1000);
    many += "TAF " + std::string(station) + " 091720Z 0918/1024 20015KT P6SM\n";
  }
  Imported full;
  Import(many, full, platform);
  EXPECT_EQ(full.forecasts.Count(), kMaxForecastStations);
  EXPECT_EQ(full.counts.unreadableForecasts, 1);
  EXPECT_NE(full.counts.firstUnreadableForecast.find("20000"), std::string::npos);
}

TEST(ForecastStore, TheFileIsACycleFileThatReadsBackTheSame) {
  CTempDir dir;
  CFakePlatform platform;
  Imported imported;
  Import(kPlainText + std::string("TAF KXXX 091100Z NIL=\n"), imported, platform);
  CForecastStore store(ForecastStorePath(dir.File("data") + "/"));
  ImportCounts counts = imported.counts;
  ASSERT_EQ(store.StoreAndSave(imported.forecasts, counts, platform), FileError::none);
  const std::string bytes = ReadAll(store.Path());
  const std::string first = "2026/12/09 18:45\nTAF AMD KCLE 091845Z 0918/1024 20015KT P6SM FEW055 OVC070\n\n";
  EXPECT_EQ(bytes.substr(0, first.size()), first);
  CReportSourceReader probe;
  ASSERT_EQ(probe.OpenBytes(bytes), SourceError::none);
  EXPECT_EQ(probe.Kind(), ReportSourceKind::cycle);

  CForecastStore again(store.Path());
  int unreadable = -1;
  ASSERT_EQ(again.Load(platform, unreadable), FileError::none);
  EXPECT_EQ(unreadable, 0);
  ASSERT_EQ(Stations(again.Table()), (std::vector<std::string>{"KCLE", "KFDY", "KPIT", "KTOL", "KXXX"}));
  for (const auto& [station, forecast] : store.Table()) {
    const Forecast* back = again.Lookup(station);
    EXPECT_EQ(back->issueMinutes, forecast.issueMinutes) << station;
    EXPECT_EQ(back->validToMinutes, forecast.validToMinutes) << station;
    EXPECT_EQ(back->periods.size(), forecast.periods.size()) << station;
    EXPECT_EQ(back->status, forecast.status) << station;
  }
  // Written again, byte for byte the same.
  EXPECT_EQ(FormatForecastFile(again.Table()), bytes);
}

TEST(ForecastStore, ASaveKeepsWhatAnotherProgramSavedMeanwhile) {
  CTempDir dir;
  CFakePlatform platform;
  const std::string path = ForecastStorePath(dir.File("data") + "/");
  CForecastStore first(path), second(path);
  int unreadable = 0;
  ASSERT_EQ(second.Load(platform, unreadable), FileError::none);

  Imported a, b;
  Import("TAF KPIT 091720Z 0918/1024 08015KT P6SM BKN030\n", a, platform);
  ASSERT_EQ(first.StoreAndSave(a.forecasts, a.counts, platform), FileError::none);
  // The second program read the file before the first saved; its own
  // forecasts join those, and an older KPIT of its own loses to the file's.
  Import("TAF KCLE 091845Z 0918/1024 20015KT P6SM FEW055\nTAF KPIT 091500Z 0915/1018 08010KT P6SM\n", b,
         platform);
  EXPECT_EQ(b.counts.newForecasts, 2);
  ASSERT_EQ(second.StoreAndSave(b.forecasts, b.counts, platform), FileError::none);
  EXPECT_EQ(b.counts.newForecasts, 1);
  EXPECT_EQ(b.counts.olderForecasts, 1);
  EXPECT_EQ(Stations(second.Table()), (std::vector<std::string>{"KCLE", "KPIT"}));
  EXPECT_EQ(Issue(second.Table(), "KPIT"), "2026-12-09T17:20Z");
  CForecastStore reread(path);
  ASSERT_EQ(reread.Load(platform, unreadable), FileError::none);
  EXPECT_EQ(Stations(reread.Table()), (std::vector<std::string>{"KCLE", "KPIT"}));
}

TEST(ForecastStore, ReadsWithinLimitsAndSaysWhatItCouldNot) {
  CTempDir dir;
  CFakePlatform platform;
  int unreadable = 0;
  // None yet: an empty store.
  CForecastStore none(dir.File("nothing/forecasts.txt"));
  EXPECT_EQ(none.Load(platform, unreadable), FileError::none);
  EXPECT_TRUE(none.Table().IsEmpty());
  // A damaged forecast is left out and counted; the others are read.
  CForecastStore damaged(dir.Write("damaged.txt", "2026/12/09 17:20\nTAF KPIT 091720Z 0918/1024 08015KT\n\n"
                                                  "2026/12/09 17:20\nTAF KCLE 0917\n\n"));
  EXPECT_EQ(damaged.Load(platform, unreadable), FileError::none);
  EXPECT_EQ(unreadable, 1);
  EXPECT_EQ(Stations(damaged.Table()), (std::vector<std::string>{"KPIT"}));
  // Larger than any the program writes: refused before a byte is read.
  const std::string huge = dir.Write("huge.txt", "");
  std::filesystem::resize_file(huge, kMaxReportSourceBytes + 1);
  CForecastStore tooLarge(huge);
  EXPECT_EQ(tooLarge.Load(platform, unreadable), FileError::tooLarge);
  // A folder in the file's place is no file.
  std::filesystem::create_directories(dir.File("folder.txt"));
  CForecastStore folder(dir.File("folder.txt"));
  EXPECT_EQ(folder.Load(platform, unreadable), FileError::accessDenied);
}

}  // namespace
}  // namespace nimbulon

namespace nimbulon {
namespace {

TEST(SampleForecasts, AFirstStartStoresThemOnceAndNeverOverTheUsers) {
  CTempDir dir;
  CFakePlatform platform;
  const std::string programDir = dir.File("program") + "/";
  std::filesystem::create_directories(programDir + "samples");
  std::filesystem::copy_file(NIMBULON_SAMPLES "/taf-cycle.txt", programDir + "samples/taf-cycle.txt");
  CForecastStore store(ForecastStorePath(dir.File("data") + "/"));
  ASSERT_TRUE(MakeSampleForecasts(platform, store, programDir));
  EXPECT_EQ(store.Table().Count(), 44u);
  const std::string saved = ReadAll(store.Path());
  EXPECT_NE(saved.find("TAF KPIT "), std::string::npos);
  // The file is there now: a later start leaves it as it is, even empty.
  CForecastStore later(store.Path());
  EXPECT_FALSE(MakeSampleForecasts(platform, later, programDir));
  dir.Write("data/forecasts.txt", "");
  CForecastStore emptied(store.Path());
  EXPECT_FALSE(MakeSampleForecasts(platform, emptied, programDir));
  EXPECT_EQ(ReadAll(store.Path()), "");
  // No samples, or no data folder: nothing.
  CForecastStore elsewhere(ForecastStorePath(dir.File("other") + "/"));
  EXPECT_FALSE(MakeSampleForecasts(platform, elsewhere, dir.File("nowhere") + "/"));
  CForecastStore inMemory;
  EXPECT_FALSE(MakeSampleForecasts(platform, inMemory, programDir));
}

}  // namespace
}  // namespace nimbulon

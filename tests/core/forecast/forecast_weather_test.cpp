// A weather set and the program's forecasts: the import command that
// stores them, the report window's text, and Forecast Weather with its
// dialog, rules and summary.

#include "core/forecast/forecast_weather.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/forecast/forecast_text.h"
#include "core/framework/utc_time.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"
#include "support/report_builder.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::CTempDir;
using testing::ReadAll;
using testing::ReportBuilder;

std::int64_t At(int day, int hour) { return MinutesOfUtcDate({2026, 12, day, hour, 0}); }

const char kForecasts[] =
    "TAF KPIT 091720Z 0918/1024 08015G22KT 3SM RA BR BKN008 OVC023\n"
    "      FM100200 09010KT 5SM -RA OVC015\n"
    "      TEMPO 1004/1008 2SM TSRA BKN008CB\n"
    "\n"
    "TAF KCLE 091130Z 0912/0918 20015KT P6SM FEW055 OVC070\n"
    "\n"
    "TAF KTOL 091100Z NIL=\n"
    "TAF KJFK 091720Z 0918/1024 31010KT P6SM SCT250\n";

class ForecastWeather : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.SetForecastStore(&store);
    for (const char* id : {"KPIT", "KCLE", "KTOL", "KBOS"}) {
      auto report = ReportBuilder(id, std::string("METAR ") + id + " 091751Z")
                        .Layer1(kCoverSCT, 4000)
                        .Wind(100, 5)
                        .Visibility(10)
                        .Temperatures(50, 40)
                        .Altimeter(30.01)
                        .Owned();
      doc.AddReport(report);
    }
    doc.SetModifiedFlag(false);
  }

  // The import command on a file of the text; the messages it showed.
  std::vector<testing::RecordedMessage> Import(const std::string& text) {
    platform.openChoices.push_back(dir.Write("import.txt", text));
    doc.ImportAwxFile();
    return platform.TakeMessages();
  }

  CTempDir dir;
  CFakePlatform platform;
  CStationDoc stations{platform};
  CNimbxDoc doc{platform, stations};
  CForecastStore store{ForecastStorePath(dir.File("data") + "/")};
};

TEST_F(ForecastWeather, AnImportOfForecastsAloneStoresThemAndLeavesTheSet) {
  doc.SelectReport("KCLE");
  const auto messages = Import(kForecasts);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Import results from " + dir.File("import.txt") +
                                  " :\n\nNew locations : 0\nDuplicate locations : 0\nUnknown format : 0\n"
                                  "\nNew forecasts : 4\nReplaced forecasts : 0\n"
                                  "Older forecasts left out : 0\nUnreadable forecasts : 0\n");
  EXPECT_FALSE(doc.IsModified());
  ASSERT_NE(doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(doc.GetCurrentReport()->m_strStation, "KCLE");
  // Saved at once in the data folder, for the next start.
  EXPECT_NE(ReadAll(store.Path()).find("TAF KPIT 091720Z 0918/1024"), std::string::npos);
  ASSERT_NE(doc.GetForecast("KPIT"), nullptr);

  // The same file again: each one is the same issue, and replaces itself.
  EXPECT_NE(Import(kForecasts)[0].text.find("New forecasts : 0\nReplaced forecasts : 4\n"), std::string::npos);
  // Reports in the file are the set's as always.
  Import("METAR KPIT 091851Z 09012KT 4SM -RA OVC012 15/13 A2993\n");
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);
}

TEST_F(ForecastWeather, AForecastThatCannotBeSavedIsSaidAndStaysForTheRun) {
  std::filesystem::create_directories(dir.File("data/forecasts.txt"));
  const auto messages = Import(kForecasts);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].icon, MsgIcon::exclamation);
  EXPECT_EQ(messages[0].text.rfind("The forecasts could not be saved:\n", 0), 0u) << messages[0].text;
  EXPECT_NE(messages[0].text.find(dir.File("data/forecasts.txt")), std::string::npos);
  EXPECT_NE(doc.GetForecast("KPIT"), nullptr);
}

TEST_F(ForecastWeather, TheReportWindowShowsTheForecastUnderTheReport) {
  Import(kForecasts);
  std::string report, window;
  doc.SelectReport("KPIT");
  ASSERT_FALSE(doc.GetReportText(report));
  ASSERT_FALSE(doc.GetReportWindowText(window));
  EXPECT_EQ(window, report + "\r\n" + BuildForecastText(*doc.GetForecast("KPIT")));
  EXPECT_NE(window.find("\r\nFrom 02:00Z on the 10th: wind 090\xB0 at 10 knots"), std::string::npos);
  doc.SelectReport("KBOS");
  window.clear();
  ASSERT_FALSE(doc.GetReportWindowText(window));
  EXPECT_EQ(window.substr(window.size() - 15), "\r\nNo forecast\r\n");
}

TEST_F(ForecastWeather, TheDialogAsksInsideTheValidityAndTheReportsTakeTheWeather) {
  Import(kForecasts);
  doc.SelectReport("KPIT");
  ForecastChoice outside;
  outside.atMinutes = At(11, 6);
  ForecastChoice chosen;
  chosen.atMinutes = At(10, 5);
  chosen.worstCase = true;
  platform.forecastAnswers = {outside, chosen};
  ASSERT_EQ(doc.OnCommand(ID_WEATHER_FORECAST), CommandResult::handled);

  // It opened on the next whole hour, inside what the set's forecasts cover.
  ASSERT_EQ(platform.forecastDialogs.size(), 1u);
  EXPECT_EQ(platform.forecastDialogs[0].atMinutes, At(9, 18));
  EXPECT_EQ(platform.forecastDialogs[0].firstMinutes, At(9, 12));
  EXPECT_EQ(platform.forecastDialogs[0].lastMinutes, At(11, 0));
  EXPECT_FALSE(platform.forecastDialogs[0].worstCase);
  const auto messages = platform.TakeMessages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "2026-12-11 06:00Z lies outside the forecasts of this set, which cover "
                              "2026-12-09 12:00Z to 2026-12-11 00:00Z.");
  EXPECT_EQ(messages[1].text, "Forecast weather for 2026-12-10 05:00Z, worst case :\n\n"
                              "Stations changed : 1\nForecasts without a report : 1\n"
                              "Outside validity : 1\nNo forecast conditions (NIL, CNL) : 1\n");
  EXPECT_TRUE(doc.IsModified());

  // KPIT: the FM, worsened by its TEMPO; temperature, dew point and
  // altimeter its own.
  const CSAData& pit = *doc.GetReports().Lookup("KPIT");
  EXPECT_EQ(pit.m_lWindDir, 90);
  EXPECT_EQ(pit.m_lWindSpeed, 10);
  EXPECT_EQ(pit.m_lVisibility, 2);
  EXPECT_EQ(pit.m_lCloud1Cover, kCoverBKN);
  EXPECT_EQ(pit.m_lCloud1Alt, 800);
  EXPECT_EQ(pit.m_lThunder, 1);
  EXPECT_EQ(pit.m_lTemperature, 50);
  EXPECT_DOUBLE_EQ(pit.m_dAltimeter, 30.01);
  EXPECT_EQ(pit.m_strReport, "Forecast for 2026-12-10 05:00Z from TAF KPIT 091720Z 0918/1024, worst case");
  // The current report's weather area follows.
  EXPECT_EQ(doc.GetWeatherArea()->lSurfaceWindDir, 90);
  // KCLE's forecast ended at 18Z the day before, KTOL's is NIL, KBOS has none: as they were.
  for (const char* id : {"KCLE", "KTOL", "KBOS"}) {
    EXPECT_EQ(doc.GetReports().Lookup(id)->m_lWindDir, 100) << id;
    EXPECT_EQ(doc.GetReports().Lookup(id)->m_strReport, std::string("METAR ") + id + " 091751Z") << id;
  }
  // The worst case is offered again the next time.
  platform.forecastAnswers = {std::nullopt};
  doc.OnCommand(ID_WEATHER_FORECAST);
  EXPECT_TRUE(platform.forecastDialogs.back().worstCase);
}

TEST_F(ForecastWeather, NothingToDoWithoutForecastsOrWhenCancelled) {
  doc.OnCommand(ID_WEATHER_FORECAST);
  EXPECT_TRUE(platform.forecastDialogs.empty());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, LoadMessage(IDS_FORECAST_NO_FORECASTS));

  Import(kForecasts);
  doc.SetModifiedFlag(false);
  platform.forecastAnswers = {std::nullopt};
  doc.OnCommand(ID_WEATHER_FORECAST);
  EXPECT_TRUE(platform.TakeMessages().empty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetReports().Lookup("KPIT")->m_lWindDir, 100);
  // Not while a report is being edited.
  doc.SelectReport("KPIT");
  doc.OnCommand(ID_RECORD_EDIT);
  EXPECT_FALSE(doc.IsCommandEnabled(ID_WEATHER_FORECAST));
}

}  // namespace
}  // namespace nimbulon

#pragma once
// The reports the report-text tests compose, and what a report can say of
// them: typed ones up to the form's limits, the random generator's at each
// level, and every report of the samples as the import stores it.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/editing/random_weather.h"
#include "core/framework/text_line_reader.h"
#include "core/import/report_decoder.h"
#include "core/import/report_import.h"
#include "core/weather/report_fields.h"
#include "support/report_builder.h"
#include "support/test_files.h"

namespace nimbulon::testing {

// 2026-12-12 17:56 UTC.
inline const std::int64_t kComposeTime = MinutesSinceEpoch(2026, 12, 12, 17, 56);

inline CSAData Decoded(const std::string& text) {
  CSAData r;
  EXPECT_TRUE(DecodeReportLine(text, r)) << text;
  return r;
}

// Every field the decoder reads, exactly.
inline void ExpectSameFields(const CSAData& got, const CSAData& want, const std::string& context) {
  EXPECT_EQ(got.m_strStation, want.m_strStation) << context;
  EXPECT_EQ(got.m_lCloud1Cover, want.m_lCloud1Cover) << context;
  EXPECT_EQ(got.m_lCloud1Alt, want.m_lCloud1Alt) << context;
  EXPECT_EQ(got.m_lCloud2Cover, want.m_lCloud2Cover) << context;
  EXPECT_EQ(got.m_lCloud2Alt, want.m_lCloud2Alt) << context;
  EXPECT_EQ(got.m_lWindDir, want.m_lWindDir) << context;
  EXPECT_EQ(got.m_lWindSpeed, want.m_lWindSpeed) << context;
  EXPECT_EQ(got.m_lWindGust, want.m_lWindGust) << context;
  EXPECT_EQ(got.m_dAltimeter, want.m_dAltimeter) << context;
  EXPECT_EQ(got.m_lTemperature, want.m_lTemperature) << context;
  EXPECT_EQ(got.m_lDewpoint, want.m_lDewpoint) << context;
  EXPECT_EQ(got.m_lVisibility, want.m_lVisibility) << context;
  EXPECT_EQ(got.m_lThunder, want.m_lThunder) << context;
}

// A typed value as the form keeps it: the text it shows, read back.
inline double AsTyped(double value) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%.15g", value);
  double typed = 0;
  std::from_chars(text, text + n, typed);
  return typed;
}

// Whether some whole degree Celsius of a report reads as this Fahrenheit.
inline bool HasWholeCelsius(std::int32_t fahrenheit) {
  for (int c = -99; c <= 99; ++c) {
    if (FahrenheitOfReportCelsius(c) == fahrenheit) return true;
  }
  return false;
}

// A temperature read back from report text: the stored one where a report
// can state it, one degree off where it cannot.
inline void ExpectFahrenheitBack(std::int32_t read, std::int32_t stored, const std::string& context) {
  if (HasWholeCelsius(stored)) {
    EXPECT_EQ(read, stored) << context;
  } else {
    EXPECT_EQ(std::abs(read - stored), 1) << stored << ": " << context;
  }
}

// What a report says of a record's sky: its cloud layers (FEW to OVC) in
// order, a clear sky when it has none.
inline CSAData SkyAsReported(CSAData r) {
  std::vector<std::pair<std::int32_t, std::int32_t>> layers;
  for (auto [cover, alt] : {std::pair{r.m_lCloud1Cover, r.m_lCloud1Alt}, std::pair{r.m_lCloud2Cover, r.m_lCloud2Alt}}) {
    if (cover >= kCoverFEW && cover <= kCoverOVC) layers.emplace_back(cover, alt);
  }
  const std::int32_t clear = r.m_lCloud1Cover == kCoverSKC ? kCoverSKC : kCoverCLR;
  layers.resize(2, {0, 0});
  if (layers[0].first == 0) layers[0].first = clear;
  std::tie(r.m_lCloud1Cover, r.m_lCloud1Alt) = layers[0];
  std::tie(r.m_lCloud2Cover, r.m_lCloud2Alt) = layers[1];
  return r;
}

// Typed reports that a report states exactly, up to the form's limits.
inline std::vector<CSAData> TypedReports() {
  return {
      ReportBuilder("KSEA").Layer1(kCoverBKN, 2500).Layer2(kCoverOVC, 8000).Wind(200, 15, 25).Altimeter(30.01)
          .Temperatures(53, 41).Visibility(10).Thunder(),
      ReportBuilder("KXYZ").Altimeter(29.92),                                    // a new report's defaults
      ReportBuilder("KXYZ").Layer1(kCoverSKC, 0).Wind(90, 0).Altimeter(29.92),  // calm with a direction
      ReportBuilder("KXYZ").Layer1(kCoverFEW, 0).Layer2(kCoverSCT, 60000).Altimeter(27.0).Visibility(7),
      ReportBuilder("KXYZ").Layer1(kCoverOVC, 60000).Layer2(kCoverFEW, 200).Altimeter(32.0),  // lower above upper
      ReportBuilder("KXYZ").Wind(360, 200, 200).Visibility(50).Altimeter(AsTyped(29.99)),
      ReportBuilder("KXYZ").Wind(10, 5, 3).Temperatures(-40, -58).Altimeter(AsTyped(31.06)).Visibility(2),
      ReportBuilder("KXYZ").Layer1(kCoverSCT, 1200).Temperatures(100, -99).Visibility(1).Altimeter(28.5),
  };
}

// The generator's weather at each level as the form stores it.
inline std::vector<CSAData> RandomReports() {
  std::vector<CSAData> reports;
  for (int level : {kLevelVFR, kLevelMarginalVFR, kLevelIFR}) {
    for (int seed = 0; seed < 65536; seed += 97) {
      CRandomGenerator generator(static_cast<std::uint16_t>(seed));
      const RandomWeather w = *GenerateRandomWeather(level, 430, generator);
      reports.push_back(ReportBuilder(Numbered("K", 100 + reports.size() % 900), RandomSourceText(level))
                            .Layer1(w.cloud1Cover, w.cloud1Alt)
                            .Layer2(w.cloud2Cover, w.cloud2Alt)
                            .Wind(w.windDir, w.windSpeed)
                            .Altimeter(AsTyped(w.altimeter))
                            .Temperatures(w.temperature, w.dewpoint)
                            .Visibility(w.visibility));
    }
  }
  return reports;
}

// Every report of the AWX sample and of the cycle-file sample.
inline std::vector<CSAData> ImportedSampleReports() {
  std::vector<CSAData> reports;
  for (const char* file : {NIMBULON_SAMPLES "/eastern-us.awx", NIMBULON_SAMPLES "/noaa-cycle.txt"}) {
    CTextLineReader reader;
    EXPECT_EQ(reader.Open(file), FileError::none) << file;
    std::string_view line;
    while (reader.ReadLine(line)) {
      CSAData imported;
      if (DecodeReportLine(line, imported)) reports.push_back(imported);
    }
  }
  return reports;
}

}  // namespace nimbulon::testing

// A desktop in a decimal-comma language changes nothing the core reads or
// writes: the report text, the coordinates and the WinPlanner lines.

#include <gtest/gtest.h>

#include "core/simout/weather_area.h"
#include "core/stations/station_data.h"
#include "core/weather/report_text.h"
#include "core/weather/weather_data.h"
#include "support/decimal_comma_locale.h"

namespace nimbulon {
namespace {

using DecimalComma = testing::DecimalCommaLocaleTest;

// Covers both directions under the fixture's locale: numbers parsed from text and numbers written
// to it. Formatting that followed the locale would give 30,01, and parsing that did so could stop
// at the point and lose the decimals.
TEST_F(DecimalComma, ReportTextCoordinatesAndWinPlannerLinesUseAPoint) {
  CSAData report;
  report.m_strStation = "KSEA";
  report.m_dAltimeter = 30.01;
  report.m_lVisibility = 10;
  CStationData station;
  ASSERT_TRUE(station.ReadWinPlannerLine("KSEA,5,x,SEATTLE-TACOMA INTL,N0472697,W1221850,x,429,x"));
  EXPECT_DOUBLE_EQ(station.m_dLatitude, 2846.97);
  EXPECT_DOUBLE_EQ(station.m_dLongitude, -7338.5);
  EXPECT_EQ(station.m_lAltitude, 429);

  WeatherArea area = EmptyWeatherArea();
  ComputeWeatherArea(report, nullptr, station, area);
  const std::string text = BuildReportText(report, station, area);
  EXPECT_NE(text.find("Altimeter setting : 30.01\r\n"), std::string::npos) << text;
  // Octal 260 is the degree sign as a single byte. 2846.97 splits back into 47 degrees and 26.97
  // minutes.
  EXPECT_NE(text.find("N047\260 26.97'"), std::string::npos) << text;

  // A lower-case letter and an exponent are accepted: -(91 * 60 + 40.5) = -5500.5, and 47 * 60 +
  // 15 = 2835.
  EXPECT_DOUBLE_EQ(CStationData::ParseCoordinate("w91 40.5", CoordKind::longitude), -5500.5);
  EXPECT_DOUBLE_EQ(CStationData::ParseCoordinate("N47 1.5e1", CoordKind::latitude), 2835.0);
}

}  // namespace
}  // namespace nimbulon

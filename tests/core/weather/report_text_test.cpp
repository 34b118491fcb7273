/*
 * Tests the text of a weather report by building it from a record, a station and a weather area
 * and comparing it line by line. ComputeWeatherArea first fills the area, then BuildReportText
 * turns record, station and area into lines that end with CR LF, which are cut apart for the
 * checks. One test changes the area between the two steps to reach lines that the sample record
 * does not produce. Line indexes count from 0 and shift when a cloud, gust or thunderstorm line is
 * absent.
 */
#include "core/weather/report_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stations/station_data.h"
#include "core/weather/weather_data.h"
#include "support/report_builder.h"

namespace nimbulon {
namespace {

// The worked example: KSEA, BKN 2500, OVC 8000, 200 at 15 gusting 25,
// thunderstorms, 52 degrees, 30.01.
CSAData Ksea() {
  return testing::ReportBuilder("KSEA")
      .Layer1(kCoverBKN, 2500)
      .Layer2(kCoverOVC, 8000)
      .Wind(200, 15, 25)
      .Altimeter(30.01)
      .Temperatures(52, 0)
      .Visibility(10)
      .Thunder();
}

CStationData KseaStation() {
  CStationData t;
  t.m_strID = "KSEA";
  t.m_strName = "SEATTLE TACOMA INTL";
  t.m_lAltitude = 429;
  t.m_dLongitude = -7338.5;
  // The latitude is in minutes: 47 x 60 + 26.97 = 2846.97, printed as N047 and 26.97.
  t.m_dLatitude = 2846.97;
  return t;
}

std::string Text(const CSAData& s, const CStationData& t) {
  // The area starts out empty and no winds aloft are passed, so the upper winds in the text are
  // derived without them.
  WeatherArea a = EmptyWeatherArea();
  ComputeWeatherArea(s, nullptr, t, a);
  return BuildReportText(s, t, a);
}

// Splits at CR LF; a text that does not end with CR LF leaves its tail as
// the last element, so the test sees it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Stepping two characters past each hit means that two line ends in a row give an empty element.
  // Blank lines of the report therefore keep their place in the count.
  for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2) {
    lines.push_back(text.substr(start, at - start));
  }
  if (start != text.size()) lines.push_back("<no CR LF>" + text.substr(start));
  return lines;
}

TEST(ReportText, WorkedExampleByteForByte) {
  const std::string expected =
      "Weather report for : KSEA - SEATTLE TACOMA INTL\r\n"
      "Altitude : 429 feet - Coordinates :   W122\260 18.50'  N047\260 26.97'\r\n"
      "\r\n"
      "Manual Input\r\n"
      "\r\n"
      "Clouds : BKN from 2500 feet above ground to 5000 feet, Deviation : 833 feet\r\n"
      "and : OVC from 8000 to 15600 feet, Deviation : 1520 feet, Icing\r\n"
      "Thunderstorms in area\r\n"
      "Visibility : 10 Nautical Miles\r\n"
      "\r\n"
      "Surface Wind up to 3500 feet : from 200 at 15 Knots\r\n"
      "with gusts up to 25 Knots\r\n"
      "Turbulences : 3\r\n"
      "Wind from 3500 to 20500 feet : from 220 at 42 Knots\r\n"
      "Wind from 20500 to 65000 feet : from 235 at 78 Knots\r\n"
      "\r\n"
      "Temperature : ISA-7, Altimeter setting : 30.01\r\n";
  const std::string text = Text(Ksea(), KseaStation());
  EXPECT_EQ(text, expected);
  // Seventeen is the count with both cloud layers, thunderstorms and surface gusts; the indexes in
  // the tests below are this layout less the lines a case leaves out.
  EXPECT_EQ(Lines(text).size(), 17u);
}

TEST(ReportText, UnknownPositionShowsUnknow) {
  // Not in the database at all, and on the prime meridian with a latitude.
  CStationData onMeridian = KseaStation();
  // A longitude of exactly 0 counts as no position, even though the latitude is still set.
  onMeridian.m_dLongitude = 0.0;
  struct Case {
    CStationData station;
    const char* line1;
    const char* line2;
  } cases[] = {
      {CStationData{}, "Weather report for : KSEA - ", "Altitude : 0 feet - Coordinates :   Unknow"},
      {onMeridian, "Weather report for : KSEA - SEATTLE TACOMA INTL",
       "Altitude : 429 feet - Coordinates :   Unknow"},
  };
  for (const Case& c : cases) {
    const auto lines = Lines(Text(Ksea(), c.station));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], c.line1);
    EXPECT_EQ(lines[1], c.line2);
    EXPECT_EQ(lines[2], "");
  }
}

TEST(ReportText, CloudLines) {
  // The lower layer's deviation is a share of its height above ground: 1000 / 5 = 200 for FEW and
  // 800 / 2 = 400 for OVC. 65536 + 3 has 3, the code of SCT, in its low 16 bits, so a lookup that
  // cut the number short would print SCT instead of an empty name.
  struct Case {
    std::int32_t cover1, alt1, cover2, alt2;
    std::vector<std::string> lines;  // between the source text and the visibility
  } cases[] = {
      // CLR below: no deviation, and the upper layer still shows.
      {kCoverCLR, 0, kCoverSCT, 6000,
       {"Sky Clear CAVOK", "and : SCT from 6000 to 6700 feet, Deviation : 100 feet"}},
      // An upper coverage without altitude gives no second line.
      // E 400: 1400 + 400 + (16000 - 1400) / 5.
      {kCoverFEW, 1000, kCoverBKN, 0, {"Clouds : FEW from 1000 feet above ground to 4720 feet, Deviation : 200 feet"}},
      // No selection in the form: a line with an empty name.
      {-1, 1200, kCoverCLR, 0, {"Clouds :  from 1200 feet above ground to 0 feet, Deviation : 0 feet"}},
      // Past the list: empty as well, never another string.
      {65536 + 3, 1200, -8099, 3000,
       {"Clouds :  from 1200 feet above ground to 0 feet, Deviation : 0 feet",
        "and :  from 3000 to 0 feet, Deviation : 0 feet"}},
      {kCoverOVC, 800, kCoverCLR, 0,
       {"Clouds : OVC from 800 feet above ground to 6466 feet, Deviation : 400 feet, Icing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    CSAData s = Ksea();
    s.m_lCloud1Cover = c.cover1;
    s.m_lCloud1Alt = c.alt1;
    s.m_lCloud2Cover = c.cover2;
    s.m_lCloud2Alt = c.alt2;
    // Without thunderstorms the visibility follows right after the clouds, so finding it there
    // proves that no extra cloud line came out.
    s.m_lThunder = 0;
    const auto lines = Lines(Text(s, KseaStation()));
    ASSERT_GE(lines.size(), 5 + c.lines.size() + 1);
    // The clouds start at index 5, after two heading lines, a blank one, the source text and
    // another blank one.
    const std::vector<std::string> clouds(lines.begin() + 5, lines.begin() + 5 + c.lines.size());
    EXPECT_EQ(clouds, c.lines);
    EXPECT_EQ(lines[5 + c.lines.size()], "Visibility : 10 Nautical Miles");
  }
}

TEST(ReportText, CalmWindWithGustsAndTemperatureSign) {
  CSAData s = Ksea();
  s.m_lWindSpeed = 0;
  s.m_lWindGust = 12;
  s.m_lCloud2Alt = 0;
  s.m_lThunder = 0;
  s.m_lTemperature = 59;
  s.m_dAltimeter = 29.92;
  auto lines = Lines(Text(s, KseaStation()));
  // The second cloud layer and the thunderstorms are gone, so two of the seventeen lines are
  // missing and the surface wind moves from index 10 to 8.
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[8], "Surface Wind up to 1500 feet : calm");
  // A calm wind does not suppress the gust line.
  EXPECT_EQ(lines[9], "with gusts up to 12 Knots");
  EXPECT_EQ(lines[10], "Turbulences : 1");
  // A temperature of 59 is the standard one, and a difference of nought still gets its plus sign.
  EXPECT_EQ(lines[14], "Temperature : ISA+0, Altimeter setting : 29.92");

  // The altimeter setting is rounded to two decimals and not cut, so 29.926 prints as 29.93.
  struct Case {
    std::int32_t t;
    double altimeter;
    const char* last;
  } cases[] = {
      {45, 30.005, "Temperature : ISA-14, Altimeter setting : 30.00"},  // 30.005 is just below in binary
      {0, 29.926, "Temperature : ISA-58, Altimeter setting : 29.93"},
      {80, 28.5, "Temperature : ISA+21, Altimeter setting : 28.50"},
  };
  for (const Case& c : cases) {
    s = Ksea();
    s.m_lTemperature = c.t;
    s.m_dAltimeter = c.altimeter;
    lines = Lines(Text(s, KseaStation()));
    EXPECT_EQ(lines.back(), c.last);
  }
}

TEST(ReportText, UpperLayerGustsAndTurbulenceFollowTheirWindLine) {
  CSAData s = Ksea();
  WeatherArea a = EmptyWeatherArea();
  ComputeWeatherArea(s, nullptr, KseaStation(), a);
  // The computed area is changed by hand, because the upper wind lines are printed from the area
  // and not from the record.
  a.lWind1Speed = 20;
  a.lWind1Gusty = 1;
  a.lWind2Speed = 20;
  a.lWind2Gusty = 1;
  a.lWind2Turbulence = 2;
  const auto lines = Lines(BuildReportText(s, KseaStation(), a));
  // Index 13 is the first upper wind; the surface wind, its gusts and its turbulence take 10 to
  // 12. The lower of the two layers has no turbulence here and adds two lines, the upper one adds
  // three.
  const std::vector<std::string> upper(lines.begin() + 13, lines.begin() + 18);
  EXPECT_EQ(upper, (std::vector<std::string>{
                       "Wind from 3500 to 20500 feet : from 220 at 20 Knots",
                       "with gusts up to 22 Knots",  // 20 x 1.1
                       "Wind from 20500 to 65000 feet : from 235 at 20 Knots",
                       "with gusts up to 22 Knots",  // 20 x 1.15 = 22.999... cut to 22
                       "Turbulences : 2",
                   }));

  // Turbulence alone; 40 x 1.15 is 45.99... in extended precision.
  a.lWind1Gusty = 0;
  a.lWind1Turbulence = 4;
  a.lWind2Speed = 40;
  a.lWind2Turbulence = 0;
  // Now each layer adds one line below its wind, turbulence for the first and gusts for the
  // second, so the blank line lands at index 17.
  const auto again = Lines(BuildReportText(s, KseaStation(), a));
  EXPECT_EQ(again[14], "Turbulences : 4");
  EXPECT_EQ(again[15], "Wind from 20500 to 65000 feet : from 235 at 40 Knots");
  EXPECT_EQ(again[16], "with gusts up to 45 Knots");
  EXPECT_EQ(again[17], "");
}

TEST(ReportText, MultiLineSourceTextIsKeptAsItIs) {
  CSAData s = Ksea();
  s.m_strReport = "KSEA 121756Z\r\nRMK";
  s.m_lThunder = 0;
  const auto lines = Lines(Text(s, KseaStation()));
  // The CR LF inside the source text splits it over indexes 3 and 4, which moves the blank line
  // behind it from 4 to 5.
  EXPECT_EQ(lines[3], "KSEA 121756Z");
  EXPECT_EQ(lines[4], "RMK");
  EXPECT_EQ(lines[5], "");
}

}  // namespace
}  // namespace nimbulon

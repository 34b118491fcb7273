/*
 * Decodes raw TAF messages and compares the wording built from them byte for byte. Each test
 * decodes against one fixed reference time, which keeps the dates in the expected strings stable,
 * then hands the result to the function for the full text, the section, the conditions or the
 * headline. No state is shared between tests.
 */
#include "core/forecast/forecast_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/forecast/forecast_decoder.h"
#include "core/framework/utc_time.h"

namespace nimbulon {
namespace {

// TAF groups carry a day and a time but no month or year, so the reference 2026-12-09 17:00Z
// supplies them: 091720Z becomes 2026-12-09 17:20Z. A failed decode is reported with its text, but
// the test goes on with f as it stands.
Forecast Decode(const std::string& text) {
  Forecast f;
  EXPECT_TRUE(DecodeForecast(text, MinutesOfUtcDate({2026, 12, 9, 17, 0}), f)) << text;
  return f;
}

TEST(ForecastText, OneParagraphAPeriodWithTheIssueAndTheValidity) {
  // The validity ends at hour 24 of the 10th, which must come out as 00:00Z on the 11th.
  const Forecast f = Decode(
      "TAF AMD KPIT 091720Z 0918/1024 27015G25KT P6SM BKN030\n"
      "      FM092200 29010KT 5SM -SHRA OVC015\n"
      "      BECMG 1002/1004 31008KT\n"
      "      TEMPO 0920/0923 2SM BR\n"
      "      PROB30 0923/1002 VRB05KT 1/2SM FG VV002\n"
      "      PROB40 TEMPO 1012/1016 +TSRAGR BKN020CB\n"
      "      INTER 1016/1020 3SM RA 620304 TX12/1018Z TNM02/1010Z RMK NXT FCST BY 00Z");
  // A day is named only where a period ends on the 10th, as in 0923/1002. The degree sign and dash
  // are the single bytes B0 and 96, and the literals are split after them because a hex escape
  // would swallow a following C or digit.
  EXPECT_EQ(BuildForecastText(f),
            "Forecast (amended) issued 2026-12-09 17:20Z, valid 2026-12-09 18:00Z to 2026-12-11 00:00Z\r\n"
            "From 18:00Z: wind 270\xB0 at 15 knots gusting 25, visibility 6 miles or more, broken clouds at 3,000 "
            "feet\r\n"
            "From 22:00Z: wind 290\xB0 at 10 knots, visibility 5 miles, light rain showers, overcast at 1,500 feet\r\n"
            "Becoming 02:00Z\x96" "04:00Z on the 10th: wind 310\xB0 at 8 knots\r\n"
            "Temporarily 20:00Z\x96" "23:00Z: visibility 2 miles, mist\r\n"
            "Probability 30 % 23:00Z\x96" "02:00Z on the 10th: wind variable at 5 knots, visibility 1/2 mile, fog, "
            "sky obscured, vertical visibility 200 feet\r\n"
            "Probability 40 % temporarily 12:00Z\x96" "16:00Z on the 10th: thunderstorm with heavy rain and hail, "
            "broken cumulonimbus at 2,000 feet\r\n"
            "Intermittently 16:00Z\x96" "20:00Z on the 10th: visibility 3 miles, rain, not understood: 620304\r\n"
            "Temperatures: maximum 12\xB0" "C at 18:00Z on the 10th, minimum -2\xB0" "C at 10:00Z on the 10th\r\n"
            "Remarks: NXT FCST BY 00Z\r\n");
}

TEST(ForecastText, ConditionsInPlainLanguage) {
  // Speeds in other units also get rounded knots: 8 m/s is 15.55, so 16, and 35 km/h is 18.9, so
  // 19.
  const struct {
    std::string groups;
    std::string text;
  } cases[] = {
      {"00000KT 0800 FG NSC", "wind calm, visibility 800 metres, fog, no significant clouds"},
      {"24008MPS 180V270 9999 SCT030", "wind 240\xB0 at 8 m/s (16 knots), varying 180\xB0\x96" "270\xB0, "
                                       "visibility 10 km or more, scattered clouds at 3,000 feet"},
      {"27020G35KMH 6000 -FZDZ VCSH FEW010TCU", "wind 270\xB0 at 20 km/h (11 knots) gusting 35 km/h (19 knots), "
                                                "visibility 6 km, light freezing drizzle, showers in the vicinity, "
                                                "few towering cumulus at 1,000 feet"},
      {"1 1/2SM BLSN BCFG OVC004", "visibility 1 1/2 miles, blowing snow, patches of fog, overcast at 400 feet"},
      {"M1/4SM +FC VV///", "visibility less than 1/4 mile, tornado or waterspout, sky obscured"},
      {"20010KT CAVOK", "wind 200\xB0 at 10 knots, ceiling and visibility OK"},
      {"NSW SKC WS020/24045KT QNH2992INS", "no significant weather, sky clear, wind shear at 2,000 feet: 240\xB0 "
                                           "at 45 knots, lowest altimeter 29.92"},
      {"VCTS CLR", "thunderstorm in the vicinity, clear below 12,000 feet"},
  };
  for (const auto& c : cases) {
    // The header is followed by no change group, so the conditions all land in the first period.
    const Forecast f = Decode("TAF KXXX 091720Z 0918/1024 " + c.groups);
    EXPECT_EQ(DescribeConditions(f.periods[0].conditions), c.text) << c.groups;
  }
}

TEST(ForecastText, NoForecastMissingAndCancelled) {
  // A null pointer stands for a station without a forecast.
  EXPECT_EQ(BuildForecastSection(nullptr), "\r\nNo forecast\r\n");
  const Forecast nil = Decode("TAF KXXX 091100Z NIL=");
  EXPECT_EQ(BuildForecastSection(&nil), "\r\nForecast issued 2026-12-09 11:00Z: missing (NIL)\r\n");
  const Forecast cancelled = Decode("TAF AMD KXXX 091900Z 0918/1024 CNL");
  EXPECT_EQ(BuildForecastText(cancelled),
            "Forecast (amended) issued 2026-12-09 19:00Z, valid 2026-12-09 18:00Z to 2026-12-11 00:00Z: cancelled "
            "(CNL)\r\n");
  // The headline stops at the validity and drops the CNL.
  EXPECT_EQ(ForecastHeadline(cancelled), "TAF AMD KXXX 091900Z 0918/1024");
}

}  // namespace
}  // namespace nimbulon

/*
 * Checks which conditions a forecast gives for a certain minute and what a station's report takes
 * over from them. The forecasts are written as text and go through the real decoder, so a change
 * there can fail these tests too. ForecastConditionsAt then merges the periods that count at the
 * minute, and its result is either compared in brief form or passed to ApplyConditionsToReport.
 */
#include "core/forecast/forecast_conditions.h"

#include <gtest/gtest.h>

#include <string>

#include "core/forecast/forecast_decoder.h"
#include "core/weather/weather_data.h"
#include "forecast_brief.h"
#include "support/report_builder.h"

namespace nimbulon {
namespace {

std::int64_t At(int day, int hour, int minute = 0) { return MinutesOfUtcDate({2026, 12, day, hour, minute}); }

// The reference time, 17:00 on the 9th, places the day and hour groups of the text in December
// 2026, the month that At uses as well.
Forecast Decode(const std::string& text) {
  Forecast f;
  EXPECT_TRUE(DecodeForecast(text, At(9, 17), f)) << text;
  return f;
}

// One of each rule: an FM, a BECMG after it, a worse TEMPO, a PROB that is
// worse in some elements only, and a TEMPO that is better throughout.
const Forecast kForecast = Decode(
    "TAF KPIT 091720Z 0918/1024 27010KT P6SM SCT040\n"
    "      FM092200 30015G25KT 4SM -RA BKN015\n"
    "      BECMG 1002/1004 32008KT 6SM OVC030\n"
    "      TEMPO 1006/1010 2SM TSRA BKN008CB\n"
    "      PROB30 1012/1014 1/2SM FG VV002\n"
    "      TEMPO 1016/1020 05005KT P6SM SKC");

TEST(ForecastConditionsAt, TheRulesOfEachKindOfPeriod) {
  const std::string base = "wind 270/10kt vis P6SM sky SCT4000";
  const std::string from = "wind 300/15G25kt vis 4SM wx -RA sky BKN1500";
  // The BECMG gives wind, visibility and sky but no weather, so the -RA of the FM carries on into
  // the text below. The FM itself takes nothing over from the base period.
  const std::string becoming = "wind 320/8kt vis 6SM wx -RA sky OVC3000";
  // A period holds from its first minute up to, but not including, its last: 22:00 already has the
  // FM, 10:00 on the 10th no longer has the TEMPO of 1006/1010, and the end of 1024, midnight of
  // the 11th, has no conditions. A BECMG counts only from its end. With the worst case, elements
  // are judged one by one, so the TEMPO at 07:00 changes all but the wind.
  const struct {
    const char* what;
    std::int64_t minutes;
    bool worstCase;
    std::string conditions;  // "" when there are none
  } cases[] = {
      {"before the FM", At(9, 21, 59), false, base},
      {"at the FM", At(9, 22), false, from},
      {"inside the BECMG", At(10, 3, 30), false, from},
      {"when the BECMG has ended", At(10, 4), false, becoming},
      {"a TEMPO without worst case", At(10, 7), false, becoming},
      {"a TEMPO with worst case", At(10, 7), true, "wind 320/8kt vis 2SM wx TSRA sky BKN800CB"},
      {"after the TEMPO", At(10, 10), true, becoming},
      // Fog is no worse weather than rain; its sky and visibility are.
      {"a PROB worse in some elements", At(10, 13), true, "wind 320/8kt vis 1/2SM wx -RA sky VV200"},
      {"a TEMPO better in every element", At(10, 17), true, becoming},
      {"before the validity", At(9, 17, 59), false, ""},
      {"at the end of the validity", At(11, 0), true, ""},
  };
  for (const auto& c : cases) {
    const auto conditions = ForecastConditionsAt(kForecast, c.minutes, c.worstCase);
    EXPECT_EQ(conditions ? testing::BriefConditions(*conditions) : "", c.conditions) << c.what;
  }
}

TEST(ForecastConditionsAt, NilAndCancelledForecastsHaveNone) {
  // 20:00 on the 9th lies inside both validities, so it is NIL and CNL, not the time, that leave
  // no conditions.
  for (const char* text : {"TAF KPIT 091100Z 0912/1018 NIL", "TAF AMD KPIT 091900Z 0918/1024 CNL"}) {
    EXPECT_FALSE(ForecastConditionsAt(Decode(text), At(9, 20), true)) << text;
  }
}

// A report holds whole miles, two cloud layers and a thunder flag. Parts of a mile are dropped:
// 4800 m is 2.98 miles and gives 2, 0800 m gives 0. A speed of 8 m/s is 15.6 knots and gives 16. A
// vertical visibility becomes an overcast layer at its height, a third layer is lost, and either
// TS or a CB cloud sets the thunder.
TEST(ApplyConditionsToReport, TheReportTakesWindVisibilityCloudsAndThunderOnly) {
  const struct {
    std::string groups;
    std::int32_t dir, speed, gust, visibility, cover1, alt1, cover2, alt2, thunder;
  } cases[] = {
      {"27015G25KT P6SM BKN030 OVC080", 270, 15, 25, 6, kCoverBKN, 3000, kCoverOVC, 8000, 0},
      {"24008MPS 9999 FEW020CB", 240, 16, 0, 6, kCoverFEW, 2000, kCoverCLR, 0, 1},
      {"VRB03KT 1 1/2SM BR VV002", 0, 3, 0, 1, kCoverOVC, 200, kCoverCLR, 0, 0},
      {"00000KT 0800 FG NSC", 0, 0, 0, 0, kCoverCLR, 0, kCoverCLR, 0, 0},
      {"18010KT 4800 TSRA SKC", 180, 10, 0, 2, kCoverCLR, 0, kCoverCLR, 0, 1},
      {"18010KT M1/4SM -RA SCT010 SCT020 BKN030", 180, 10, 0, 0, kCoverSCT, 1000, kCoverSCT, 2000, 0},
      // What the forecast does not give (here the wind) stays the report's.
      {"CAVOK", 200, 15, 25, 6, kCoverCLR, 0, kCoverCLR, 0, 0},
  };
  for (const auto& c : cases) {
    const Forecast f = Decode("TAF KPIT 091720Z 0918/1024 " + c.groups);
    // The report starts with two overcast layers, a gust and thunder, so the rows that expect
    // clear sky or zero show that old values are cleared and not just left alone.
    CSAData report = testing::ReportBuilder("KPIT")
                         .Layer1(kCoverOVC, 500)
                         .Layer2(kCoverOVC, 900)
                         .Wind(200, 15, 25)
                         .Visibility(1)
                         .Temperatures(50, 40)
                         .Altimeter(30.01)
                         .Thunder(1)
                         .Build();
    // 18:00 is the first minute of the validity, so there are conditions to take; the result is
    // used without a check.
    ApplyConditionsToReport(*ForecastConditionsAt(f, At(9, 18), false), report);
    EXPECT_EQ(report.m_lWindDir, c.dir) << c.groups;
    EXPECT_EQ(report.m_lWindSpeed, c.speed) << c.groups;
    EXPECT_EQ(report.m_lWindGust, c.gust) << c.groups;
    EXPECT_EQ(report.m_lVisibility, c.visibility) << c.groups;
    EXPECT_EQ(report.m_lCloud1Cover, c.cover1) << c.groups;
    EXPECT_EQ(report.m_lCloud1Alt, c.alt1) << c.groups;
    EXPECT_EQ(report.m_lCloud2Cover, c.cover2) << c.groups;
    EXPECT_EQ(report.m_lCloud2Alt, c.alt2) << c.groups;
    EXPECT_EQ(report.m_lThunder, c.thunder) << c.groups;
    EXPECT_EQ(report.m_lTemperature, 50) << c.groups;
    EXPECT_EQ(report.m_lDewpoint, 40) << c.groups;
    EXPECT_DOUBLE_EQ(report.m_dAltimeter, 30.01) << c.groups;
  }
}

}  // namespace
}  // namespace nimbulon

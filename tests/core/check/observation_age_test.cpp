/*
 * Checks how a report's time is placed on the calendar and how its age is put into words. Times
 * are whole minutes since the epoch, so an age is a plain difference of two numbers. A report's
 * text gives only day, hour and minute, and the month and year have to be worked out from the
 * present time, which the tests pass in and so keep fixed.
 */
#include "core/check/observation_age.h"

#include <gtest/gtest.h>

#include <string>

#include "core/import/report_import.h"
#include "support/report_builder.h"

namespace nimbulon {
namespace {

TEST(ObservationAge, TheTimeOfDayAndTheAgeInItsLargestUnit) {
  const std::int64_t observed = MinutesSinceEpoch(2026, 4, 12, 14, 53);
  // Each unit is cut, not rounded: 2 h 59 min is "2 h". Hours run up to 47 h 59 min, and 48 h is
  // the first age told in days.
  const struct {
    std::int64_t age;
    const char* text;
  } cases[] = {
      {0, "14:53Z, 0 min ago"},
      {59, "14:53Z, 59 min ago"},
      {60, "14:53Z, 1 h ago"},
      {2 * 60 + 59, "14:53Z, 2 h ago"},
      {47 * 60 + 59, "14:53Z, 47 h ago"},
      {48 * 60, "14:53Z, 2 days ago"},
      {40 * 24 * 60, "14:53Z, 40 days ago"},
      // A clock behind the report's.
      {-5, "14:53Z, ahead of the clock"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatObservationAge(observed, observed + c.age), c.text) << c.age;
  EXPECT_EQ(FormatReportDayTime(observed), "121453Z");
}

// With now at 1 March 10:00, day 02 at 09:00 is 23 hours ahead, within the one day allowed, and
// stays in March. Day 28 would be weeks ahead and goes back to February; day 30 does not exist
// there and goes back once more, to January. Text without a time group gives kNoFramedDate.
TEST(ObservationAge, TheDayIsPlacedInTheLatestMonthBeforeNow) {
  using testing::ReportBuilder;
  const std::int64_t now = MinutesSinceEpoch(2026, 3, 1, 10, 0);
  const struct {
    const char* text;
    std::int64_t observed;
  } cases[] = {
      {"METAR KSEA 010953Z 18010KT 10SM 13/09 A2992", MinutesSinceEpoch(2026, 3, 1, 9, 53)},
      // A day later than now is last month's, unless it is within a day.
      {"METAR KSEA 281200Z 18010KT 10SM 13/09 A2992", MinutesSinceEpoch(2026, 2, 28, 12, 0)},
      {"METAR KSEA 020900Z 18010KT 10SM 13/09 A2992", MinutesSinceEpoch(2026, 3, 2, 9, 0)},
      // February 2026 has no 30th: January's.
      {"METAR KSEA 301200Z 18010KT 10SM 13/09 A2992", MinutesSinceEpoch(2026, 1, 30, 12, 0)},
      {"Manual Input", kNoFramedDate},
      {"METAR KSEA 18010KT 10SM 13/09 A2992", kNoFramedDate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReportObservationMinutes(ReportBuilder("KSEA", c.text), now), c.observed) << c.text;
  }
}

}  // namespace
}  // namespace nimbulon

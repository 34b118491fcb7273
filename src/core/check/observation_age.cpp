/*
 * Finds the moment a report was observed and words it for display. Times travel as whole minutes
 * since 1970, so an age is a plain difference, and calendar fields are worked out when text is
 * made. The formatting functions do not test for kNoFramedDate, so callers must sort out undated
 * reports first.
 */
#include "core/check/observation_age.h"

#include <cstdio>
#include <optional>

#include "core/import/report_decoder.h"
#include "core/import/report_import.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/weather/weather_data.h"

namespace nimbulon {
namespace {

constexpr std::int64_t kMinutesPerHour = 60;
constexpr std::int64_t kMinutesPerDay = 24 * kMinutesPerHour;

std::string TwoDigits(int value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}

}  // namespace

std::int64_t ReportObservationMinutes(const CSAData& report, std::int64_t nowMinutes) {
  const std::optional<ReportDayTime> dayTime = FindReportDayTime(report.m_strReport);
  if (!dayTime) return kNoFramedDate;
  return LatestDayTime(*dayTime, nowMinutes);
}

std::string FormatObservationAge(std::int64_t observedMinutes, std::int64_t nowMinutes) {
  const CivilTime t = CivilTimeOf(observedMinutes);
  std::string text = TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + "Z, ";
  const std::int64_t age = nowMinutes - observedMinutes;
  // An observation ahead of the clock gets a text without a number, so the divisions below see no
  // negative age.
  if (age < 0) return text + LoadResourceString(IDS_CHECK_AGE_AHEAD);
  if (age < kMinutesPerHour)
    return text + FormatMessage1(LoadResourceString(IDS_CHECK_AGE_MINUTES), std::to_string(age));
  // Ages are cut down, not rounded: 119 minutes give 1 hour, 2879 give 47 hours, and 2880 is the
  // first to give 2 days.
  if (age < 2 * kMinutesPerDay) {
    return text + FormatMessage1(LoadResourceString(IDS_CHECK_AGE_HOURS), std::to_string(age / kMinutesPerHour));
  }
  return text + FormatMessage1(LoadResourceString(IDS_CHECK_AGE_DAYS), std::to_string(age / kMinutesPerDay));
}

std::string FormatReportDayTime(std::int64_t minutes) {
  const CivilTime t = CivilTimeOf(minutes);
  return TwoDigits(t.day) + TwoDigits(t.hour) + TwoDigits(t.minute) + "Z";
}

}  // namespace nimbulon

#pragma once
// Dates and times of the proleptic Gregorian calendar in UTC, as minutes
// since 1970-01-01 00:00, and their text in the ISO form the command line
// and the files use ("2026-12-09T18:00Z"). No locale and no time zone of
// the machine take part.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace nimbulon {

// Days since 1970-01-01 of a calendar date (the well-known era arithmetic,
// exact for every date), and back.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day);
void CivilFromDays(std::int64_t days, std::int64_t& year, int& month, int& day);
int DaysInMonth(std::int64_t year, int month);

struct UtcDate {
  std::int64_t year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
};

std::int64_t MinutesOfUtcDate(const UtcDate& date);
UtcDate UtcDateOf(std::int64_t minutes);

// "2026-12-09T18:00Z".
std::string FormatUtcMinutes(std::int64_t minutes);
// "2026-12-09T18:00Z", also with seconds ("T18:00:00Z"), a blank for the T
// or no Z; nullopt unless it is a real date and time.
std::optional<std::int64_t> ParseUtcMinutes(std::string_view text);

// No time: what a placement below gives when it finds none.
inline constexpr std::int64_t kNoUtcTime = std::numeric_limits<std::int64_t>::min();

// A day of the month and a time of day, as reports and forecasts write
// them, placed in the calendar (hour 24 is 00:00 of the next day). Each
// gives kNoUtcTime when none of the months it looks at has that day, and
// when the time it starts from is kNoUtcTime or far outside any calendar.
// In the month of near, the one before or the one after: the nearest.
std::int64_t NearestDayOfMonth(int day, int hour, int minute, std::int64_t near);
// The latest at or before latest, in its month or one of the eleven before.
std::int64_t LatestDayOfMonth(int day, int hour, int minute, std::int64_t latest);
// The earliest after after, in its month or one of the two after it.
std::int64_t EarliestDayOfMonthAfter(int day, int hour, int minute, std::int64_t after);

// The present time, whole minutes since 1970 (the system clock).
std::int64_t SystemUtcMinutes();

}  // namespace nimbulon

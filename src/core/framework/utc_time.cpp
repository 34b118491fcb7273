/*
 * Converts between calendar dates and a signed count of minutes, and places a bare day of the
 * month near a given time. Text and date fields go through a day number: DaysFromCivil and
 * CivilFromDays do the calendar arithmetic, and the minute functions add or split off the time of
 * day. The placement functions take the month of their reference time, step through neighbouring
 * months and test the candidate each one yields. Nothing is shared between calls.
 */
#include "core/framework/utc_time.h"

#include <chrono>
#include <cstdio>

namespace nimbulon {
namespace {

// Rounds down for positive b, where plain division would round towards zero: -1 by 1440 gives -1,
// not 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Gives 0 to 99, or -1 when either character is missing or no digit, so callers need only a range
// check.
int TwoDigits(std::string_view s, std::size_t pos) {
  if (pos + 2 > s.size() || s[pos] < '0' || s[pos] > '9' || s[pos + 1] < '0' || s[pos + 1] > '9') return -1;
  return (s[pos] - '0') * 10 + (s[pos + 1] - '0');
}

}  // namespace

std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before it: April gives 155
  // / 5 = 31.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last term matters on the era's final day:
  // 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

int DaysInMonth(std::int64_t y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  // The month indexes the table, so it must be 1 to 12 already.
  return m == 2 && leap ? 29 : kDays[m - 1];
}

std::int64_t MinutesOfUtcDate(const UtcDate& date) {
  return (DaysFromCivil(date.year, date.month, date.day) * 24 + date.hour) * 60 + date.minute;
}

UtcDate UtcDateOf(std::int64_t minutes) {
  UtcDate date;
  // Rounding down keeps the time of day in 0 to 1439 before 1970 too: minute -1 is day -1 at
  // 23:59.
  const std::int64_t days = FloorDiv(minutes, 1440);
  const auto inDay = static_cast<int>(minutes - days * 1440);
  CivilFromDays(days, date.year, date.month, date.day);
  date.hour = inDay / 60;
  date.minute = inDay % 60;
  return date;
}

std::string FormatUtcMinutes(std::int64_t minutes) {
  const UtcDate d = UtcDateOf(minutes);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02d-%02dT%02d:%02dZ", static_cast<long long>(d.year), d.month, d.day,
                d.hour, d.minute);
  return buf;
}

std::optional<std::int64_t> ParseUtcMinutes(std::string_view s) {
  if (s.size() < 16 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != ' ') || s[13] != ':') {
    return std::nullopt;
  }
  std::string_view rest = s.substr(16);
  // Seconds are checked, then dropped; a value of 60 stays in rest and fails the parse.
  if (rest.size() >= 3 && rest[0] == ':' && TwoDigits(rest, 1) >= 0 && TwoDigits(rest, 1) < 60) rest.remove_prefix(3);
  if (rest == "Z") rest = {};
  if (!rest.empty()) return std::nullopt;
  const int century = TwoDigits(s, 0), yy = TwoDigits(s, 2);
  UtcDate date;
  date.month = TwoDigits(s, 5);
  date.day = TwoDigits(s, 8);
  date.hour = TwoDigits(s, 11);
  date.minute = TwoDigits(s, 14);
  // The month must pass here before DaysInMonth uses it below.
  if (century < 0 || yy < 0 || date.month < 1 || date.month > 12 || date.hour < 0 || date.hour > 23 ||
      date.minute < 0 || date.minute > 59) {
    return std::nullopt;
  }
  date.year = century * 100 + yy;
  if (date.day < 1 || date.day > DaysInMonth(date.year, date.month)) return std::nullopt;
  return MinutesOfUtcDate(date);
}

namespace {

// The year and month of a time; false far outside any calendar, where a
// date says nothing.
bool MonthOf(std::int64_t minutes, std::int64_t& year, int& month) {
  constexpr std::int64_t kYears = std::int64_t{1} << 40;
  if (minutes == kNoUtcTime || minutes < -kYears || minutes > kYears) return false;
  const UtcDate date = UtcDateOf(minutes);
  year = date.year;
  month = date.month;
  return true;
}

void StepMonth(std::int64_t& year, int& month, int steps) {
  month += steps;
  while (month < 1) {
    month += 12;
    --year;
  }
  while (month > 12) {
    month -= 12;
    ++year;
  }
}

// The day and time in that month; kNoUtcTime when the month has no such day.
std::int64_t InMonth(int day, int hour, int minute, std::int64_t year, int month) {
  if (day < 1 || day > DaysInMonth(year, month)) return kNoUtcTime;
  return (DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute;
}

}  // namespace

std::int64_t NearestDayOfMonth(int day, int hour, int minute, std::int64_t near) {
  std::int64_t year = 0;
  int month = 0;
  if (!MonthOf(near, year, month)) return kNoUtcTime;
  StepMonth(year, month, -1);
  std::int64_t best = kNoUtcTime;
  const auto distance = [near](std::int64_t v) { return v > near ? v - near : near - v; };
  for (int step = 0; step < 3; ++step, StepMonth(year, month, 1)) {
    const std::int64_t minutes = InMonth(day, hour, minute, year, month);
    if (minutes == kNoUtcTime) continue;
    // The strict comparison keeps the earlier of two equally near times.
    if (best == kNoUtcTime || distance(minutes) < distance(best)) best = minutes;
  }
  return best;
}

std::int64_t LatestDayOfMonth(int day, int hour, int minute, std::int64_t latest) {
  std::int64_t year = 0;
  int month = 0;
  if (!MonthOf(latest, year, month)) return kNoUtcTime;
  // Going backwards, the first fit is the latest: day 31 from 15 March skips 31 March and February
  // and gives 31 January.
  for (int back = 0; back < 12; ++back, StepMonth(year, month, -1)) {
    const std::int64_t minutes = InMonth(day, hour, minute, year, month);
    if (minutes != kNoUtcTime && minutes <= latest) return minutes;
  }
  return kNoUtcTime;
}

std::int64_t EarliestDayOfMonthAfter(int day, int hour, int minute, std::int64_t after) {
  std::int64_t year = 0;
  int month = 0;
  if (!MonthOf(after, year, month)) return kNoUtcTime;
  // Three months suffice for days 1 to 31, as no two months in a row lack the same day.
  for (int ahead = 0; ahead < 3; ++ahead, StepMonth(year, month, 1)) {
    const std::int64_t minutes = InMonth(day, hour, minute, year, month);
    if (minutes != kNoUtcTime && minutes > after) return minutes;
  }
  return kNoUtcTime;
}

std::int64_t SystemUtcMinutes() {
  using namespace std::chrono;
  return duration_cast<minutes>(system_clock::now().time_since_epoch()).count();
}

}  // namespace nimbulon

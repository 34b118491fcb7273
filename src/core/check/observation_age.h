#pragma once
// When a report was observed, from the ddhhmmZ group of its text, and how
// it reads beside the clock: "14:53Z, 2 h ago". A report text names only
// the day of the month, so the day is placed in the latest month that puts
// the observation before now (a clock up to a day behind is allowed for).

#include <cstdint>
#include <string>

namespace nimbulon {

class CSAData;

// Minutes since 1970-01-01 00:00 UTC of the report's observation; none
// (kNoFramedDate) when its text has no day-time group.
std::int64_t ReportObservationMinutes(const CSAData& report, std::int64_t nowMinutes);

// "14:53Z, 2 h ago" (Windows-1252): the time of day in UTC and the age,
// in minutes below an hour, in hours below two days, else in days.
std::string FormatObservationAge(std::int64_t observedMinutes, std::int64_t nowMinutes);

// "121453Z": the day of the month, hour and minute as a report spells them.
std::string FormatReportDayTime(std::int64_t minutes);

}  // namespace nimbulon

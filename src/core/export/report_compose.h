#pragma once
// The report text of a record, as today's simulators and feed readers take
// it. An imported report keeps the line it came from, as long as that line
// still reads back as the record (the user changed nothing the decoder
// reads); any other report gets text composed from its fields:
//   KSFO 121756Z 27015G25KT 10SM TS FEW008 BKN250 18/12 A2992
// Composed text decodes back to the record's fields exactly wherever a
// report can state them; what it cannot state is said at ComposeReportText.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/weather/weather_data.h"

namespace nimbulon {

// Times are minutes since 1970-01-01 00:00 UTC (report_import.h).
std::int64_t CurrentMinutesUtc();

// With the type word (METAR KSFO ...), as plain report lines have it, or
// without (KSFO ...), as the feed's cycle and station files have it.
enum class TypeWord { with, without };

// A station a report can name: four capitals or digits, a capital first,
// as the feeds and the simulators write them.
bool IsReportStationId(std::string_view id);

// The whole degrees Celsius that the decoder reads back as this
// Fahrenheit value; where none does, the one whose reading comes nearest
// (and of two as near, the one nearer the true conversion).
std::int32_t ReportCelsiusOf(std::int32_t fahrenheit);

// The text composed from the fields, with the day-time group of the given
// time. A report states
//   - the wind as dddssKT or dddssGggKT (00000KT calm), direction 0 to
//     360, speeds up to 999 knots;
//   - the visibility in whole statute miles, 0 to 99;
//   - the thunderstorm flag as TS;
//   - the cloud layers FEW to OVC at their height rounded to hundreds of
//     feet, up to 60000, the lower one first; CLR or SKC when neither is a
//     layer. A clear (or unset) lower layer is no layer: an upper layer
//     above it is written as the only one, and a clear upper layer is
//     written as nothing, so no report brings back the height of a clear
//     layer;
//   - temperature and dew point in whole degrees Celsius (ReportCelsiusOf);
//   - the altimeter in hundredths of an inch.
// Values beyond those ranges are written as the nearest the report can
// hold.
std::string ComposeReportText(const CSAData& report, std::int64_t minutes, TypeWord typeWord);

struct ReportText {
  std::string text;
  // The time the text states: a kept line's day and time in the latest
  // month that puts it before now (report_import.h, LatestDayTime).
  std::int64_t minutes = 0;
  bool composed = false;     // false: the report's own line
};

// The report's text for a layout: its own line (less or plus the type
// word, less the "=" that may end it) when that holds a day-time group and
// reads back as the record,
// else composed for the time now. Nullopt for a station no report can
// name (IsReportStationId).
std::optional<ReportText> ReportTextOf(const CSAData& report, std::int64_t now, TypeWord typeWord);

}  // namespace nimbulon

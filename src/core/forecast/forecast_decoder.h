#pragma once
// The forecast decoder: the text of one terminal aerodrome forecast into a
// Forecast. The header (TAF, AMD, COR or RTD, the station, the issue time
// ddhhmmZ and the validity ddhh/ddhh) must be whole, and so must the period
// of every change group (FMddhhmm, BECMG, TEMPO, PROB30/PROB40 with or
// without TEMPO, INTER, each with ddhh/ddhh): without them the text gives
// no usable forecast and is rejected with the reason. Inside a period every
// group is read for what it is (wind, visibility, weather, clouds, TX/TN,
// wind shear); a group that is none of them is kept in its period's list of
// unknown groups and the decoding goes on. NIL and CNL forecasts decode as
// such. Words may be split over any number of lines; an "=" ends the
// forecast.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/forecast/forecast_data.h"

namespace nimbulon {

// The longest forecast text decoded; the longest real ones are a tenth of it.
inline constexpr std::size_t kMaxForecastText = 8192;

enum class ForecastError {
  none,
  empty,           // no groups at all
  tooLong,         // more than kMaxForecastText characters
  noStation,       // no station identifier where the header has it
  noIssueTime,     // no ddhhmmZ after the station, or no real day and time
  noValidity,      // no ddhh/ddhh after the issue time, or no real period
  badChangeGroup,  // a change group whose period cannot be read
};

struct ForecastDecodeError {
  ForecastError error = ForecastError::none;
  std::string group;  // the group it stopped at, as written (Windows-1252)
};

// Decodes the text. near is a time near the issue, minutes since 1970 (the
// date line of a cycle file, the issue_time of the CSV cache, the clock):
// the issue time is placed on the latest such day of the month that lies
// no more than a day after near (a forecast is not read before it is
// issued), and every other day and time of the text nearest to the start of
// the validity. False when the text is no readable forecast; error (when
// given) then says why.
bool DecodeForecast(std::string_view text, std::int64_t near, Forecast& forecast, ForecastDecodeError* error = nullptr);

// Why a forecast was rejected, as the user reads it (UTF-8, without a
// full stop).
std::string ForecastErrorText(const ForecastDecodeError& error);

// Whether a line begins a forecast: its first word is TAF, or it is a
// station, an issue time and a validity (a forecast without its TAF word).
bool StartsForecast(std::string_view line);
// False for most lines that StartsForecast rejects, and never for one it
// takes: the first word is looked at only for its first letter and its
// length (TAF or a station is three or four characters, a capital first).
// Inline and cheap, for sources whose lines are nearly all reports.
inline bool MayStartForecast(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; };
  std::size_t i = 0;
  while (i < line.size() && blank(line[i])) ++i;
  if (i == line.size() || line[i] < 'A' || line[i] > 'Z') return false;
  const auto wordEndsAt = [&](std::size_t at) { return at == line.size() || (at < line.size() && blank(line[at])); };
  return wordEndsAt(i + 3) || wordEndsAt(i + 4);
}
// Whether a line goes on with the forecast of the lines before it: it is
// indented, or its first word begins a change group.
bool ContinuesForecast(std::string_view line);

// Places a day and time of the text in the calendar: in the month of near,
// the one before or the one after, whichever is nearest (hour 24 is 00:00
// of the next day). kNoForecastTime when none of the three months has that
// day.
std::int64_t PlaceDayTime(const ForecastDayTime& time, std::int64_t near);

}  // namespace nimbulon

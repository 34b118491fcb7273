#pragma once
// Forecast Weather: the reports of a weather set given the weather their
// stations' forecasts give at one hour, so that a flight planned for later
// flies in the forecast conditions. For every station with a forecast and a
// report in the set, the report's wind, visibility, clouds and thunderstorm
// flag come from the forecast conditions at that hour (forecast_conditions.h);
// temperature, dew point and altimeter stay the report's, and its source
// text names the forecast and the hour. The set's command
// (CNimbxDoc::ForecastWeather) is defined beside these functions.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/forecast/forecast_store.h"
#include "core/framework/keyed_map.h"
#include "core/weather/weather_data.h"

namespace nimbulon {

struct ForecastWeatherCounts {
  std::int32_t changed = 0;          // reports given the forecast weather
  std::int32_t withoutReport = 0;    // forecasts of stations the set has no report for
  std::int32_t outsideValidity = 0;  // reports whose forecast does not cover the hour
  std::int32_t noConditions = 0;     // reports whose forecast is NIL or CNL
};

// The earliest start and the latest end of the validities of the forecasts
// of the set's stations; nullopt when none of them has a forecast with
// conditions.
std::optional<std::pair<std::int64_t, std::int64_t>> ForecastSpanOf(const CKeyedMap<CSAData>& reports,
                                                                     const CForecastTable& forecasts);

// Gives the reports their forecasts' weather at the hour.
ForecastWeatherCounts ApplyForecastWeather(CKeyedMap<CSAData>& reports, const CForecastTable& forecasts,
                                           std::int64_t atMinutes, bool worstCase);

// "Forecast weather for 2026-12-09 21:00Z, worst case :\n\nStations
// changed : ..." (UTF-8).
std::string FormatForecastWeatherSummary(std::int64_t atMinutes, bool worstCase, const ForecastWeatherCounts& counts);

// Why an hour cannot be taken: it lies outside the span (UTF-8); empty
// when it lies inside.
std::string ForecastHourProblem(std::int64_t atMinutes, const std::pair<std::int64_t, std::int64_t>& span);

// "2026-12-09 21:00Z".
std::string FormatForecastHour(std::int64_t minutes);

}  // namespace nimbulon

#pragma once
// A forecast in plain language, as the report window shows it under the
// decoded report and prints it: a line with the issue time and the
// validity, then one paragraph a period ("From 18:00Z: wind 270<deg> at
// 15 knots gusting 25, visibility 6 miles or more, broken clouds at 3,000
// feet"; "Temporarily 20:00Z<dash>23:00Z: ..."), the temperatures and the
// remarks. A time on another day than the start of the validity carries
// its day ("02:00Z on the 10th"). Windows-1252 with CR LF line ends, like
// the report text: the degree sign is the byte B0, the dash the byte 96.

#include <string>

#include "core/forecast/forecast_data.h"

namespace nimbulon {

std::string BuildForecastText(const Forecast& forecast);

// The conditions of a period in plain language, its elements separated by
// commas ("wind calm, visibility 800 metres, fog").
std::string DescribeConditions(const ForecastConditions& conditions);

// The forecast part of the report window: an empty line, then the
// forecast's text, or "No forecast" when there is none.
std::string BuildForecastSection(const Forecast* forecast);

// "KPIT 091720Z 0918/1024" with AMD or COR: the forecast as its header
// names it, for the report's source text and the lists.
std::string ForecastHeadline(const Forecast& forecast);

}  // namespace nimbulon

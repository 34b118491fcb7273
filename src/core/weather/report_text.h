#pragma once
// The decoded weather report: a plain-language description of a report as
// the simulator will see it, one Windows-1252 string with CR LF line ends.

#include <string>

#include "core/simout/weather_area.h"

namespace nimbulon {

class CSAData;
class CStationData;

// The text of a report, its station copy (an empty identifier and
// longitude 0.0 when the database does not know it) and the weather area
// derived from both.
std::string BuildReportText(const CSAData& report, const CStationData& station, const WeatherArea& area);

}  // namespace nimbulon

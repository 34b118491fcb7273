#pragma once
// A weather set written for today's simulators and feed readers, one report
// text (report_compose.h) per report, in the set's order:
//   - the layout of the public feed's hourly cycle files, which X-Plane
//     reads as METAR.rwx: per report a date line "YYYY/MM/DD HH:MM" (the
//     time the report states, UTC), the report without its type word, and
//     a blank line;
//   - plain report lines: one report per line, with its type word.
// Lines end with a line feed, as the feed's own files do. The import reads
// both back into an equal set. The weather set's Export Weather command
// (CNimbxDoc::ExportWeather) is defined beside these functions.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/framework/file_io.h"
#include "core/framework/keyed_map.h"
#include "core/framework/platform.h"
#include "core/weather/weather_data.h"

namespace nimbulon {

// The name X-Plane looks for in its main folder.
inline constexpr const char* kXPlaneWeatherFile = "METAR.rwx";

// "2026/12/04 05:58", the date line of a report at that time.
std::string CycleDateLine(std::int64_t minutes);

struct WeatherExport {
  std::string bytes;
  std::size_t reports = 0;            // written
  std::vector<std::string> leftOut;   // stations no report can name, in the set's order
};

// The text of every report of the table in the layout, composed reports
// dated now (minutes since 1970, UTC).
WeatherExport BuildWeatherExport(const CKeyedMap<CSAData>& reports, ExportLayout layout, std::int64_t now);

// Builds the export and writes it through the safe save; the file error, if
// any, with what was written in result.
FileError WriteWeatherExport(const std::string& path, const CKeyedMap<CSAData>& reports, ExportLayout layout,
                             std::int64_t now, WeatherExport& result);

// The summary shown after an export to path (UTF-8).
std::string ExportSummary(const WeatherExport& result, const std::string& path, ExportLayout layout);

}  // namespace nimbulon

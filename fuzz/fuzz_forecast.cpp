// Arbitrary bytes as the text of a forecast, then as a source of forecasts
// read the way a file, a download or the program's own forecast file is
// read. Never a crash or a hang; a decoded forecast has a station of four
// characters, its times in order and its text within the limit; the table
// keeps one forecast a station within its limit.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/forecast/forecast_conditions.h"
#include "core/forecast/forecast_decoder.h"
#include "core/forecast/forecast_import.h"
#include "core/forecast/forecast_text.h"
#include "core/import/report_sources.h"
#include "core/weather/weather_data.h"
#include "silent_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nimbulon;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::int64_t near = 29000000;  // December 2025
  Forecast f;
  if (DecodeForecast(bytes, near, f)) {
    if (f.station.size() != 4 || f.text.size() > 2 * kMaxForecastText) __builtin_trap();
    if (f.hasValidity && f.validToMinutes <= f.validFromMinutes) __builtin_trap();
    for (const ForecastPeriod& p : f.periods) {
      if (p.endMinutes != kNoForecastTime && p.endMinutes < p.startMinutes) __builtin_trap();
    }
    BuildForecastText(f);
    if (f.hasValidity) {
      for (std::int64_t t = f.validFromMinutes; t < f.validToMinutes; t += 180) {
        if (auto c = ForecastConditionsAt(f, t, true)) {
          CSAData report;
          ApplyConditionsToReport(*c, report);
        }
      }
    }
  }

  fuzzing::CSilentPlatform platform;
  CReportSourceReader source;
  if (source.OpenBytes(bytes) != SourceError::none) return 0;
  CKeyedMap<CSAData> reports;
  CForecastTable table;
  ImportCounts counts;
  CForecastCollector collector(table, counts, near);
  if (!ImportReportSource(source, reports, counts, platform, {}, {}, &collector)) __builtin_trap();
  if (table.Count() > kMaxForecastStations || static_cast<std::int32_t>(table.Count()) != counts.newForecasts) {
    __builtin_trap();
  }
  for (const auto& [station, forecast] : table) {
    if (station != forecast.station) __builtin_trap();
  }
  return 0;
}

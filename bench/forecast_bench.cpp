// Forecasts: the decoder on 100,000 forecasts at a time, the import of a
// cycle file of 100,000 forecasts, and Forecast Weather on a set of 5,000
// stations. "items_per_second" counts forecasts (or reports).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "awx_lines.h"
#include "core/forecast/forecast_decoder.h"
#include "core/forecast/forecast_import.h"
#include "core/forecast/forecast_weather.h"
#include "core/framework/text_line_reader.h"
#include "core/framework/utc_time.h"
#include "core/import/report_sources.h"
#include "support/fake_platform.h"

namespace {

using namespace nimbulon;

constexpr int kForecasts = 100000;
constexpr int kStations = 5000;
const std::int64_t kNear = MinutesOfUtcDate({2026, 12, 14, 12, 0});

// The sample forecasts, each a record of the cycle file without its date.
const std::vector<std::string>& SampleForecasts() {
  static const std::vector<std::string> forecasts = [] {
    std::vector<std::string> v;
    CTextLineReader reader;
    if (reader.Open(NIMBULON_SAMPLES "/taf-cycle.txt") != FileError::none) return v;
    std::string line, text;
    while (reader.ReadLine(line)) {
      if (line.empty()) {
        if (!text.empty()) v.push_back(text);
        text.clear();
      } else if (line.rfind("TAF", 0) == 0 || !text.empty()) {
        text += (text.empty() ? "" : "\n") + line;
      }
    }
    return v;
  }();
  return forecasts;
}

// Forecast n: a sample one, for a station of its own among kStations.
std::string ForecastText(int n) {
  const std::vector<std::string>& samples = SampleForecasts();
  std::string text = samples[static_cast<std::size_t>(n) % samples.size()];
  const std::size_t station = text.find(' ', text.rfind("TAF", 0) + 4) - 4;
  text.replace(station, 4, bench::StationName(n % kStations));
  return text;
}

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> v;
    for (int i = 0; i < kForecasts; ++i) v.push_back(ForecastText(i));
    return v;
  }();
  return texts;
}

void BM_Decode100000Forecasts(benchmark::State& state) {
  if (SampleForecasts().empty()) return state.SkipWithError("sample forecasts missing");
  const std::vector<std::string>& texts = Texts();
  Forecast forecast;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      benchmark::DoNotOptimize(DecodeForecast(text, kNear, forecast));
      bytes += static_cast<std::int64_t>(text.size());
    }
  }
  state.SetItemsProcessed(state.iterations() * kForecasts);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_Decode100000Forecasts)->Unit(benchmark::kMillisecond);

// One import of the bytes as a file's, picking out the forecasts or not.
void ImportOnce(const std::string& file, bool withForecasts) {
  static testing::CFakePlatform platform;
  CReportSourceReader source;
  source.OpenBytes(file);
  CKeyedMap<CSAData> reports;
  CForecastTable table;
  ImportCounts counts;
  CForecastCollector collector(table, counts, kNear);
  ImportReportSource(source, reports, counts, platform, {}, {}, withForecasts ? &collector : nullptr);
  benchmark::DoNotOptimize(reports.GetCount() + table.Count());
}

// The import of a cycle file of 100,000 forecasts: the framing, the decoder
// and the table that keeps the newest of each station.
void BM_ImportCycleFileOf100000Forecasts(benchmark::State& state) {
  if (SampleForecasts().empty()) return state.SkipWithError("sample forecasts missing");
  std::string file;
  for (const std::string& text : Texts()) file += "2026/12/14 11:22\n" + text + "\n\n";
  for (auto _ : state) ImportOnce(file, true);
  state.SetItemsProcessed(state.iterations() * kForecasts);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.size()));
}
BENCHMARK(BM_ImportCycleFileOf100000Forecasts)->Unit(benchmark::kMillisecond)->UseRealTime();

// Forecast Weather on 5,000 reports, each with a forecast.
void BM_ForecastWeatherOf5000Stations(benchmark::State& state) {
  if (SampleForecasts().empty()) return state.SkipWithError("sample forecasts missing");
  CForecastTable table;
  CKeyedMap<CSAData> reports;
  for (int i = 0; i < kStations; ++i) {
    Forecast f;
    DecodeForecast(ForecastText(i), kNear, f);
    auto report = std::make_unique<CSAData>();
    report->m_strStation = f.station;
    reports.SetAt(f.station, std::move(report));
    table.Store(std::move(f));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(ApplyForecastWeather(reports, table, kNear, true).changed);
  }
  state.SetItemsProcessed(state.iterations() * kStations);
}
BENCHMARK(BM_ForecastWeatherOf5000Stations)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// What picking forecasts out costs an import of reports: one million report
// lines of an AWX file, with the forecasts' framing and without it.
void ImportReportLines(benchmark::State& state, bool withForecasts) {
  static const std::string file = [] {
    bench::CReportLineGenerator generator;
    std::string text;
    for (int i = 0; i < 1000000; ++i) text += generator.Line(bench::StationName(i % 5000)) + "\n";
    return text;
  }();
  for (auto _ : state) ImportOnce(file, withForecasts);
  state.SetItemsProcessed(state.iterations() * 1000000);
}
void BM_ImportMillionReportLines(benchmark::State& state) { ImportReportLines(state, false); }
void BM_ImportMillionReportLinesPickingOutForecasts(benchmark::State& state) { ImportReportLines(state, true); }
BENCHMARK(BM_ImportMillionReportLines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportMillionReportLinesPickingOutForecasts)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

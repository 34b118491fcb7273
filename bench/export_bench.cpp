// The report text of a set of 20,000 reports and its files for today's
// simulators: composing every report from its fields; the text of every
// report as an export takes it, with none, half or all of them imported
// (an imported line is kept once it decodes back to its report); building
// the cycle layout and report lines in memory; writing X-Plane's file
// through the safe save; and answering the feed's requests.
// "items_per_second" is reports (or requests) per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "awx_lines.h"
#include "core/export/report_compose.h"
#include "core/export/weather_export.h"
#include "core/export/weather_sharing.h"
#include "core/framework/keyed_map.h"
#include "core/import/report_decoder.h"
#include "core/import/report_import.h"

namespace {

using namespace nimbulon;

constexpr int kReports = 20000;
const std::int64_t kNow = MinutesSinceEpoch(2026, 12, 28, 12, 0);

// kReports reports, the first importedPercent of each hundred as the
// import stores them (their own lines), the rest changed after the import.
struct CExportSet {
  explicit CExportSet(int importedPercent) {
    bench::CReportLineGenerator lines;
    for (int i = 0; reports.GetCount() < static_cast<std::size_t>(kReports); ++i) {
      const std::string station = bench::StationName(i);
      auto r = std::make_unique<CSAData>();
      if (!DecodeReportLine(lines.Line(station), *r)) continue;
      if (i % 100 >= importedPercent) r->m_lWindSpeed += 1;
      reports.SetAt(station, std::move(r));
    }
  }
  CKeyedMap<CSAData> reports;
};

void BM_ComposeFromFields(benchmark::State& state) {
  const CExportSet set(0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (auto item : set.reports) bytes += ComposeReportText(*item.value, kNow, TypeWord::without).size();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations() * kReports);
}
BENCHMARK(BM_ComposeFromFields)->Unit(benchmark::kMillisecond);

void BM_ReportTextOfEveryReport(benchmark::State& state) {
  const CExportSet set(static_cast<int>(state.range(0)));
  std::size_t kept = 0;
  for (auto _ : state) {
    for (auto item : set.reports) kept += ReportTextOf(*item.value, kNow, TypeWord::without)->composed ? 0 : 1;
  }
  state.counters["kept"] = static_cast<double>(kept / state.iterations());
  state.SetItemsProcessed(state.iterations() * kReports);
}
BENCHMARK(BM_ReportTextOfEveryReport)->Arg(0)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_BuildExport(benchmark::State& state) {
  const CExportSet set(50);
  const auto layout = static_cast<ExportLayout>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) bytes = BuildWeatherExport(set.reports, layout, kNow).bytes.size();
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetItemsProcessed(state.iterations() * kReports);
}
BENCHMARK(BM_BuildExport)
    ->Arg(static_cast<int>(ExportLayout::xplane))
    ->Arg(static_cast<int>(ExportLayout::lines))
    ->Unit(benchmark::kMillisecond);

void BM_WriteXPlaneFile(benchmark::State& state) {
  const CExportSet set(50);
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("nimbulon-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / kXPlaneWeatherFile).string();
  WeatherExport written;
  for (auto _ : state) {
    if (WriteWeatherExport(path, set.reports, ExportLayout::xplane, kNow, written) != FileError::none) {
      state.SkipWithError("the file cannot be written");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(written.bytes.size());
  state.SetItemsProcessed(state.iterations() * kReports);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteXPlaneFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AnswerFeedRequests(benchmark::State& state) {
  const CExportSet set(50);
  std::int64_t i = 0;
  std::size_t bytes = 0;
  FeedRequest request{"GET", {}};
  for (auto _ : state) {
    request.target = '/';
    request.target += bench::StationName(static_cast<int>(i++ % kReports));
    request.target += ".TXT";
    bytes += AnswerFeedRequest(request, set.reports, kNow).body.size();
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnswerFeedRequests);

}  // namespace

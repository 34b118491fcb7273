// The check of a set of 20,000 reports from generated lines, every second
// station in the database: the whole check, as the results window runs it,
// and only the kinds and severities without the unread groups, as the
// weather list's marks need them.
// "items_per_second" is reports per second.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "awx_lines.h"
#include "core/check/report_check.h"
#include "core/import/report_decoder.h"
#include "core/import/report_import.h"
#include "core/stations/station_data.h"

namespace {

using namespace nimbulon;

struct Set {
  CKeyedMap<CSAData> reports;
  CKeyedMap<CStationData> stations;
  Set() {
    bench::CReportLineGenerator generator;
    for (int i = 0; reports.GetCount() < 20000; ++i) {
      auto r = std::make_unique<CSAData>();
      if (!DecodeReportLine(generator.Line(bench::StationName(i)), *r)) continue;
      const std::string id = r->m_strStation;
      reports.SetAt(id, std::move(r));
      if (i % 2 == 0) {
        auto s = std::make_unique<CStationData>();
        s->m_strID = id;
        stations.SetAt(id, std::move(s));
      }
    }
  }
};

void CheckWholeSet(benchmark::State& state, bool whole) {
  static const Set set;
  const std::int64_t now = MinutesSinceEpoch(2026, 4, 28, 12, 0);
  std::size_t findings = 0;
  for (auto _ : state) {
    CheckContext context = MakeCheckContext(set.reports, &set.stations, now, 3);
    context.unreadGroups = whole;
    context.findingTexts = whole;
    const std::vector<ReportCheck> checks = CheckSet(set.reports, context);
    findings = 0;
    for (const ReportCheck& c : checks) findings += c.findings.size();
    benchmark::DoNotOptimize(findings);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.reports.GetCount()));
  state.counters["findings"] = static_cast<double>(findings);
}

void BM_CheckSet(benchmark::State& state) { CheckWholeSet(state, true); }
BENCHMARK(BM_CheckSet)->Unit(benchmark::kMillisecond);

void BM_CheckSetForMarks(benchmark::State& state) { CheckWholeSet(state, false); }
BENCHMARK(BM_CheckSetForMarks)->Unit(benchmark::kMillisecond);

}  // namespace

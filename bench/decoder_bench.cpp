// Decoder throughput, lines per second ("items_per_second"); also with
// the account of the words it used, which the set's check asks for and the
// import does without.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "awx_lines.h"
#include "core/framework/text_line_reader.h"
#include "core/import/report_decoder.h"

namespace {

using namespace nimbulon;

// kWordUse is a template argument, so the choice of decoder call is settled at compile time and
// adds no branch to the timed loop. The caller must pass at least one line, since lines[0] is read
// unchecked.
template <bool kWordUse = false>
void DecodeAll(benchmark::State& state, const std::vector<std::string>& lines) {
  CSAData record;
  ReportWordUse use;
  std::size_t i = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const std::string& line = lines[i];
    if constexpr (kWordUse) {
      benchmark::DoNotOptimize(DecodeReportLine(line, record, use));
    } else {
      benchmark::DoNotOptimize(DecodeReportLine(line, record));
    }
    bytes += static_cast<std::int64_t>(line.size());
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
}

const std::vector<std::string>& GeneratedLines() {
  // Built once and kept, because the library may call a benchmark function several times while it
  // settles the iteration count.
  static const std::vector<std::string> lines = [] {
    bench::CReportLineGenerator generator;
    std::vector<std::string> v;
    // Ten lines for each of 2,000 stations; i = 2000 returns to station 0, but the generator has
    // moved on.
    for (int i = 0; i < 20000; ++i) v.push_back(generator.Line(bench::StationName(i % 2000)));
    return v;
  }();
  return lines;
}

void BM_DecodeGeneratedLines(benchmark::State& state) { DecodeAll(state, GeneratedLines()); }
BENCHMARK(BM_DecodeGeneratedLines);

void BM_DecodeGeneratedLinesWithWordUse(benchmark::State& state) { DecodeAll<true>(state, GeneratedLines()); }
BENCHMARK(BM_DecodeGeneratedLinesWithWordUse);

void BM_DecodeSampleFileLines(benchmark::State& state) {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    CTextLineReader reader;
    if (reader.Open(NIMBULON_SAMPLES "/eastern-us.awx") == FileError::none) {
      std::string line;
      while (reader.ReadLine(line)) v.push_back(line);
    }
    return v;
  }();
  // A file that failed to open leaves the list empty, which DecodeAll cannot take.
  if (lines.empty()) {
    state.SkipWithError("sample file missing");
    return;
  }
  DecodeAll(state, lines);
}
BENCHMARK(BM_DecodeSampleFileLines);

}  // namespace

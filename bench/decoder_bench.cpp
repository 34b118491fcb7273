// Decoder throughput, lines per second ("items_per_second").
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "awx_lines.h"
#include "core/framework/text_line_reader.h"
#include "core/import/report_decoder.h"

namespace {

using namespace nimbulon;

void DecodeAll(benchmark::State& state, const std::vector<std::string>& lines) {
  CSAData record;
  std::size_t i = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const std::string& line = lines[i];
    benchmark::DoNotOptimize(DecodeReportLine(line, record));
    bytes += static_cast<std::int64_t>(line.size());
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(bytes);
}

void BM_DecodeGeneratedLines(benchmark::State& state) {
  static const std::vector<std::string> lines = [] {
    bench::CReportLineGenerator generator;
    std::vector<std::string> v;
    for (int i = 0; i < 20000; ++i) v.push_back(generator.Line(bench::StationName(i % 2000)));
    return v;
  }();
  DecodeAll(state, lines);
}
BENCHMARK(BM_DecodeGeneratedLines);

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
  if (lines.empty()) {
    state.SkipWithError("sample file missing");
    return;
  }
  DecodeAll(state, lines);
}
BENCHMARK(BM_DecodeSampleFileLines);

}  // namespace

// The AWX import alone (ImportAwxLines into a report table) on generated
// files: 1,000,000 lines over 20,000 stations, a tenth of that, and
// 1,000,000 lines over 2,000 stations, which shows that the time grows with
// the lines and the memory with the stations. "items_per_second" is lines
// per second of wall time (the import decodes on several threads). For the
// peak memory run one case at a time under /usr/bin/time -v
// (--benchmark_filter='BM_ImportAwx/1000000/20000').
// Then the import command in a set (Import Real Weather Data with its
// summary, which counts the findings of the reports it stored).
// Then the whole command on the large file (import into a new set and save
// it), the same file only counted for its line feeds as `wc -l` does and
// only read line by line as the import reads it, and saving and reloading
// the large imported set as a .wx file.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "awx_lines.h"
#include "core/framework/text_line_reader.h"
#include "core/import/awx_import.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"

namespace {

using namespace nimbulon;

// The generated files, removed when the benchmark ends.
class CGeneratedFiles {
 public:
  ~CGeneratedFiles() {
    std::error_code ec;
    for (const auto& [key, path] : m_paths) std::filesystem::remove(path, ec);
  }

  // A file of that many lines, every station at least once.
  const std::string& Get(int lines, int stations) {
    auto& path = m_paths[{lines, stations}];
    if (!path.empty()) return path;
    path = (std::filesystem::temp_directory_path() /
            ("nimbulon-bench-" + std::to_string(::getpid()) + "-" + std::to_string(lines) + "-" +
             std::to_string(stations) + ".awx"))
               .string();
    bench::WriteAwxFile(path, lines, stations);
    return path;
  }

 private:
  std::map<std::pair<int, int>, std::string> m_paths;
};

CGeneratedFiles g_files;

// Opens the generated file; false, with the benchmark marked, when it cannot.
bool OpenGenerated(benchmark::State& state, CTextLineReader& reader, const std::string& path) {
  if (reader.Open(path) == FileError::none) return true;
  state.SkipWithError("cannot open the generated file");
  return false;
}

void BM_ImportAwx(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const int stations = static_cast<int>(state.range(1));
  const std::string& path = g_files.Get(lines, stations);
  std::size_t stored = 0;
  for (auto _ : state) {
    CTextLineReader reader;
    if (!OpenGenerated(state, reader, path)) return;
    testing::CFakePlatform platform;
    CKeyedMap<CSAData> reports;
    ImportCounts counts;
    ImportAwxLines(reader, reports, counts, platform);
    stored = reports.GetCount();
    benchmark::DoNotOptimize(counts);
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["stations"] = static_cast<double>(stored);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // The process's peak so far: run one case alone (--benchmark_filter) to
  // read its own.
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ImportAwx)
    ->Args({100000, 2000})
    ->Args({1000000, 20000})
    // as many lines over a tenth of the stations: memory follows the stations
    ->Args({1000000, 2000})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ImportCommand(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const int stations = static_cast<int>(state.range(1));
  const std::string& path = g_files.Get(lines, stations);
  testing::CFakePlatform platform;
  CStationDoc database(platform);
  for (int i = 0; i < stations; i += 2) {
    const std::string id = bench::StationName(i);
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    database.GetStations().SetAt(id, std::move(s));
  }
  std::size_t stored = 0;
  for (auto _ : state) {
    CNimbxDoc doc(platform, database);
    platform.openChoices.push_back(path);
    doc.ImportAwxFile();
    stored = doc.GetReports().GetCount();
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["stations"] = static_cast<double>(stored);
  state.counters["summary_lines"] =
      platform.messages.empty() ? 0.0 : static_cast<double>(std::count(platform.messages.back().text.begin(),
                                                                       platform.messages.back().text.end(), '\n'));
}
BENCHMARK(BM_ImportCommand)->Args({1000000, 20000})->Unit(benchmark::kMillisecond)->UseRealTime();

// What the import command does with a file: import it into a new set and
// save the set. Lines per second over the whole of it.
void BM_ImportAndSaveAwx(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const int stations = static_cast<int>(state.range(1));
  const std::string& path = g_files.Get(lines, stations);
  const std::string wxPath = path + ".saved.wx";
  std::size_t stored = 0;
  for (auto _ : state) {
    testing::CFakePlatform platform;
    CStationDoc stationDoc(platform);
    CNimbxDoc doc(platform, stationDoc);
    ImportCounts counts;
    if (!doc.ImportAwxPath(path, counts) || !doc.OnSaveDocument(wxPath)) {
      state.SkipWithError("import or save failed");
      break;
    }
    stored = doc.GetReports().GetCount();
  }
  std::error_code ec;
  std::filesystem::remove(wxPath, ec);
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["stations"] = static_cast<double>(stored);
}
BENCHMARK(BM_ImportAndSaveAwx)->Args({1000000, 20000})->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor any import of the file stands on: reading it and counting its
// line feeds, as `wc -l` does.
void BM_CountLines(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string& path = g_files.Get(lines, static_cast<int>(state.range(1)));
  std::vector<char> buffer(1 << 17);
  std::size_t counted = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
      state.SkipWithError("cannot open the generated file");
      break;
    }
    counted = 0;
    for (;;) {
      const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
      if (n == 0) break;
      counted += static_cast<std::size_t>(std::count(buffer.data(), buffer.data() + n, '\n'));
    }
    std::fclose(f);
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["lines"] = static_cast<double>(counted);
}
BENCHMARK(BM_CountLines)->Args({1000000, 20000})->Unit(benchmark::kMillisecond)->UseRealTime();

// The import's own reading of the file, without decoding or storing.
void BM_ReadLines(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const std::string& path = g_files.Get(lines, static_cast<int>(state.range(1)));
  std::size_t read = 0;
  for (auto _ : state) {
    CTextLineReader reader;
    if (!OpenGenerated(state, reader, path)) break;
    read = 0;
    std::string_view line;
    while (reader.ReadLine(line)) ++read;
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.counters["lines"] = static_cast<double>(read);
}
BENCHMARK(BM_ReadLines)->Args({1000000, 20000})->Unit(benchmark::kMillisecond)->UseRealTime();

// A weather set holding the import of the large file, and its .wx path.
struct ImportedSet {
  testing::CFakePlatform platform;
  CStationDoc stations{platform};
  CNimbxDoc doc{platform, stations};
  std::string wxPath;

  explicit ImportedSet(int lines, int stations) {
    ImportCounts counts;
    doc.ImportAwxPath(g_files.Get(lines, stations), counts);
    wxPath = g_files.Get(lines, stations) + ".wx";
  }
  ~ImportedSet() {
    std::error_code ec;
    std::filesystem::remove(wxPath, ec);
  }
};

void BM_SaveImportedSet(benchmark::State& state) {
  ImportedSet set(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    if (!set.doc.OnSaveDocument(set.wxPath)) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.doc.GetReports().GetCount()));
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(set.wxPath));
}
BENCHMARK(BM_SaveImportedSet)->Args({1000000, 20000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReloadImportedSet(benchmark::State& state) {
  ImportedSet set(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  set.doc.OnSaveDocument(set.wxPath);
  testing::CFakePlatform platform;
  CStationDoc stations(platform);
  std::size_t loaded = 0;
  for (auto _ : state) {
    CNimbxDoc doc(platform, stations);
    if (!doc.OnOpenDocument(set.wxPath)) state.SkipWithError("open failed");
    loaded = doc.GetReports().GetCount();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(loaded));
  state.counters["stations"] = static_cast<double>(loaded);
}
BENCHMARK(BM_ReloadImportedSet)->Args({1000000, 20000})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

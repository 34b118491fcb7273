// The station database at 20,000, 200,000 and 2,000,000 stations:
// WinPlanner import, save and load of stations.loc, the nearest-station
// walk and the listed area filter, each alone and as the commands of the
// tool run them (import and save; load and the nearest station; load and
// the listed area). Each cost should grow in proportion to the size, also
// past 200,000, where the table outgrows the processor caches.
// command_bench times the same as whole commands of nimbulon-cli.
//
//   build-rel/bin/stations_bench --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "core/framework/archive.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "core/weather/weather_data.h"
#include "support/fake_platform.h"
#include "station_lines.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::CTempDir;

// The generated WinPlanner files of each size, made once.
class CStationFiles {
 public:
  const std::string& WinPlanner(int count) {
    auto it = m_files.find(count);
    if (it != m_files.end()) return it->second;
    const std::string path = m_dir.File("stations" + std::to_string(count) + ".txt");
    bench::WriteWinPlannerFile(path, count);
    return m_files[count] = path;
  }
  std::string File(const std::string& name) const { return m_dir.File(name); }

 private:
  CTempDir m_dir;
  std::map<int, std::string> m_files;
};

CStationFiles& Files() {
  static CStationFiles files;
  return files;
}

std::unique_ptr<CStationDoc> Loaded(CFakePlatform& platform, int count) {
  auto doc = std::make_unique<CStationDoc>(platform);
  ImportCounts counts;
  doc->ImportWinPlannerFile(Files().WinPlanner(count), counts);
  return doc;
}

// stations.loc of that many stations, saved once.
const std::string& SavedDatabase(int count) {
  static std::map<int, std::string> paths;
  std::string& path = paths[count];
  if (path.empty()) {
    CFakePlatform platform;
    path = Files().File("load" + std::to_string(count) + ".loc");
    Loaded(platform, count)->OnSaveDocument(path);
  }
  return path;
}

void BM_ImportWinPlanner(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string& path = Files().WinPlanner(count);
  CFakePlatform platform;
  for (auto _ : state) {
    CStationDoc doc(platform);
    ImportCounts counts;
    doc.ImportWinPlannerFile(path, counts);
    if (counts.newLocations != count) state.SkipWithError("lines not imported");
    benchmark::DoNotOptimize(doc.GetStations().GetCount());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_SaveStationsFile(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CFakePlatform platform;
  auto doc = Loaded(platform, count);
  const std::string path = Files().File("stations.loc");
  for (auto _ : state) {
    if (!doc->OnSaveDocument(path)) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_LoadStationsFile(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CFakePlatform platform;
  const std::string& path = SavedDatabase(count);
  for (auto _ : state) {
    CStationDoc doc(platform);
    if (!doc.OnOpenDocument(path) || doc.GetStations().GetCount() != static_cast<std::size_t>(count)) {
      state.SkipWithError("load failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// A report for every tenth station, as a weather set of a region has.
void AddEveryTenthReport(const CStationDoc& stations, CNimbxDoc& weather) {
  int n = 0;
  for (auto item : stations.GetStations()) {
    if (n++ % 10 == 0) {
      auto report = std::make_unique<CSAData>();
      report->m_strStation = item.key;
      weather.GetReports().SetAt(item.key, std::move(report));
    }
  }
}

void BM_FindNearestStation(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CFakePlatform platform;
  auto doc = Loaded(platform, count);
  CNimbxDoc weather(platform, *doc);
  AddEveryTenthReport(*doc, weather);
  std::string id;
  for (auto _ : state) {
    benchmark::DoNotOptimize(doc->FindNearestStation(-7338.5, 2846.97, id, weather));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_ListedAreaFilter(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CFakePlatform platform;
  auto doc = Loaded(platform, count);
  const StationArea area = ReadStationArea(platform);
  for (auto _ : state) {
    benchmark::DoNotOptimize(ListStationsInArea(doc->GetStations(), area));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// The commands of the tool, in one process: the import of a WinPlanner
// file into a new database and its save; a load and the nearest station;
// a load and the listed area.
void BM_ImportAndSaveStations(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string& text = Files().WinPlanner(count);
  const std::string path = Files().File("imported.loc");
  CFakePlatform platform;
  for (auto _ : state) {
    CStationDoc doc(platform);
    ImportCounts counts;
    if (!doc.ImportWinPlannerFile(text, counts) || !doc.OnSaveDocument(path)) state.SkipWithError("import failed");
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_LoadAndFindNearest(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CFakePlatform platform;
  const std::string& path = SavedDatabase(count);
  CStationDoc reportStations(platform);
  reportStations.OnOpenDocument(path);
  CNimbxDoc weather(platform, reportStations);
  AddEveryTenthReport(reportStations, weather);
  std::string id;
  for (auto _ : state) {
    CStationDoc doc(platform);
    if (!doc.OnOpenDocument(path) || !doc.FindNearestStation(-7338.5, 2846.97, id, weather)) {
      state.SkipWithError("load or search failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_LoadAndListArea(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CFakePlatform platform;
  const std::string& path = SavedDatabase(count);
  const StationArea area = ReadStationArea(platform);
  for (auto _ : state) {
    CStationDoc doc(platform);
    if (!doc.OnOpenDocument(path)) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(ListStationsInArea(doc.GetStations(), area));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ImportWinPlanner)->Apply(Sizes);
BENCHMARK(BM_SaveStationsFile)->Apply(Sizes);
BENCHMARK(BM_LoadStationsFile)->Apply(Sizes);
BENCHMARK(BM_FindNearestStation)->Apply(Sizes);
BENCHMARK(BM_ListedAreaFilter)->Apply(Sizes);
BENCHMARK(BM_ImportAndSaveStations)->Apply(Sizes)->UseRealTime();
BENCHMARK(BM_LoadAndFindNearest)->Apply(Sizes);
BENCHMARK(BM_LoadAndListArea)->Apply(Sizes);

}  // namespace
}  // namespace nimbulon

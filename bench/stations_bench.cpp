// The station database at 20,000 and 200,000 stations: WinPlanner import,
// save and load of stations.loc, the nearest-station walk and the listed
// area filter. Each cost should grow in proportion to the size; the two
// walks also run at 2,000,000, since between 20,000 and 200,000 the table
// outgrows the processor caches and the cost per station rises once.
//
//   build-rel/bin/stations_bench --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "core/framework/archive.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "core/weather/weather_data.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::CTempDir;

std::string Compact(char plus, char minus, int hundredthsOfMinute, int degreeDigits) {
  const char letter = hundredthsOfMinute >= 0 ? plus : minus;
  const int a = hundredthsOfMinute >= 0 ? hundredthsOfMinute : -hundredthsOfMinute;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%0*d%02d%02d", letter, degreeDigits, a / 6000, a / 100 % 60, a % 100);
  return buf;
}

// A generated WinPlanner file: distinct IDs, positions spread over the
// globe, some of them in the default listed area.
class CStationFiles {
 public:
  const std::string& WinPlanner(int count) {
    auto it = m_files.find(count);
    if (it != m_files.end()) return it->second;
    std::mt19937 rng(count);
    std::uniform_int_distribution<int> lat(-8900 * 60, 8900 * 60);  // hundredths of a minute
    std::uniform_int_distribution<int> lon(-17900 * 60, 17900 * 60);
    std::uniform_int_distribution<int> area(0, 9);
    std::string text;
    for (int i = 0; i < count; ++i) {
      std::string id = "S";
      for (int v = i; v > 0 || id.size() == 1; v /= 36) id += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v % 36];
      int la = lat(rng), lo = lon(rng);
      if (area(rng) == 0) {
        la = 200000 + la % 100000;  // N033 20 to N050
        lo = -450000 - (lo < 0 ? -lo : lo) % 100000;
      }
      text += id + ",5,XX,Generated airport number " + std::to_string(i) + "," + Compact('N', 'S', la, 3) + "," +
              Compact('E', 'W', lo, 3) + ",XX-1," + std::to_string(i % 9000) + ",Somewhere\r\n";
    }
    return m_files[count] = m_dir.Write("stations" + std::to_string(count) + ".txt", text);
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
  const std::string path = Files().File("load" + std::to_string(count) + ".loc");
  Loaded(platform, count)->OnSaveDocument(path);
  for (auto _ : state) {
    CStationDoc doc(platform);
    if (!doc.OnOpenDocument(path) || doc.GetStations().GetCount() != static_cast<std::size_t>(count)) {
      state.SkipWithError("load failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_FindNearestStation(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  CFakePlatform platform;
  auto doc = Loaded(platform, count);
  // A report for every tenth station, as a weather set of a region has.
  CNimbxDoc weather(platform, *doc);
  int n = 0;
  for (auto item : doc->GetStations()) {
    if (n++ % 10 == 0) {
      auto report = std::make_unique<CSAData>();
      report->m_strStation = item.key;
      weather.GetReports().SetAt(item.key, std::move(report));
    }
  }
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

BENCHMARK(BM_ImportWinPlanner)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveStationsFile)->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStationsFile)->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNearestStation)->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListedAreaFilter)->Arg(20000)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nimbulon

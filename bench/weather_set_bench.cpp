// A weather set of 20,000 reports and 20,000 winds-aloft records, and one a
// tenth of that: saving and reading it through the archive in memory and
// through the file, and selecting reports one after another (station
// lookup, area derivation and the views' refresh). "items_per_second" is
// records (reports and winds aloft together) or selections per second; the
// cost per record should stay the same at both sizes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/framework/archive.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"

namespace {

using namespace nimbulon;

// Writes i as four base-36 digits, filled from the right with the most significant first, so 36
// gives "0010" and 19999 gives "0FFJ". Identifiers stay distinct for i from 0 to 1679615 (36^4 -
// 1); beyond that the high digits are dropped and they repeat. A negative i would index before the
// table.
std::string StationId(int i) {
  static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string id(4, 'A');
  for (int k = 3; k >= 0; --k, i /= 36) id[k] = kDigits[i % 36];
  return id;
}

// A set with n reports, each with its winds aloft, over a station database
// that knows every station.
struct CWeatherSet {
  explicit CWeatherSet(int n) : stations(platform), doc(platform, stations) {
    for (int i = 0; i < n; ++i) {
      const std::string id = StationId(i);
      auto s = std::make_unique<CStationData>();
      s->m_strID = id;
      s->m_strName = "STATION " + id;
      s->m_lType = kTypeAirport;
      // Positions are in minutes of arc and repeat every 600 stations, since 300 divides 600:
      // station 600 lies exactly where station 0 does.
      s->m_dLongitude = -7338.5 + i % 600;
      s->m_dLatitude = 2846.97 - i % 300;
      s->m_lAltitude = i % 5000;
      stations.GetStations().SetAt(id, std::move(s));

      auto r = std::make_unique<CSAData>();
      r->m_strStation = id;
      r->m_strReport = id + " 121756Z 27015G25KT 10SM SCT025 BKN060 15/10 A2992";
      // The fields are filled in directly rather than decoded from the text above, so they need
      // not agree with it. Report 1 has wind direction 1 while its text says 270.
      r->m_lCloud1Cover = i % 6;
      r->m_lCloud1Alt = 2500;
      r->m_lCloud2Cover = (i + 3) % 6;
      r->m_lCloud2Alt = 6000;
      r->m_lWindDir = i % 360;
      r->m_lWindSpeed = i % 40;
      r->m_lWindGust = i % 3 == 0 ? 25 : 0;
      r->m_dAltimeter = 29.92;
      r->m_lTemperature = 59;
      r->m_lDewpoint = 50;
      r->m_lVisibility = 10;
      // Passed without std::move, so the parameter has to be a reference; r is not used after this
      // call.
      doc.AddReport(r);

      auto w = std::make_unique<CAlData>();
      w->m_strStation = id;
      w->m_lDir1 = 250, w->m_lSpeed1 = 30, w->m_lTop1 = 12000, w->m_lBottom1 = 3000, w->m_lTemp1 = -5;
      w->m_lDir2 = 260, w->m_lSpeed2 = 50, w->m_lTop2 = 30000, w->m_lBottom2 = 12000, w->m_lTemp2 = -30;
      doc.SetWindsAloft(std::move(w));
    }
  }
  std::string Save() {
    CArchive ar;
    doc.Serialize(ar);
    return ar.TakeBytes();
  }
  // Declaration order matters: stations is constructed from platform and doc from both, and
  // destruction runs in reverse.
  testing::CFakePlatform platform;
  CStationDoc stations;
  CNimbxDoc doc;
};

// Builds the set for n on first use and keeps it until the program exits. operator[] inserts a
// null pointer for a new size, which the next line fills. The benchmarks share the set, so a
// change one makes to its document is seen by those that follow.
CWeatherSet& Set(int n) {
  static std::map<int, std::unique_ptr<CWeatherSet>> sets;
  auto& set = sets[n];
  if (!set) set = std::make_unique<CWeatherSet>(n);
  return *set;
}

// The process id keeps concurrent runs apart. SaveFile and OpenFile get the same path for the same
// n, and each removes the file when done.
std::string TempPath(int n) {
  return (std::filesystem::temp_directory_path() /
          ("nimbulon-bench-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".wx"))
      .string();
}

void SaveArchive(benchmark::State& state) {
  CWeatherSet& set = Set(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    CArchive ar;
    set.doc.Serialize(ar);
    bytes = ar.GetBytes().size();
    benchmark::DoNotOptimize(bytes);
  }
  // Each pass handles n reports and n winds-aloft records, so 2000 counts as 4000 items.
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
  state.counters["file_bytes"] = static_cast<double>(bytes);
}

void LoadArchive(benchmark::State& state) {
  CWeatherSet& set = Set(static_cast<int>(state.range(0)));
  const std::string bytes = set.Save();
  for (auto _ : state) {
    // A fresh document each pass keeps loads from piling up; building and destroying it is part of
    // the measured time.
    CNimbxDoc doc(set.platform, set.stations);
    CArchive ar(bytes);
    doc.Serialize(ar);
    benchmark::DoNotOptimize(doc.GetReports().GetCount());
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
}

void SaveFile(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CWeatherSet& set = Set(n);
  const std::string path = TempPath(n);
  for (auto _ : state) {
    if (!set.doc.OnSaveDocument(path)) state.SkipWithError("save failed");
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
  std::filesystem::remove(path);
}

void OpenFile(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CWeatherSet& set = Set(n);
  const std::string path = TempPath(n);
  // Written once, before timing starts, so the loop measures opening only.
  set.doc.OnSaveDocument(path);
  for (auto _ : state) {
    CNimbxDoc doc(set.platform, set.stations);
    if (!doc.OnOpenDocument(path)) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(doc.GetReports().GetCount());
  }
  state.SetItemsProcessed(state.iterations() * 2 * state.range(0));
  std::filesystem::remove(path);
}

// Every report once, in an order unrelated to the table's.
void SelectReports(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  CWeatherSet& set = Set(n);
  std::vector<std::string> ids;
  // 7919 is prime and does not divide n, so each index comes up exactly once: for 2000 the order
  // starts 0, 1919, 1838. The LL keeps the product from overflowing int at larger sizes.
  for (int i = 0; i < n; ++i) ids.push_back(StationId(static_cast<int>((i * 7919LL) % n)));
  for (auto _ : state) {
    for (const std::string& id : ids) benchmark::DoNotOptimize(set.doc.SelectReport(id));
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(SaveArchive)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadArchive)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFile)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFile)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectReports)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

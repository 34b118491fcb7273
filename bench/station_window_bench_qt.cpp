// The station window on a database of 200,000 stations with the whole
// world as the listed area: opening it (the form, the list built, sorted
// and painted), the list rebuilt after Options (hint 0), and the list
// following the current station.
//
//   station_window_bench [benchmark flags]   (offscreen unless QT_QPA_PLATFORM says otherwise)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/stations/station_doc.h"
#include "qt_bench_main.h"
#include "support/fake_platform.h"
#include "ui/app/main_frame.h"
#include "ui/stations/station_frame.h"
#include "ui/stations/station_list_view.h"

namespace {

using nimbulon::CStationData;
using nimbulon::CStationDoc;
using nimbulon::CStationFrame;

// Distinct IDs in scrambled order, names of airport length, positions all
// over the globe.
struct WorldFixture {
  explicit WorldFixture(int count) : stations(platform) {
    platform.WriteProfileInt("StationArea", "min lon", -10800);
    platform.WriteProfileInt("StationArea", "max lon", 10800);
    platform.WriteProfileInt("StationArea", "min lat", -5400);
    platform.WriteProfileInt("StationArea", "max lat", 5400);
    std::mt19937 rng(static_cast<unsigned>(count));
    std::uniform_real_distribution<double> lat(-5399.0, 5399.0);
    std::uniform_real_distribution<double> lon(-10799.0, 10799.0);
    for (int i = 0; i < count; ++i) {
      const unsigned n = static_cast<unsigned>(i) * 7919u % 2176782336u;  // 36^6
      std::string id;
      for (unsigned v = n; v > 0 || id.size() < 4; v /= 36) id += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v % 36];
      auto s = std::make_unique<CStationData>();
      s->m_strID = id;
      s->m_strName = "Generated International Airport " + std::to_string(i);
      s->m_dLatitude = lat(rng);
      s->m_dLongitude = lon(rng);
      ids.push_back(id);
      stations.GetStations().SetAt(id, std::move(s));
    }
    main.show();
    QApplication::processEvents();
  }
  CStationFrame* Open() {
    auto* frame = new CStationFrame(stations);
    main.AddDocFrame(frame);
    // Lay out and paint what is visible, as the screen would.
    QApplication::processEvents();
    return frame;
  }
  int Listed(CStationFrame* frame) const { return frame->ListView()->Model()->rowCount(); }

  nimbulon::testing::CFakePlatform platform;
  CStationDoc stations;
  nimbulon::CMainFrame main;
  std::vector<std::string> ids;
};

void BM_OpenStationWindow(benchmark::State& state) {
  WorldFixture f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CStationFrame* frame = f.Open();
    state.PauseTiming();
    if (f.Listed(frame) != state.range(0)) state.SkipWithError("list incomplete");
    delete frame;
    QApplication::processEvents();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenStationWindow)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_RebuildAfterOptions(benchmark::State& state) {
  WorldFixture f(static_cast<int>(state.range(0)));
  CStationFrame* frame = f.Open();
  f.stations.SelectStation(f.ids[12345 % f.ids.size()]);
  for (auto _ : state) {
    f.stations.SendAreaChanged();
    QApplication::processEvents();
  }
  if (f.Listed(frame) != state.range(0)) state.SkipWithError("list incomplete");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RebuildAfterOptions)->Arg(200000)->Unit(benchmark::kMillisecond);

void BM_ListFollowsSelection(benchmark::State& state) {
  WorldFixture f(static_cast<int>(state.range(0)));
  f.Open();
  std::size_t i = 0;
  for (auto _ : state) {
    f.stations.SelectStation(f.ids[(i++ * 104729u) % f.ids.size()]);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ListFollowsSelection)->Arg(200000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }

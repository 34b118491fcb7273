// The weather list with 20,000 reports: rebuilding it (what a relist does
// after an import or a delete) and following a new current report.
//
//   weather_list_bench [benchmark flags]   (offscreen unless QT_QPA_PLATFORM says otherwise)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>

#include <memory>
#include <string>

#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "qt_bench_main.h"
#include "support/fake_platform.h"
#include "ui/editing/sa_list_view.h"

namespace {

using nimbulon::CNimbxDoc;
using nimbulon::CSAData;
using nimbulon::CSAListView;
using nimbulon::CStationDoc;

// Four-letter identifiers in scrambled order, one in three in lower case,
// so the list has real sorting to do.
std::string StationId(int i) {
  const unsigned n = static_cast<unsigned>(i) * 7919u % 456976u;  // 26^4, 7919 prime
  std::string id(4, 'A');
  unsigned v = n;
  for (int k = 3; k >= 0; --k, v /= 26) id[static_cast<std::size_t>(k)] = static_cast<char>('A' + v % 26);
  if (i % 3 == 0) {
    for (char& c : id) c = static_cast<char>(c - 'A' + 'a');
  }
  return id;
}

struct ListFixture {
  explicit ListFixture(int reports) : stations(platform), doc(platform, stations) {
    for (int i = 0; i < reports; ++i) {
      const std::string id = StationId(i);
      auto r = std::make_unique<CSAData>();
      r->m_strStation = id;
      doc.GetReports().SetAt(id, std::move(r));
    }
    view.resize(200, 600);
    doc.AddView(&view);
    view.show();
    view.OnUpdate(nimbulon::HINT_INITIAL);
    QApplication::processEvents();
  }
  nimbulon::testing::CFakePlatform platform;
  CStationDoc stations;
  CNimbxDoc doc;
  CSAListView view;
};

void BM_ListRebuild(benchmark::State& state) {
  ListFixture f(static_cast<int>(state.range(0)));
  f.doc.SelectReport(StationId(12345 % static_cast<int>(state.range(0))));
  for (auto _ : state) {
    f.view.OnUpdate(nimbulon::HINT_RELIST);
    // Lay out and paint what is visible, as the screen would.
    QApplication::processEvents();
  }
  if (f.view.List()->count() != state.range(0)) state.SkipWithError("list incomplete");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListRebuild)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ListFollowsSelection(benchmark::State& state) {
  ListFixture f(static_cast<int>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    f.doc.SelectReport(StationId(i++ % static_cast<int>(state.range(0))));
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ListFollowsSelection)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return RunQtBenchmarks(argc, argv); }

// The weather map at the default window size (1024 x 768) with 20,000
// reports (a third with winds aloft) over 200,000 stations: a whole frame
// with every layer (base map, labels, plots where they fit, winds aloft,
// legend) at the set's full view, over the whole world and zoomed in; a
// whole picture of the set (what opening, a resize or a pan paints), one
// wheel step of zoom, the marks alone over the kept base (a new current
// report), the listed area with its faint stations, and building the
// index.
//
//   map_paint_bench [benchmark flags]   (offscreen unless QT_QPA_PLATFORM says otherwise)

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>
#include <random>
#include <string>

#include "core/map/map_index.h"
#include "core/map/map_scene.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "paint/map_painter.h"
#include "support/fake_platform.h"

namespace {

using namespace nimbulon;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// Half the stations over North America, half over the world; the reports
// at 20,000 of the North American ones, with every kind of weather.
struct MapFixture {
  MapFixture() : stations(platform), doc(platform, stations) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
      auto s = std::make_unique<CStationData>();
      s->m_strID = std::string("S").append(std::to_string(i));
      if (i % 2 == 0) {
        s->m_dLongitude = -7800.0 + unit(random) * 4200.0;
        s->m_dLatitude = 1200.0 + unit(random) * 2100.0;
      } else {
        s->m_dLongitude = -10800.0 + unit(random) * 21600.0;
        s->m_dLatitude = -3600.0 + unit(random) * 7800.0;
      }
      if (i % 2 == 0 && i / 2 < 20000) {
        auto r = std::make_unique<CSAData>();
        r->m_strStation = s->m_strID;
        r->m_lCloud1Cover = int(unit(random) * 6);
        r->m_lCloud1Alt = int(unit(random) * 5000);
        r->m_lVisibility = int(unit(random) * 12);
        r->m_lWindDir = 10 + int(unit(random) * 350);
        r->m_lWindSpeed = int(unit(random) * 60);
        r->m_lThunder = unit(random) < 0.05 ? 1 : 0;
        r->m_lTemperature = int(unit(random) * 100) - 10;
        r->m_lDewpoint = r->m_lTemperature - int(unit(random) * 20);
        r->m_dAltimeter = 29.5 + unit(random);
        const std::string id = r->m_strStation;
        if (i % 3 == 0) {
          auto w = std::make_unique<CAlData>();
          w->m_strStation = id;
          w->m_lDir1 = 200 + int(unit(random) * 100), w->m_lSpeed1 = 20 + int(unit(random) * 60);
          w->m_lTop1 = 12000, w->m_lBottom1 = 3000;
          w->m_lDir2 = 240 + int(unit(random) * 60), w->m_lSpeed2 = 40 + int(unit(random) * 90);
          w->m_lTop2 = 30000, w->m_lBottom2 = 12000;
          doc.GetWindsAloft().SetAt(id, std::move(w));
        }
        doc.GetReports().SetAt(id, std::move(r));
      }
      const std::string id = s->m_strID;
      stations.GetStations().SetAt(id, std::move(s));
    }
    index.Build(doc.GetReports(), doc.GetWindsAloft(), stations.GetStations());
    GeoRect bounds;
    index.ReportBounds(bounds);
    full = CMapProjection::Fit(bounds, kWidth, kHeight, 30.0);
    listed = CMapProjection::Fit(GeoRect{-5500, -4500, 2000, 3000}, kWidth, kHeight);
    world = CMapProjection::Fit(kWorldRect, kWidth, kHeight);
    // Over the Great Lakes near enough for station plots.
    zoomed = CMapProjection(-4900, 2500, 1.0, 0.75, kWidth, kHeight);
    every.plots = true;
    every.aloftLayer = 1;
    everyPlan = PlanOptionsFor(every, kWidth, kHeight, MapPaintOptions{});
    image = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  }

  // One whole picture, as the window paints after its view changed.
  void PaintAll(const CMapProjection& projection) {
    PlanMapScene(index, &CompiledBaseMap(), projection, 5, options, scene);
    QPainter p(&image);
    painter.Paint(p, scene, index, MapPaintOptions{});
  }
  // The same with every layer and choice on: plots, winds aloft, labels
  // and the legend.
  void PaintEveryLayer(const CMapProjection& projection) {
    PlanMapScene(index, &CompiledBaseMap(), projection, 5, everyPlan, scene);
    QPainter p(&image);
    MapPaintOptions paint;
    paint.legendContent = MapLegendContent{true, 1, false};
    painter.Paint(p, scene, index, paint);
  }

  testing::CFakePlatform platform;
  CStationDoc stations;
  CNimbxDoc doc;
  CMapIndex index;
  CMapProjection full, listed, world, zoomed;
  MapPlanOptions options, every, everyPlan;
  CMapScene scene;
  CMapPainter painter;
  QImage image;
};

MapFixture& Fixture() {
  static MapFixture fixture;
  return fixture;
}

void Count(benchmark::State& state, const MapFixture& f) {
  state.counters["marks"] = double(f.scene.marks.size());
  state.counters["plots"] = double(f.scene.plots.size());
  state.counters["aloft"] = double(f.scene.aloft.size());
  state.counters["labels"] = double(f.scene.labels.size());
  std::size_t points = 0;
  for (const MapSceneShapes& layer : f.scene.layers) points += layer.xy.size() / 2;
  state.counters["points"] = double(points);
}

// A whole frame with every layer: the set's full view, the world, near.
void BM_MapFrameFullView(benchmark::State& state) {
  MapFixture& f = Fixture();
  for (auto _ : state) f.PaintEveryLayer(f.full);
  Count(state, f);
}
BENCHMARK(BM_MapFrameFullView)->Unit(benchmark::kMillisecond);

void BM_MapFrameWorld(benchmark::State& state) {
  MapFixture& f = Fixture();
  for (auto _ : state) f.PaintEveryLayer(f.world);
  Count(state, f);
}
BENCHMARK(BM_MapFrameWorld)->Unit(benchmark::kMillisecond);

void BM_MapFrameZoomedIn(benchmark::State& state) {
  MapFixture& f = Fixture();
  for (auto _ : state) f.PaintEveryLayer(f.zoomed);
  Count(state, f);
}
BENCHMARK(BM_MapFrameZoomedIn)->Unit(benchmark::kMillisecond);


void BM_MapFullView(benchmark::State& state) {
  MapFixture& f = Fixture();
  for (auto _ : state) f.PaintAll(f.full);
  state.counters["marks"] = double(f.scene.marks.size());
  state.counters["stations"] = double(f.scene.stationXY.size() / 2);
}
BENCHMARK(BM_MapFullView)->Unit(benchmark::kMillisecond);

void BM_MapZoomStep(benchmark::State& state) {
  MapFixture& f = Fixture();
  CMapProjection projection = f.full;
  int step = 0;
  for (auto _ : state) {
    // In four wheel notches towards the Great Lakes and out again.
    projection = projection.ZoomedAt(step++ % 8 < 4 ? 1.25 : 0.8, 600, 250);
    f.PaintAll(projection);
  }
  state.counters["marks"] = double(f.scene.marks.size());
}
BENCHMARK(BM_MapZoomStep)->Unit(benchmark::kMillisecond);

void BM_MapMarksOverKeptLand(benchmark::State& state) {
  MapFixture& f = Fixture();
  PlanMapBase(&CompiledBaseMap(), f.full, f.options, f.scene);
  QImage base(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  {
    QPainter p(&base);
    f.painter.PaintBase(p, f.scene, MapPaintOptions{});
  }
  int current = 0;
  for (auto _ : state) {
    QPainter p(&f.image);
    p.drawImage(0, 0, base);
    PlanMapMarks(f.index, &CompiledBaseMap(), f.full, current++ % 20000, f.options, f.scene);
    f.painter.PaintMarks(p, f.scene, f.index, MapPaintOptions{});
  }
}
BENCHMARK(BM_MapMarksOverKeptLand)->Unit(benchmark::kMillisecond);

// The land alone, what a pan or a zoom paints besides the marks.
void BM_MapBase(benchmark::State& state) {
  MapFixture& f = Fixture();
  for (auto _ : state) {
    PlanMapBase(&CompiledBaseMap(), f.full, f.options, f.scene);
    QPainter p(&f.image);
    f.painter.PaintBase(p, f.scene, MapPaintOptions{});
  }
  state.counters["points"] = double(f.scene.layers[kSceneLand].xy.size() / 2);
}
BENCHMARK(BM_MapBase)->Unit(benchmark::kMillisecond);

// The two halves of the marks: deciding them, and painting them.
void BM_MapPlanMarks(benchmark::State& state) {
  MapFixture& f = Fixture();
  int current = 0;
  for (auto _ : state) PlanMapMarks(f.index, &CompiledBaseMap(), f.full, current++ % 20000, f.options, f.scene);
}
BENCHMARK(BM_MapPlanMarks)->Unit(benchmark::kMillisecond);

void BM_MapPaintMarks(benchmark::State& state) {
  MapFixture& f = Fixture();
  PlanMapMarks(f.index, &CompiledBaseMap(), f.full, 5, f.options, f.scene);
  for (auto _ : state) {
    QPainter p(&f.image);
    f.painter.PaintMarks(p, f.scene, f.index, MapPaintOptions{});
  }
}
BENCHMARK(BM_MapPaintMarks)->Unit(benchmark::kMillisecond);

void BM_MapListedAreaWithStations(benchmark::State& state) {
  MapFixture& f = Fixture();
  for (auto _ : state) f.PaintAll(f.listed);
  state.counters["marks"] = double(f.scene.marks.size());
  state.counters["stations"] = double(f.scene.stationXY.size() / 2);
}
BENCHMARK(BM_MapListedAreaWithStations)->Unit(benchmark::kMillisecond);

void BM_MapIndexBuild(benchmark::State& state) {
  MapFixture& f = Fixture();
  CMapIndex index;
  for (auto _ : state) index.Build(f.doc.GetReports(), f.doc.GetWindsAloft(), f.stations.GetStations());
}
BENCHMARK(BM_MapIndexBuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

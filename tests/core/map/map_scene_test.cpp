#include "core/map/map_scene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/forecast/forecast_decoder.h"
#include "core/forecast/forecast_store.h"
#include "core/map/map_text.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"
#include "support/report_builder.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::ReportBuilder;

const CBaseMap& Base() {
  static const CBaseMap base = [] {
    std::ifstream in(NIMBULON_BASE_MAP, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    CBaseMap b;
    b.Read(bytes.str());
    return b;
  }();
  return base;
}

class MapSceneTest : public ::testing::Test {
 protected:
  MapSceneTest() : m_stations(m_platform), m_doc(m_platform, m_stations) {}

  void AddStation(const std::string& id, double lon, double lat, const std::string& name = "") {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    s->m_strName = name.empty() ? id + " Airport" : name;
    s->m_lType = kTypeAirport;
    s->m_dLongitude = lon;
    s->m_dLatitude = lat;
    m_stations.GetStations().SetAt(id, std::move(s));
  }
  void AddReport(const std::string& id, std::int32_t visibility, std::int32_t thunder = 0) {
    m_doc.GetReports().SetAt(
        id, ReportBuilder(id, "METAR " + id + " 251451Z 27015KT").Visibility(visibility).Wind(270, 15).Thunder(thunder != 0).Owned());
  }
  void AddWinds(const std::string& id, std::int32_t top1, std::int32_t top2) {
    auto w = std::make_unique<CAlData>();
    w->m_strStation = id;
    w->m_lDir1 = 250, w->m_lSpeed1 = 35, w->m_lTop1 = top1, w->m_lBottom1 = 3000;
    w->m_lDir2 = 260, w->m_lSpeed2 = 70, w->m_lTop2 = top2, w->m_lBottom2 = top1;
    m_doc.GetWindsAloft().SetAt(id, std::move(w));
  }
  void Build() { m_index.Build(m_doc.GetReports(), m_doc.GetWindsAloft(), m_stations.GetStations()); }
  CMapScene Plan(const CMapProjection& p, int current = -1, MapPlanOptions options = {},
                 const CBaseMap* base = nullptr) {
    CMapScene scene;
    PlanMapScene(m_index, base, p, current, options, scene);
    return scene;
  }

  CFakePlatform m_platform;
  CStationDoc m_stations;
  CNimbxDoc m_doc;
  CMapIndex m_index;
};

TEST_F(MapSceneTest, IndexPlacesTheReportsTheDatabaseKnows) {
  AddStation("KCLE", -4910.99, 2484.70);
  AddStation("KPIT", -4813.86, 2429.73);
  AddStation("KBOS", -4240.0, 2541.0);
  AddReport("KCLE", 10);
  AddReport("KPIT", 2);
  AddReport("XXXX", 10);  // no station: not on the map
  Build();
  ASSERT_EQ(m_index.Reports().size(), 2u);
  EXPECT_EQ(m_index.UnplacedReports(), 1u);
  EXPECT_EQ(m_index.StationCount(), 3u);
  const int pit = m_index.FindReport("KPIT");
  ASSERT_GE(pit, 0);
  EXPECT_EQ(m_index.Reports()[std::size_t(pit)].rules, kRulesIFR);
  EXPECT_DOUBLE_EQ(m_index.ReportPositions()[std::size_t(pit)].lon, -4813.86);
  EXPECT_EQ(m_index.FindReport("XXXX"), -1);
  GeoRect bounds;
  ASSERT_TRUE(m_index.ReportBounds(bounds));
  EXPECT_DOUBLE_EQ(bounds.minLon, -4910.99);
  EXPECT_DOUBLE_EQ(bounds.maxLat, 2484.70);

  // An edited report is taken again without a rebuild.
  CSAData edited = *m_doc.GetReports().Lookup("KPIT");
  edited.m_lVisibility = 10;
  edited.m_lThunder = 1;
  EXPECT_TRUE(m_index.UpdateReport(edited, nullptr, m_stations.GetStations()));
  EXPECT_EQ(m_index.Reports()[std::size_t(pit)].rules, kRulesVFR);
  EXPECT_TRUE(m_index.Reports()[std::size_t(pit)].thunder);
  // A station that moved needs the rebuild.
  m_stations.GetStations().Lookup("KPIT")->m_dLatitude = 2400.0;
  EXPECT_FALSE(m_index.UpdateReport(edited, nullptr, m_stations.GetStations()));
}

TEST_F(MapSceneTest, AClickOnAStationSelectsItsReport) {
  AddStation("KCLE", -4910.99, 2484.70, "Cleveland Hopkins International Airport");
  AddStation("KBKL", -4900.0, 2490.0);  // a station without a report, nearby
  AddStation("KPIT", -4813.86, 2429.73);
  AddReport("KCLE", 10);
  AddReport("KPIT", 2);
  Build();
  const CMapProjection p = CMapProjection::Fit(GeoRect{-5500, -4500, 2000, 3000}, 1024, 768);
  const double x = p.ViewX(-4910.99), y = p.ViewY(2484.70);

  // A few pixels off still hits it; the report wins over a nearer station.
  MapHit hit = HitTestMap(m_index, p, true, x + 3, y - 2, 6);
  ASSERT_EQ(hit.report, m_index.FindReport("KCLE"));
  EXPECT_EQ(hit.station, -1);
  const MapReport& r = m_index.Reports()[std::size_t(hit.report)];
  EXPECT_FALSE(m_doc.SelectReport(r.id));
  EXPECT_EQ(m_doc.GetCurrentReport()->m_strStation, "KCLE");
  EXPECT_EQ(m_stations.GetCurrentStation()->m_strID, "KCLE");

  // Beyond the radius nothing; a faint station only while they are shown.
  EXPECT_FALSE(HitTestMap(m_index, p, true, x + 30, y, 6).Found());
  const double bx = p.ViewX(-4900.0), by = p.ViewY(2490.0);
  hit = HitTestMap(m_index, p, true, bx + 1, by, 3);
  EXPECT_EQ(hit.report, -1);
  ASSERT_GE(hit.station, 0);
  EXPECT_EQ(m_index.StationIds()[std::size_t(hit.station)], "KBKL");
  EXPECT_FALSE(HitTestMap(m_index, p, false, bx + 1, by, 3).Found());

  // Of two reports in reach, the nearer.
  hit = HitTestMap(m_index, p, true, p.ViewX(-4813.86) - 2, p.ViewY(2429.73), 500);
  EXPECT_EQ(hit.report, m_index.FindReport("KPIT"));
}

TEST_F(MapSceneTest, MarksGoWorstOnTopWithTheCurrentLastAndDetailsSpaced) {
  AddStation("AAAA", -5000.0, 2500.0);
  AddStation("BBBB", -4999.0, 2500.0);  // under the same dot as AAAA
  AddStation("CCCC", -4990.0, 2500.0);  // near: no room for its barb
  AddStation("DDDD", -4700.0, 2300.0);
  AddStation("EEEE", -20000.0, 2300.0);  // outside the world: far outside the view
  AddReport("AAAA", 10);
  AddReport("BBBB", 0, 1);
  AddReport("CCCC", 4);
  AddReport("DDDD", 10);
  AddReport("EEEE", 10);
  Build();
  const CMapProjection p = CMapProjection::Fit(GeoRect{-5500, -4500, 2000, 3000}, 1024, 768);
  const int current = m_index.FindReport("DDDD");
  const CMapScene scene = Plan(p, current);
  ASSERT_EQ(scene.marks.size(), 3u);
  // One dot for AAAA and BBBB, showing the worse and the storm.
  EXPECT_EQ(m_index.Reports()[std::size_t(scene.marks[0].report)].id, "CCCC");
  EXPECT_EQ(scene.marks[0].rules, kRulesMVFR);
  EXPECT_EQ(m_index.Reports()[std::size_t(scene.marks[1].report)].id, "BBBB");
  EXPECT_EQ(scene.marks[1].rules, kRulesLIFR);
  EXPECT_TRUE(scene.marks[1].storm);
  ASSERT_EQ(scene.current, 2);
  EXPECT_EQ(scene.marks[2].report, current);
  // The current report and the worst weather get their barbs first.
  EXPECT_TRUE(scene.marks[2].details);
  EXPECT_TRUE(scene.marks[1].details);
  EXPECT_FALSE(scene.marks[0].details);
  EXPECT_NEAR(scene.marks[2].x, p.ViewX(-4700.0), 1e-3);

  // Zoomed in far enough, all three have room.
  const CMapProjection near = p.ZoomedAt(100.0, p.ViewX(-4995.0), p.ViewY(2500.0));
  MapPlanOptions tight;
  tight.detailSpacing = 30.0;  // AAAA and BBBB lie 45 pixels apart at the closest zoom
  const CMapScene zoomed = Plan(near, current, tight);
  int detailed = 0;
  for (const MapMark& m : zoomed.marks) detailed += m.details ? 1 : 0;
  EXPECT_EQ(zoomed.marks.size(), 3u);  // AAAA, BBBB, CCCC; DDDD out of view
  EXPECT_EQ(detailed, 3);
  EXPECT_EQ(zoomed.current, -1);
}

TEST_F(MapSceneTest, FaintStationsOnlyWhenFewEnoughAreInView) {
  for (int i = 0; i < 400; ++i) {
    AddStation(testing::Numbered("S", i), -5400.0 + (i % 20) * 40.0, 2100.0 + (i / 20) * 40.0);
  }
  AddStation("FAR", 6000.0, 2000.0);
  Build();
  MapPlanOptions options;
  options.maxStations = 400;
  const CMapProjection area = CMapProjection::Fit(GeoRect{-5500, -4500, 2000, 3000}, 1024, 768);
  CMapScene scene = Plan(area, -1, options);
  EXPECT_TRUE(scene.stationsShown);
  EXPECT_EQ(scene.stationXY.size(), 400u * 2);
  options.maxStations = 399;
  EXPECT_FALSE(ShowsStations(m_index, area, options));
  EXPECT_TRUE(Plan(area, -1, options).stationXY.empty());
  // The whole world holds all of them; two stations in one pixel make one dot.
  options.maxStations = 1000;
  const CMapProjection world = CMapProjection::Fit(kWorldRect, 200, 100);
  scene = Plan(world, -1, options);
  EXPECT_TRUE(scene.stationsShown);
  EXPECT_LT(scene.stationXY.size() / 2, 401u);
  EXPECT_GE(scene.stationXY.size() / 2, 2u);
}

TEST_F(MapSceneTest, TooltipIsTheReportWindowsText) {
  AddStation("KCLE", -4910.99, 2484.70, "Cleveland Hopkins International Airport");
  AddStation("KBKL", -4900.0, 2490.0, "Burke Lakefront Airport");
  AddReport("KCLE", 2);
  AddWinds("KCLE", 9000, 18000);
  // What the report window shows once the report is current.
  ASSERT_FALSE(m_doc.SelectReport("KCLE"));
  std::string window;
  ASSERT_FALSE(m_doc.GetReportText(window));
  // Asked with another report current, or none, the tip is the same.
  m_doc.SelectReport("");
  EXPECT_EQ(MapStationTip(m_doc, "KCLE"), window);
  EXPECT_NE(window.find("METAR KCLE 251451Z 27015KT"), std::string::npos);
  EXPECT_EQ(MapStationTip(m_doc, "KBKL"), "KBKL - Burke Lakefront Airport\r\nNo Report Avalaible");
  EXPECT_EQ(MapStationTip(m_doc, "ZZZZ"), "ZZZZ\r\nNo Report Avalaible");

  // With the program's forecasts, whether the station has one.
  CForecastStore forecasts;
  Forecast kcle;
  ASSERT_TRUE(DecodeForecast("TAF KCLE 251120Z 2512/2612 27015KT P6SM BKN030", MinutesOfUtcDate({2026, 12, 25, 12, 0}),
                             kcle));
  forecasts.Table().Store(kcle);
  m_doc.SetForecastStore(&forecasts);
  m_doc.SelectReport("KCLE");
  std::string withForecast;
  ASSERT_FALSE(m_doc.GetReportWindowText(withForecast));
  m_doc.SelectReport("");
  EXPECT_EQ(MapStationTip(m_doc, "KCLE"), withForecast);
  EXPECT_NE(withForecast.find("\r\n\r\nForecast issued 2026-12-25 11:20Z"), std::string::npos) << withForecast;
  EXPECT_EQ(MapStationTip(m_doc, "KBKL"), "KBKL - Burke Lakefront Airport\r\nNo Report Avalaible\r\n\r\nNo forecast\r\n");
  m_doc.SetForecastStore(nullptr);
}

TEST_F(MapSceneTest, StationPlotsStandInTheUsualArrangement) {
  AddStation("KCLE", -4910.99, 2484.70);
  m_doc.GetReports().SetAt("KCLE", ReportBuilder("KCLE")
                                       .Temperatures(72, 50)
                                       .Altimeter(29.92)
                                       .Visibility(3)
                                       .Layer1(kCoverSCT, 2500)
                                       .Layer2(kCoverBKN, 8000)
                                       .Wind(270, 15)
                                       .Thunder()
                                       .Owned());
  Build();
  const MapReport& r = m_index.Reports()[0];
  EXPECT_EQ(r.sky, kSkyBroken) << "the most of any layer";
  const MapTextMetrics metrics;
  const float x = 300, y = 200;
  const MapPlotLayout plot = LayoutStationPlot(r, false, metrics, x, y);
  auto field = [&](PlotField f) { return plot.fields[std::size_t(f)]; };
  EXPECT_EQ(field(kPlotTemperature).text, "72");
  EXPECT_EQ(field(kPlotDewpoint).text, "50");
  EXPECT_EQ(field(kPlotAltimeter).text, "992");
  EXPECT_EQ(field(kPlotVisibility).text, "3");
  EXPECT_EQ(field(kPlotId).text, "KCLE");
  auto cx = [](const MapBox& b) { return b.left + b.width / 2; };
  auto cy = [](const MapBox& b) { return b.top + b.height / 2; };
  // Temperature upper left, dew point lower left, both right of nothing
  // but touching the circle's left; visibility left of the storm mark,
  // which is left of the circle; altimeter upper right; the station below.
  EXPECT_LT(field(kPlotTemperature).box.Right(), x - kPlotCircleRadius);
  EXPECT_LT(cy(field(kPlotTemperature).box), y);
  EXPECT_LT(field(kPlotDewpoint).box.Right(), x - kPlotCircleRadius);
  EXPECT_GT(cy(field(kPlotDewpoint).box), y);
  EXPECT_NEAR(cy(field(kPlotVisibility).box), y, 0.5);
  EXPECT_LE(field(kPlotVisibility).box.Right(), plot.storm.left);
  EXPECT_LT(plot.storm.Right(), x - kPlotCircleRadius);
  EXPECT_GT(field(kPlotAltimeter).box.left, x + kPlotCircleRadius);
  EXPECT_LT(cy(field(kPlotAltimeter).box), y);
  EXPECT_GT(field(kPlotId).box.top, y + kPlotCircleRadius);
  EXPECT_NEAR(cx(field(kPlotId).box), x + field(kPlotId).box.width / 2 - kPlotCircleRadius + 1, 0.5);
  // No two parts of a plot overlap, and the plot's bounds hold them all.
  for (int a = 0; a < kPlotFieldCount; ++a) {
    EXPECT_FALSE(field(PlotField(a)).box.Overlaps(plot.storm)) << a;
    EXPECT_EQ(plot.bounds.United(field(PlotField(a)).box).width, plot.bounds.width) << a;
    for (int b = a + 1; b < kPlotFieldCount; ++b) {
      EXPECT_FALSE(field(PlotField(a)).box.Overlaps(field(PlotField(b)).box)) << a << " " << b;
    }
  }
  // Celsius rounds to the nearest degree; the altimeter keeps three digits.
  const struct {
    std::int32_t f, c;
  } temperatures[] = {{72, 22}, {32, 0}, {-5, -21}, {-40, -40}, {33, 1}, {31, -1}};
  for (auto t : temperatures) EXPECT_EQ(PlotTemperature(t.f, true), t.c) << t.f;
  EXPECT_EQ(PlotTemperature(72, false), 72);
  EXPECT_EQ(PlotAltimeterText(30.15), "015");
  EXPECT_EQ(PlotAltimeterText(29.9249), "992");
  EXPECT_EQ(PlotAltimeterText(0.0), "");
  EXPECT_EQ(LayoutStationPlot(r, true, metrics, x, y).fields[kPlotTemperature].text, "22");
}

TEST_F(MapSceneTest, PlotsWhereTheyFitDotsElsewhereAndTheCurrentAlways) {
  // A row of stations eight pixels apart at the plot zoom below (no two
  // under one dot), and one far off.
  for (int i = 0; i < 12; ++i) {
    const std::string id{'K', char('A' + i), 'A', 'A'};
    AddStation(id, -5000.0 + i * 8.0 / 0.75, 2500.0);
    AddReport(id, 10);
  }
  AddStation("KFAR", -4800.0, 2400.0);
  AddReport("KFAR", 1);
  Build();
  const CMapProjection p(-4950.0, 2450.0, 1.0, 0.75, 1024, 768);
  MapPlanOptions options;
  options.plots = true;
  const int current = m_index.FindReport("KKAA");
  const CMapScene scene = Plan(p, current, options);
  ASSERT_GE(scene.plots.size(), 2u);
  ASSERT_GE(scene.currentPlot, 0);
  EXPECT_EQ(scene.plots[std::size_t(scene.currentPlot)].report, current);
  EXPECT_EQ(scene.currentPlot, int(scene.plots.size()) - 1) << "drawn last";
  EXPECT_EQ(scene.current, -1) << "the current report is a plot, not a dot";
  for (std::size_t a = 0; a < scene.plots.size(); ++a) {
    for (std::size_t b = a + 1; b < scene.plots.size(); ++b) {
      EXPECT_FALSE(scene.plots[a].layout.bounds.Overlaps(scene.plots[b].layout.bounds)) << a << " " << b;
    }
  }
  // The rest of the row stays plain dots, but none under a plot: each
  // report is a plot, a dot, or hidden by the plot over it.
  for (const MapMark& m : scene.marks) EXPECT_FALSE(m.details);
  for (std::size_t i = 0; i < m_index.Reports().size(); ++i) {
    const float x = float(p.ViewX(m_index.ReportPositions()[i].lon)), y = float(p.ViewY(m_index.ReportPositions()[i].lat));
    const bool plotted = std::any_of(scene.plots.begin(), scene.plots.end(), [&](const MapPlot& pl) { return pl.report == int(i); });
    const bool dot = std::any_of(scene.marks.begin(), scene.marks.end(), [&](const MapMark& m) { return m.report == int(i); });
    const bool covered = std::any_of(scene.plots.begin(), scene.plots.end(),
                                     [&](const MapPlot& pl) { return pl.layout.bounds.Overlaps(MapBox{x - 1, y - 1, 2, 2}); });
    EXPECT_EQ(int(plotted) + int(dot), 1 - int(!plotted && covered)) << m_index.Reports()[i].id;
    if (dot) {
      EXPECT_FALSE(covered) << m_index.Reports()[i].id;
    }
  }
  EXPECT_GT(scene.marks.size(), 0u) << "KFAR's neighbours";
  // Zoomed out below the plots' zoom, or with plots off: dots only.
  MapPlanOptions off = options;
  off.plots = false;
  EXPECT_TRUE(Plan(p, current, off).plots.empty());
  EXPECT_TRUE(Plan(p.ZoomedAt(1.0 / 8, 512, 384), current, options).plots.empty());
}

TEST_F(MapSceneTest, WindsAloftBarbsOnlyAtReportsWithThatLayer) {
  AddStation("KONE", -5000.0, 2500.0);   // both layers
  AddStation("KTWO", -4900.0, 2500.0);   // the first layer only
  AddStation("KNONE", -4800.0, 2500.0);  // no winds aloft
  for (const char* id : {"KONE", "KTWO", "KNONE"}) AddReport(id, 10);
  AddWinds("KONE", 9000, 18000);
  AddWinds("KTWO", 9000, 0);
  // A record whose first top is 0 counts as none, whatever the rest holds.
  AddWinds("KNONE", 0, 18000);
  Build();
  const CMapProjection p = CMapProjection::Fit(GeoRect{-5500, -4500, 2000, 3000}, 1024, 768);
  auto barbsAt = [&](int layer) {
    MapPlanOptions options;
    options.aloftLayer = layer;
    std::vector<std::string> ids;
    std::vector<std::int32_t> speeds;
    for (const MapAloftBarb& a : Plan(p, -1, options).aloft) {
      const MapHit hit = HitTestMap(m_index, p, false, a.x, a.y, 1);
      ids.push_back(m_index.Reports()[std::size_t(hit.report)].id);
      speeds.push_back(a.speed);
    }
    std::sort(ids.begin(), ids.end());
    return std::make_pair(ids, speeds);
  };
  EXPECT_TRUE(barbsAt(0).first.empty());
  EXPECT_EQ(barbsAt(1).first, (std::vector<std::string>{"KONE", "KTWO"}));
  EXPECT_EQ(barbsAt(1).second, (std::vector<std::int32_t>{35, 35}));
  EXPECT_EQ(barbsAt(2).first, (std::vector<std::string>{"KONE"}));
  EXPECT_EQ(barbsAt(2).second, (std::vector<std::int32_t>{70}));
}

TEST_F(MapSceneTest, NoTwoLabelsOverlapAndTheCurrentOneStays) {
  // Eastern North America crowded with reports, with the base map's
  // country and state names and the graticule's degrees.
  for (int i = 0; i < 900; ++i) {
    const std::string id = testing::Numbered("S", i);
    AddStation(id, -5400.0 + (i % 30) * 31.0, 2200.0 + (i / 30) * 27.0);
    AddReport(id, i % 11);
  }
  Build();
  const int current = m_index.FindReport("S437");
  for (const double scale : {0.1, 0.4, 1.5}) {
    const CMapProjection p(-4950.0, 2600.0, scale, 0.75, 1024, 768);
    for (const bool plots : {false, true}) {
      MapPlanOptions options;
      options.plots = plots;
      options.legend = MapBox{6, 600, 220, 160};
      const CMapScene scene = Plan(p, current, options, &Base());
      // Plots everywhere leave room for few names.
      if (!plots) {
        ASSERT_GT(scene.labels.size(), 3u) << scale;
      }
      int kinds[kLabelParallel + 1] = {};
      for (std::size_t a = 0; a < scene.labels.size(); ++a) {
        ++kinds[scene.labels[a].kind];
        for (std::size_t b = a + 1; b < scene.labels.size(); ++b) {
          ASSERT_FALSE(scene.labels[a].box.Overlaps(scene.labels[b].box))
              << scale << ": " << scene.labels[a].text << " and " << scene.labels[b].text;
        }
        if (scene.labels[a].kind != kLabelCurrent) {
          EXPECT_FALSE(scene.labels[a].box.Overlaps(options.legend)) << scene.labels[a].text;
        }
        for (const MapPlot& plot : scene.plots) {
          EXPECT_FALSE(scene.labels[a].box.Overlaps(plot.layout.bounds)) << scene.labels[a].text;
        }
      }
      // The current report is named, as a label or in its plot.
      const bool named = kinds[kLabelCurrent] == 1 || scene.currentPlot >= 0;
      EXPECT_TRUE(named) << scale << " " << plots;
      if (!plots) {
        EXPECT_GT(kinds[kLabelMeridian] + kinds[kLabelParallel], 0) << scale;
      }
      if (!plots && scale >= 0.4) {
        EXPECT_GT(kinds[kLabelSubunit], 0) << scale;
      }
    }
  }
}

TEST(MapBase, TheConvertedLayersAreClippedToTheViewAndShownFromTheirZoom) {
  CMapIndex none;
  const CMapProjection p = CMapProjection::Fit(GeoRect{-5500, -4500, 2000, 3000}, 1024, 768);
  CMapScene scene;
  MapPlanOptions options;
  PlanMapScene(none, &Base(), p, -1, options, scene);
  for (int layer = 0; layer < kSceneLayerCount; ++layer) {
    const MapSceneShapes& shapes = scene.layers[std::size_t(layer)];
    ASSERT_FALSE(shapes.lines.empty()) << "layer " << layer;
    for (std::size_t i = 0; i < shapes.xy.size(); i += 2) {
      ASSERT_GE(shapes.xy[i], -4.01f);
      ASSERT_LE(shapes.xy[i], 1028.01f);
      ASSERT_GE(shapes.xy[i + 1], -4.01f);
      ASSERT_LE(shapes.xy[i + 1], 772.01f);
    }
  }
  // Graticule every ten degrees: meridians 90W and 80W, parallels 40N and 50N.
  std::vector<int> meridians, parallels;
  for (const MapGraticuleLine& g : scene.graticule) (g.meridian ? meridians : parallels).push_back(g.degrees);
  EXPECT_NE(std::find(meridians.begin(), meridians.end(), -80), meridians.end());
  EXPECT_NE(std::find(meridians.begin(), meridians.end(), -90), meridians.end());
  EXPECT_NE(std::find(parallels.begin(), parallels.end(), 40), parallels.end());

  // The whole world thinned to a small picture: far fewer points, no
  // rivers or state borders, and no coastline along the pole line.
  PlanMapScene(none, &Base(), CMapProjection::Fit(kWorldRect, 360, 180), -1, options, scene);
  EXPECT_LT(scene.layers[kSceneLand].xy.size() / 2, Base().Shapes(kLayerLand).points.size() / 4);
  EXPECT_TRUE(scene.layers[kSceneRivers].lines.empty());
  EXPECT_TRUE(scene.layers[kSceneSubunitBorders].lines.empty());
  EXPECT_FALSE(scene.layers[kSceneBorders].lines.empty());
  for (std::size_t i = 0; i < scene.layers[kSceneCoast].xy.size(); i += 2) {
    ASSERT_GT(scene.layers[kSceneCoast].xy[i + 1], 0.0f) << "no coastline along the pole line";
  }
}

}  // namespace
}  // namespace nimbulon

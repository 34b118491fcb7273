#include "core/map/map_scene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/map/map_text.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;

std::string ReadLandFile() {
  std::ifstream in(NIMBULON_FIXTURES "/../../resources/map/land-50m.bin", std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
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
    auto r = std::make_unique<CSAData>();
    r->m_strStation = id;
    r->m_strReport = "METAR " + id + " 251451Z 27015KT";
    r->m_lVisibility = visibility;
    r->m_lWindDir = 270;
    r->m_lWindSpeed = 15;
    r->m_lThunder = thunder;
    m_doc.GetReports().SetAt(id, std::move(r));
  }
  void Build() { m_index.Build(m_doc.GetReports(), m_stations.GetStations()); }
  CMapScene Plan(const CMapProjection& p, int current = -1, MapPlanOptions options = {}) {
    CMapScene scene;
    PlanMapScene(m_index, nullptr, p, current, options, scene);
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
  EXPECT_TRUE(m_index.UpdateReport(edited, m_stations.GetStations()));
  EXPECT_EQ(m_index.Reports()[std::size_t(pit)].rules, kRulesVFR);
  EXPECT_TRUE(m_index.Reports()[std::size_t(pit)].thunder);
  // A station that moved needs the rebuild.
  m_stations.GetStations().Lookup("KPIT")->m_dLatitude = 2400.0;
  EXPECT_FALSE(m_index.UpdateReport(edited, m_stations.GetStations()));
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
    AddStation("S" + std::to_string(i), -5400.0 + (i % 20) * 40.0, 2100.0 + (i / 20) * 40.0);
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

TEST_F(MapSceneTest, TooltipNamesTheStationAndQuotesTheDecodedReport) {
  AddStation("KCLE", -4910.99, 2484.70, "Cleveland Hopkins International Airport");
  AddStation("KBKL", -4900.0, 2490.0, "Burke Lakefront Airport");
  AddReport("KCLE", 2);
  const std::string tip = MapStationTip(m_doc, "KCLE");
  EXPECT_EQ(tip.substr(0, tip.find("\r\n")), "KCLE - Cleveland Hopkins International Airport (IFR)");
  EXPECT_NE(tip.find("METAR KCLE 251451Z 27015KT"), std::string::npos);
  EXPECT_NE(tip.find("Visibility"), std::string::npos);
  EXPECT_EQ(tip.find("Weather report for"), std::string::npos);
  EXPECT_EQ(tip.find("\r\n\r\n"), std::string::npos);
  EXPECT_EQ(MapStationTip(m_doc, "KBKL"), "KBKL - Burke Lakefront Airport\r\nNo Report Avalaible");
  EXPECT_EQ(MapStationTip(m_doc, "ZZZZ"), "ZZZZ\r\nNo Report Avalaible");
}

TEST(LandData, TheCompiledLandReadsAndClipsToTheView) {
  CLandData land;
  const std::string bytes = ReadLandFile();
  ASSERT_TRUE(land.Read(bytes));
  EXPECT_EQ(land.Rings().size(), 1421u);
  EXPECT_EQ(land.Points().size(), 59208u);
  // Lake Erie lies between Cleveland and the Canadian shore: the land
  // around the eastern United States is there, clipped to the view.
  CMapIndex none;
  const CMapProjection p = CMapProjection::Fit(GeoRect{-5500, -4500, 2000, 3000}, 1024, 768);
  CMapScene scene;
  PlanMapScene(none, &land, p, -1, MapPlanOptions{}, scene);
  ASSERT_FALSE(scene.landRings.empty());
  ASSERT_FALSE(scene.coastLines.empty());
  for (std::size_t i = 0; i < scene.landXY.size(); i += 2) {
    ASSERT_GE(scene.landXY[i], -4.01f);
    ASSERT_LE(scene.landXY[i], 1028.01f);
    ASSERT_GE(scene.landXY[i + 1], -4.01f);
    ASSERT_LE(scene.landXY[i + 1], 772.01f);
  }
  for (const MapPolyline& line : scene.coastLines) EXPECT_GE(line.count, 2u);
  // Graticule every ten degrees: meridians 90W and 80W, parallels 40N and 50N.
  std::vector<int> meridians, parallels;
  for (const MapGraticuleLine& g : scene.graticule) (g.meridian ? meridians : parallels).push_back(g.degrees);
  EXPECT_NE(std::find(meridians.begin(), meridians.end(), -80), meridians.end());
  EXPECT_NE(std::find(meridians.begin(), meridians.end(), -90), meridians.end());
  EXPECT_NE(std::find(parallels.begin(), parallels.end(), 40), parallels.end());

  // The whole world thinned to a small picture keeps far fewer points, and
  // the cuts along the 180th meridian and the pole are no coastline.
  PlanMapScene(none, &land, CMapProjection::Fit(kWorldRect, 360, 180), -1, MapPlanOptions{}, scene);
  EXPECT_LT(scene.landXY.size() / 2, land.Points().size() / 4);
  for (std::size_t i = 0; i < scene.coastXY.size(); i += 2) {
    ASSERT_GT(scene.coastXY[i + 1], 0.0f) << "no coastline along the pole line";
  }
}

TEST(LandData, DamagedFilesAreRefusedWhole) {
  const std::string good = ReadLandFile();
  ASSERT_GT(good.size(), 100u);
  CLandData land;
  std::string bad = good;
  bad[0] = 'X';
  EXPECT_FALSE(land.Read(bad));
  EXPECT_TRUE(land.IsEmpty());
  EXPECT_FALSE(land.Read(good.substr(0, good.size() - 1)));  // cut short
  EXPECT_FALSE(land.Read(good + '\0'));                        // trailing bytes
  EXPECT_FALSE(land.Read(good.substr(0, 11)));
  // A ring count far beyond the bytes, a point off the world.
  bad = good;
  bad[8] = bad[9] = bad[10] = bad[11] = '\xFF';
  EXPECT_FALSE(land.Read(bad));
  std::string offWorld = std::string("NLND") + std::string("\x01\x00\x0A\x00\x01\x00\x00\x00", 8) + "\x03";
  offWorld += std::string("\xFF\xFF\x7F\x00\x00\x00\x00\x00", 8);
  EXPECT_FALSE(land.Read(offWorld));
  EXPECT_TRUE(land.IsEmpty());
  EXPECT_TRUE(land.Read(good));
}

}  // namespace
}  // namespace nimbulon

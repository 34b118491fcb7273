// The base map as the build converted it from the map package, and the
// cutting of shapes at the 180th meridian that keeps any layer from
// painting a band across the flat map.

#include "core/map/base_map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/map/geo_cut.h"

namespace nimbulon {
namespace {

constexpr double kDeg = 60.0;  // minutes of arc in a degree

std::string ReadBaseMapFile() {
  std::ifstream in(NIMBULON_BASE_MAP, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

const CBaseMap& Base() {
  static const CBaseMap base = [] {
    CBaseMap b;
    b.Read(ReadBaseMapFile());
    return b;
  }();
  return base;
}

// Even-odd: inside when a ray to the east crosses the layer's rings an odd
// number of times, as the map fills them.
bool Inside(const MapShapes& layer, double lonDeg, double latDeg) {
  const double x = lonDeg * kDeg, y = latDeg * kDeg;
  bool inside = false;
  for (const MapShape& s : layer.shapes) {
    if (y < s.bounds.minLat || y > s.bounds.maxLat || x > s.bounds.maxLon) continue;
    for (std::uint32_t i = 0, j = s.count - 1; i < s.count; j = i++) {
      const GeoPoint& a = layer.points[s.first + i];
      const GeoPoint& b = layer.points[s.first + j];
      if ((a.lat > y) != (b.lat > y) && x < a.lon + (b.lon - a.lon) * (y - a.lat) / (b.lat - a.lat)) inside = !inside;
    }
  }
  return inside;
}

bool SegmentsCross(const GeoPoint& p1, const GeoPoint& p2, const GeoPoint& q1, const GeoPoint& q2) {
  auto side = [](const GeoPoint& a, const GeoPoint& b, const GeoPoint& c) {
    return (b.lon - a.lon) * (c.lat - a.lat) - (b.lat - a.lat) * (c.lon - a.lon);
  };
  return (side(p1, p2, q1) > 0) != (side(p1, p2, q2) > 0) && (side(q1, q2, p1) > 0) != (side(q1, q2, p2) > 0);
}

// How many lines of the layer the straight way between two places crosses.
int Crossings(const MapShapes& layer, double lon1, double lat1, double lon2, double lat2) {
  const GeoPoint a{lon1 * kDeg, lat1 * kDeg}, b{lon2 * kDeg, lat2 * kDeg};
  int crossings = 0;
  for (const MapShape& s : layer.shapes) {
    for (std::uint32_t i = 1; i < s.count; ++i) {
      if (SegmentsCross(a, b, layer.points[s.first + i - 1], layer.points[s.first + i])) ++crossings;
    }
  }
  return crossings;
}

TEST(BaseMap, LandSeaAndLakesAreWhereTheyAre) {
  ASSERT_FALSE(Base().IsEmpty());
  const MapShapes& land = Base().Shapes(kLayerLand);
  const MapShapes& lakes = Base().Shapes(kLayerLakes);
  struct Place {
    const char* name;
    double lon, lat;
    bool land, lake;
  };
  const Place places[] = {
      // The band from 64 to 69 N and the stripe near 71 N that the Eurasian
      // ring and Wrangel Island painted across the map.
      {"Norwegian Sea", 2.0, 67.0, false, false},
      {"Norwegian Sea, north", 5.0, 68.8, false, false},
      {"Davis Strait", -58.0, 67.0, false, false},
      {"Denmark Strait", -27.0, 66.5, false, false},
      {"Chukchi Sea", -170.0, 70.8, false, false},
      {"Beaufort Sea", -140.0, 71.3, false, false},
      {"Greenland ice", -40.0, 72.0, true, false},
      {"Greenland, south", -45.0, 66.0, true, false},
      {"Iceland", -18.0, 64.8, true, false},
      {"Finland", 27.0, 66.0, true, false},
      {"Chukotka, west of the meridian", 175.0, 66.0, true, false},
      {"Chukotka, east of the meridian", -175.0, 66.5, true, false},
      {"Wrangel Island", -179.5, 71.2, true, false},
      {"Lake Michigan", -87.0, 43.8, true, true},
      {"Lake Erie", -81.5, 42.2, true, true},
      {"Lake Superior", -87.5, 47.5, true, true},
      {"Ohio", -82.9, 40.0, true, false},
      {"North Atlantic", -40.0, 40.0, false, false},
      {"Antarctica near the pole", 0.0, -89.0, true, false},
      {"Fiji, Vanua Levu", 179.3, -16.6, true, false},
  };
  for (const Place& p : places) {
    EXPECT_EQ(Inside(land, p.lon, p.lat), p.land) << p.name;
    EXPECT_EQ(Inside(lakes, p.lon, p.lat), p.lake) << p.name;
  }
}

TEST(BaseMap, NoShapeOfAnyLayerStepsAcrossTheWorld) {
  for (int layer = 0; layer < kShapeLayerCount; ++layer) {
    const MapShapes& shapes = Base().Shapes(layer);
    ASSERT_FALSE(shapes.shapes.empty()) << layer;
    double longest = 0;
    for (const MapShape& s : shapes.shapes) {
      const GeoPath path(shapes.points.begin() + s.first, shapes.points.begin() + s.first + s.count);
      longest = std::max(longest, LongestStep(path, IsRingLayer(layer)));
    }
    EXPECT_LE(longest, 90 * kDeg) << "layer " << layer;
  }
}

TEST(BaseMap, BordersRunBetweenCountriesAndStatesWithinThem) {
  const MapShapes& borders = Base().Shapes(kLayerBorders);
  const MapShapes& states = Base().Shapes(kLayerSubunitBorders);
  // Minnesota to Manitoba, Strasbourg to Kehl, El Paso to Ciudad Juarez.
  EXPECT_EQ(Crossings(borders, -95.0, 47.0, -97.0, 50.5) % 2, 1);
  EXPECT_EQ(Crossings(borders, 7.70, 48.57, 7.90, 48.57) % 2, 1);
  EXPECT_EQ(Crossings(borders, -106.45, 31.85, -106.45, 31.65) % 2, 1);
  // Within one country: Kansas to Nebraska, Ontario to Quebec; no country
  // border on the way, a state or province border.
  EXPECT_EQ(Crossings(borders, -98.0, 39.0, -98.0, 41.0), 0);
  EXPECT_EQ(Crossings(states, -98.0, 39.0, -98.0, 41.0) % 2, 1);
  EXPECT_EQ(Crossings(states, -80.0, 47.0, -77.0, 47.0) % 2, 1);
  // The coast is no border: Boston out to sea.
  EXPECT_EQ(Crossings(borders, -71.06, 42.36, -69.0, 42.36), 0);
  EXPECT_EQ(Crossings(states, -71.06, 42.36, -69.0, 42.36), 0);
  // Nor is a country's cut at the 180th meridian a border: Chukotka on
  // both sides of it.
  EXPECT_EQ(Crossings(borders, 179.0, 67.0, 180.0, 67.0), 0);
  EXPECT_EQ(Crossings(borders, -180.0, 67.0, -179.0, 67.0), 0);

  // Names of the larger places first, where they are.
  const std::vector<MapPlaceName>& countries = Base().Names(kNamesCountries);
  ASSERT_GT(countries.size(), 200u);
  for (std::size_t i = 1; i < countries.size(); ++i) ASSERT_GE(countries[i - 1].size, countries[i].size);
  auto rank = [&](const char* id) {
    return std::find_if(countries.begin(), countries.end(), [&](const MapPlaceName& n) { return n.text == id; }) -
           countries.begin();
  };
  EXPECT_LT(rank("RUS"), 3);
  EXPECT_LT(rank("FRA"), rank("BEL"));
  EXPECT_LT(rank("BEL"), rank("LUX"));
  EXPECT_LT(rank("LUX"), std::ptrdiff_t(countries.size()));
  const auto ohio = std::find_if(Base().Names(kNamesSubunits).begin(), Base().Names(kNamesSubunits).end(),
                                 [](const MapPlaceName& n) { return n.text == "OH"; });
  ASSERT_NE(ohio, Base().Names(kNamesSubunits).end());
  EXPECT_NEAR(ohio->at.lon / kDeg, -82.7, 1.0);
  EXPECT_NEAR(ohio->at.lat / kDeg, 40.3, 1.0);
}

TEST(BaseMap, DamagedFilesAreRefusedWhole) {
  const std::string good = ReadBaseMapFile();
  ASSERT_GT(good.size(), 100u);
  CBaseMap base;
  ASSERT_TRUE(base.Read(good));
  for (const std::string& bad : {std::string("X").append(good, 1), good.substr(0, good.size() - 1), good + '\0',
                                 good.substr(0, 9)}) {
    EXPECT_FALSE(base.Read(bad));
    EXPECT_TRUE(base.IsEmpty());
  }
  // What the encoder writes from hand-made layers reads back; a step that
  // wraps round the world, a point off it or a bad name does not.
  BaseMapSource source;
  source.shapes[kLayerLand] = {{{0, 0}, {600, 0}, {600, 600}}};
  source.shapes[kLayerRivers] = {{{10, 10}, {20, 20}, {20, 20}}};
  source.names[kNamesCountries] = {{{300, 300}, "AAA", 12.5}};
  ASSERT_TRUE(base.Read(EncodeBaseMap(source)));
  EXPECT_EQ(base.Shapes(kLayerLand).points.size(), 3u);
  EXPECT_EQ(base.Shapes(kLayerRivers).points.size(), 2u);
  EXPECT_EQ(base.Names(kNamesCountries), source.names[kNamesCountries]);
  BaseMapSource wrap = source;
  wrap.shapes[kLayerBorders] = {{{179.9 * kDeg, 69}, {-180 * kDeg, 69}}};
  EXPECT_FALSE(base.Read(EncodeBaseMap(wrap)));
  wrap = source;
  wrap.shapes[kLayerLakes] = {{{179 * kDeg, 60}, {179.5 * kDeg, 61}, {-179.5 * kDeg, 61}}};
  EXPECT_FALSE(base.Read(EncodeBaseMap(wrap))) << "the closing step of a ring counts too";
  BaseMapSource off = source;
  off.shapes[kLayerCoastlines] = {{{0, 0}, {0, 5401}}};
  EXPECT_FALSE(base.Read(EncodeBaseMap(off)));
  BaseMapSource name = source;
  name.names[kNamesSubunits] = {{{0, 0}, "A\nB", 1}};
  EXPECT_FALSE(base.Read(EncodeBaseMap(name)));
}

double Area(const GeoPath& ring) {
  double sum = 0.0;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    sum += (ring[j].lon - ring[i].lon) * (ring[j].lat + ring[i].lat);
  }
  return std::abs(sum) / 2;
}

TEST(GeoCut, RingsAcrossTheMeridianSplitIntoPiecesOnEitherSide) {
  // Degrees: a box from 170 E to 170 W between 60 and 70 N, given the way
  // a sphere's data gives it.
  auto deg = [](std::initializer_list<std::pair<double, double>> points) {
    GeoPath path;
    for (auto [lon, lat] : points) path.push_back(GeoPoint{lon * kDeg, lat * kDeg});
    return path;
  };
  const GeoPath across = deg({{170, 60}, {-170, 60}, {-170, 70}, {170, 70}});
  const std::vector<GeoPath> pieces = CutRingAtAntimeridian(across);
  ASSERT_EQ(pieces.size(), 2u);
  double total = 0;
  for (const GeoPath& p : pieces) {
    EXPECT_LE(LongestStep(p, true), 90 * kDeg);
    const bool east = p.front().lon > 0;
    for (const GeoPoint& g : p) EXPECT_EQ(g.lon >= 0, east) << g.lon;
    total += Area(p);
  }
  EXPECT_NEAR(total, 20 * 10 * kDeg * kDeg, 1e-6);

  // A ring within the world comes back as it was.
  const GeoPath plain = deg({{-80, 40}, {-70, 40}, {-75, 45}});
  ASSERT_EQ(CutRingAtAntimeridian(plain).size(), 1u);
  EXPECT_EQ(CutRingAtAntimeridian(plain)[0], plain);

  // A ring round the south pole, as Antarctica's coast: closed along the
  // pole line, covering the pole.
  const GeoPath polar = deg({{-180, -70}, {-90, -75}, {0, -70}, {90, -72}, {179.5, -70}});
  const std::vector<GeoPath> closed = CutRingAtAntimeridian(polar);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_LE(LongestStep(closed[0], true), 90 * kDeg);
  double southmost = 0;
  for (const GeoPoint& g : closed[0]) southmost = std::min(southmost, g.lat);
  EXPECT_EQ(southmost, -90 * kDeg);
  EXPECT_GT(Area(closed[0]), 350 * 15 * kDeg * kDeg);

  // Degenerate rings give nothing.
  EXPECT_TRUE(CutRingAtAntimeridian(deg({{0, 0}, {1, 1}})).empty());
  EXPECT_TRUE(CutRingAtAntimeridian(deg({{0, 0}, {1, 1}, {2, 2}})).empty());
}

TEST(GeoCut, LinesAcrossTheMeridianEndAtItOnBothSides) {
  const GeoPath line{{178 * kDeg, 65 * kDeg}, {179.8 * kDeg, 65 * kDeg}, {-179.6 * kDeg, 66 * kDeg},
                     {-178 * kDeg, 66 * kDeg}};
  const std::vector<GeoPath> pieces = CutLineAtAntimeridian(line);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].front(), line.front());
  EXPECT_EQ(pieces[0].back().lon, 180 * kDeg);
  EXPECT_EQ(pieces[1].front().lon, -180 * kDeg);
  EXPECT_EQ(pieces[1].back(), line.back());
  // Both ends at the same latitude where the line crosses.
  EXPECT_NEAR(pieces[0].back().lat, pieces[1].front().lat, 1e-9);
  // A step goes the short way round, across the meridian; a long one
  // within the world stays one line in shorter steps.
  EXPECT_EQ(CutLineAtAntimeridian({{-170 * kDeg, 10 * kDeg}, {170 * kDeg, 10 * kDeg}}).size(), 2u);
  const std::vector<GeoPath> wide = CutLineAtAntimeridian({{-90 * kDeg, 10 * kDeg}, {80 * kDeg, 10 * kDeg}});
  ASSERT_EQ(wide.size(), 1u);
  EXPECT_EQ(wide[0].back().lon, 80 * kDeg);
  EXPECT_LE(LongestStep(wide[0], false), 60 * kDeg);
}

}  // namespace
}  // namespace nimbulon

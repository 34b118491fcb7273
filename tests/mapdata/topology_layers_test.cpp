// The converter on small topologies shaped like the map package's: arcs
// shared by two countries become their border, arcs shared by two states
// of one country a state border, the countries' outer arcs neither; shapes
// across the 180th meridian are cut there; quantized arcs are decoded.

#include "mapdata/topology_layers.h"

#include <gtest/gtest.h>

#include <string>

namespace nimbulon {
namespace {

// Arcs in degrees (no transform):
//   0: the line between A and B, from (0,0) to (0,10)
//   1: A's outer side, (0,10) (-10,10) (-10,0) (0,0)
//   2: B's outer side, (0,10) (10,10) (10,0) (0,0)
//   3: a lake inside A
//   4: a ring across the meridian, 170 E to 170 W
//   5: a river across it
//   6: a coastline
// Subunits: A1 and A2 of country AAA share arc 0; B1 of BBB shares arc 2
// with A2 (and arc 0), which is no state border (two countries).
const char kTopology[] = R"({
  "type": "Topology",
  "arcs": [
    [[0,0],[0,10]],
    [[0,10],[-10,10],[-10,0],[0,0]],
    [[0,10],[10,10],[10,0],[0,0]],
    [[-6,4],[-4,4],[-4,6],[-6,6],[-6,4]],
    [[170,60],[-170,60],[-170,70],[170,70],[170,60]],
    [[175,50],[-175,51]],
    [[20,0],[30,5],[40,0]]
  ],
  "objects": {
    "land": {"type": "GeometryCollection", "geometries": [
      {"type": "Polygon", "arcs": [[0, 1]]},
      {"type": "MultiPolygon", "arcs": [[[4]]]}]},
    "lakes": {"type": "GeometryCollection", "geometries": [{"type": "Polygon", "arcs": [[3]]}]},
    "coastlines": {"type": "GeometryCollection", "geometries": [{"type": "LineString", "arcs": [6]}]},
    "rivers": {"type": "GeometryCollection", "geometries": [{"type": "MultiLineString", "arcs": [[5]]}]},
    "countries": {"type": "GeometryCollection", "geometries": [
      {"type": "Polygon", "id": "AAA", "arcs": [[0, 1]], "properties": {"ct": [-5, 5]}},
      {"type": "Polygon", "id": "BBB", "arcs": [[2, 0]], "properties": {"ct": [5, 5]}},
      {"type": "Polygon", "id": "-99", "arcs": [[3]], "properties": {"ct": [-5, 5]}}]},
    "subunits": {"type": "GeometryCollection", "geometries": [
      {"type": "Polygon", "id": "A1", "arcs": [[0, 1]], "properties": {"ct": [-5, 5], "gu": "AAA"}},
      {"type": "Polygon", "id": "A2", "arcs": [[2, 0]], "properties": {"ct": [5, 5], "gu": "AAA"}},
      {"type": "Polygon", "id": "B1", "arcs": [[-3, -1]], "properties": {"ct": [15, 5], "gu": "BBB"}}]}
  }
})";

TEST(TopologyLayers, BordersAreTheArcsNeighboursShare) {
  BaseMapSource out;
  TopologyCounts counts;
  std::string error;
  ASSERT_TRUE(ReadTopologyLayers(kTopology, out, counts, error)) << error;
  EXPECT_EQ(counts.arcs, 7u);
  // A and B share arc 0 only: one border, from (0,0) to (0,10).
  ASSERT_EQ(out.shapes[kLayerBorders].size(), 1u);
  EXPECT_EQ(out.shapes[kLayerBorders][0], (GeoPath{{0, 0}, {0, 600}}));
  // A1 and A2 share arc 0 within AAA; A2 and B1 share arc 2 across
  // countries, which is no state border.
  ASSERT_EQ(out.shapes[kLayerSubunitBorders].size(), 1u);
  EXPECT_EQ(out.shapes[kLayerSubunitBorders][0], (GeoPath{{0, 0}, {0, 600}}));
  // Names: the ones with an id, the largest first; "-99" stands for none.
  ASSERT_EQ(out.names[kNamesCountries].size(), 2u);
  EXPECT_EQ(out.names[kNamesCountries][0].at, (GeoPoint{-300, 300}));
  // A square of ten degrees near the equator, its longitudes barely shorter.
  EXPECT_NEAR(out.names[kNamesCountries][0].size, 600, 6.0);
  EXPECT_EQ(out.names[kNamesSubunits].size(), 3u);
  EXPECT_EQ(out.shapes[kLayerLakes].size(), 1u);
  EXPECT_EQ(out.shapes[kLayerCoastlines].size(), 1u);
}

TEST(TopologyLayers, ShapesAcrossTheMeridianAreCutThere) {
  BaseMapSource out;
  TopologyCounts counts;
  std::string error;
  ASSERT_TRUE(ReadTopologyLayers(kTopology, out, counts, error)) << error;
  EXPECT_EQ(counts.cutShapes, 2u);
  // The square of A, and the ring across the meridian in two pieces.
  ASSERT_EQ(out.shapes[kLayerLand].size(), 3u);
  for (const std::vector<GeoPath>* layer : {&out.shapes[kLayerLand], &out.shapes[kLayerRivers]}) {
    for (const GeoPath& path : *layer) EXPECT_LE(LongestStep(path, layer == &out.shapes[kLayerLand]), 3600.0);
  }
  ASSERT_EQ(out.shapes[kLayerRivers].size(), 2u);
  EXPECT_EQ(out.shapes[kLayerRivers][0].back().lon, 10800.0);
  EXPECT_EQ(out.shapes[kLayerRivers][1].front().lon, -10800.0);
  // The encoded file reads back.
  CBaseMap base;
  EXPECT_TRUE(base.Read(EncodeBaseMap(out)));
}

TEST(TopologyLayers, QuantizedArcsAreDecodedAndBrokenTopologiesNamed) {
  // Delta-coded arcs: (10, 20) then +(5, 5), in steps of a tenth of a degree.
  const std::string quantized = R"({"type": "Topology",
    "transform": {"scale": [0.1, 0.1], "translate": [-100, -50]},
    "arcs": [[[1000, 1000], [50, 50]]],
    "objects": {
      "land": {"type": "GeometryCollection", "geometries": []},
      "lakes": {"type": "GeometryCollection", "geometries": []},
      "coastlines": {"type": "GeometryCollection", "geometries": [{"type": "LineString", "arcs": [0]}]},
      "rivers": {"type": "GeometryCollection", "geometries": []},
      "countries": {"type": "GeometryCollection", "geometries": []},
      "subunits": {"type": "GeometryCollection", "geometries": []}}})";
  BaseMapSource out;
  TopologyCounts counts;
  std::string error;
  ASSERT_TRUE(ReadTopologyLayers(quantized, out, counts, error)) << error;
  ASSERT_EQ(out.shapes[kLayerCoastlines].size(), 1u);
  ASSERT_EQ(out.shapes[kLayerCoastlines][0].size(), 2u);
  EXPECT_NEAR(out.shapes[kLayerCoastlines][0][0].lon, 0.0, 1e-9);
  EXPECT_NEAR(out.shapes[kLayerCoastlines][0][1].lon, 5 * 60.0, 1e-9);
  EXPECT_NEAR(out.shapes[kLayerCoastlines][0][1].lat, 55 * 60.0, 1e-9);

  const struct {
    std::string json, message;
  } broken[] = {
      {"not json", "parse"},
      {R"({"type": "FeatureCollection"})", "not a TopoJSON topology"},
      {R"({"type": "Topology", "arcs": [], "objects": {}})", "no land"},
      {std::string(kTopology).replace(std::string(kTopology).find("[[0, 1]]"), 8, "[[0, 9]]"), "out of range"},
      {std::string(kTopology).replace(std::string(kTopology).find("[[0,0],[0,10]]"), 14, "[[0,0],[0,100]]"),
       "leaves the world"},
  };
  for (const auto& b : broken) {
    EXPECT_FALSE(ReadTopologyLayers(b.json, out, counts, error));
    EXPECT_NE(error.find(b.message), std::string::npos) << b.message << ": " << error;
  }
}

}  // namespace
}  // namespace nimbulon

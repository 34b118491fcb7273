#pragma once
// The base layers of the weather map, read from the compact file compiled
// into the program. The build makes that file from the map package it
// names (src/mapdata); nothing is fetched at run time.
//
// File layout, all integers little-endian:
//   "NMAP", u16 version 1, u16 units per minute of arc, u16 layers
//   per layer: u8 layer (MapLayerId), u32 items, then the items:
//     shapes (land, lakes: closed rings filled even-odd; the others lines):
//       varint point count, then per point two zigzag varints, longitude
//       and latitude, each the difference to the previous point (the
//       first to 0, 0); a ring closes itself (its first point is not
//       repeated)
//     names: two zigzag varints (longitude, latitude), a varint size (in
//       units), u8 length, that many printable ASCII bytes; largest first
// A reader refuses the whole file on any fault: a cut, an unknown or
// repeated layer, a point off the world, a step of a shape longer than
// 180 degrees of longitude (the conversion cuts shapes at the 180th
// meridian; such a step would paint a band across the map).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/map/geo_cut.h"
#include "core/map/map_projection.h"

namespace nimbulon {

enum MapShapeLayer : int {
  kLayerLand = 0,
  kLayerLakes,
  kLayerCoastlines,
  kLayerRivers,
  kLayerBorders,         // between countries
  kLayerSubunitBorders,  // between states and provinces of one country
  kShapeLayerCount
};
enum MapNameLayer : int { kNamesCountries = 0, kNamesSubunits, kNameLayerCount };

// Whether the layer's shapes are rings (filled) or lines.
bool IsRingLayer(int layer);

struct MapShape {
  std::uint32_t first = 0;  // index of its first point
  std::uint32_t count = 0;
  GeoRect bounds;
};

struct MapShapes {
  std::vector<MapShape> shapes;
  std::vector<GeoPoint> points;
};

struct MapPlaceName {
  GeoPoint at;
  std::string text;  // printable ASCII, at most kMaxPlaceName characters
  // How large the place is: the side of a square as large as its largest
  // piece of land, in minutes of arc. A name is shown where it fits.
  double size = 0.0;

  bool operator==(const MapPlaceName& other) const = default;
};
inline constexpr std::size_t kMaxPlaceName = 32;

// What the conversion makes, before it is written: paths in minutes of arc.
struct BaseMapSource {
  std::array<std::vector<GeoPath>, kShapeLayerCount> shapes;
  std::array<std::vector<MapPlaceName>, kNameLayerCount> names;
};

// The file's bytes for a source, at this many units per minute of arc.
// Paths are rounded to the units; points that become repeats are left
// out, and so are shapes with too few points left.
std::string EncodeBaseMap(const BaseMapSource& source, int unitsPerMinute = 10);

class CBaseMap {
 public:
  // Reads the file's bytes; false (and nothing) when they are not a base
  // map file or are damaged anywhere.
  bool Read(std::string_view bytes);

  const MapShapes& Shapes(int layer) const { return m_shapes[std::size_t(layer)]; }
  const std::vector<MapPlaceName>& Names(int layer) const { return m_names[std::size_t(layer)]; }
  bool IsEmpty() const;

  // Whether the edge between two points of a ring lies along the 180th
  // meridian or the pole line, where the data cuts the world: no shore.
  static bool IsCutEdge(const GeoPoint& a, const GeoPoint& b);

 private:
  std::array<MapShapes, kShapeLayerCount> m_shapes;
  std::array<std::vector<MapPlaceName>, kNameLayerCount> m_names;
};

}  // namespace nimbulon

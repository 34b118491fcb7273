#pragma once
// The land polygons the weather map fills and outlines, read from the
// compact land file compiled into the program (resources/map, made by
// scripts/make-land-data.py): rings of points in minutes of arc, holes
// among them, to be filled with the even-odd rule.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/map/map_projection.h"

namespace nimbulon {

struct GeoPoint {
  double lon = 0.0;  // minutes of arc, east positive
  double lat = 0.0;  // minutes of arc, north positive
};

struct LandRing {
  std::uint32_t first = 0;  // index of its first point
  std::uint32_t count = 0;  // closes itself: the first point is not repeated
  GeoRect bounds;
};

class CLandData {
 public:
  // Reads the file's bytes; false (and no land) when they are not a land
  // file or are damaged anywhere.
  bool Read(std::string_view bytes);

  const std::vector<LandRing>& Rings() const { return m_rings; }
  const std::vector<GeoPoint>& Points() const { return m_points; }
  bool IsEmpty() const { return m_rings.empty(); }

  // Whether the edge between two points of a ring is no coast but where
  // the data cuts the land: along the 180th meridian or the south pole.
  static bool IsCutEdge(const GeoPoint& a, const GeoPoint& b);

 private:
  std::vector<LandRing> m_rings;
  std::vector<GeoPoint> m_points;
};

}  // namespace nimbulon

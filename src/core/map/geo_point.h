#pragma once
// A position of the weather map, in minutes of arc.

namespace nimbulon {

struct GeoPoint {
  double lon = 0.0;  // minutes of arc, east positive
  double lat = 0.0;  // minutes of arc, north positive

  bool operator==(const GeoPoint& other) const = default;
};

}  // namespace nimbulon

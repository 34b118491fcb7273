#pragma once
// The base map's layers from a TopoJSON topology as the map package
// publishes it: objects land and lakes (filled rings), coastlines and
// rivers (lines), countries and subunits (states and provinces, with the
// country they belong to in properties.gu). Borders are the arcs two
// countries share, or two subunits of one country; names are each
// feature's id at its properties.ct (longitude, latitude in degrees).
// Every shape is cut at the 180th meridian (core/map/geo_cut.h).

#include <string>
#include <string_view>

#include "core/map/base_map.h"

namespace nimbulon {

struct TopologyCounts {
  std::size_t arcs = 0;
  std::size_t cutShapes = 0;  // shapes that crossed the meridian or went round a pole
};

// False with a message naming what is missing or malformed.
bool ReadTopologyLayers(std::string_view json, BaseMapSource& out, TopologyCounts& counts, std::string& error);

}  // namespace nimbulon

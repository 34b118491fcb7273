#pragma once
// Shapes of the round world made fit for the flat map. On the sphere a
// ring or a line may run across the 180th meridian, or a ring may go round
// a pole; drawn flat, such a step from 179.9 E to 180 W becomes a stroke
// across the whole world and the fill between two of them covers a band of
// the map. These cut every shape at the meridian into pieces that stay on
// one side, close a ring round a pole along the pole line, and break long
// straight steps into shorter ones, so that no step of what comes out is
// longer than kMaxShapeStep in longitude. Positions in minutes of arc.

#include <vector>

#include "core/map/geo_point.h"

namespace nimbulon {

// The longest step in longitude between two neighbours of a map shape,
// in minutes of arc. A longer one can only be a wrap round the world.
inline constexpr double kMaxShapeStep = 10800.0;

using GeoPath = std::vector<GeoPoint>;

// A closed ring (the last point joins the first) as rings on either side
// of the meridian, to be filled with the even-odd rule; none when it has
// fewer than three points or no area.
std::vector<GeoPath> CutRingAtAntimeridian(const GeoPath& ring);
// A line as lines on either side of the meridian; pieces of one point are
// left out.
std::vector<GeoPath> CutLineAtAntimeridian(const GeoPath& line);

// The longest step in longitude between neighbours (and from the last
// point back to the first when closed).
double LongestStep(const GeoPath& path, bool closed);

}  // namespace nimbulon

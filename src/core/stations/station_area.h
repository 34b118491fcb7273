#pragma once
// The listed station area: the rectangle of the settings inside which the
// station list shows stations.

#include <cstdint>
#include <string>
#include <vector>

#include "core/stations/station_doc.h"

namespace nimbulon {

class CPlatformServices;
class CStationData;

// Whole minutes of arc, east and north positive.
struct StationArea {
  std::int16_t minLat = 2000;
  std::int16_t minLon = -5500;
  std::int16_t maxLat = 3000;
  std::int16_t maxLon = -4500;
};

// Section "StationArea", keys "min lat", "min lon", "max lat", "max lon",
// each read as a signed 16-bit number with the defaults above.
StationArea ReadStationArea(CPlatformServices& platform);

// Strictly inside: a station exactly on an edge is not listed, and an area
// whose minimum is not below its maximum lists nothing.
bool IsInStationArea(const StationArea& area, const CStationData& station);

// The station list's entries, "ID\tname", for the stations inside the area
// in walk order; the list sorts them itself.
std::vector<std::string> ListStationsInArea(const CStationTable& stations, const StationArea& area);

}  // namespace nimbulon

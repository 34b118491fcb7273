// Kept apart from the rest of the station database so that a program that
// never asks for the nearest station does not need the weather set linked.

#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {

bool CStationDoc::FindNearestStation(double longitude, double latitude, std::string& id,
                                     const CNimbxDoc& weather) const {
  return FindNearestStation(longitude, latitude, id, weather.GetReports());
}

}  // namespace nimbulon

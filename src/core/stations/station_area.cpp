/*
 * Reads the area rectangle from the settings and picks the table entries that lie inside it. The
 * area is a plain value, so a changed setting takes effect only when it is read again.
 */
#include "core/stations/station_area.h"

#include "core/framework/platform.h"
#include "core/stations/station_data.h"

namespace nimbulon {
namespace {

const char kSection[] = "StationArea";

std::int16_t ReadArea16(CPlatformServices& platform, const char* key, std::int16_t defaultValue) {
  // A setting outside 16 bits wraps: 40000 reads as -25536.
  return static_cast<std::int16_t>(platform.GetProfileInt(kSection, key, defaultValue));
}

}  // namespace

StationArea ReadStationArea(CPlatformServices& platform) {
  const StationArea defaults;
  StationArea area;
  area.minLat = ReadArea16(platform, "min lat", defaults.minLat);
  area.minLon = ReadArea16(platform, "min lon", defaults.minLon);
  area.maxLat = ReadArea16(platform, "max lat", defaults.maxLat);
  area.maxLon = ReadArea16(platform, "max lon", defaults.maxLon);
  return area;
}

bool IsInStationArea(const StationArea& area, const CStationData& station) {
  // A coordinate that is not a number fails these comparisons, so its station is not listed.
  return area.minLon < station.m_dLongitude && station.m_dLongitude < area.maxLon &&
         area.minLat < station.m_dLatitude && station.m_dLatitude < area.maxLat;
}

std::vector<std::string> ListStationsInArea(const CStationTable& stations, const StationArea& area) {
  std::vector<std::string> entries;
  stations.Walk([&](const std::string& key, const CStationData* station) {
    if (IsInStationArea(area, *station)) entries.push_back(key + '\t' + station->m_strName);
  });
  return entries;
}

}  // namespace nimbulon

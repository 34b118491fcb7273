#pragma once
// What the weather map draws, gathered from a weather set and the station
// database: the set's reports that the database places, with their flight
// rules and winds, and every station of the database as a faint point. Both
// are held by value (positions, identifiers), so no record of the
// documents is pointed at; spatial grids find what a view covers.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/map/flight_rules.h"
#include "core/map/geo_point.h"
#include "core/map/spatial_grid.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {

// Sky cover of a report as a station plot fills its circle: the most of
// any layer, in quarters of the sky.
enum SkyCover : std::int8_t { kSkyClear = 0, kSkyFew, kSkyScattered, kSkyBroken, kSkyOvercast };

// One upper wind layer of the winds-aloft record (1 the first, 2 the
// second), as the winds-aloft dialog edits them.
struct MapWindLayer {
  bool present = false;  // the record is there and the layer has a top
  std::int32_t dir = 0;  // degrees true
  std::int32_t speed = 0;  // knots
};
inline constexpr int kAloftLayerCount = 2;

struct MapReport {
  std::string id;  // the station identifier, the key of the set
  FlightRules rules = kRulesVFR;
  std::int32_t windDir = 0;  // degrees; 0 with a speed is variable
  std::int32_t windSpeed = 0;
  std::int32_t windGust = 0;
  bool thunder = false;
  SkyCover sky = kSkyClear;
  std::int32_t temperatureF = 0;
  std::int32_t dewpointF = 0;
  double altimeterInHg = 0.0;  // 0 when the report has none
  std::int32_t visibilityMiles = 0;
  MapWindLayer aloft[kAloftLayerCount];
};

class CMapIndex {
 public:
  CMapIndex() = default;
  CMapIndex(const CMapIndex&) = delete;
  CMapIndex& operator=(const CMapIndex&) = delete;

  // Both parts again, from the documents as they are now.
  void Build(const CReportTable& reports, const CWindsTable& winds, const CStationTable& stations);
  // The set's reports only (reports came or went, or changed).
  void BuildReports(const CReportTable& reports, const CWindsTable& winds, const CStationTable& stations);
  void BuildStations(const CStationTable& stations);
  // One report's values again (it was edited) with its winds aloft, if
  // any; false when the index has no entry for its station, or the entry
  // is no longer where the station is.
  bool UpdateReport(const CSAData& report, const CAlData* winds, const CStationTable& stations);

  const std::vector<MapReport>& Reports() const { return m_reports; }
  const std::vector<GeoPoint>& ReportPositions() const { return m_reportPositions; }
  const CSpatialGrid& ReportGrid() const { return m_reportGrid; }
  const std::vector<std::string>& StationIds() const { return m_stationIds; }
  const std::vector<GeoPoint>& StationPositions() const { return m_stationPositions; }
  const CSpatialGrid& StationGrid() const { return m_stationGrid; }

  // The entry of a station's report; -1 when the set has none placed.
  int FindReport(const std::string& id) const;
  // The smallest rectangle holding every placed report; false with none.
  bool ReportBounds(GeoRect& bounds) const;
  // Reports of the set that the database does not place.
  std::size_t UnplacedReports() const { return m_nUnplaced; }
  // The number of stations when the station part was built, to notice a
  // change of the database that sent no list hint.
  std::size_t StationCount() const { return m_stationIds.size(); }

 private:
  std::vector<MapReport> m_reports;
  std::vector<GeoPoint> m_reportPositions;
  std::unordered_map<std::string, int> m_reportById;
  CSpatialGrid m_reportGrid;
  std::size_t m_nUnplaced = 0;
  std::vector<std::string> m_stationIds;
  std::vector<GeoPoint> m_stationPositions;
  CSpatialGrid m_stationGrid;
};

MapReport MakeMapReport(const CSAData& report, const CAlData* winds);

}  // namespace nimbulon

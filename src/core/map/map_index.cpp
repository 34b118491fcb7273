/*
 * Joins the report, winds and station tables by station identifier into flat lists for drawing.
 * One index leads to the same report in m_reports and m_reportPositions, and m_reportById maps an
 * identifier to it, so the three must be filled together. Each grid is built from its list of
 * positions once that list is complete. UpdateReport refreshes a single entry in place, and when
 * it returns false the caller needs a rebuild to bring the index up to date.
 */
#include "core/map/map_index.h"

#include <algorithm>
#include <cmath>

namespace nimbulon {

MapReport MakeMapReport(const CSAData& report, const CAlData* winds) {
  MapReport r;
  r.id = report.m_strStation;
  r.rules = ClassifyFlightRules(report);
  r.windDir = report.m_lWindDir;
  r.windSpeed = report.m_lWindSpeed;
  r.windGust = report.m_lWindGust;
  r.thunder = report.m_lThunder != 0;
  int sky = kSkyClear;
  for (const std::int32_t cover : {report.m_lCloud1Cover, report.m_lCloud2Cover}) {
    // The subtraction relies on the cover constants running from FEW to OVC in the same
    // consecutive order as SkyCover. Covers outside that range count as clear, and the larger of
    // the two layers wins.
    if (cover >= kCoverFEW && cover <= kCoverOVC) sky = std::max(sky, int(cover - kCoverFEW + kSkyFew));
  }
  r.sky = SkyCover(sky);
  r.temperatureF = report.m_lTemperature;
  r.dewpointF = report.m_lDewpoint;
  // NaN, infinite, zero and negative settings all become 0, the mark for a report without one.
  r.altimeterInHg = std::isfinite(report.m_dAltimeter) && report.m_dAltimeter > 0 ? report.m_dAltimeter : 0.0;
  r.visibilityMiles = report.m_lVisibility;
  if (winds != nullptr && winds->IsPresent()) {
    r.aloft[0] = MapWindLayer{true, winds->m_lDir1, winds->m_lSpeed1};
    // The first layer is present whenever the record is; the second also needs a top other than 0.
    // Without a record both keep their default of absent.
    r.aloft[1] = MapWindLayer{winds->m_lTop2 != 0, winds->m_lDir2, winds->m_lSpeed2};
  }
  return r;
}

namespace {

bool IsPlaceable(const CStationData& station) {
  return std::isfinite(station.m_dLongitude) && std::isfinite(station.m_dLatitude);
}

}  // namespace

void CMapIndex::Build(const CReportTable& reports, const CWindsTable& winds, const CStationTable& stations) {
  BuildStations(stations);
  BuildReports(reports, winds, stations);
}

// Takes positions from the station table itself, not from the lists of BuildStations, so either
// part can be rebuilt alone. A report whose station is unknown or has no finite position is
// counted as unplaced; an entry without a record is passed over uncounted.
void CMapIndex::BuildReports(const CReportTable& reports, const CWindsTable& winds, const CStationTable& stations) {
  m_reports.clear();
  m_reportPositions.clear();
  m_reportById.clear();
  m_nUnplaced = 0;
  m_reports.reserve(reports.GetCount());
  m_reportPositions.reserve(reports.GetCount());
  m_reportById.reserve(reports.GetCount());
  for (auto item : reports) {
    if (item.value == nullptr) continue;
    const CStationData* station = stations.Lookup(std::string(item.key));
    if (station == nullptr || !IsPlaceable(*station)) {
      ++m_nUnplaced;
      continue;
    }
    const std::string key(item.key);
    MapReport r = MakeMapReport(*item.value, winds.Lookup(key));
    // The table's key replaces the identifier held in the record, so that the entry's id and the
    // lookup map agree.
    r.id = key;
    // This must come before the push_back, while the size is still the index the new entry will
    // get.
    m_reportById.emplace(r.id, int(m_reports.size()));
    m_reports.push_back(std::move(r));
    m_reportPositions.push_back(GeoPoint{station->m_dLongitude, station->m_dLatitude});
  }
  m_reportGrid.Build(m_reportPositions);
}

void CMapIndex::BuildStations(const CStationTable& stations) {
  m_stationIds.clear();
  m_stationPositions.clear();
  m_stationIds.reserve(stations.GetCount());
  m_stationPositions.reserve(stations.GetCount());
  for (auto item : stations) {
    if (item.value == nullptr || !IsPlaceable(*item.value)) continue;
    m_stationIds.emplace_back(item.key);
    m_stationPositions.push_back(GeoPoint{item.value->m_dLongitude, item.value->m_dLatitude});
  }
  m_stationGrid.Build(m_stationPositions);
}

bool CMapIndex::UpdateReport(const CSAData& report, const CAlData* winds, const CStationTable& stations) {
  const int i = FindReport(report.m_strStation);
  if (i < 0) return false;
  const CStationData* station = stations.Lookup(report.m_strStation);
  // The positions were copied unchanged from the station table, so an exact comparison is right:
  // any difference means the station has moved and the grid no longer fits.
  if (station == nullptr || station->m_dLongitude != m_reportPositions[std::size_t(i)].lon ||
      station->m_dLatitude != m_reportPositions[std::size_t(i)].lat) {
    return false;
  }
  // Only the values change. The position, the grid and the lookup entry stay valid because the
  // identifier and the place are the same as before.
  m_reports[std::size_t(i)] = MakeMapReport(report, winds);
  return true;
}

int CMapIndex::FindReport(const std::string& id) const {
  auto it = m_reportById.find(id);
  return it == m_reportById.end() ? -1 : it->second;
}

// With no placed report the caller's rectangle is left untouched; with one, the result has no
// width or height.
bool CMapIndex::ReportBounds(GeoRect& bounds) const {
  if (m_reportPositions.empty()) return false;
  bounds = GeoRect{1e18, -1e18, 1e18, -1e18};
  for (const GeoPoint& p : m_reportPositions) {
    bounds.minLon = std::min(bounds.minLon, p.lon);
    bounds.maxLon = std::max(bounds.maxLon, p.lon);
    bounds.minLat = std::min(bounds.minLat, p.lat);
    bounds.maxLat = std::max(bounds.maxLat, p.lat);
  }
  return true;
}

}  // namespace nimbulon

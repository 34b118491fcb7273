/*
 * Looks up the identifiers of a situation and keeps the weather areas, the aircraft record and the
 * dialog texts in step with the result. A lookup leaves m_nActiveEdit, the reference position and,
 * for the three areas, m_bHasReport behind it. FillAreaEnds reads the first to choose its area,
 * while UpdateButtons and Nearest read the others, so they answer for whichever lookup ran last.
 * An area whose szLat1 is empty counts as one without weather. Coordinates live twice, as display
 * text in the string members and in compact form in the area fields, and whoever changes one must
 * store the other.
 */
#include "core/simout/situation.h"

#include "core/app/settings_table.h"
#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/search.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {

// The 0 for an unknown role matches no case in AreaOf or LookupEdit, so passing it on there gives
// nullptr or does nothing.
int EditOfRole(int role) {
  switch (role) {
    case kRoleDeparture: return IDC_DEPARTURE_ID;
    case kRoleEnRoute: return IDC_ENROUTE_ID;
    case kRoleArrival: return IDC_ARRIVAL_ID;
    case kRoleAircraft: return IDC_AIRCRAFT_ID;
    default: return 0;
  }
}

// m_pDoc has to be set before the body runs, because Platform() goes through it.
CSituation::CSituation(CNimbxDoc& doc) : m_pDoc(&doc) {
  m_strArrTransition = ReadSetting(Platform(), settings::kArrivalTransition);
  m_strDepTransition = ReadSetting(Platform(), settings::kDepartureTransition);
  m_strArrWidth = ReadSetting(Platform(), settings::kArrivalWidth);
  m_strDepWidth = ReadSetting(Platform(), settings::kDepartureWidth);
}

CPlatformServices& CSituation::Platform() const { return m_pDoc->Platform(); }

void CSituation::Initialize() {
  // The order shows afterwards: arrival comes last, so the active edit, the reference position and
  // the report flag are those of the arrival lookup.
  LookupAircraft(m_strAircraftId);
  LookupAreaStation(m_strEnRouteName, m_enrArea, m_strEnRouteId);
  LookupAreaStation(m_strDepartureName, m_depArea, m_strDepartureId);
  LookupAreaStation(m_strArrivalName, m_arrArea, m_strArrivalId);
}

// The cast lets both overloads share one switch; the other overload takes addresses and writes
// nothing.
const std::string* CSituation::Text(int controlId) const { return const_cast<CSituation*>(this)->Text(controlId); }

std::string* CSituation::Text(int controlId) {
  switch (controlId) {
    case IDC_ARRIVAL_ID: return &m_strArrivalId;
    case IDC_DEPARTURE_ID: return &m_strDepartureId;
    case IDC_AIRCRAFT_ID: return &m_strAircraftId;
    case IDC_ENROUTE_ID: return &m_strEnRouteId;
    case IDC_ARRIVAL_NAME: return &m_strArrivalName;
    case IDC_DEPARTURE_NAME: return &m_strDepartureName;
    case IDC_AIRCRAFT_NAME: return &m_strAircraftName;
    case IDC_ENROUTE_NAME: return &m_strEnRouteName;
    case IDC_DEP_LAT_TO: return &m_strDepLatTo;
    case IDC_ARR_LON_TO: return &m_strArrLonTo;
    case IDC_ARR_LON_FROM: return &m_strArrLonFrom;
    case IDC_ARR_LAT_FROM: return &m_strArrLatFrom;
    case IDC_ARR_LAT_TO: return &m_strArrLatTo;
    case IDC_DEP_LON_FROM: return &m_strDepLonFrom;
    case IDC_DEP_LON_TO: return &m_strDepLonTo;
    case IDC_ARR_TRANSITION: return &m_strArrTransition;
    case IDC_DEP_LAT_FROM: return &m_strDepLatFrom;
    case IDC_DEP_TRANSITION: return &m_strDepTransition;
    case IDC_DEP_WIDTH: return &m_strDepWidth;
    case IDC_ARR_WIDTH: return &m_strArrWidth;
    default: return nullptr;
  }
}

WeatherArea* CSituation::AreaOf(int editId) {
  switch (editId) {
    case IDC_DEPARTURE_ID: return &m_depArea;
    case IDC_ENROUTE_ID: return &m_enrArea;
    case IDC_ARRIVAL_ID: return &m_arrArea;
    default: return nullptr;
  }
}

// En route has no end point edits and so no entry here. The field is handed out as a pointer to
// the whole array, which keeps its length of 8 in the type as StoreCompact needs it.
std::optional<CSituation::EndPoint> CSituation::EndPointOf(int editId) {
  switch (editId) {
    case IDC_DEP_LON_FROM: return EndPoint{CoordKind::longitude, &m_depArea.szLon1};
    case IDC_DEP_LON_TO: return EndPoint{CoordKind::longitude, &m_depArea.szLon2};
    case IDC_DEP_LAT_FROM: return EndPoint{CoordKind::latitude, &m_depArea.szLat1};
    case IDC_DEP_LAT_TO: return EndPoint{CoordKind::latitude, &m_depArea.szLat2};
    case IDC_ARR_LON_FROM: return EndPoint{CoordKind::longitude, &m_arrArea.szLon1};
    case IDC_ARR_LON_TO: return EndPoint{CoordKind::longitude, &m_arrArea.szLon2};
    case IDC_ARR_LAT_FROM: return EndPoint{CoordKind::latitude, &m_arrArea.szLat1};
    case IDC_ARR_LAT_TO: return EndPoint{CoordKind::latitude, &m_arrArea.szLat2};
    default: return std::nullopt;
  }
}

void CSituation::LookupEdit(int editId) {
  switch (editId) {
    case IDC_AIRCRAFT_ID: LookupAircraft(m_strAircraftId); break;
    case IDC_DEPARTURE_ID: LookupAreaStation(m_strDepartureName, m_depArea, m_strDepartureId); break;
    case IDC_ENROUTE_ID: LookupAreaStation(m_strEnRouteName, m_enrArea, m_strEnRouteId); break;
    case IDC_ARRIVAL_ID: LookupAreaStation(m_strArrivalName, m_arrArea, m_strArrivalId); break;
    default: break;
  }
}

int CSituation::LookupAreaStation(std::string& label, WeatherArea& area, const std::string& id) {
  // The area is recognised by its address, so the caller must pass one of the three members; a
  // copy would be taken for the arrival area.
  m_nActiveEdit = &area == &m_enrArea ? IDC_ENROUTE_ID : &area == &m_depArea ? IDC_DEPARTURE_ID : IDC_ARRIVAL_ID;
  CStationDoc& stations = m_pDoc->GetStationDoc();
  stations.SelectStation(id);
  // The position is taken before the report is looked for, so a station that is known but has no
  // report still gives Nearest a place to search from.
  if (const CStationData* station = stations.GetCurrentStation()) {
    m_dRefLat = station->m_dLatitude;
    m_dRefLon = station->m_dLongitude;
  } else {
    m_dRefLat = m_dRefLon = 0.0;
  }
  // A non-zero result means that the set has no report for this identifier.
  if (m_pDoc->SelectReport(id)) {
    m_bHasReport = 0;
    label = LoadResourceString(IDS_NO_REPORT);
    // The area holds no weather; its other bytes stay.
    area.szLat1[0] = '\0';
    // For departure and arrival this empties the four end point texts; for en route it does
    // nothing.
    FillAreaEnds(nullptr);
    return 1;
  }
  m_bHasReport = 1;
  m_pDoc->ComputeWeatherArea();
  // The copy replaces the whole area, end points included, so FillAreaEnds has to come after it.
  // End points typed for an earlier station are lost here.
  area = *m_pDoc->GetWeatherArea();
  label = m_pDoc->m_station.m_strName;
  FillAreaEnds(&m_pDoc->m_station);
  return 0;
}

// Works on the area named by m_nActiveEdit, not on an argument, so that member must be set first.
// For en route or the aircraft it returns without touching anything.
void CSituation::FillAreaEnds(const CStationData* station) {
  std::string *lonFrom, *lonTo, *latFrom, *latTo;
  WeatherArea* area;
  if (m_nActiveEdit == IDC_DEPARTURE_ID) {
    lonFrom = &m_strDepLonFrom, lonTo = &m_strDepLonTo, latFrom = &m_strDepLatFrom, latTo = &m_strDepLatTo;
    area = &m_depArea;
  } else if (m_nActiveEdit == IDC_ARRIVAL_ID) {
    lonFrom = &m_strArrLonFrom, lonTo = &m_strArrLonTo, latFrom = &m_strArrLatFrom, latTo = &m_strArrLatTo;
    area = &m_arrArea;
  } else {
    return;
  }
  if (station == nullptr) {
    lonFrom->clear(), lonTo->clear(), latFrom->clear(), latTo->clear();
    return;
  }
  *lonFrom = CStationData::FormatCoordinate(true, station->m_dLongitude);
  StoreCompact(area->szLon1, *lonFrom);
  *lonTo = *lonFrom;
  // Both ends share the station's longitude, which makes the line run north-south.
  StoreCompact(area->szLon2, *lonTo);
  *latFrom = CStationData::FormatCoordinate(false, station->m_dLatitude - 50.0);
  // Latitudes count in minutes: a station at 3000 (50 degrees) gets ends at 2950 and 3050.
  StoreCompact(area->szLat1, *latFrom);
  *latTo = CStationData::FormatCoordinate(false, station->m_dLatitude + 50.0);
  StoreCompact(area->szLat2, *latTo);
}

// Compacts a copy, so the caller's display text keeps its form. The call must name the namespace:
// inside the class the plain name finds this method again, and it would call itself without end.
void CSituation::StoreCompact(char (&field)[8], const std::string& text) {
  std::string compact = text;
  CStationData::CompactCoordinate(compact);
  nimbulon::StoreCompact(field, compact);
}

void CSituation::LookupAircraft(const std::string& id) {
  // A zero position keeps the Nearest button off after an aircraft lookup, whatever m_bHasReport
  // still says from an earlier one.
  m_dRefLat = m_dRefLon = 0.0;
  m_nActiveEdit = IDC_AIRCRAFT_ID;
  CStationDoc& stations = m_pDoc->GetStationDoc();
  stations.SelectStation(id);
  if (const CStationData* station = stations.GetCurrentStation()) {
    m_aircraft.m_strID = station->m_strID;
    m_aircraft.m_lType = station->m_lType;
    m_aircraft.m_strName = station->m_strName;
    m_aircraft.m_dLongitude = station->m_dLongitude;
    m_aircraft.m_dLatitude = station->m_dLatitude;
    m_aircraft.m_lAltitude = station->m_lAltitude;
    m_strAircraftName = station->m_strName;
  } else {
    m_strAircraftName = LoadResourceString(IDS_NO_AIRCRAFT_POSITION);
    // Only the identifier is cleared; name, position and altitude of the last aircraft station
    // stay in m_aircraft. An empty m_strID is therefore the sign for no position, and WriteStn
    // tests just that.
    m_aircraft.m_strID.clear();
  }
}

// Parses the text and formats it again, so what the edit shows and what the area holds come from
// the same value. An id that is no end point edit changes nothing.
void CSituation::NormalizeCoordinateEdit(int editId) {
  const std::optional<EndPoint> end = EndPointOf(editId);
  std::string* text = Text(editId);
  if (!end || text == nullptr) return;
  *text = CStationData::FormatCoordinate(end->kind == CoordKind::longitude,
                                         CStationData::ParseCoordinate(*text, end->kind));
  StoreCompact(*end->field, *text);
}

SituationButtons CSituation::UpdateButtons() const {
  SituationButtons b;
  // The en-route area alone decides about the four output buttons; departure and arrival may be
  // without weather.
  const bool enRoute = m_enrArea.szLat1[0] != '\0';
  b.print = b.stn = b.adventure = b.winPlanner = enRoute;
  // Zero stands for no position, so both coordinates must differ from it. A station that has a
  // report needs no nearest one.
  b.nearest = m_dRefLat != 0.0 && m_dRefLon != 0.0 && m_bHasReport == 0;
  return b;
}

std::optional<std::string> CSituation::Nearest() const {
  std::string id;
  // Longitude goes first in this call.
  if (!m_pDoc->GetStationDoc().FindNearestStation(m_dRefLon, m_dRefLat, id, *m_pDoc)) return std::nullopt;
  return id;
}

std::optional<std::string> CSituation::Find() {
  std::optional<std::string> found;
  const CStationTable& stations = m_pDoc->GetStationDoc().GetStations();
  // The callback writes to a local by reference, so it may only run while the dialog call lasts.
  // Each match replaces the one before, and a search without a match leaves the earlier one
  // standing.
  Platform().RunSearchDialog([&](const std::string& find, int where) {
    if (const CStationData* station = SearchTable(stations, stations, find, where, Platform())) {
      found = station->m_strID;
    }
  });
  return found;
}

bool CSituation::FitsIdEdit(const std::string& id) {
  // An identifier of exactly the limit still fits; the size counts bytes, which are characters in
  // Windows-1252.
  if (id.size() <= std::size_t(kStationIdLength)) return true;
  Platform().MessageBox(FormatMessage1(LoadMessage(IDP_PARSE_STRING_SIZE), std::to_string(kStationIdLength)),
                        MsgIcon::exclamation, MsgButtons::ok);
  return false;
}

// Stores the texts as they stand, unparsed, under the same four settings that the constructor
// reads.
void CSituation::SaveAreaSettings() {
  WriteSetting(Platform(), settings::kArrivalTransition, m_strArrTransition);
  WriteSetting(Platform(), settings::kDepartureTransition, m_strDepTransition);
  WriteSetting(Platform(), settings::kArrivalWidth, m_strArrWidth);
  WriteSetting(Platform(), settings::kDepartureWidth, m_strDepWidth);
}

}  // namespace nimbulon

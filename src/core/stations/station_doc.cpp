#include "core/stations/station_doc.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "core/framework/archive.h"
#include "core/framework/cp1252.h"
#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/search.h"
#include "core/weather/nimbx_doc.h"
#include "core/weather/weather_data.h"

namespace nimbulon {

CStationDoc::CStationDoc(CPlatformServices& platform)
    : CDocument(platform), m_pStations(std::make_unique<CStationTable>()) {}

CStationDoc::~CStationDoc() = default;

void CStationDoc::EndEditAndUpdate(int hint) {
  // A station shown from elsewhere drops what the form held, so add or edit
  // mode ends with it; otherwise Add, Edit and Delete would stay disabled.
  if (m_nMode == kStationModeEdit || m_nMode == kStationModeAdd) m_nMode = kStationModeBrowse;
  UpdateAllViews(hint);
}

void CStationDoc::ListChanged() {
  SetModifiedFlag();
  EndEditAndUpdate(HINT_STATION_LIST);
  EndEditAndUpdate(HINT_STATION_SHOW);
}

void CStationDoc::SendAreaChanged() { EndEditAndUpdate(HINT_STATION_AREA); }

std::int16_t CStationDoc::SelectStation(const std::string& id) {
  m_pCurrent = id.empty() ? nullptr : m_pStations->Lookup(id);
  EndEditAndUpdate(HINT_STATION_SHOW);
  return m_pCurrent != nullptr ? 0 : 1;
}

std::int16_t CStationDoc::AddStation(std::unique_ptr<CStationData>& record) {
  m_nMode = kStationModeBrowse;
  if (record == nullptr || m_pStations->Contains(record->m_strID)) return 1;
  const std::string id = record->m_strID;
  m_pStations->SetAt(id, std::move(record));
  ListChanged();
  return 0;
}

std::int16_t CStationDoc::ChangeStation(CStationData* record) {
  m_nMode = kStationModeBrowse;
  if (record == nullptr) return 1;
  const std::string id = record->m_strID;
  if (m_pStations->Lookup(id) != record) {
    // The record is held under another key (its ID was changed) or not at
    // all: move it to its ID, or store a copy, so that the table owns each
    // record once and every key equals its record's ID.
    std::unique_ptr<CStationData> owned;
    for (auto item : *m_pStations) {
      if (item.value == record) {
        owned = m_pStations->Take(std::string(item.key));
        break;
      }
    }
    if (owned == nullptr) owned = std::make_unique<CStationData>(*record);
    // Whatever held the new key before is replaced and freed.
    m_pStations->SetAt(id, std::move(owned));
  }
  SelectStation(id);
  UpdateAllViews(HINT_STATION_SHOW);
  SetModifiedFlag();
  return 0;
}

std::int16_t CStationDoc::DeleteCurrentStation() {
  m_nMode = kStationModeBrowse;
  if (m_pCurrent == nullptr || m_pStations->Lookup(m_pCurrent->m_strID) != m_pCurrent) return 1;
  m_pStations->RemoveKey(m_pCurrent->m_strID);
  m_pCurrent = nullptr;
  ListChanged();
  return 0;
}

std::int16_t CStationDoc::DeleteAllStations() {
  m_nMode = kStationModeBrowse;
  m_pStations->RemoveAll();
  m_pCurrent = nullptr;
  ListChanged();
  return 0;
}

std::int16_t CStationDoc::CancelEdit() {
  UpdateAllViews(HINT_STATION_SHOW);
  m_nMode = kStationModeBrowse;
  return 0;
}

std::int32_t CStationDoc::StationDistance(double longitude, double latitude, const CStationData& station) {
  // Haversine on the unit sphere; the central angle in minutes of arc is the
  // distance in nautical miles.
  constexpr double kRadPerMinute = 3.14159265358979323846 / (180.0 * 60.0);
  const double lat1 = latitude * kRadPerMinute;
  const double lat2 = station.m_dLatitude * kRadPerMinute;
  const double dlat = lat2 - lat1;
  const double dlon = (station.m_dLongitude - longitude) * kRadPerMinute;
  const double s1 = std::sin(dlat / 2);
  const double s2 = std::sin(dlon / 2);
  double h = s1 * s1 + std::cos(lat1) * std::cos(lat2) * s2 * s2;
  // A position that is not a number is nowhere, never the nearest.
  if (std::isnan(h)) return std::numeric_limits<std::int32_t>::max();
  h = std::clamp(h, 0.0, 1.0);
  const double minutes = 2.0 * std::asin(std::sqrt(h)) / kRadPerMinute;
  // Whole distances such as 120 must not truncate to 119 for a rounding
  // error in the last bits.
  return static_cast<std::int32_t>(minutes + 1e-9);
}

bool CStationDoc::FindNearestStation(double longitude, double latitude, std::string& id,
                                     const CNimbxDoc& weather) const {
  return FindNearestStation(longitude, latitude, id, weather.GetReports());
}

bool CStationDoc::FindNearestStation(double longitude, double latitude, std::string& id,
                                     const CKeyedMap<CSAData>& reports) const {
  id.clear();
  bool found = false;
  std::int32_t best = 999999;
  // No station is nearer than its difference in latitude, so one farther
  // off than that from the best so far needs no trigonometry (with a minute
  // of margin, and only where latitudes are what they should be).
  constexpr double kPole = 90.0 * 60.0;
  const bool bounded = std::fabs(latitude) <= kPole;
  m_pStations->Walk([&](const std::string&, const CStationData* station) {
    const double dlat = std::fabs(station->m_dLatitude - latitude);
    if (bounded && dlat >= best + 1.0 && std::fabs(station->m_dLatitude) <= kPole) return;
    const std::int32_t d = StationDistance(longitude, latitude, *station);
    if (d < best && reports.Lookup(station->m_strID) != nullptr) {
      id = station->m_strID;
      found = true;
      best = d;
    }
  });
  return found;
}

void CStationDoc::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    m_pCurrent = nullptr;
    m_nMode = kStationModeBrowse;
  }
  // Every entry is a record filed under its own ID; the program never
  // writes anything else, and the rest of it relies on that.
  SerializeMap(ar, *m_pStations, &CStationData::classCStationData, &CStationData::m_strID);
}

void CStationDoc::DeleteContents() {
  m_pCurrent = nullptr;
  m_nMode = kStationModeBrowse;
  m_pStations->RemoveAll();
}

void CStationDoc::SetPathName(const std::string& path, bool /*addToRecent*/) {
  CDocument::SetPathName(path, false);
}

bool CStationDoc::OpenOrCreate(const std::string& path) {
  const bool opened = OnOpenDocument(path);
  if (!opened) {
    DeleteContents();
    SetModifiedFlag(false);
  }
  SetPathName(path);
  SetTitle(LoadMessage(IDS_STATIONS_TITLE));
  return opened;
}

bool CStationDoc::HandlesCommand(unsigned id) const {
  switch (id) {
    case ID_RECORD_ADD:
    case ID_RECORD_EDIT:
    case ID_RECORD_DELETE:
    case ID_STATIONS_DELETE_ALL:
    case ID_STATIONS_FIND:
    case ID_STATIONS_IMPORT:
      return true;
    default:
      return false;
  }
}

bool CStationDoc::IsCommandEnabled(unsigned id) const {
  switch (id) {
    case ID_RECORD_ADD:
      return m_nMode == kStationModeBrowse;
    case ID_RECORD_EDIT:
    case ID_RECORD_DELETE:
      return m_nMode == kStationModeBrowse && m_pCurrent != nullptr;
    case ID_STATIONS_FIND:
      return !m_pStations->IsEmpty();
    case ID_STATIONS_DELETE_ALL:
    case ID_STATIONS_IMPORT:
      return true;
    default:
      return false;
  }
}

CommandResult CStationDoc::OnCommand(unsigned id) {
  if (!HandlesCommand(id)) return CommandResult::notHandled;
  // A key or a stale menu may still send a command that is disabled now.
  if (!IsCommandEnabled(id)) return CommandResult::handled;
  switch (id) {
    case ID_RECORD_ADD:
      UpdateAllViews(HINT_STATION_ADD);
      m_nMode = kStationModeAdd;
      return CommandResult::handled;
    case ID_RECORD_EDIT:
      UpdateAllViews(HINT_STATION_EDIT);
      m_nMode = kStationModeEdit;
      return CommandResult::handled;
    case ID_RECORD_DELETE: {
      const std::string text = FormatMessage1(LoadMessage(IDS_ASK_DELETE), Cp1252ToUtf8(m_pCurrent->m_strID));
      if (Platform().MessageBox(text, MsgIcon::question, MsgButtons::yesNo) == MsgAnswer::yes) {
        DeleteCurrentStation();
        m_nMode = kStationModeBrowse;
      }
      return CommandResult::handled;
    }
    case ID_STATIONS_DELETE_ALL:
      if (Platform().MessageBox(LoadMessage(IDS_ASK_DELETE_ALL), MsgIcon::question, MsgButtons::yesNo) ==
          MsgAnswer::yes) {
        DeleteAllStations();
        m_nMode = kStationModeBrowse;
      }
      return CommandResult::handled;
    case ID_STATIONS_FIND:
      if (const auto found = RunSearch(Platform(), *m_pStations, *m_pStations)) {
        m_pCurrent = *found;
        EndEditAndUpdate(HINT_STATION_SHOW);
      }
      return CommandResult::handled;
    case ID_STATIONS_IMPORT:
      try {
        ImportWinPlanner();
      } catch (const std::bad_alloc&) {
        // The stations stored before the failure stay: the database has
        // changed.
        Platform().EndWaitCursor();
        Platform().MessageBox(LoadMessage(IDP_FAILED_MEMORY_ALLOC), MsgIcon::exclamation, MsgButtons::ok);
        FinishImport();
      }
      return CommandResult::handled;
    default:
      return CommandResult::notHandled;
  }
}

}  // namespace nimbulon

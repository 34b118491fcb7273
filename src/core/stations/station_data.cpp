#include "core/stations/station_data.h"

#include "core/framework/archive.h"

namespace nimbulon {

const CRuntimeClass CStationData::classCStationData = {
    "CStationData", 1, [] { return std::unique_ptr<CObject>(new CStationData); }};

const char* StationTypeText(std::int32_t type) {
  static const char* const kTypes[kStationTypeCount] = {"VOR", "VOR/DME", "ILS", "NDB", "Intersection", "Airport"};
  return type >= 0 && type < kStationTypeCount ? kTypes[type] : nullptr;
}

void CStationData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strID << m_lType << m_strName << m_dLongitude << m_dLatitude << m_lAltitude;
  } else {
    ar >> m_strID >> m_lType >> m_strName >> m_dLongitude >> m_dLatitude >> m_lAltitude;
  }
}

}  // namespace nimbulon

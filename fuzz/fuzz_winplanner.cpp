// One WinPlanner line into a station record: an accepted line gives a
// record the table can hold and the file can store.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/stations/station_data.h"

using nimbulon::CStationData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  CStationData s;
  if (s.ReadWinPlannerLine(line)) {
    if (s.m_strID.empty() || s.m_strID.size() > 6) std::abort();
    if (s.m_lType < 0 || s.m_lType > 5) std::abort();
    if (!std::isfinite(s.m_dLatitude) || std::fabs(s.m_dLatitude) > 10800.0) std::abort();
    if (!std::isfinite(s.m_dLongitude) || std::fabs(s.m_dLongitude) > 10800.0) std::abort();
    if (s.m_strName.size() > line.size()) std::abort();
  }
  return 0;
}

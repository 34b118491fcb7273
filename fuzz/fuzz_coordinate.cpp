// ParseCoordinate of arbitrary text, both kinds: always a finite number
// within the pole or the date line, and text that FormatCoordinate can show.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/stations/station_data.h"

using nimbulon::CoordKind;
using nimbulon::CStationData;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (CoordKind kind : {CoordKind::latitude, CoordKind::longitude}) {
    const double limit = kind == CoordKind::latitude ? 5400.0 : 10800.0;
    const double v = CStationData::ParseCoordinate(text, kind);
    if (!std::isfinite(v) || v > 10800.0 || v < -10800.0) std::abort();
    const bool letterDecides = !text.empty() && std::string("NSns").find(text[0]) != std::string::npos;
    if (letterDecides && std::fabs(v) > 5400.0) std::abort();
    if (text.empty() || std::string("EWSNewsn").find(text[0]) == std::string::npos) {
      if (std::fabs(v) > limit) std::abort();
    }
    std::string shown = CStationData::FormatCoordinate(kind == CoordKind::longitude, v);
    if (shown.size() != 12) std::abort();
    // A latitude box takes an E or W text; beyond 90 degrees that text is
    // no latitude to read back.
    if (std::fabs(v) <= limit && std::fabs(CStationData::ParseCoordinate(shown, kind) - v) > 0.005 + 1e-9) {
      std::abort();
    }
    CStationData::CompactCoordinate(shown);
    if (shown.size() != 8) std::abort();
  }
  return 0;
}

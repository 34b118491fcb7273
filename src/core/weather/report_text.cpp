#include "core/weather/report_text.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "core/framework/number_text.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_data.h"
#include "core/weather/weather_data.h"

namespace nimbulon {
namespace {

constexpr const char* kCrLf = "\r\n";

// printf-style append; the numbers printed here are at most a few dozen
// characters, but a double from a file may print long, hence the sizing.
[[gnu::format(printf, 2, 3)]] void Appendf(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (n > 0) {
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data() + at, static_cast<std::size_t>(n) + 1, format, again);
    out.resize(at + static_cast<std::size_t>(n));
  }
  va_end(again);
}

// Only the six codes have names; anything else shows an empty name.
std::string CoverName(std::int32_t cover) {
  return cover >= 0 && cover < kCoverCount ? LoadResourceString(IDS_COVER_FIRST + static_cast<unsigned>(cover))
                                           : std::string();
}

// The gust speed shown for an upper layer: the layer speed times the
// factor, the product taken in extended precision and cut toward zero, so
// that 20 x 1.15 gives 22.
long UpperGust(std::int32_t speed, double factor) {
  return static_cast<long>(static_cast<long double>(speed) * static_cast<long double>(factor));
}

void AppendUpperWind(std::string& out, std::int32_t base, std::int32_t top, std::int32_t dir, std::int32_t speed,
                     std::int32_t gusty, std::int32_t turbulence, double gustFactor) {
  Appendf(out, "Wind from %ld to %ld feet : from %ld at %ld Knots\r\n", static_cast<long>(base),
          static_cast<long>(top), static_cast<long>(dir), static_cast<long>(speed));
  if (gusty != 0) Appendf(out, "with gusts up to %ld Knots\r\n", UpperGust(speed, gustFactor));
  if (turbulence != 0) Appendf(out, "Turbulences : %ld\r\n", static_cast<long>(turbulence));
}

}  // namespace

std::string BuildReportText(const CSAData& s, const CStationData& t, const WeatherArea& a) {
  std::string out;
  out += "Weather report for : " + s.m_strStation + " - " + t.m_strName + kCrLf;
  Appendf(out, "Altitude : %ld feet - Coordinates : ", static_cast<long>(t.m_lAltitude));
  if (t.m_dLongitude != 0.0) {
    out += "  " + CStationData::FormatCoordinate(true, t.m_dLongitude) + "  " +
           CStationData::FormatCoordinate(false, t.m_dLatitude);
  } else {
    // Longitude 0.0 is how a station copy says its position is unknown.
    out += "  Unknow";
  }
  out += "\r\n\r\n";
  out += s.m_strReport + "\r\n\r\n";

  if (s.m_lCloud1Cover != 0) {
    out += "Clouds : " + CoverName(s.m_lCloud1Cover);
    Appendf(out, " from %ld feet above ground to %ld feet, Deviation : %ld feet", static_cast<long>(s.m_lCloud1Alt),
            static_cast<long>(a.lCloud1Top), static_cast<long>(a.lCloud1Deviation));
    if (a.lCloud1Icing != 0) out += ", Icing";
    out += kCrLf;
  } else {
    out += "Sky Clear CAVOK\r\n";
  }
  if (s.m_lCloud2Cover != 0 && s.m_lCloud2Alt != 0) {
    out += "and : " + CoverName(s.m_lCloud2Cover);
    Appendf(out, " from %ld to %ld feet, Deviation : %ld feet", static_cast<long>(a.lCloud2Base),
            static_cast<long>(a.lCloud2Top), static_cast<long>(a.lCloud2Deviation));
    if (a.lCloud2Icing != 0) out += ", Icing";
    out += kCrLf;
  }
  if (s.m_lThunder != 0) out += "Thunderstorms in area\r\n";
  Appendf(out, "Visibility : %ld Nautical Miles\r\n", static_cast<long>(s.m_lVisibility));
  out += kCrLf;

  if (a.lSurfaceWindSpeed != 0) {
    Appendf(out, "Surface Wind up to %ld feet : from %ld at %ld Knots\r\n", static_cast<long>(a.lSurfaceWindTop),
            static_cast<long>(a.lSurfaceWindDir), static_cast<long>(a.lSurfaceWindSpeed));
  } else {
    Appendf(out, "Surface Wind up to %ld feet : calm\r\n", static_cast<long>(a.lSurfaceWindTop));
  }
  if (a.lSurfaceWindGusty != 0) Appendf(out, "with gusts up to %ld Knots\r\n", static_cast<long>(s.m_lWindGust));
  if (a.lSurfaceTurbulence != 0) Appendf(out, "Turbulences : %ld\r\n", static_cast<long>(a.lSurfaceTurbulence));
  AppendUpperWind(out, a.lWind1Base, a.lWind1Top, a.lWind1Dir, a.lWind1Speed, a.lWind1Gusty, a.lWind1Turbulence, 1.1);
  AppendUpperWind(out, a.lWind2Base, a.lWind2Top, a.lWind2Dir, a.lWind2Speed, a.lWind2Gusty, a.lWind2Turbulence,
                  1.15);
  out += kCrLf;

  // The deviation from the standard 59 degrees, in 32-bit arithmetic.
  const auto isa = static_cast<std::int32_t>(static_cast<std::uint32_t>(a.lTemp1) - 59u);
  Appendf(out, "Temperature : ISA%+ld, ", static_cast<long>(isa));
  out += "Altimeter setting : " + FormatFixed(a.dBaroPressure, 2) + kCrLf;
  return out;
}

}  // namespace nimbulon

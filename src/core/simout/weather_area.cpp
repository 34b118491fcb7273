/*
 * Turns one weather report, its winds aloft and its station into the simulator's weather block.
 * ComputeWeatherArea first places the station, then runs the lower cloud, upper cloud, wind and
 * temperature steps. These pass results on through the block itself: the upper clouds read the
 * lower base, and the surface wind top reads the upper base, so their order must stay.
 */
#include "core/simout/weather_area.h"

#include <algorithm>
#include <cstring>

#include "core/stations/station_data.h"
#include "core/weather/weather_data.h"

namespace nimbulon {
namespace {

// The block is computed in 32-bit arithmetic that wraps. Records read from
// a file may hold any value, so every step goes through 64 bits and is cut
// back to 32 instead of overflowing.
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }
std::int32_t Add(std::int32_t a, std::int64_t b) { return Wrap(a + b); }
std::int32_t Sub(std::int32_t a, std::int32_t b) { return Wrap(static_cast<std::int64_t>(a) - b); }
std::int32_t Mul(std::int32_t a, std::int32_t b) { return Wrap(static_cast<std::int64_t>(a) * b); }
// Divisors are positive constants, so the quotient always fits.
std::int32_t Div(std::int32_t a, std::int32_t b) { return a / b; }

// A double cut toward zero; the products here stay far inside 64 bits.
std::int32_t Trunc(double v) { return Wrap(static_cast<std::int64_t>(v)); }

std::int32_t Limit(std::int32_t v, std::int32_t lo, std::int32_t hi) { return std::clamp(v, lo, hi); }

// 2846.97 minutes of latitude formats as N047, the degree sign and 26.97', then compacts to
// N0472697, which fills all 8 bytes.
void StoreCoordinate(char (&field)[8], bool longitude, double minutes) {
  std::string text = CStationData::FormatCoordinate(longitude, minutes);
  CStationData::CompactCoordinate(text);
  StoreCompact(field, text);
}

// Holds a layer's results until its coverage code is known to be valid, so an unknown code leaves
// those block fields alone. The braces in the switches fill it in this order.
struct Layer {
  std::int32_t top, cover, deviation, icing, turbulence;
};

void LowerLayer(const CSAData& r, std::int32_t e, WeatherArea& a) {
  const std::int32_t a1 = r.m_lCloud1Alt;
  const std::int32_t b1 = Add(a1, e);
  // Without an upper altitude the thickness is measured to 15000 above a1. With a1 2000 and e 400,
  // b1 is 2400, start 2800 and a2 17000, so broken cloud tops out at 2800 + 14600 / 3 = 7666.
  const std::int32_t a2 = r.m_lCloud2Alt != 0 ? r.m_lCloud2Alt : Add(a1, 15000);
  a.lCloud1Base = b1;
  // The elevation enters the top twice: once through the base, once here.
  const std::int32_t start = Add(b1, e);
  Layer l;
  switch (r.m_lCloud1Cover) {
    case kCoverCLR: l = {Add(start, 12000), 0, 0, 0, 0}; break;
    case kCoverSKC: l = {Add(start, 10000), 1, 100, 0, 1}; break;
    case kCoverFEW: l = {Add(start, Div(Sub(a2, b1), 5)), 2, Div(a1, 5), 0, 1}; break;
    case kCoverSCT: l = {Add(start, 700), 4, 100, 0, 1}; break;
    case kCoverBKN: l = {Add(start, Div(Sub(a2, b1), 3)), 7, Div(a1, 3), 0, 1}; break;
    case kCoverOVC: l = {Add(start, Div(Sub(a2, b1), 3)), 8, Div(a1, 2), 1, 2}; break;
    default: return;  // no coverage chosen: the layer keeps what it held
  }
  a.lCloud1Top = l.top;
  a.lCloud1Cover = l.cover;
  a.lCloud1Deviation = l.deviation;
  a.lCloud1Icing = l.icing;
  a.lCloud1Turbulence = l.turbulence;
}

void UpperLayer(const CSAData& r, WeatherArea& a) {
  const std::int32_t b1 = a.lCloud1Base;  // with the elevation
  const std::int32_t b2 = r.m_lCloud2Alt;
  // Written before the coverage is looked at, since Winds needs this base even when the switch
  // returns early.
  a.lCloud2Base = b2;
  Layer l;
  switch (r.m_lCloud2Cover) {
    case kCoverCLR: l = {Add(b2, 15000), 0, 0, 0, 0}; break;
    case kCoverSKC: l = {Add(b2, 13000), 1, 100, 0, 1}; break;
    case kCoverFEW: {
      const std::int32_t top = Add(b2, Div(b1, 5));
      l = {top, 3, Div(Sub(top, b2), 3), 0, 1};
      break;
    }
    case kCoverSCT: l = {Add(b2, 700), 6, 100, 0, 1}; break;
    case kCoverBKN: {
      // The lower the first layer, the thicker this one: b1 2400 gives 600 * 6 = 3600, while 2500
      // gives 3000 and is raised to 3200.
      const std::int32_t top = Add(b2, std::max(3200, Mul(Sub(3000, b1), 6)));
      l = {top, 7, Div(Sub(top, b2), 5), 0, 2};
      break;
    }
    case kCoverOVC: {
      // b1 2400 gives 25000 - 14400 = 10600; from 3584 up the minimum of 3500 applies.
      const std::int32_t top = Add(b2, std::max(3500, Sub(25000, Mul(b1, 6))));
      l = {top, 8, Div(Sub(top, b2), 5), 1, 2};
      break;
    }
    default: return;
  }
  a.lCloud2Top = l.top;
  a.lCloud2Cover = l.cover;
  a.lCloud2Deviation = l.deviation;
  a.lCloud2Icing = l.icing;
  a.lCloud2Turbulence = l.turbulence;
}

void Winds(const CSAData& r, const CAlData* w, WeatherArea& a) {
  a.lSurfaceWindSpeed = r.m_lWindSpeed;
  a.lSurfaceWindDir = r.m_lWindDir;
  a.lSurfaceWindGusty = r.m_lWindGust != 0 ? 1 : 0;
  // Speed 22 with a gust gives 17 / 5 = 3, plus 1. Speeds below 10 give 0 before the gust is
  // added.
  a.lSurfaceTurbulence = Limit(Div(Sub(r.m_lWindSpeed, 5), 5), 0, 5) + (r.m_lWindGust > 0 ? 1 : 0);
  // The surface layer reaches up to the upper cloud base, not the lower one.
  a.lSurfaceWindTop = Limit(a.lCloud2Base, 1500, 3500);

  if (w != nullptr) {
    a.lWind1Speed = w->m_lSpeed1;
    a.lWind1Dir = w->m_lDir1;
    a.lWind1Base = w->m_lBottom1;
    a.lWind1Top = w->m_lTop1;
    a.lWind2Speed = w->m_lSpeed2;
    a.lWind2Dir = w->m_lDir2;
    a.lWind2Base = w->m_lBottom2;
    a.lWind2Top = w->m_lTop2;
  } else {
    // With no winds aloft both layers are extrapolated from the surface wind: speed 10 gives 32
    // here and 60 above.
    a.lWind1Speed = Add(Trunc(r.m_lWindSpeed * 2.0), 12);
    // The remainder carries a turn past north round the compass: 350 becomes 10, and 25 in the
    // layer above.
    a.lWind1Dir = Add(r.m_lWindDir, 20) % 360;
    a.lWind1Base = a.lSurfaceWindTop;
    a.lWind1Top = Add(a.lSurfaceWindTop, 17000);
    a.lWind2Speed = Add(Trunc(r.m_lWindSpeed * 3.7), 23);
    a.lWind2Dir = Add(r.m_lWindDir, 35) % 360;
    a.lWind2Base = a.lWind1Top;
    a.lWind2Top = 65000;
  }
  a.lWind1Gusty = 0;
  a.lWind1Turbulence = 0;
  a.lWind2Gusty = 0;
  a.lWind2Turbulence = 0;
}

void Temperatures(const CSAData& r, WeatherArea& a) {
  const std::int32_t t = r.m_lTemperature;
  // 0 goes out as 1 at the ground only; the upper layers take t as it is.
  a.lTemp1 = t != 0 ? t : 1;
  a.lTemp1Alt = 0;
  // Each upper level stops at -69: t 15 gives -39 here, but the -75 and -110 of the next two are
  // raised to -69.
  a.lTemp2 = std::max(Sub(t, 54), -69);
  a.lTemp2Alt = 15000;
  a.lTemp3 = std::max(Sub(t, 90), -69);
  a.lTemp3Alt = 25000;
  a.lTemp4 = std::max(Sub(t, 125), -69);
  a.lTemp4Alt = 35000;
  a.lTempVariation = 10;
}

}  // namespace

WeatherArea EmptyWeatherArea() {
  WeatherArea area;
  // The struct has no default values, so without this the block would start with indeterminate
  // bytes.
  std::memset(&area, 0, sizeof area);
  return area;
}

void StoreCompact(char (&field)[8], const std::string& compact) {
  std::memset(field, 0, sizeof field);
  std::memcpy(field, compact.data(), std::min(compact.size(), sizeof field));
}

void ComputeWeatherArea(const CSAData& report, const CAlData* winds, const CStationData& station,
                        WeatherArea& area) {
  std::int32_t e = 0;
  if (station.m_strID.empty()) {
    StoreCompact(area.szLat1, {});
    StoreCompact(area.szLon1, {});
    area.nElevation = 0;
  } else {
    // Rounds an altitude to hundreds for the cloud heights: 433 gives 400, 450 gives 500. The
    // division cuts toward zero, so -120 gives 0.
    e = Mul(Div(Add(station.m_lAltitude, 50), 100), 100);
    StoreCoordinate(area.szLon1, true, station.m_dLongitude);
    StoreCoordinate(area.szLat1, false, station.m_dLatitude);
    area.nElevation = static_cast<std::int16_t>(static_cast<std::uint16_t>(station.m_lAltitude));
  }

  LowerLayer(report, e, area);
  UpperLayer(report, area);
  Winds(report, winds, area);
  Temperatures(report, area);

  area.dBaroPressure = report.m_dAltimeter;
  area.nFlag = 1;
  area.lVisibility = report.m_lVisibility;
  static constexpr std::int32_t kStorm[6] = {25000, 2000, -1, 0, 1, 7};
  // Zeros are written too, so a reused block loses an earlier storm.
  for (int i = 0; i < 6; ++i) area.lStorm[i] = report.m_lThunder != 0 ? kStorm[i] : 0;
}

}  // namespace nimbulon

/*
 * Turns station, report, winds and weather area records into JSON in two ways: as ordered objects
 * for a caller to dump, and as station text appended straight to a string. Record strings pass
 * through Utf8 first, because the library's dump rejects bytes that are not UTF-8. The two station
 * writers have to stay in step: a key, its place or a number format changed in StationJson needs
 * the same change in AppendStationJson, or their bytes differ.
 */
#include "cli_json.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "core/framework/cp1252.h"
#include "core/simout/weather_area.h"
#include "core/stations/station_data.h"
#include "core/weather/weather_data.h"

namespace nimbulon {
namespace {

std::string Utf8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

// A fixed 8-byte coordinate field: up to its first zero byte.
std::string FieldText(const char (&field)[8]) {
  // The search is bounded by the array, because a field that uses all eight bytes has no zero at
  // its end; the length is then 8. A field holding N47 and then a zero gives 3.
  const void* nul = std::memchr(field, 0, sizeof field);
  const std::size_t n = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : sizeof field;
  return Utf8(std::string(field, n));
}

// A text as the JSON library's dump writes it (no escapes beyond the ones
// it needs: the bytes of other characters stay as they are).
void AppendJsonString(std::string& out, std::string_view utf8) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          const char escape[] = {'\\', 'u', '0', '0', kHex[(c >> 4) & 0xF], kHex[c & 0xF]};
          out.append(escape, sizeof escape);
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

void AppendJsonInteger(std::string& out, std::int64_t v) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion cannot run out
  // of room and its error code is not looked at.
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  out.append(buf, static_cast<std::size_t>(end - buf));
}

// A number as the dump writes it: null when not finite, else the library's
// own shortest digits (which std::to_chars does not always match).
void AppendJsonNumber(std::string& out, double v) {
  // This test has to come first: the library's conversion below accepts finite values only.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[64];
  // This is an internal function of the library, so an update of the library may move or change
  // it. It writes no terminating zero; the length comes from the returned end. A whole number
  // keeps its fraction, so 12 is written as 12.0.
  const char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, static_cast<std::size_t>(end - buf));
}

}  // namespace

// The braces, commas and key names are written by hand, in the order in which StationJson inserts
// them. The integer members must go through AppendJsonInteger and the coordinates through
// AppendJsonNumber, since the dump writes an integer without a fraction and a double with one.
void AppendStationJson(std::string& out, const CStationData& s) {
  out += "{\"m_strID\":";
  AppendJsonString(out, Utf8(s.m_strID));
  out += ",\"m_lType\":";
  AppendJsonInteger(out, s.m_lType);
  out += ",\"m_strName\":";
  AppendJsonString(out, Utf8(s.m_strName));
  out += ",\"m_dLongitude\":";
  AppendJsonNumber(out, s.m_dLongitude);
  out += ",\"m_dLatitude\":";
  AppendJsonNumber(out, s.m_dLatitude);
  out += ",\"m_lAltitude\":";
  AppendJsonInteger(out, s.m_lAltitude);
  out += '}';
}

Json ReportJson(const CSAData& r) {
  // The ordered object keeps its keys as they are inserted, so the order of these assignments is
  // the order of the output.
  Json j;
  j["m_strStation"] = Utf8(r.m_strStation);
  j["m_strReport"] = Utf8(r.m_strReport);
  j["m_lCloud1Cover"] = r.m_lCloud1Cover;
  j["m_lCloud1Alt"] = r.m_lCloud1Alt;
  j["m_lCloud2Cover"] = r.m_lCloud2Cover;
  j["m_lCloud2Alt"] = r.m_lCloud2Alt;
  j["m_lWindDir"] = r.m_lWindDir;
  j["m_lWindSpeed"] = r.m_lWindSpeed;
  j["m_lWindGust"] = r.m_lWindGust;
  j["m_dAltimeter"] = r.m_dAltimeter;
  j["m_lTemperature"] = r.m_lTemperature;
  j["m_lDewpoint"] = r.m_lDewpoint;
  j["m_lVisibility"] = r.m_lVisibility;
  j["m_lThunder"] = r.m_lThunder;
  return j;
}

Json WindsJson(const CAlData& w) {
  Json j;
  j["m_strStation"] = Utf8(w.m_strStation);
  j["m_strReport"] = Utf8(w.m_strReport);
  j["m_lDir1"] = w.m_lDir1;
  j["m_lSpeed1"] = w.m_lSpeed1;
  j["m_lTop1"] = w.m_lTop1;
  j["m_lBottom1"] = w.m_lBottom1;
  j["m_lTemp1"] = w.m_lTemp1;
  j["m_lDir2"] = w.m_lDir2;
  j["m_lSpeed2"] = w.m_lSpeed2;
  j["m_lTop2"] = w.m_lTop2;
  j["m_lBottom2"] = w.m_lBottom2;
  j["m_lTemp2"] = w.m_lTemp2;
  return j;
}

Json StationJson(const CStationData& s) {
  Json j;
  j["m_strID"] = Utf8(s.m_strID);
  j["m_lType"] = s.m_lType;
  j["m_strName"] = Utf8(s.m_strName);
  j["m_dLongitude"] = s.m_dLongitude;
  j["m_dLatitude"] = s.m_dLatitude;
  j["m_lAltitude"] = s.m_lAltitude;
  return j;
}

Json AreaJson(const WeatherArea& a) {
  Json j;
// The key is the member's own name made into a string, so renaming a member also renames the key
// that readers of the output see.
#define NB_FIELD(name) j[#name] = a.name
  NB_FIELD(lCloud1Top);
  NB_FIELD(lCloud1Base);
  NB_FIELD(lCloud1Cover);
  NB_FIELD(lCloud1Deviation);
  NB_FIELD(lCloud2Top);
  NB_FIELD(lCloud2Base);
  NB_FIELD(lCloud2Cover);
  NB_FIELD(lCloud2Deviation);
  NB_FIELD(lWind1Top);
  NB_FIELD(lWind1Base);
  NB_FIELD(lWind1Speed);
  NB_FIELD(lWind1Gusty);
  NB_FIELD(lWind1Dir);
  NB_FIELD(lWind1Turbulence);
  NB_FIELD(lWind2Top);
  NB_FIELD(lWind2Base);
  NB_FIELD(lWind2Speed);
  NB_FIELD(lWind2Gusty);
  NB_FIELD(lWind2Dir);
  NB_FIELD(lWind2Turbulence);
  NB_FIELD(lSurfaceWindTop);
  NB_FIELD(lSurfaceWindSpeed);
  NB_FIELD(lSurfaceWindGusty);
  NB_FIELD(lSurfaceWindDir);
  NB_FIELD(lSurfaceTurbulence);
  NB_FIELD(lTemp1);
  NB_FIELD(lTemp1Alt);
  NB_FIELD(lTemp2);
  NB_FIELD(lTemp2Alt);
  NB_FIELD(lTemp3);
  NB_FIELD(lTemp3Alt);
  NB_FIELD(lTemp4);
  NB_FIELD(lTemp4Alt);
  NB_FIELD(lTempVariation);
  NB_FIELD(dBaroPressure);
  NB_FIELD(nFlag);
  // The coordinate fields are character arrays that may lack a terminating zero, so they go
  // through FieldText and not the macro.
  j["szLat1"] = FieldText(a.szLat1);
  j["szLon1"] = FieldText(a.szLon1);
  j["szLat2"] = FieldText(a.szLat2);
  j["szLon2"] = FieldText(a.szLon2);
  NB_FIELD(nWidth);
  NB_FIELD(nTransition);
  NB_FIELD(nElevation);
  NB_FIELD(lVisibility);
  j["lStorm"] = Json::array();
  for (std::int32_t v : a.lStorm) j["lStorm"].push_back(v);
  NB_FIELD(lCloud1Icing);
  NB_FIELD(lCloud2Icing);
  NB_FIELD(lCloud1Turbulence);
  NB_FIELD(lCloud2Turbulence);
#undef NB_FIELD
  static const char* digits = "0123456789abcdef";
  std::string hex;
  // The dump covers the memory of the whole structure, so numbers of several bytes appear in the
  // machine's byte order. Each byte gives two digits, the high half first: 0x4F becomes 4f.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&a);
  for (std::size_t i = 0; i < sizeof a; ++i) {
    hex.push_back(digits[bytes[i] >> 4]);
    hex.push_back(digits[bytes[i] & 15]);
  }
  j["hex"] = hex;
  return j;
}

}  // namespace nimbulon

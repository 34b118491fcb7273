/*
 * Moves the Options dialog's values between the settings and the texts its boxes show. ReadOptions
 * formats the stored minutes of arc as coordinate texts, and WriteOptions parses those texts back,
 * orders each pair and cuts it to whole minutes. NormaliseCoordinateText runs the same parse and
 * format on one box without touching the settings.
 */
#include "core/app/options.h"

#include <algorithm>
#include <cmath>

#include "core/app/settings_table.h"

namespace nimbulon {
namespace {

// A stored 40000 becomes 40000 - 65536 = -25536 before it is formatted.
std::string AreaText(CPlatformServices& platform, const SettingKey& key, CoordKind kind) {
  // Stored as 16-bit numbers, so a larger one in the file wraps as it did.
  const auto minutes = static_cast<std::int16_t>(ReadSettingInt(platform, key));
  return CStationData::FormatCoordinate(kind == CoordKind::longitude, minutes);
}

// The pair in the right order, each cut to whole minutes toward zero.
void WritePair(CPlatformServices& platform, const std::string& maxText, const std::string& minText,
               CoordKind kind, const SettingKey& maxKey, const SettingKey& minKey) {
  // Texts giving 2400.5 as the maximum and 2730.9 as the minimum are stored as maximum 2730 and
  // minimum 2400; -90.7 is stored as -90.
  const double a = CStationData::ParseCoordinate(maxText, kind);
  const double b = CStationData::ParseCoordinate(minText, kind);
  WriteSettingInt(platform, maxKey, static_cast<int>(std::trunc(std::max(a, b))));
  WriteSettingInt(platform, minKey, static_cast<int>(std::trunc(std::min(a, b))));
}

}  // namespace

const char* FsVersionText(int version) {
  // Raising kFsVersionCount without adding a name here leaves a null entry, which a caller would
  // get for a valid index.
  static const char* const kVersions[kFsVersionCount] = {"MS Flight Simulator 5a", "MS Flight Simulator 5.1",
                                                         "MS Flight Simulator 95"};
  return version >= 0 && version < kFsVersionCount ? kVersions[version] : nullptr;
}

// Both -1 and 7 give 2, the last index.
int ListedFsVersion(int stored) { return stored >= 0 && stored < kFsVersionCount ? stored : kFsVersionCount - 1; }

OptionsValues ReadOptions(CPlatformServices& platform) {
  using namespace settings;
  OptionsValues v;
  v.strPilotName = ReadSettingText(platform, kPilotName);
  v.strAdvDir = ReadSettingText(platform, kAdventureCompilerDir);
  v.strMaxLat = AreaText(platform, kMaxLat, CoordKind::latitude);
  v.strMinLat = AreaText(platform, kMinLat, CoordKind::latitude);
  v.strMaxLon = AreaText(platform, kMaxLon, CoordKind::longitude);
  v.strMinLon = AreaText(platform, kMinLon, CoordKind::longitude);
  v.nVersion = ListedFsVersion(ReadSettingInt(platform, kFsVersion));
  return v;
}

void WriteOptions(CPlatformServices& platform, const OptionsValues& v) {
  using namespace settings;
  WriteSettingText(platform, kPilotName, v.strPilotName);
  WriteSettingInt(platform, kFsVersion, v.nVersion);
  WriteSettingText(platform, kAdventureCompilerDir, v.strAdvDir);
  WritePair(platform, v.strMaxLat, v.strMinLat, CoordKind::latitude, kMaxLat, kMinLat);
  WritePair(platform, v.strMaxLon, v.strMinLon, CoordKind::longitude, kMaxLon, kMinLon);
}

// Fractions of a minute are not cut here; that happens only in WritePair.
std::string NormaliseCoordinateText(const std::string& text, CoordKind kind) {
  return CStationData::FormatCoordinate(kind == CoordKind::longitude, CStationData::ParseCoordinate(text, kind));
}

}  // namespace nimbulon

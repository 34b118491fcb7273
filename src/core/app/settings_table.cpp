/*
 * Holds the table of known settings and the typed ways to read and write them through the
 * platform. A SettingKey carries section, key and default together, so callers of the read
 * functions never supply a default themselves. The readers and writers use the key they are given
 * without consulting the table, which serves AllSettings and FindSetting.
 */
#include "core/app/settings_table.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "core/framework/platform.h"

namespace nimbulon {
namespace {

using namespace settings;

// A setting left out here still reads and writes through its key, but FindSetting returns nullptr
// for it and AllSettings does not list it.
constexpr SettingKey kAll[] = {
    kPilotName,        kFsVersion,         kAdventureCompilerDir, kMinLat,        kMaxLat,
    kMinLon,           kMaxLon,            kMainFramePosition,    kFramePosition, kStationFramePosition, kDepartureTransition,
    kDepartureWidth,   kArrivalTransition, kArrivalWidth,         kRecentFile[0], kRecentFile[1],
    kRecentFile[2],    kRecentFile[3],     kPreviewPages,      kMapFramePosition, kDownloadUrl,
    kDownloadAreaOnly, kExportLayout,       kExportXPlaneFolder,   kExportFolder,  kExportFileName,
    kFlightGearPort,   kRecentFileEncoding, kDownloadTimeout,  kMapPlots,      kMapCelsius,    kMapAloftLayer,
    kMapLegendFolded,  kDownloadForecasts, kDownloadForecastUrl, kForecastWorstCase,
    kCheckMaxAgeHours, kCheckFramePosition, kCheckShowInformation,
};

}  // namespace

std::span<const SettingKey> AllSettings() { return kAll; }

// Both names must match exactly, letter case included. The pointer leads into the constant table
// and stays good for the whole run.
const SettingKey* FindSetting(const std::string& section, const std::string& key) {
  for (const SettingKey& k : kAll) {
    if (section == k.section && key == k.key) return &k;
  }
  return nullptr;
}

// Reads a leading number and ignores what follows: " -12abc" gives -12, "abc" and an empty text
// give 0.
int ProfileIntFromText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Stopping here keeps a long row of digits from overflowing value; the cut below then makes it
    // 2147483647, or -2147483647 with a minus.
    if (value > 0x7fffffffLL) break;
  }
  value = std::min(value, 0x7fffffffLL);
  return static_cast<int>(negative ? -value : value);
}

std::string ReadSetting(CPlatformServices& platform, const SettingKey& key) {
  return platform.GetProfileString(key.section, key.key, key.defaultValue);
}

int ReadSettingInt(CPlatformServices& platform, const SettingKey& key) {
  const std::string_view text = key.defaultValue;
  // Stays 0 when the default's text does not begin with a number.
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return platform.GetProfileInt(key.section, key.key, value);
}

void WriteSetting(CPlatformServices& platform, const SettingKey& key, const std::string& value) {
  platform.WriteProfileString(key.section, key.key, value);
}

// Pairs with WriteSettingText, as ReadOptions and WriteOptions use them for the pilot name;
// ReadSetting and WriteSetting go through a different pair of platform calls.
std::string ReadSettingText(CPlatformServices& platform, const SettingKey& key) {
  return platform.GetProfileText(key.section, key.key, key.defaultValue);
}

void WriteSettingText(CPlatformServices& platform, const SettingKey& key, const std::string& value) {
  platform.WriteProfileText(key.section, key.key, value);
}

void WriteSettingInt(CPlatformServices& platform, const SettingKey& key, int value) {
  platform.WriteProfileInt(key.section, key.key, value);
}

}  // namespace nimbulon

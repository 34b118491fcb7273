#pragma once
// Every key of the settings file, with its section and the default used
// when the key is absent. Readers take keys from here instead of spelling
// section, key or default again.

#include <span>
#include <string>
#include <string_view>

namespace nimbulon {

class CPlatformServices;

// text: kept as the user typed it (UTF-8), read and written with
// ReadSettingText and WriteSettingText; string: Windows-1252 text.
enum class SettingType { string, text, integer, placement };

struct SettingKey {
  const char* section;
  const char* key;
  SettingType type;
  const char* defaultValue;  // as the file would hold it
};

namespace settings {

inline constexpr const char* kPreferences = "Preferences";
inline constexpr const char* kStationArea = "StationArea";
inline constexpr const char* kRecentFileList = "Recent File List";
inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kDownload = "Download";
inline constexpr const char* kMap = "Map";

inline constexpr SettingKey kPilotName{kPreferences, "Pilot Name", SettingType::text, "Skyler Dawnfield"};
// Absent, it is 2 for every reader: the version Options shows is the one
// the situation file is written for.
inline constexpr SettingKey kFsVersion{kPreferences, "FS Version", SettingType::integer, "2"};
// The Options dialog and the adventure writer spell the default
// differently; both are kept as they are.
inline constexpr SettingKey kAdventureCompilerDir{kPreferences, "Adventure Compiler Dir", SettingType::text,
                                                  "c:\\FltSim5\\adv"};
inline constexpr const char* kAdventureCompilerDirWriterDefault = "C:\\FltSim5\\Adv";
inline constexpr SettingKey kMinLat{kStationArea, "min lat", SettingType::integer, "2000"};
inline constexpr SettingKey kMaxLat{kStationArea, "max lat", SettingType::integer, "3000"};
inline constexpr SettingKey kMinLon{kStationArea, "min lon", SettingType::integer, "-5500"};
inline constexpr SettingKey kMaxLon{kStationArea, "max lon", SettingType::integer, "-4500"};
inline constexpr SettingKey kMainFramePosition{kPreferences, "Main Frame position", SettingType::placement,
                                               "22 0 1 -1 -1 -4 -4 71 18 734 486"};
inline constexpr SettingKey kFramePosition{kPreferences, "Frame position", SettingType::placement,
                                           "22 0 1 -1 -1 -4 -23 57 52 626 373"};
// Every new map window opens where the last one closed; the first one
// fits the main window's first area.
inline constexpr SettingKey kMapFramePosition{kPreferences, "Map Frame position", SettingType::placement,
                                              "22 0 1 -1 -1 -4 -23 30 20 630 380"};
// The station window has a placement of its own: it lives for the whole
// run and is another size than the weather windows.
inline constexpr SettingKey kStationFramePosition{kPreferences, "Station Frame position", SettingType::placement,
                                                  "22 0 1 -1 -1 -4 -23 20 16 589 337"};
inline constexpr SettingKey kDepartureTransition{kPreferences, "Departure Transition", SettingType::string, "20"};
inline constexpr SettingKey kDepartureWidth{kPreferences, "Departure Width", SettingType::string, "80"};
inline constexpr SettingKey kArrivalTransition{kPreferences, "Arrival Transition", SettingType::string, "40"};
inline constexpr SettingKey kArrivalWidth{kPreferences, "Arrival Width", SettingType::string, "80"};
inline constexpr SettingKey kRecentFile[4] = {
    {kRecentFileList, "File1", SettingType::string, ""},
    {kRecentFileList, "File2", SettingType::string, ""},
    {kRecentFileList, "File3", SettingType::string, ""},
    {kRecentFileList, "File4", SettingType::string, ""},
};
inline constexpr int kRecentFileCount = 4;
// "UTF-8" once the recent files are kept as the file system spells them;
// before, each byte of a path went in as a Windows-1252 character.
inline constexpr SettingKey kRecentFileEncoding{kRecentFileList, "Encoding", SettingType::string, ""};
inline constexpr const char* kRecentFileEncodingUtf8 = "UTF-8";
inline constexpr SettingKey kPreviewPages{kSettings, "PreviewPages", SettingType::integer, "0"};
// Download Current Weather: the address of the current reports (the public
// aviation weather service's CSV cache), whether only the stations of the
// listed area are kept, and the seconds a download may take in all.
inline constexpr SettingKey kDownloadUrl{kDownload, "URL", SettingType::string,
                                         "https://aviationweather.gov/data/cache/metars.cache.csv.gz"};
inline constexpr SettingKey kDownloadAreaOnly{kDownload, "Listed Area Only", SettingType::integer, "1"};
inline constexpr SettingKey kDownloadTimeout{kDownload, "Timeout", SettingType::integer, "120"};
// Export Weather: the layout last written (0 X-Plane, 1 cycle file, 2
// report lines), X-Plane's main folder, and the folder and name of the
// other files.
inline constexpr const char* kExport = "Export";
inline constexpr SettingKey kExportLayout{kExport, "Layout", SettingType::integer, "0"};
inline constexpr SettingKey kExportXPlaneFolder{kExport, "X-Plane Folder", SettingType::string, ""};
inline constexpr SettingKey kExportFolder{kExport, "Folder", SettingType::string, ""};
inline constexpr SettingKey kExportFileName{kExport, "File Name", SettingType::string, "weather.txt"};
// Share Weather with FlightGear: the port of the feed on this computer.
inline constexpr const char* kFlightGear = "FlightGear";
inline constexpr SettingKey kFlightGearPort{kFlightGear, "Port", SettingType::integer, "5510"};
// The map windows' View choices, shared by all of them: station plots where
// they fit, their temperatures in Celsius, the winds-aloft layer shown (0
// none, 1 or 2) and whether the legend is folded.
inline constexpr SettingKey kMapPlots{kMap, "Station Plots", SettingType::integer, "1"};
inline constexpr SettingKey kMapCelsius{kMap, "Celsius", SettingType::integer, "0"};
inline constexpr SettingKey kMapAloftLayer{kMap, "Winds Aloft Layer", SettingType::integer, "0"};
inline constexpr SettingKey kMapLegendFolded{kMap, "Legend Folded", SettingType::integer, "0"};
// The forecasts beside the reports: whether Download Current Weather
// fetches them too, and the address of the public service's CSV cache of
// current forecasts.
inline constexpr SettingKey kDownloadForecasts{kDownload, "Forecasts Too", SettingType::integer, "0"};
inline constexpr SettingKey kDownloadForecastUrl{kDownload, "Forecast URL", SettingType::string,
                                                 "https://aviationweather.gov/data/cache/tafs.cache.csv.gz"};
// Forecast Weather: whether temporary and probable conditions count.
inline constexpr const char* kForecast = "Forecast";
inline constexpr SettingKey kForecastWorstCase{kForecast, "Worst Case", SettingType::integer, "0"};
// The check of a set: a report observed more than this many hours before
// the newest of its set is old.
inline constexpr const char* kCheck = "Check";
inline constexpr SettingKey kCheckMaxAgeHours{kCheck, "Max Age Hours", SettingType::integer, "3"};
// The results window: its placement, and whether it lists information.
inline constexpr SettingKey kCheckFramePosition{kCheck, "Frame position", SettingType::placement,
                                                "22 0 1 -1 -1 -4 -23 10 10 650 370"};
inline constexpr SettingKey kCheckShowInformation{kCheck, "Show Information", SettingType::integer, "1"};

}  // namespace settings

// Every key above, in the order of the settings table.
std::span<const SettingKey> AllSettings();
// The key of this section and name, or nullptr when the program has none.
const SettingKey* FindSetting(const std::string& section, const std::string& key);

// An integer setting's number as the private-profile reader takes it from
// the text: leading blanks and tabs skipped, an optional sign, the digits up
// to the first other character (0 without any); beyond the range of an int
// it stops at the largest.
int ProfileIntFromText(std::string_view text);

// Reads a key through the platform with its own default.
std::string ReadSetting(CPlatformServices& platform, const SettingKey& key);
int ReadSettingInt(CPlatformServices& platform, const SettingKey& key);
void WriteSetting(CPlatformServices& platform, const SettingKey& key, const std::string& value);
// The same for a key of type text: UTF-8 as typed.
std::string ReadSettingText(CPlatformServices& platform, const SettingKey& key);
void WriteSettingText(CPlatformServices& platform, const SettingKey& key, const std::string& value);
void WriteSettingInt(CPlatformServices& platform, const SettingKey& key, int value);

}  // namespace nimbulon

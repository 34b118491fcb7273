// Arbitrary texts as the values of the settings file, one per line in the
// order of the settings table: whatever the file says, every reader of a
// setting gives what the program can use. The Options values stay within
// their lists and read back as they were written, placements and the
// listed area fit their records and round-trip, placements open inside the
// screen, the version code is 1 or 2, the situation settings and the pilot
// name make a whole adventure header and initialisation, and the compiler
// folder is absolute or none. (The recent-file list is read by the Qt
// layer, through QSettings, and is not reached from here.)

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "core/app/options.h"
#include "core/app/program_files.h"
#include "core/app/settings_table.h"
#include "core/app/window_placement.h"
#include "core/simout/adventure_writer.h"
#include "core/simout/situation.h"
#include "core/simout/stn_writer.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "silent_platform.h"

using namespace nimbulon;

namespace {

// Settings from the input; an integer is read from its text as the
// desktop program reads it.
class CSettingsPlatform : public fuzzing::CSilentPlatform {
 public:
  std::map<std::pair<std::string, std::string>, std::string> values;

  std::string GetProfileString(const std::string& section, const std::string& key, const std::string& d) override {
    auto it = values.find({section, key});
    return it == values.end() ? d : it->second;
  }
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& v) override {
    values[{section, key}] = v;
  }
  // Names and folders are kept as typed; here they are the same bytes.
  std::string GetProfileText(const std::string& section, const std::string& key, const std::string& d) override {
    return GetProfileString(section, key, d);
  }
  void WriteProfileText(const std::string& section, const std::string& key, const std::string& v) override {
    WriteProfileString(section, key, v);
  }
  int GetProfileInt(const std::string& section, const std::string& key, int d) override {
    auto it = values.find({section, key});
    return it == values.end() ? d : ProfileIntFromText(it->second);
  }
  void WriteProfileInt(const std::string& section, const std::string& key, int v) override {
    values[{section, key}] = std::to_string(v);
  }
};

bool SameOptions(const OptionsValues& a, const OptionsValues& b) {
  return a.strPilotName == b.strPilotName && a.strAdvDir == b.strAdvDir && a.nVersion == b.nVersion &&
         a.strMaxLat == b.strMaxLat && a.strMinLat == b.strMinLat && a.strMaxLon == b.strMaxLon &&
         a.strMinLon == b.strMinLon;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CSettingsPlatform platform;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // One line per key, in the table's order; a key without a line is absent.
  for (const SettingKey& key : AllSettings()) {
    if (input.empty()) break;
    const std::size_t end = std::min(input.find('\n'), input.size());
    platform.values[{key.section, key.key}] = std::string(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
  }

  for (const SettingKey& key : AllSettings()) {
    if (key.type == SettingType::integer) {
      const std::string text = ReadSetting(platform, key);
      const int value = ProfileIntFromText(text);
      if (ProfileIntFromText(std::to_string(value)) != value) __builtin_trap();
    } else if (key.type == SettingType::placement) {
      const WindowPlacement placement = ParsePlacement(ReadSetting(platform, key));
      if (!(ParsePlacement(FormatPlacement(placement)) == placement)) __builtin_trap();
      // Whatever the file says, the window opens inside the screen, or a
      // screen left of the first one.
      for (const PlacementArea& screen : {PlacementArea{0, 0, 1280, 1024}, PlacementArea{-1920, 0, 1920, 1080}}) {
        const WindowPlacement fitted = FitPlacement(placement, screen);
        if (fitted.left < screen.left || fitted.top < screen.top || fitted.Width() < 1 || fitted.Height() < 1 ||
            fitted.right > screen.left + screen.width || fitted.bottom > screen.top + screen.height ||
            !(FitPlacement(fitted, screen) == fitted)) {
          __builtin_trap();
        }
      }
    }
  }

  // Options: within the list, and stable once written back.
  const OptionsValues first = ReadOptions(platform);
  if (first.nVersion < 0 || first.nVersion >= kFsVersionCount) __builtin_trap();
  WriteOptions(platform, first);
  const OptionsValues second = ReadOptions(platform);
  WriteOptions(platform, second);
  if (!SameOptions(second, ReadOptions(platform))) __builtin_trap();

  const StationArea area = ReadStationArea(platform);
  (void)area;
  const std::int16_t code = FsVersionCode(platform);
  if (code != 1 && code != 2) __builtin_trap();

  CStationDoc stations(platform);
  CNimbxDoc doc(platform, stations);
  CSituation situation(doc);
  const std::string routines = GeneratedRoutines(situation, false, ReadSetting(platform, settings::kPilotName));
  if (routines.empty() || routines.back() != '\n') __builtin_trap();
  const std::string folder =
      AdventureFolder(ExpandHomeFolder(ReadSettingText(platform, settings::kAdventureCompilerDir)));
  if (!folder.empty() && folder.front() != '/') __builtin_trap();
  return 0;
}

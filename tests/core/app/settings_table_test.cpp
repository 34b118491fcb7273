/*
 * Pins the table of settings to a written-out list of sections, keys and default texts, then
 * checks the helpers that read and write through the platform with those entries. Stored settings
 * are found again by section and key, so a renamed key loses what a user has saved, and a changed
 * default alters what a user without a stored value gets. Whoever adds or changes a setting has to
 * change the list here too. The second test uses the fake platform, whose map shows what was
 * really written.
 */
#include "core/app/settings_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "support/fake_platform.h"

namespace nimbulon {
namespace {

TEST(SettingsTable, HoldsEveryKeyOnceWithItsDefault) {
  struct Expected {
    const char* section;
    const char* key;
    const char* value;
  };
  // Values are text, as in the settings store, and numbers are parsed only on reading. An empty
  // string is a real default, different from a key the table does not hold.
  const Expected expected[] = {
      {"Preferences", "Pilot Name", "Skyler Dawnfield"},
      {"Preferences", "FS Version", "2"},
      {"Preferences", "Adventure Compiler Dir", "c:\\FltSim5\\adv"},
      {"StationArea", "min lat", "2000"},
      {"StationArea", "max lat", "3000"},
      {"StationArea", "min lon", "-5500"},
      {"StationArea", "max lon", "-4500"},
      {"Preferences", "Main Frame position", "22 0 1 -1 -1 -4 -4 71 18 734 486"},
      {"Preferences", "Frame position", "22 0 1 -1 -1 -4 -23 57 52 626 373"},
      {"Preferences", "Station Frame position", "22 0 1 -1 -1 -4 -23 20 16 589 337"},
      {"Preferences", "Departure Transition", "20"},
      {"Preferences", "Departure Width", "80"},
      {"Preferences", "Arrival Transition", "40"},
      {"Preferences", "Arrival Width", "80"},
      {"Recent File List", "File1", ""},
      {"Recent File List", "File2", ""},
      {"Recent File List", "File3", ""},
      {"Recent File List", "File4", ""},
      {"Settings", "PreviewPages", "0"},
      {"Preferences", "Map Frame position", "22 0 1 -1 -1 -4 -23 30 20 630 380"},
      {"Download", "URL", "https://aviationweather.gov/data/cache/metars.cache.csv.gz"},
      {"Download", "Listed Area Only", "1"},
      {"Export", "Layout", "0"},
      {"Export", "X-Plane Folder", ""},
      {"Export", "Folder", ""},
      {"Export", "File Name", "weather.txt"},
      {"FlightGear", "Port", "5510"},
      {"Recent File List", "Encoding", ""},
      {"Download", "Timeout", "120"},
      {"Map", "Station Plots", "1"},
      {"Map", "Celsius", "0"},
      {"Map", "Winds Aloft Layer", "0"},
      {"Map", "Legend Folded", "0"},
      {"Download", "Forecasts Too", "0"},
      {"Download", "Forecast URL", "https://aviationweather.gov/data/cache/tafs.cache.csv.gz"},
      {"Forecast", "Worst Case", "0"},
      {"Check", "Max Age Hours", "3"},
      {"Check", "Frame position", "22 0 1 -1 -1 -4 -23 10 10 650 370"},
      {"Check", "Show Information", "1"},
  };
  // The equal size catches a setting added to the table but not here. Together with the lookups
  // and the check for repeats below, it also rules out a key entered twice in the table.
  ASSERT_EQ(AllSettings().size(), std::size(expected));
  std::set<std::pair<std::string, std::string>> seen;
  for (const auto& e : expected) {
    const SettingKey* key = FindSetting(e.section, e.key);
    // ASSERT, because the next line dereferences the pointer; an unknown key gives nullptr.
    ASSERT_NE(key, nullptr) << e.section << '/' << e.key;
    EXPECT_STREQ(key->defaultValue, e.value) << e.key;
    // insert reports false for a pair already present, so a row repeated in the list above fails
    // instead of hiding a missing one.
    EXPECT_TRUE(seen.insert({e.section, e.key}).second) << e.key;
  }
  // Keys are exact: the file's names are case-sensitive in this table.
  EXPECT_EQ(FindSetting("Preferences", "main frame position"), nullptr);
  EXPECT_EQ(FindSetting("Preferences", "Nothing"), nullptr);
  // This constant is kept apart from the table's default for the same folder, and the two differ
  // in upper and lower case. They must not be merged.
  EXPECT_STREQ(settings::kAdventureCompilerDirWriterDefault, "C:\\FltSim5\\Adv");
}

TEST(SettingsTable, ReadsThroughThePlatformWithTheKeysDefault) {
  testing::CFakePlatform platform;
  // Nothing is stored yet, so these three values come from the table.
  EXPECT_EQ(ReadSetting(platform, settings::kPilotName), "Skyler Dawnfield");
  EXPECT_EQ(ReadSettingInt(platform, settings::kMinLon), -5500);
  EXPECT_EQ(ReadSettingInt(platform, settings::kFsVersion), 2);

  // The array counts from 0 and the keys from 1, so index 2 is "File3".
  WriteSetting(platform, settings::kRecentFile[2], "/tmp/a.wx");
  WriteSettingInt(platform, settings::kMaxLat, 3100);
  // The extra parentheses are needed: the macro would otherwise split its argument at the comma
  // inside the braces.
  EXPECT_EQ((platform.settings[{"Recent File List", "File3"}]), "/tmp/a.wx");
  EXPECT_EQ(ReadSetting(platform, settings::kRecentFile[2]), "/tmp/a.wx");
  EXPECT_EQ(ReadSettingInt(platform, settings::kMaxLat), 3100);
}

}  // namespace
}  // namespace nimbulon

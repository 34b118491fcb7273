// What the Options dialog shows when it opens and what its OK stores.

#include "core/app/options.h"

#include <gtest/gtest.h>

#include "support/fake_platform.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;

// Reads the fake's settings map directly instead of going through ReadOptions, so the assertions
// see the raw text that was written. A key that was never written gives "(absent)", which keeps it
// apart from a key stored as empty text.
std::string Stored(CFakePlatform& platform, const char* section, const char* key) {
  auto it = platform.settings.find({section, key});
  return it == platform.settings.end() ? "(absent)" : it->second;
}

// The stored area is in minutes, with west and south negative: W091 40.00' is 91 * 60 + 40 = 5500,
// stored as -5500, and N033 20.00' is 33 * 60 + 20 = 2000. Writing back the values just read has
// to give the same numbers, or pressing OK without an edit would move the area.
TEST(Options, WithoutSettingsShowsTheDefaultsAndOkWritesThemBack) {
  CFakePlatform platform;
  const OptionsValues v = ReadOptions(platform);
  EXPECT_EQ(v.strPilotName, "Skyler Dawnfield");
  EXPECT_EQ(v.strAdvDir, "c:\\FltSim5\\adv");
  EXPECT_EQ(v.nVersion, 2);
  EXPECT_STREQ(FsVersionText(v.nVersion), "MS Flight Simulator 95");
  EXPECT_EQ(v.strMinLon, "W091\260 40.00'");
  EXPECT_EQ(v.strMaxLon, "W075\260 00.00'");
  EXPECT_EQ(v.strMinLat, "N033\260 20.00'");
  EXPECT_EQ(v.strMaxLat, "N050\260 00.00'");

  WriteOptions(platform, v);
  EXPECT_EQ(Stored(platform, "Preferences", "FS Version"), "2");
  EXPECT_EQ(Stored(platform, "StationArea", "max lon"), "-4500");
  EXPECT_EQ(Stored(platform, "StationArea", "min lon"), "-5500");
  EXPECT_EQ(Stored(platform, "StationArea", "max lat"), "3000");
  EXPECT_EQ(Stored(platform, "StationArea", "min lat"), "2000");
  EXPECT_EQ(Stored(platform, "Preferences", "Pilot Name"), "Skyler Dawnfield");
  EXPECT_EQ(Stored(platform, "Preferences", "Adventure Compiler Dir"), "c:\\FltSim5\\adv");
}

TEST(Options, AStoredVersionOutsideTheListOpensAsTheLastEntry) {
  // The shown value is an index into a list whose last entry is 2. "5" is past the end and "-1"
  // before the start, and both open as 2, while "x" has no digits, reads as 0 and so opens as the
  // first entry.
  for (const auto& [stored, shown] : {std::pair{"0", 0}, {"1", 1}, {"2", 2}, {"5", 2}, {"-1", 2}, {"x", 0}}) {
    // A new platform for each case, so no stored version carries over to the next.
    CFakePlatform platform;
    platform.WriteProfileString("Preferences", "FS Version", stored);
    EXPECT_EQ(ReadOptions(platform).nVersion, shown) << stored;
  }
}

TEST(Options, TheAreaIsStoredInWholeMinutesMinimumFirst) {
  struct Case {
    const char* maxText;
    const char* minText;
    const char* storedMax;
    const char* storedMin;
  };
  // Sorting happens on write: N030 typed as maximum and N060 as minimum are stored as 3600 and
  // 1800. Fractions are cut toward zero, so 45 * 60 + 30.75 becomes 2730 and -(10 * 60 + 0.5)
  // becomes -600, not -601.
  const Case latitudes[] = {
      {"N030", "N060", "3600", "1800"},                       // typed in the wrong boxes
      {"N045\260 30.75'", "N010", "2730", "600"},             // truncated to whole minutes
      {"S010\260 00.50'", "S045\260 30.75'", "-600", "-2730"},  // toward zero, south negative
      {"", "", "0", "0"},                                     // an empty box reads as 0
  };
  for (const Case& c : latitudes) {
    CFakePlatform platform;
    // Starting from the defaults gives the longitude boxes valid text, which the check of "max
    // lon" below relies on.
    OptionsValues v = ReadOptions(platform);
    v.strMaxLat = c.maxText;
    v.strMinLat = c.minText;
    WriteOptions(platform, v);
    EXPECT_EQ(Stored(platform, "StationArea", "max lat"), c.storedMax) << c.maxText;
    EXPECT_EQ(Stored(platform, "StationArea", "min lat"), c.storedMin) << c.minText;
    // The longitudes went through untouched.
    EXPECT_EQ(Stored(platform, "StationArea", "max lon"), "-4500");
  }
  // The longitude pair the same way; a text without a letter is east.
  CFakePlatform platform;
  // "w120" is -120 * 60 = -7200 and "20 30.9" is 20 * 60 + 30 = 1230. The first was typed as the
  // maximum but is the smaller, so the two change places.
  OptionsValues v = ReadOptions(platform);
  v.strMaxLon = "w120";
  v.strMinLon = "20 30.9";
  WriteOptions(platform, v);
  EXPECT_EQ(Stored(platform, "StationArea", "max lon"), "1230");
  EXPECT_EQ(Stored(platform, "StationArea", "min lon"), "-7200");
  // Stored minutes come back as whole-minute text.
  platform.WriteProfileString("StationArea", "max lat", "2730");
  // 2730 / 60 is 45 with 30 left over. Any fraction typed before was lost on writing, hence the
  // .00.
  EXPECT_EQ(ReadOptions(platform).strMaxLat, "N045\260 30.00'");
}

TEST(Options, LeavingAnAreaBoxNormalisesItsTextByTheBoxsKind) {
  struct Case {
    const char* typed;
    CoordKind kind;
    const char* shown;
  };
  // The box's kind picks the letter pair and a sign picks the half: -33 20 is S in a latitude box
  // and W in a longitude box.
  const Case cases[] = {
      {"45", CoordKind::latitude, "N045\260 00.00'"},
      {"45", CoordKind::longitude, "E045\260 00.00'"},
      {"w91 40", CoordKind::longitude, "W091\260 40.00'"},
      {"-33 20", CoordKind::latitude, "S033\260 20.00'"},
      {"-33 20", CoordKind::longitude, "W033\260 20.00'"},
      // The letter typed wins over the box; the number shows as the box's kind.
      {"E10", CoordKind::latitude, "N010\260 00.00'"},
      {"", CoordKind::latitude, "N000\260 00.00'"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseCoordinateText(c.typed, c.kind), c.shown) << c.typed;
}

}  // namespace
}  // namespace nimbulon

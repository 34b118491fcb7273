// The situation-file writer: the library check, the version code and what
// the library is handed.

#include "core/simout/stn_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "core/app/options.h"
#include "core/simout/situation.h"
#include "situation_fixture.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::Field;
using StnWriter = testing::SituationTest;

// A missing library, a wrong version and a file that does not load each have their own message.
// All three return -1, so only the text tells the user what to do.
TEST(BglDecCheck, TheLibraryMustLoadAndReportVersionSix) {
  struct Case {
    std::optional<std::string> version;
    int result;
    const char* message;
  };
  const char* notFound = "\"BGLDEC.DLL not found !\nPlease copy it in Nimbulon's directory\"";
  const char* badVersion = "\"Bad version of BGLDEC.DLL !\nPlease copy the latest version in Nimbulon's directory\"";
  // The number at the start of the text decides, with leading blanks skipped and anything after it
  // ignored: "6.0 test" and " 6" give 6, while "60" gives 60 and "v6" has no number to read. No
  // version at all counts as not found, but an empty one as a bad version.
  const Case cases[] = {
      {std::nullopt, -1, notFound}, {"", -1, badVersion},      {"5", -1, badVersion},
      {"60", -1, badVersion},       {"v6", -1, badVersion},    {"123456786", -1, badVersion},
      {"6", 0, nullptr},            {"6.0 test", 0, nullptr},  {" 6", 0, nullptr},
  };
  for (const Case& c : cases) {
    testing::CFakePlatform platform;
    platform.programDirectory = "/opt/nimbulon/";
    // The file name is appended directly to the program directory, which therefore has to end with
    // a slash.
    if (c.version) platform.componentVersions["/opt/nimbulon/BGLDEC.DLL"] = c.version;
    EXPECT_EQ(BglDecCheck(platform), c.result) << c.version.value_or("(none)");
    if (c.message == nullptr) {
      // A library that passes the check must not bring up any message.
      EXPECT_TRUE(platform.messages.empty());
    } else {
      ASSERT_EQ(platform.messages.size(), 1u);
      EXPECT_EQ(platform.messages[0].text, c.message);
      EXPECT_EQ(platform.messages[0].icon, MsgIcon::exclamation);
    }
  }
  // A file of that name that does not load is there, not missing.
  testing::CTempDir dir;
  // The file has to exist on disk here, because its presence is what separates this message from
  // the not-found one.
  const std::string library = dir.Write("BGLDEC.DLL", "MZ, not a library for this system");
  testing::CFakePlatform platform;
  platform.programDirectory = dir.Path().string() + "/";
  EXPECT_EQ(BglDecCheck(platform), -1);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "\"BGLDEC.DLL cannot be loaded !\n" + library +
                                           " is no library for this system, or it is damaged.\nPlease copy the "
                                           "latest version in Nimbulon's directory\"");
}

// The situation file is written for the version the Options dialog shows
// for the same settings, a fresh settings file included.
TEST(FsVersionCode, IsTheVersionOptionsShows) {
  struct Case {
    std::optional<std::string> stored;
    const char* shown;
    int code;
  };
  // Simulator 5.1 and 95 share code 2, and only a stored 0 gives 1. Values outside 0 to 2 fall
  // back to 95, just as a missing setting does.
  const Case cases[] = {
      {std::nullopt, "MS Flight Simulator 95", 2}, {"0", "MS Flight Simulator 5a", 1},
      {"1", "MS Flight Simulator 5.1", 2},          {"2", "MS Flight Simulator 95", 2},
      {"-1", "MS Flight Simulator 95", 2},          {"5", "MS Flight Simulator 95", 2},
  };
  for (const Case& c : cases) {
    testing::CFakePlatform platform;
    // With no stored value the key is left out altogether, which is not the same as storing an
    // empty text.
    if (c.stored) platform.settings[{"Preferences", "FS Version"}] = *c.stored;
    // Text and code are obtained by separate calls from the same settings, so a default changed in
    // only one of them fails here.
    const char* shown = FsVersionText(ReadOptions(platform).nVersion);
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown, c.shown) << c.stored.value_or("(none)");
    EXPECT_EQ(FsVersionCode(platform), c.code) << c.stored.value_or("(none)");
  }
}

TEST_F(StnWriter, WithoutAnAircraftTheEnRouteEndPointIsZero) {
  CSituation s(m_doc);
  s.Initialize();
  Type(s, IDC_ENROUTE_ID, "KBFI");
  // The four edits are free text and are read as leading numbers: "12" gives 12, an empty text and
  // "x7" give 0, and " 45 NM" gives 45.
  s.m_strDepWidth = "12";
  s.m_strDepTransition = "";
  s.m_strArrWidth = "x7";
  s.m_strArrTransition = " 45 NM";
  m_platform.programDirectory = "/opt/nimbulon/";
  EXPECT_EQ(s.WriteStn(), 0);

  ASSERT_EQ(m_platform.situationCalls.size(), 1u);
  const auto& call = m_platform.situationCalls[0];
  EXPECT_EQ(call.library, "/opt/nimbulon/BGLDEC.DLL");
  EXPECT_EQ(call.situationFile, "");
  EXPECT_EQ(call.fsVersion, 2) << "a fresh settings file: 95, as Options shows";
  ASSERT_TRUE(call.enRoute.has_value());
  // Both strings are built with a length of 2 so that the zero after the "0" is compared too. The
  // field holds a short terminated "0" here, not the 8-character form of a real position.
  EXPECT_EQ(std::string(call.enRoute->szLat1, 2), std::string("0\0", 2));
  EXPECT_EQ(std::string(call.enRoute->szLon1, 2), std::string("0\0", 2));
  EXPECT_EQ(int(call.enRoute->nElevation), 0);
  // Only position and elevation are zeroed. The overcast of KBFI, cover 8, still goes to the
  // library.
  EXPECT_EQ(int(call.enRoute->lCloud1Cover), 8);
  EXPECT_FALSE(call.departure.has_value()) << "an area without weather is passed as null";
  EXPECT_FALSE(call.arrival.has_value());
  // Widths and transitions stay in the areas.
  EXPECT_EQ(int(s.m_depArea.nWidth), 12);
  EXPECT_EQ(int(s.m_depArea.nTransition), 0);
  EXPECT_EQ(int(s.m_arrArea.nWidth), 0);
  EXPECT_EQ(int(s.m_arrArea.nTransition), 45);
  EXPECT_EQ(int(s.m_enrArea.nWidth), 0);
}

// Aircraft and en-route station differ on purpose: the position and the 433 ft must come from
// KSEA, while KBFI, at 21 ft, is the station of the en-route report.
TEST_F(StnWriter, TheAircraftPositionGoesIntoTheEnRouteArea) {
  CSituation s(m_doc);
  s.Initialize();
  Type(s, IDC_AIRCRAFT_ID, "KSEA");
  Type(s, IDC_DEPARTURE_ID, "KSEA");
  Type(s, IDC_ENROUTE_ID, "KBFI");
  Type(s, IDC_ARRIVAL_ID, "KBFI");
  m_platform.settings[{"Preferences", "FS Version"}] = "1";
  EXPECT_EQ(s.WriteStn("/tmp/flight.stn"), 0);
  ASSERT_EQ(m_platform.situationCalls.size(), 1u);
  const auto& call = m_platform.situationCalls[0];
  EXPECT_EQ(call.situationFile, "/tmp/flight.stn");
  EXPECT_EQ(call.fsVersion, 2);
  EXPECT_EQ(Field(call.enRoute->szLat1), "N0472697");
  EXPECT_EQ(Field(call.enRoute->szLon1), "W1221850");
  EXPECT_EQ(int(call.enRoute->nElevation), 433);
  ASSERT_TRUE(call.departure && call.arrival);
  // The departure keeps the start of its own line, 50 minutes south of KSEA. The aircraft's
  // position replaces only the en-route one.
  EXPECT_EQ(Field(call.departure->szLat1), "N0463697");
  EXPECT_EQ(int(call.departure->nWidth), 80);
  EXPECT_EQ(int(call.departure->nTransition), 20);
  EXPECT_EQ(int(call.arrival->nWidth), 80);
  EXPECT_EQ(int(call.arrival->nTransition), 40);

  // Twice in a row passes the same areas; no message either time.
  EXPECT_EQ(s.WriteStn("/tmp/flight.stn"), 0);
  ASSERT_EQ(m_platform.situationCalls.size(), 2u);
  const auto& calls = m_platform.situationCalls;
  // The position put in by the first call must not alter what the second one passes on, so the
  // en-route areas are compared byte for byte.
  EXPECT_EQ(std::memcmp(&*calls[1].enRoute, &*calls[0].enRoute, sizeof(WeatherArea)), 0);
  EXPECT_TRUE(m_platform.messages.empty());

  // The absence of a result has to reach the caller as such and must not turn into 0, which stands
  // for success.
  m_platform.situationResult = std::nullopt;
  EXPECT_EQ(s.WriteStn(), std::nullopt);
}

}  // namespace
}  // namespace nimbulon

/*
 * Checks how ComputeWeatherArea turns a surface report, a station and an optional winds-aloft
 * record into the 236-byte weather block. Report and Station build the inputs, and Compute runs
 * the function on a fresh empty area. Tests that care what the block held beforehand fill an area
 * themselves and call ComputeWeatherArea directly. The expected numbers build on one another:
 * station altitude shifts the lower cloud base, that base shapes the upper layer's thickness, and
 * the upper cloud altitude sets the surface wind top on which the derived upper winds are stacked.
 */
#include "core/simout/weather_area.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/stations/station_data.h"
#include "core/weather/weather_data.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::Hex;

// Wind, pressure, temperature and visibility are fixed so that the two cloud layers vary alone.
// Gust and thunder keep the record's defaults, and a test that needs them sets them on the
// returned report.
CSAData Report(std::int32_t cover1, std::int32_t alt1, std::int32_t cover2, std::int32_t alt2) {
  CSAData r;
  r.m_strStation = "KSEA";
  r.m_lCloud1Cover = cover1;
  r.m_lCloud1Alt = alt1;
  r.m_lCloud2Cover = cover2;
  r.m_lCloud2Alt = alt2;
  r.m_lWindDir = 270;
  r.m_lWindSpeed = 15;
  r.m_dAltimeter = 29.92;
  r.m_lTemperature = 59;
  r.m_lVisibility = 10;
  return r;
}

CStationData Station(std::int32_t altitude) {
  CStationData s;
  s.m_strID = "KSEA";
  s.m_strName = "SEATTLE TACOMA INTL";
  s.m_lAltitude = altitude;
  s.m_dLongitude = -7338.5;
  s.m_dLatitude = 2846.97;
  return s;
}

// With w left null the upper winds are derived from the surface wind; a record makes them copies
// of its values.
WeatherArea Compute(const CSAData& r, const CStationData& s, const CAlData* w = nullptr) {
  WeatherArea a = EmptyWeatherArea();
  ComputeWeatherArea(r, w, s, a);
  return a;
}

// Takes an explicit length because the block holds zero bytes and its text fields have no
// terminator, so a plain C-string conversion would stop early or run on.
std::string Bytes(const void* p, std::size_t n) { return std::string(static_cast<const char*>(p), n); }

// Altitude 433 counts as 400 here, so the lower base is 2500 + 400 = 2900 and the lower top 2900 +
// 400 + 700 = 4000.
TEST(WeatherArea, ElevationExampleFieldByField) {
  CSAData r = Report(kCoverSCT, 2500, kCoverBKN, 6000);
  r.m_lWindGust = 25;
  const WeatherArea a = Compute(r, Station(433));

  EXPECT_EQ(a.lCloud1Base, 2900);
  EXPECT_EQ(a.lCloud1Top, 4000);
  EXPECT_EQ(a.lCloud1Cover, 4);
  EXPECT_EQ(a.lCloud1Deviation, 100);
  EXPECT_EQ(a.lCloud1Icing, 0);
  EXPECT_EQ(a.lCloud1Turbulence, 1);
  EXPECT_EQ(a.lCloud2Base, 6000);
  EXPECT_EQ(a.lCloud2Top, 9200);
  EXPECT_EQ(a.lCloud2Cover, 7);
  // A fifth of the layer's thickness: (9200 - 6000) / 5 = 640.
  EXPECT_EQ(a.lCloud2Deviation, 640);
  EXPECT_EQ(a.lCloud2Icing, 0);
  EXPECT_EQ(a.lCloud2Turbulence, 2);
  // The upper cloud altitude, 6000, held to the range 1500 to 3500.
  EXPECT_EQ(a.lSurfaceWindTop, 3500);
  EXPECT_EQ(a.lSurfaceWindSpeed, 15);
  EXPECT_EQ(a.lSurfaceWindDir, 270);
  EXPECT_EQ(a.lSurfaceWindGusty, 1);
  // (15 - 5) / 5 = 2, plus 1 for the gust.
  EXPECT_EQ(a.lSurfaceTurbulence, 3);
  EXPECT_EQ(a.lWind1Speed, 42);
  // The surface direction turned by 20 degrees for the first wind layer and by 35 for the second:
  // 270 gives 290 and 305.
  EXPECT_EQ(a.lWind1Dir, 290);
  // The wind layers stack without a gap: the first starts at the surface wind top and is 17000
  // thick, so it ends at 3500 + 17000 = 20500, where the second begins.
  EXPECT_EQ(a.lWind1Base, 3500);
  EXPECT_EQ(a.lWind1Top, 20500);
  EXPECT_EQ(a.lWind2Speed, 78);
  EXPECT_EQ(a.lWind2Dir, 305);
  EXPECT_EQ(a.lWind2Base, 20500);
  EXPECT_EQ(a.lWind2Top, 65000);
  EXPECT_EQ(a.lWind1Gusty + a.lWind1Turbulence + a.lWind2Gusty + a.lWind2Turbulence, 0);
  EXPECT_EQ(a.lTemp1, 59);
  EXPECT_EQ(a.lTemp1Alt, 0);
  // The upper temperatures lie 54, 90 and 125 below the surface value: 59 gives 5, -31 and -66.
  EXPECT_EQ(a.lTemp2, 5);
  EXPECT_EQ(a.lTemp2Alt, 15000);
  EXPECT_EQ(a.lTemp3, -31);
  EXPECT_EQ(a.lTemp3Alt, 25000);
  EXPECT_EQ(a.lTemp4, -66);
  EXPECT_EQ(a.lTemp4Alt, 35000);
  EXPECT_EQ(a.lTempVariation, 10);
  EXPECT_EQ(a.dBaroPressure, 29.92);
  EXPECT_EQ(a.nFlag, 1);
  EXPECT_EQ(a.nElevation, 433);
  EXPECT_EQ(a.lVisibility, 10);
  for (std::int32_t v : a.lStorm) EXPECT_EQ(v, 0);
}

// Pins the memory layout. If a member were reordered or padded differently, the tests that go by
// field name would still pass, but these offsets would no longer match.
TEST(WeatherArea, BlockBytesAtTheLibraryOffsets) {
  CSAData r = Report(kCoverSCT, 2500, kCoverBKN, 6000);
  r.m_lThunder = 1;
  WeatherArea a = EmptyWeatherArea();
  std::memset(a.szLat2, 'x', sizeof a.szLat2);  // not the block's to touch
  a.nWidth = 25;
  ComputeWeatherArea(r, nullptr, Station(433), a);

  const std::string block = Bytes(&a, sizeof a);
  ASSERT_EQ(block.size(), 236u);
  // 2846.97 minutes is 47 x 60 + 26.97, written as the letter, three digits of degrees and the
  // minutes without their decimal point.
  EXPECT_EQ(block.substr(146, 8), "N0472697");
  EXPECT_EQ(block.substr(154, 8), "W1221850");
  EXPECT_EQ(block.substr(162, 8), "xxxxxxxx");
  EXPECT_EQ(block.substr(178, 2), Hex("19 00"));
  EXPECT_EQ(block.substr(182, 2), Hex("B1 01"));  // 433
  // 29.92 as a little-endian IEEE double.
  EXPECT_EQ(block.substr(136, 8), Hex("EC 51 B8 1E 85 EB 3D 40"));
  EXPECT_EQ(block.substr(144, 2), Hex("01 00"));
  // Read as little-endian 32-bit integers these are 25000, 2000, -1, 0, 1 and 7, with the thunder
  // flag set in the report.
  EXPECT_EQ(block.substr(196, 24), Hex("A8 61 00 00  D0 07 00 00  FF FF FF FF  00 00 00 00  01 00 00 00  07 00 00 00"));
  EXPECT_EQ(block.substr(4, 4), Hex("54 0B 00 00"));  // lower base 2900
}

// The fields are filled beforehand to show that a default station clears them rather than leaving
// an earlier station's position and elevation in the block. The clouds are still computed, with
// elevation 0: base 2500, top 2500 + 700 = 3200.
TEST(WeatherArea, UnknownStationLeavesNoPosition) {
  CSAData r = Report(kCoverSCT, 2500, kCoverCLR, 0);
  WeatherArea a = EmptyWeatherArea();
  std::memset(a.szLat1, 'x', sizeof a.szLat1);
  std::memset(a.szLon1, 'x', sizeof a.szLon1);
  a.nElevation = 77;
  ComputeWeatherArea(r, nullptr, CStationData{}, a);
  EXPECT_EQ(Bytes(a.szLat1, 8), std::string(8, '\0'));
  EXPECT_EQ(Bytes(a.szLon1, 8), std::string(8, '\0'));
  EXPECT_EQ(a.nElevation, 0);
  EXPECT_EQ(a.lCloud1Base, 2500);
  EXPECT_EQ(a.lCloud1Top, 3200);
}

// The table fits adding 50 and dividing by 100 with truncation toward zero: -70 becomes -20 / 100
// = 0 and -150 becomes -100 / 100 = -1, that is -100. Rounding to the nearest hundred would turn
// -70 into -100.
TEST(WeatherArea, ElevationRoundsToHundredsAndCountsTwiceInTheLowerTop) {
  struct Case {
    std::int32_t altitude, e;
  } cases[] = {{433, 400}, {450, 500}, {-70, 0}, {-150, -100}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.altitude);
    const WeatherArea a = Compute(Report(kCoverCLR, 1000, kCoverCLR, 0), Station(c.altitude));
    EXPECT_EQ(a.lCloud1Base, 1000 + c.e);
    // For altitude 433 this is 1000 + 800 + 12000 = 13800, over a base of 1400.
    EXPECT_EQ(a.lCloud1Top, 1000 + 2 * c.e + 12000);
    EXPECT_EQ(a.lCloud2Base, 0);  // the upper layer never gets the elevation
    EXPECT_EQ(a.nElevation, c.altitude);
  }
}

// The same cover gives different numbers in the two layers, for example FEW is 2 below and 3
// above. Over a low base the upper layer grows thick: with the lower base at 500, BKN spans (3000
// - 500) x 6 = 15000 and OVC 25000 - 500 x 6 = 22000, and a fifth of that is the deviation.
TEST(WeatherArea, CoverageRowsOfBothLayers) {
  // E 0 throughout; top, cover, deviation, icing, turbulence of each layer.
  struct Case {
    std::int32_t cover1, alt1, cover2, alt2;
    std::int32_t top1, fs1, dev1, ice1, turb1;
    std::int32_t top2, fs2, dev2, ice2, turb2;
  } cases[] = {
      {kCoverOVC, 800, kCoverCLR, 0, 5800, 8, 400, 1, 2, 15000, 0, 0, 0, 0},
      {kCoverFEW, 1000, kCoverFEW, 5000, 1800, 2, 200, 0, 1, 5200, 3, 66, 0, 1},
      {kCoverFEW, 1000, kCoverCLR, 0, 4000, 2, 200, 0, 1, 15000, 0, 0, 0, 0},
      {kCoverSKC, 1000, kCoverSKC, 4000, 11000, 1, 100, 0, 1, 17000, 1, 100, 0, 1},
      {kCoverBKN, 2900, kCoverBKN, 7000, 4266, 7, 966, 0, 1, 10200, 7, 640, 0, 2},
      {kCoverSCT, 4000, kCoverOVC, 9000, 4700, 4, 100, 0, 1, 12500, 8, 700, 1, 2},
      {kCoverCLR, 200, kCoverSCT, 3000, 12200, 0, 0, 0, 0, 3700, 6, 100, 0, 1},
      {kCoverCLR, 500, kCoverBKN, 6000, 12500, 0, 0, 0, 0, 21000, 7, 3000, 0, 2},
      {kCoverCLR, 500, kCoverOVC, 6000, 12500, 0, 0, 0, 0, 28000, 8, 4400, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.cover1 << "@" << c.alt1 << " " << c.cover2 << "@" << c.alt2);
    const WeatherArea a = Compute(Report(c.cover1, c.alt1, c.cover2, c.alt2), Station(0));
    EXPECT_EQ(a.lCloud1Top, c.top1);
    EXPECT_EQ(a.lCloud1Cover, c.fs1);
    EXPECT_EQ(a.lCloud1Deviation, c.dev1);
    EXPECT_EQ(a.lCloud1Icing, c.ice1);
    EXPECT_EQ(a.lCloud1Turbulence, c.turb1);
    EXPECT_EQ(a.lCloud2Top, c.top2);
    EXPECT_EQ(a.lCloud2Cover, c.fs2);
    EXPECT_EQ(a.lCloud2Deviation, c.dev2);
    EXPECT_EQ(a.lCloud2Icing, c.ice2);
    EXPECT_EQ(a.lCloud2Turbulence, c.turb2);
  }
}

// Neither -1 nor 6 is a cover the function knows. The area is seeded with distinct values so that
// a write to the wrong field, or a reset to 0, would show.
TEST(WeatherArea, CoverageOutsideTheListKeepsTheLayerAsItWas) {
  WeatherArea a = EmptyWeatherArea();
  a.lCloud1Top = 111, a.lCloud1Cover = 5, a.lCloud1Deviation = 222, a.lCloud1Icing = 7, a.lCloud1Turbulence = 9;
  a.lCloud2Top = 333, a.lCloud2Cover = 6, a.lCloud2Deviation = 444, a.lCloud2Icing = 8, a.lCloud2Turbulence = 3;
  ComputeWeatherArea(Report(-1, 1200, 6, 5000), nullptr, Station(0), a);
  EXPECT_EQ(a.lCloud1Base, 1200);  // the bases are still set
  EXPECT_EQ(a.lCloud2Base, 5000);
  EXPECT_EQ(a.lCloud1Top, 111);
  EXPECT_EQ(a.lCloud1Cover, 5);
  EXPECT_EQ(a.lCloud1Deviation, 222);
  EXPECT_EQ(a.lCloud1Icing, 7);
  EXPECT_EQ(a.lCloud1Turbulence, 9);
  EXPECT_EQ(a.lCloud2Top, 333);
  EXPECT_EQ(a.lCloud2Cover, 6);
  EXPECT_EQ(a.lCloud2Deviation, 444);
  EXPECT_EQ(a.lCloud2Icing, 8);
  EXPECT_EQ(a.lCloud2Turbulence, 3);
}

TEST(WeatherArea, UpperCoverFloorsAboveHighLowerBases) {
  // (3000 - 2900) x 6 = 600 is raised to 3200; 25000 - 4000 x 6 = 1000 to 3500.
  WeatherArea a = Compute(Report(kCoverSCT, 2500, kCoverBKN, 6000), Station(433));
  EXPECT_EQ(a.lCloud2Top, 9200);
  a = Compute(Report(kCoverSCT, 4000, kCoverOVC, 6000), Station(0));
  EXPECT_EQ(a.lCloud2Top, 9500);
  // 3500 / 5: the deviation comes from the raised thickness, not from the 1000 before it.
  EXPECT_EQ(a.lCloud2Deviation, 700);
}

// Turbulence is (speed - 5) / 5 held to 0 to 5, and a positive gust adds 1 after that limit. Speed
// 40 therefore gives 7, limited to 5, plus 1, while speed 0 gives -1, raised to 0, plus 1.
TEST(WeatherArea, SurfaceWind) {
  struct Case {
    std::int32_t speed, gust, alt2;
    std::int32_t gusty, turbulence, top;
  } cases[] = {
      {3, 0, 0, 0, 0, 1500},      // (3 - 5) / 5 truncates to 0
      {40, 10, 2000, 1, 6, 2000},  // 5 + 1
      {60, 0, 9000, 0, 5, 3500},   // limited to 5
      {15, -3, 1000, 1, 2, 1500},  // a negative gust is gusty but adds nothing
      {0, 12, 3500, 1, 1, 3500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    CSAData r = Report(kCoverCLR, 800, kCoverCLR, c.alt2);
    r.m_lWindSpeed = c.speed;
    r.m_lWindGust = c.gust;
    const WeatherArea a = Compute(r, Station(0));
    EXPECT_EQ(a.lSurfaceWindGusty, c.gusty);
    EXPECT_EQ(a.lSurfaceTurbulence, c.turbulence);
    EXPECT_EQ(a.lSurfaceWindTop, c.top);
  }
}

// Directions are reduced modulo 360: 350 + 20 = 370 becomes 10 and 350 + 35 = 385 becomes 25. The
// first layer again starts at the surface wind top, here the minimum of 1500.
TEST(WeatherArea, UpperWindsFromTheSurfaceWind) {
  CSAData r = Report(kCoverCLR, 0, kCoverCLR, 0);
  r.m_lWindDir = 350;
  r.m_lWindSpeed = 10;
  WeatherArea a = Compute(r, Station(0));
  EXPECT_EQ(a.lWind1Dir, 10);
  EXPECT_EQ(a.lWind2Dir, 25);
  EXPECT_EQ(a.lWind1Speed, 32);
  EXPECT_EQ(a.lWind2Speed, 60);  // 37 + 23
  EXPECT_EQ(a.lWind1Base, 1500);
  EXPECT_EQ(a.lWind1Top, 18500);
  EXPECT_EQ(a.lWind2Base, 18500);

  r.m_lWindDir = -30;  // the remainder keeps the dividend's sign
  a = Compute(r, Station(0));
  EXPECT_EQ(a.lWind1Dir, -10);
  EXPECT_EQ(a.lWind2Dir, 5);
}

// Distinct values in each field would expose a swap of the two layers or of top and bottom. No gap
// or overlap is repaired, and the surface wind plays no part in these layers.
TEST(WeatherArea, UpperWindsCopiedFromTheWindsAloftRecord) {
  CAlData w;
  w.m_lDir1 = 123, w.m_lSpeed1 = 45, w.m_lTop1 = 12000, w.m_lBottom1 = 4000, w.m_lTemp1 = -5;
  w.m_lDir2 = 234, w.m_lSpeed2 = 67, w.m_lTop2 = 30000, w.m_lBottom2 = 12000, w.m_lTemp2 = -30;
  WeatherArea a = EmptyWeatherArea();
  // Seeded to show that gustiness and turbulence, which are not taken from the record, are reset
  // to 0.
  a.lWind1Gusty = a.lWind2Turbulence = 4;
  ComputeWeatherArea(Report(kCoverSCT, 2500, kCoverCLR, 0), &w, Station(0), a);
  EXPECT_EQ(a.lWind1Dir, 123);
  EXPECT_EQ(a.lWind1Speed, 45);
  EXPECT_EQ(a.lWind1Top, 12000);
  EXPECT_EQ(a.lWind1Base, 4000);
  EXPECT_EQ(a.lWind2Dir, 234);
  EXPECT_EQ(a.lWind2Speed, 67);
  EXPECT_EQ(a.lWind2Top, 30000);
  EXPECT_EQ(a.lWind2Base, 12000);
  EXPECT_EQ(a.lWind1Gusty, 0);
  EXPECT_EQ(a.lWind2Turbulence, 0);
  EXPECT_EQ(a.lTemp2, 5);  // the record's temperatures are not used
}

// A reported 0 is stored as 1, yet the upper values still start from the 0: 0 - 54 = -54, not -53.
// The upper values are floored at -69, so -20 gives -69 three times, since even -20 - 54 = -74 is
// below the floor. The surface value has no such floor.
TEST(WeatherArea, Temperatures) {
  struct Case {
    std::int32_t t, t1, t2, t3, t4;
  } cases[] = {{0, 1, -54, -69, -69}, {59, 59, 5, -31, -66}, {-20, -20, -69, -69, -69}, {130, 130, 76, 40, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    CSAData r = Report(kCoverCLR, 0, kCoverCLR, 0);
    r.m_lTemperature = c.t;
    const WeatherArea a = Compute(r, Station(0));
    EXPECT_EQ(a.lTemp1, c.t1);
    EXPECT_EQ(a.lTemp2, c.t2);
    EXPECT_EQ(a.lTemp3, c.t3);
    EXPECT_EQ(a.lTemp4, c.t4);
  }
}

TEST(WeatherArea, ExtremeFileValuesWrapInsteadOfFailing) {
  // A record read from a file may hold anything; the block is still built.
  CSAData r = Report(kCoverOVC, INT32_MAX, kCoverOVC, INT32_MIN);
  r.m_lWindSpeed = INT32_MAX;
  r.m_lWindDir = INT32_MIN;
  r.m_lTemperature = INT32_MIN;
  CStationData s = Station(INT32_MAX);
  const WeatherArea a = Compute(r, s);
  // INT32_MAX cut to 16 bits is 0xFFFF, which reads as -1.
  EXPECT_EQ(a.nElevation, -1);
  EXPECT_EQ(a.lCloud1Cover, 8);
  EXPECT_EQ(a.lTemp1, INT32_MIN);
  // INT32_MIN - 54 wraps to a large positive number, so the floor of -69 does not apply to it.
  EXPECT_EQ(a.lTemp2, INT32_MAX - 53);  // 32-bit arithmetic wraps round
}

}  // namespace
}  // namespace nimbulon

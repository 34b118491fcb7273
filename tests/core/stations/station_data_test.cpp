/*
 * Checks the conversions between a position in signed minutes of arc and its text forms, and the
 * bytes of a station record in an archive. Formatting and parsing are tested apart and then
 * against each other, since text that is written must read back to the same hundredth of a minute.
 * Serialize both writes and reads, depending on the archive it is given, so its tests compare
 * exact bytes first and then a full round trip.
 */
#include "core/stations/station_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/framework/archive.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::Hex;
using testing::ToHex;

constexpr CoordKind kLat = CoordKind::latitude;
constexpr CoordKind kLon = CoordKind::longitude;

// The text is always twelve bytes: a letter, three digits of degrees, the degree sign as the
// single byte \260, a space, five characters of minutes and an apostrophe. 2759.999 is rounded to
// 2760.00 first and so gives 46 degrees 00.00; splitting first would have given 45 degrees 60.00.
TEST(FormatCoordinate, TwelveCharacterText) {
  struct Case {
    double minutes;
    bool longitude;
    const char* text;
  };
  const Case cases[] = {
      {0, false, "N000\260 00.00'"},       {0, true, "E000\260 00.00'"},
      {3000, false, "N050\260 00.00'"},    {2000, false, "N033\260 20.00'"},
      {-4500, true, "W075\260 00.00'"},    {-5500, true, "W091\260 40.00'"},
      {2846.97, false, "N047\260 26.97'"}, {-7338.5, true, "W122\260 18.50'"},
      {330, false, "N005\260 30.00'"},     {-10800, true, "W180\260 00.00'"},
      {5400, false, "N090\260 00.00'"},    {-0.3, false, "S000\260 00.30'"},
      // Rounded before the split, so the minutes never show 60.00.
      {2759.999, false, "N046\260 00.00'"}, {-59.996, true, "W001\260 00.00'"},
      {2759.994, false, "N045\260 59.99'"},
  };
  for (const Case& c : cases) {
    const std::string text = CStationData::FormatCoordinate(c.longitude, c.minutes);
    EXPECT_EQ(text, c.text) << c.minutes;
    EXPECT_EQ(text.size(), 12u);
  }
}

// NaN reads as zero. For infinite or huge values only some text is required, not a particular one.
TEST(FormatCoordinate, ValuesThatAreNotPositionsStillGiveText) {
  EXPECT_EQ(CStationData::FormatCoordinate(false, std::nan("")), "N000\260 00.00'");
  EXPECT_FALSE(CStationData::FormatCoordinate(true, -INFINITY).empty());
  EXPECT_FALSE(CStationData::FormatCoordinate(true, 1e300).empty());
}

// Degrees are reduced modulo 90 or 180, except that the limit itself stays: N91 is 1 degree, or 60
// minutes, while N90 is 5400. Minutes of 60 or more lose their fraction and are reduced too, so
// 75.5 counts as 15. The sum is limited last: N89 -75 makes 5340 + 75 = 5415 and ends as 5400.
TEST(ParseCoordinate, LooselyTypedText) {
  struct Case {
    const char* text;
    CoordKind kind;
    double minutes;
  };
  const Case cases[] = {
      {"", kLat, 0},
      {"", kLon, 0},
      {"N", kLat, 0},
      {"-", kLon, 0},
      {"45", kLat, 2700},
      {"s45 30", kLat, -2730},
      {"N45\26030.5'", kLat, 2730.5},
      {"W122\260 18.50'", kLon, -7338.5},
      {"N45 75", kLat, 2715},
      {"N45 75.5", kLat, 2715},
      {"N45 -5", kLat, 2705},
      {"N45 -75", kLat, 2775},  // negated after the reduction, so not reduced
      {"e200", kLon, 1200},
      {"N91", kLat, 60},
      // No letter: the kind of the box decides; a minus sign means S or W.
      {"120 30", kLon, 7230},
      {"120 30", kLat, 1830},
      {"-45 30", kLat, -2730},
      {"-120", kLon, -7200},
      // A typed letter still decides.
      {"W91 40", kLat, -5500},
      {"n45", kLon, 2700},
      // The pole and the date line are valid, and nothing goes beyond them.
      {"N90", kLat, 5400},
      {"s90", kLat, -5400},
      {"E180 00.00", kLon, 10800},
      {"W180", kLon, -10800},
      {"N90 30", kLat, 5400},
      {"N89 -75", kLat, 5400},
      {"W180 -1e300", kLon, -10800},
      // Pieces the pattern does not reach read as 0.
      {"N 45", kLat, 0},
      {"Nabc", kLat, 0},
      {"N45.5", kLat, 2700},
      {"N45\t30", kLat, 2700},
      {"N45 x", kLat, 2700},
      {"N45 1e999", kLat, 2700},
      {"N45 0x1A", kLat, 2700},
      {"N45 inf", kLat, 2700},
      {"N45   \260 12.5e1", kLat, 2705},
      {"N1000000000000000000091", kLat, 60 * 11},  // any number of digits, reduced
      {"E12345678901234567890123", kLon, 60 * 123},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(CStationData::ParseCoordinate(c.text, c.kind), c.minutes) << '"' << c.text << '"';
  }
}

// The small offsets give values that are not whole hundredths, so rounding is exercised; 0.005 is
// the most that rounding to hundredths can change.
TEST(ParseCoordinate, ReadsBackWhatFormatWrote) {
  for (int i = -54000; i <= 54000; i += 7) {
    const double lat = i / 10.0 + 0.003;
    const double back = CStationData::ParseCoordinate(CStationData::FormatCoordinate(false, lat), kLat);
    ASSERT_NEAR(back, std::clamp(lat, -5400.0, 5400.0), 0.005) << lat;
  }
  for (int i = -108000; i <= 108000; i += 13) {
    const double lon = i / 10.0 - 0.0049;
    const double back = CStationData::ParseCoordinate(CStationData::FormatCoordinate(true, lon), kLon);
    // The clamp matters at the first step: -10800.0049 lies just past the date line and reads back
    // as -10800.
    ASSERT_NEAR(back, std::clamp(lon, -10800.0, 10800.0), 0.005) << lon;
  }
}

// Works in place, dropping the degree sign, space, decimal point and apostrophe. Text shorter than
// the full form keeps what it has and is not padded.
TEST(CompactCoordinate, EightCharacterForm) {
  struct Case {
    std::string text;
    const char* compact;
  };
  const Case cases[] = {
      {"N047\260 26.97'", "N0472697"},
      {"W005\260 03.10'", "W0050310"},
      {CStationData::FormatCoordinate(false, 2759.999), "N0460000"},
      {"N047\260 2", "N0472"},
      {"N04", "N04"},
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    CStationData::CompactCoordinate(text);
    EXPECT_EQ(text, c.compact) << c.text;
  }
}

// Returns the hundredths with the sign of the position and stores the truncated degrees: 2846.97 /
// 60 = 47.4495 gives 47.44 and 44, where rounding would give 47.45.
TEST(ToDecimalDegrees, TruncatesToHundredths) {
  struct Case {
    double minutes;
    double degrees;
    int hundredths;
  };
  const Case cases[] = {
      {2846.97, 47.44, 44}, {-7338.5, -122.30, -30}, {2850, 47.50, 50}, {3000, 50.0, 0}, {-90.5, -1.50, -50},
  };
  for (const Case& c : cases) {
    double degrees = 0;
    EXPECT_EQ(CStationData::ToDecimalDegrees(c.minutes, degrees), c.hundredths) << c.minutes;
    EXPECT_DOUBLE_EQ(degrees, c.degrees) << c.minutes;
  }
  double degrees = 1;
  EXPECT_EQ(CStationData::ToDecimalDegrees(std::nan(""), degrees), 0);
  EXPECT_EQ(degrees, 0.0);
}

// k x 0.6 minutes is exactly k hundredths of a degree, but in binary it may fall slightly short.
// Plain truncation could then yield k - 1, which this sweep over both signs would catch.
TEST(ToDecimalDegrees, ExactForWholeHundredthsOfADegree) {
  for (int k = -18000; k <= 18000; ++k) {
    double degrees = 0;
    const int h = CStationData::ToDecimalDegrees(k * 0.6, degrees);
    ASSERT_EQ(h, k % 100) << k;
    ASSERT_NEAR(degrees, k / 100.0, 1e-9) << k;
  }
}

CStationData Sample() {
  CStationData s;
  s.m_strID = "KSEA";
  s.m_lType = kTypeAirport;
  s.m_strName = "SEATTLE";
  s.m_dLongitude = -7320;
  s.m_dLatitude = 2820;
  s.m_lAltitude = 429;
  return s;
}

// The fields come without padding: a length byte and the ID, the type as four bytes, the name in
// the same form as the ID, longitude, latitude and altitude. Numbers are little-endian, so
// altitude 429 = 0x1AD ends the record as AD 01 00 00.
TEST(StationRecord, ArchiveBytes) {
  CArchive out;
  CStationData s = Sample();
  s.Serialize(out);
  EXPECT_EQ(ToHex(out.GetBytes()),
            "04 4B 53 45 41 05 00 00 00 07 53 45 41 54 54 4C 45 00 00 00 00 00 98 BC C0 "
            "00 00 00 00 00 08 A6 40 AD 01 00 00");
}

TEST(StationRecord, RoundTripKeepsEveryFieldBitForBit) {
  CStationData s;
  s.m_strID = "";
  s.m_lType = -1;
  // Too long for a one-byte length: 300 = 0x12C is written as the marker FF followed by 2C 01.
  s.m_strName = std::string(300, '\xE9');
  s.m_dLongitude = -0.0;
  s.m_dLatitude = 4.9e-324;
  // Written as a difference because 2147483648 does not fit a 32-bit int.
  s.m_lAltitude = -2147483647 - 1;

  CArchive out;
  s.Serialize(out);
  EXPECT_EQ(out.GetBytes().substr(0, 8), Hex("00 FF FF FF FF FF 2C 01"));
  CArchive in(out.GetBytes());
  CStationData back;
  // Old content shows that reading an empty string replaces the ID instead of leaving it.
  back.m_strID = "old";
  back.Serialize(in);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_EQ(back.m_strID, "");
  EXPECT_EQ(back.m_lType, -1);
  EXPECT_EQ(back.m_strName, s.m_strName);
  // Compared as bytes because == treats -0.0 and 0.0 as equal.
  EXPECT_EQ(std::memcmp(&back.m_dLongitude, &s.m_dLongitude, sizeof(double)), 0);
  EXPECT_EQ(std::memcmp(&back.m_dLatitude, &s.m_dLatitude, sizeof(double)), 0);
  EXPECT_EQ(back.m_lAltitude, s.m_lAltitude);
}

}  // namespace
}  // namespace nimbulon

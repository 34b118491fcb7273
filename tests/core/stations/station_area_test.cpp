/*
 * Checks the rectangular area that selects stations for the list: its limits as read from the
 * settings, the test for one station and the resulting text lines. Limits and positions are in
 * minutes of arc with west and south negative, so they compare directly.
 */
#include "core/stations/station_area.h"

#include <gtest/gtest.h>

#include "core/stations/station_data.h"
#include "support/fake_platform.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;

CStationData At(double lon, double lat) {
  CStationData s;
  s.m_dLongitude = lon;
  s.m_dLatitude = lat;
  return s;
}

TEST(StationArea, ReadFromTheSettingsWithDefaults) {
  CFakePlatform platform;
  StationArea area = ReadStationArea(platform);
  EXPECT_EQ(area.minLat, 2000);
  EXPECT_EQ(area.minLon, -5500);
  EXPECT_EQ(area.maxLat, 3000);
  EXPECT_EQ(area.maxLon, -4500);

  platform.WriteProfileInt("StationArea", "min lat", -300);
  platform.WriteProfileInt("StationArea", "min lon", 100);
  platform.WriteProfileInt("StationArea", "max lat", 5400);
  // The limit is narrowed to a signed 16-bit value: 70000 - 65536 = 4464.
  platform.WriteProfileInt("StationArea", "max lon", 70000);  // kept as 16 bits
  area = ReadStationArea(platform);
  EXPECT_EQ(area.minLat, -300);
  EXPECT_EQ(area.minLon, 100);
  EXPECT_EQ(area.maxLat, 5400);
  EXPECT_EQ(area.maxLon, 70000 - 65536);
}

// A station exactly on one of the four limits is left out. One hundredth of a minute further in is
// enough: W075 00.01 is -4500.01 and N049 59.99 is 2999.99.
TEST(StationArea, StationsStrictlyInside) {
  const StationArea area;  // W091 40 to W075, N033 20 to N050
  struct Case {
    const char* lon;
    const char* lat;
    bool listed;
  };
  const Case cases[] = {
      {"W080", "N040", true},         {"W075", "N040", false},      {"W091 40", "N040", false},
      {"W080", "N050", false},        {"W080", "N033 20", false},   {"W075 00.01", "N049 59.99", true},
      {"E080", "N040", false},        {"W080", "S040", false},
  };
  for (const Case& c : cases) {
    const CStationData s = At(CStationData::ParseCoordinate(c.lon, CoordKind::longitude),
                              CStationData::ParseCoordinate(c.lat, CoordKind::latitude));
    EXPECT_EQ(IsInStationArea(area, s), c.listed) << c.lon << " " << c.lat;
  }
  // With the longitude limits swapped no value can lie above the minimum and below the maximum, so
  // a point inside the normal area is refused.
  StationArea inverted;
  std::swap(inverted.minLon, inverted.maxLon);
  EXPECT_FALSE(IsInStationArea(inverted, At(-4800, 2400)));
}

// The lines follow the table's bucket order, not the order of insertion.
TEST(StationArea, ListHoldsIdTabNameInWalkOrder) {
  CStationTable table;
  for (const char* id : {"KLAX", "KSEA", "KJFK", "KPDX"}) {
    auto s = std::make_unique<CStationData>(At(-4800, 2400));
    s->m_strID = id;
    s->m_strName = std::string("Name of ") + id;
    table.SetAt(id, std::move(s));
  }
  table.Lookup("KSEA")->m_dLatitude = 0;  // outside
  EXPECT_EQ(ListStationsInArea(table, StationArea()),
            (std::vector<std::string>{"KPDX\tName of KPDX", "KJFK\tName of KJFK", "KLAX\tName of KLAX"}));
}

}  // namespace
}  // namespace nimbulon

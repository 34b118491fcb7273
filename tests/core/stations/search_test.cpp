/*
 * Checks SearchTable, which looks for an entry either by exact ID or by part of a station name,
 * and reports a miss through the platform's message box. The fixture holds a station table and a
 * separate report table, because a name is looked up in the stations while the result comes from
 * whichever table the caller passes. Find wraps the call and turns the returned pointer back into
 * a key, so the tests can compare plain text.
 */
#include "core/stations/search.h"

#include <gtest/gtest.h>

#include "core/weather/weather_data.h"
#include "support/fake_platform.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;

// The test framework builds a new fixture for each test, so entries added in one test do not reach
// another.
class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    // Walk order: KPDX (bucket 0), then KJFK before KSEA (bucket 13, KJFK
    // stored last), then KLAX (16).
    Add("KPDX", "Portland Intl");
    Add("KSEA", "Seattle-Tacoma Intl");
    Add("KJFK", "John F Kennedy Intl");
    Add("KLAX", "Los Angeles Intl");
  }
  void Add(const std::string& id, const std::string& name) {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    s->m_strName = name;
    stations.SetAt(id, std::move(s));
  }
  void Report(const std::string& id) {
    auto r = std::make_unique<CSAData>();
    r->m_strStation = id;
    reports.SetAt(id, std::move(r));
  }
  // The found entry's key, or "-" for none; checks message 8004 appeared
  // exactly when nothing was found.
  template <class T>
  std::string Find(const CKeyedMap<T>& table, const std::string& text, int where) {
    // Names are matched against stations even when table holds reports.
    T* found = SearchTable(table, stations, text, where, platform);
    const auto messages = platform.TakeMessages();
    std::string key = "-";
    for (auto item : table) {
      // Compares addresses, which proves that the result is the entry owned by the table and not a
      // copy.
      if (item.value == found) key = item.key;
    }
    const bool expectMessage = found == nullptr && (where == kSearchInId || where == kSearchInName);
    EXPECT_EQ(messages.size(), expectMessage ? 1u : 0u) << text;
    if (!messages.empty()) {
      EXPECT_EQ(messages[0].text, "There is no such location in the data set !");
      EXPECT_EQ(messages[0].icon, MsgIcon::exclamation);
      EXPECT_EQ(messages[0].buttons, MsgButtons::ok);
    }
    return key;
  }

  CFakePlatform platform;
  CKeyedMap<CStationData> stations;
  CKeyedMap<CSAData> reports;
};

// The ID must match in full and in case. Empty text is an ordinary key, so it misses until a
// station is filed under it.
TEST_F(SearchTest, ById) {
  EXPECT_EQ(Find(stations, "KSEA", kSearchInId), "KSEA");
  EXPECT_EQ(Find(stations, "ksea", kSearchInId), "-");
  EXPECT_EQ(Find(stations, "KSE", kSearchInId), "-");
  EXPECT_EQ(Find(stations, "", kSearchInId), "-");
  Add("", "Nameless");
  EXPECT_EQ(Find(stations, "", kSearchInId), "");
  EXPECT_EQ(Find(stations, "KSEA", 2), "-");  // searches nothing, says nothing
}

// The station name is upper-cased before the comparison but the text is not, so a lower-case
// search misses. A match may lie anywhere in the name, and empty text matches the first station
// walked.
TEST_F(SearchTest, ByNameUpperCased) {
  EXPECT_EQ(Find(stations, "SEAT", kSearchInName), "KSEA");
  EXPECT_EQ(Find(stations, "INTL", kSearchInName), "KPDX");
  EXPECT_EQ(Find(stations, "", kSearchInName), "KPDX");
  EXPECT_EQ(Find(stations, "seat", kSearchInName), "-");  // the dialog upper-cases the text
  EXPECT_EQ(Find(stations, "DENVER", kSearchInName), "-");
}

TEST_F(SearchTest, ByNameFindsTheFirstMatchThatTheCallersTableHolds) {
  Report("KSEA");
  Report("KLAX");
  // KPDX and KJFK come first and match, but have no report.
  EXPECT_EQ(Find(reports, "INTL", kSearchInName), "KSEA");
  EXPECT_EQ(Find(reports, "", kSearchInName), "KSEA");
  // Portland matches a station, but that station has no report, so the search misses.
  EXPECT_EQ(Find(reports, "PORTLAND", kSearchInName), "-");
  EXPECT_EQ(Find(reports, "KLAX", kSearchInId), "KLAX");
}

}  // namespace
}  // namespace nimbulon

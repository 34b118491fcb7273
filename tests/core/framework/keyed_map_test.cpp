#include "core/framework/keyed_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::Numbered;

struct Rec {
  explicit Rec(int v) : value(v) {}
  int value;
};

std::vector<std::string> Keys(const CKeyedMap<Rec>& map) {
  std::vector<std::string> keys;
  for (auto item : map) keys.push_back(item.key);
  return keys;
}

std::vector<std::pair<std::string, int>> Walked(const CKeyedMap<Rec>& map) {
  std::vector<std::pair<std::string, int>> entries;
  map.Walk([&](const std::string& key, const Rec* r) { entries.emplace_back(key, r ? r->value : -1); });
  return entries;
}

std::vector<std::pair<std::string, int>> Iterated(const CKeyedMap<Rec>& map) {
  std::vector<std::pair<std::string, int>> entries;
  for (auto item : map) entries.emplace_back(item.key, item.value ? item.value->value : -1);
  return entries;
}

TEST(KeyedMapHash, KnownKeysFallInTheirBuckets) {
  struct Case {
    const char* key;
    int hash;  // -1 when only the bucket is known
    unsigned bucket;
  };
  const Case cases[] = {
      {"KSEA", 35492, 13}, {"KJFK", 25734, 13}, {"EGLL", 3652, 14}, {"LFPG", 57641, 11},
      {"KBFI", 17020, 3},  {"KPDX", -1, 0},     {"KLAX", -1, 16},   {"", 0, 0},
  };
  for (const auto& c : cases) {
    if (c.hash >= 0) {
      EXPECT_EQ(HashKey(c.key), c.hash) << c.key;
    }
    EXPECT_EQ(BucketOf(c.key), c.bucket) << c.key;
  }
}

TEST(KeyedMapHash, HighBytesCountAsNegative) {
  // 0xB0 is -80 as a signed byte: 0 * 33 - 80 wraps to 65456.
  EXPECT_EQ(HashKey("\xB0"), 65456);
  EXPECT_EQ(HashKey("A\xB0"), static_cast<std::uint16_t>(65 * 33 - 80));
}

TEST(KeyedMap, IteratesBucketsInOrderNewestFirstWithinABucket) {
  CKeyedMap<Rec> map;
  map.SetAt("KPDX", std::make_unique<Rec>(1));
  map.SetAt("KSEA", std::make_unique<Rec>(2));
  map.SetAt("KJFK", std::make_unique<Rec>(3));
  map.SetAt("KLAX", std::make_unique<Rec>(4));
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"KPDX", "KJFK", "KSEA", "KLAX"}));

  CKeyedMap<Rec> other;
  for (const char* k : {"KSEA", "KJFK", "EGLL", "LFPG", "KBFI"}) other.SetAt(k, std::make_unique<Rec>(0));
  EXPECT_EQ(Keys(other), (std::vector<std::string>{"KBFI", "LFPG", "KJFK", "KSEA", "EGLL"}));
}

TEST(KeyedMap, ReplacingKeepsThePlaceAndHandsBackTheOldRecord) {
  CKeyedMap<Rec> map;
  map.SetAt("KSEA", std::make_unique<Rec>(1));
  map.SetAt("KJFK", std::make_unique<Rec>(2));
  auto old = map.SetAt("KSEA", std::make_unique<Rec>(3));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->value, 1);
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"KJFK", "KSEA"}));
  EXPECT_EQ(map.Lookup("KSEA")->value, 3);
  EXPECT_EQ(map.GetCount(), 2u);
}

TEST(KeyedMap, KeysAreExactAndCaseSensitive) {
  CKeyedMap<Rec> map;
  map.SetAt("KSEA", std::make_unique<Rec>(1));
  EXPECT_EQ(map.Lookup("ksea"), nullptr);
  EXPECT_EQ(map.Lookup("KSEA "), nullptr);
  EXPECT_NE(map.Lookup("KSEA"), nullptr);
  map.SetAt("", std::make_unique<Rec>(2));
  EXPECT_EQ(map.Lookup("")->value, 2);
}

TEST(KeyedMap, RemovingUnlinksOnlyThatEntry) {
  CKeyedMap<Rec> map;
  for (const char* k : {"KSEA", "KJFK", "KPDX", "KLAX", "EGLL"}) map.SetAt(k, std::make_unique<Rec>(0));
  // KJFK is at the front of bucket 13, KSEA behind it.
  EXPECT_TRUE(map.RemoveKey("KJFK"));
  EXPECT_FALSE(map.RemoveKey("KJFK"));
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"KPDX", "KSEA", "EGLL", "KLAX"}));
  auto taken = map.Take("KSEA");
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"KPDX", "EGLL", "KLAX"}));
  map.SetAt("KSEA", std::make_unique<Rec>(0));
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"KPDX", "KSEA", "EGLL", "KLAX"}));
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(map.begin(), map.end());
}

// The order contract against a plain model of 17 chains, through a long
// random mix of inserts, replacements and removals.
TEST(KeyedMap, FollowsTheChainModelThroughRandomChanges) {
  std::list<std::string> model[kMapBuckets];
  CKeyedMap<Rec> map;
  std::mt19937 rng(7);
  for (int step = 0; step < 20000; ++step) {
    const std::string key = Numbered("K", rng() % 800);
    auto& chain = model[BucketOf(key)];
    const bool present = std::find(chain.begin(), chain.end(), key) != chain.end();
    if (rng() % 3 == 0) {
      EXPECT_EQ(map.RemoveKey(key), present);
      chain.remove(key);
    } else {
      if (!present) chain.push_front(key);
      map.SetAt(key, std::make_unique<Rec>(step));
      EXPECT_EQ(map.Lookup(key)->value, step);
    }
  }
  std::vector<std::string> expected;
  for (const auto& chain : model) expected.insert(expected.end(), chain.begin(), chain.end());
  EXPECT_EQ(Keys(map), expected);
  EXPECT_EQ(map.GetCount(), expected.size());
  EXPECT_EQ(Walked(map), Iterated(map));
}

// The index through growth and heavy removal: every key of a plain set
// model is found, no other is, and the order still follows the chains.
TEST(KeyedMap, FindsExactlyItsKeysThroughGrowthAndRemoval) {
  std::list<std::string> model[kMapBuckets];
  std::set<std::string> keys;
  CKeyedMap<Rec> map;
  std::mt19937 rng(11);
  for (int step = 0; step < 60000; ++step) {
    // Keys of the shape of station identifiers, many sharing a bucket.
    const std::string key = Numbered("K", rng() % 5000);
    auto& chain = model[BucketOf(key)];
    if (step > 30000 && rng() % 2 == 0) {
      EXPECT_EQ(map.RemoveKey(key), keys.erase(key) == 1);
      chain.remove(key);
    } else if (keys.insert(key).second) {
      chain.push_front(key);
      map.SetAt(key, std::make_unique<Rec>(step));
    }
    if (step % 5000 == 0) {
      for (int k = 0; k < 5000; ++k) {
        const std::string probe = Numbered("K", k);
        EXPECT_EQ(map.Contains(probe), keys.count(probe) == 1) << probe;
      }
    }
  }
  std::vector<std::string> expected;
  for (const auto& chain : model) expected.insert(expected.end(), chain.begin(), chain.end());
  EXPECT_EQ(Keys(map), expected);
  EXPECT_EQ(map.GetCount(), keys.size());
  map.RemoveAll();
  EXPECT_EQ(map.Lookup("K1"), nullptr);
  map.SetAt("K1", std::make_unique<Rec>(1));
  EXPECT_EQ(Keys(map), std::vector<std::string>{"K1"});
}

// An index kept three quarters full at a size that is no power of two,
// where runs of slots often wrap round its end: removals anywhere in a run
// leave every other key findable.
TEST(KeyedMap, AFullIndexFindsItsKeysWhereRunsWrapRoundItsEnd) {
  constexpr int kKeys = 30;
  CKeyedMap<Rec> map;
  map.Reserve(kKeys);  // 40 slots, filled to 30 at most
  std::set<std::string> present;
  std::mt19937 rng(17);
  for (int step = 0; step < 20000; ++step) {
    const std::string key = Numbered("K", rng() % (2 * kKeys));
    if (present.size() == kKeys || (present.count(key) == 1 && rng() % 2 == 0)) {
      EXPECT_EQ(map.RemoveKey(key), present.erase(key) == 1) << key;
    } else if (present.insert(key).second) {
      map.SetAt(key, std::make_unique<Rec>(step));
    }
    for (int k = 0; k < 2 * kKeys; ++k) {
      const std::string probe = Numbered("K", k);
      ASSERT_EQ(map.Contains(probe), present.count(probe) == 1) << probe << " at step " << step;
    }
  }
}

// A bulk store against SetAt one by one, into an empty map and into one
// that holds keys already: keys met again (in the store and from before)
// keep their first place and take the last record, removed entries are
// reused, and the walk sees what iteration sees.
TEST(KeyedMapBulkStore, StoresAsSetAtOneByOneWould) {
  for (const bool filled : {false, true}) {
    std::mt19937 rng(filled ? 3 : 5);
    CKeyedMap<Rec> one, bulk;
    if (filled) {
      for (int i = 0; i < 3000; ++i) {
        const std::string key = Numbered("K", rng() % 4000);
        one.SetAt(key, std::make_unique<Rec>(i));
        bulk.SetAt(key, std::make_unique<Rec>(i));
      }
      for (int i = 0; i < 500; ++i) {
        const std::string key = Numbered("K", rng() % 4000);
        EXPECT_EQ(one.RemoveKey(key), bulk.RemoveKey(key));
      }
    }
    std::vector<int> replacedByOne, replacedByBulk;
    typename CKeyedMap<Rec>::CBulkStore store(bulk);
    for (int i = 0; i < 20000; ++i) {
      const std::string key = Numbered("K", rng() % 9000);
      if (auto old = one.SetAt(key, std::make_unique<Rec>(100000 + i))) replacedByOne.push_back(old->value);
      store.Add(key, std::make_unique<Rec>(100000 + i));
    }
    for (auto& old : store.Finish()) replacedByBulk.push_back(old->value);
    std::sort(replacedByOne.begin(), replacedByOne.end());
    std::sort(replacedByBulk.begin(), replacedByBulk.end());
    EXPECT_EQ(replacedByBulk, replacedByOne) << filled;
    EXPECT_EQ(Iterated(bulk), Iterated(one)) << filled;
    EXPECT_EQ(Walked(bulk), Iterated(one)) << filled;
    EXPECT_EQ(bulk.GetCount(), one.GetCount());
    for (int k = 0; k < 9000; ++k) {
      const std::string key = Numbered("K", k);
      const Rec* r = bulk.Lookup(key);
      ASSERT_EQ(r == nullptr, one.Lookup(key) == nullptr) << key;
      if (r != nullptr) {
        EXPECT_EQ(r->value, one.Lookup(key)->value) << key;
      }
    }
    // The map goes on as any other: removals and new keys after the store.
    EXPECT_TRUE(bulk.RemoveKey((*bulk.begin()).key));
    bulk.SetAt("NEW", std::make_unique<Rec>(1));
    EXPECT_EQ(bulk.Lookup("NEW")->value, 1);
    EXPECT_EQ(Walked(bulk), Iterated(bulk));
  }
}

// A load that fails part way drops its store: the map is as it was.
TEST(KeyedMapBulkStore, ADroppedStoreLeavesTheMapAsItWas) {
  CKeyedMap<Rec> map;
  for (int i = 0; i < 50; ++i) map.SetAt(Numbered("K", i), std::make_unique<Rec>(i));
  const auto before = Iterated(map);
  {
    typename CKeyedMap<Rec>::CBulkStore store(map);
    for (int i = 25; i < 500; ++i) store.Add(Numbered("K", i), std::make_unique<Rec>(-i));
  }
  EXPECT_EQ(Iterated(map), before);
  EXPECT_EQ(map.GetCount(), 50u);
  EXPECT_EQ(map.Lookup("K30")->value, 30);
  EXPECT_EQ(map.Lookup("K300"), nullptr);
  map.SetAt("K300", std::make_unique<Rec>(300));
  EXPECT_EQ(Walked(map), Iterated(map));
}

TEST(KeyedMap, KeysAndRecordsStayPutWhileTheMapGrows) {
  CKeyedMap<Rec> map;
  map.SetAt("KSEA", std::make_unique<Rec>(1));
  const std::string& key = (*map.begin()).key;
  const Rec* record = map.Lookup("KSEA");
  for (int i = 0; i < 20000; ++i) map.SetAt(Numbered("S", i), std::make_unique<Rec>(i));
  EXPECT_EQ(key, "KSEA");
  EXPECT_EQ(map.Lookup("KSEA"), record);
  // A record stored under no key at all is still a key that is there.
  map.SetAt("KNUL", nullptr);
  EXPECT_TRUE(map.Contains("KNUL"));
  EXPECT_TRUE(map.RemoveKey("KNUL"));
  EXPECT_FALSE(map.Contains("KNUL"));
}

}  // namespace
}  // namespace nimbulon

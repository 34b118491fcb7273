/*
 * Checks the random weather generator three ways: fixed seeds against worked results, a sweep of
 * seeds against bounds per level, and scripted draws that force both ends of the formulas. Each
 * test hands a generator to GenerateRandomWeather, which takes its numbers from it in a fixed
 * order, so the same seed, level and elevation give the same weather. The result is optional and
 * is empty for a level outside 0 to 2.
 */
#include "core/editing/random_weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace nimbulon {
namespace {

// Always the same result, counting the calls.
class CScriptedGenerator : public CRandomGenerator {
 public:
  explicit CScriptedGenerator(int value) : m_value(value) {}
  // Draw goes through this virtual call, so a constant here fixes every draw: 32767 makes each 1.0
  // and 0 makes each 0.0.
  int Next() override {
    ++calls;
    return m_value;
  }
  int calls = 0;

 private:
  int m_value;
};

// These are the numbers the Microsoft C run-time rand() gives after srand(1). A change to the
// generator's arithmetic would give every stored seed different weather.
TEST(RandomGenerator, RunTimeLibrarySequence) {
  CRandomGenerator g(1);
  std::vector<int> first;
  for (int i = 0; i < 5; ++i) first.push_back(g.Next());
  EXPECT_EQ(first, (std::vector<int>{41, 18467, 6334, 26500, 19169}));

  // Seeding restarts the sequence from the 16-bit value.
  g.Seed(1);
  EXPECT_EQ(g.Next(), 41);
  // Only the low 16 bits of the time survive: 65543 is 65536 + 7 and gives 7.
  EXPECT_EQ(SeedFromTime(0x12345678), 0x5678);
  EXPECT_EQ(SeedFromTime(65536 + 7), 7);

  // Both ends of the draw are inclusive. A formula that cuts to a whole number can therefore land
  // one step past its usual top when the draw is exactly 1.0.
  CScriptedGenerator top(32767);
  EXPECT_EQ(top.Draw(), 1.0f);
  CScriptedGenerator bottom(0);
  EXPECT_EQ(bottom.Draw(), 0.0f);
}

// The rows below fill expected by position, so reordering the members of RandomWeather would shift
// the values silently wherever the types still fit.
struct Fixed {
  int level;
  std::int32_t elevation;
  std::uint16_t seed;
  RandomWeather expected;
};

TEST(RandomWeather, FixedSeedsGiveFixedValues) {
  // Worked through the formulas by hand and in a second implementation.
  // Fields: dir, speed, temperature, dew point, altimeter, visibility,
  // cloud 1 and 2 altitude, cover 1 and 2, then the ten winds aloft.
  const Fixed cases[] = {
      {0, 0, 1, {172, 6, 35, 18, 3004 * 0.01, 31, 3700, 23100, 1, 5, 185, 17, 25000, 1600, -19, 202, 32, 65000, 25000, -55}},
      {1, 433, 12345,
       {257, 7, 19, 10, 3006 * 0.01, 24, 2700, 17500, 1, 5, 275, 29, 22004, 3500, -35, 296, 55, 65000, 22004, -69}},
      {2, 5000, 54321,
       {316, 15, 29, 12, 3022 * 0.01, 13, 1100, 4600, 4, 5, 3, 47, 27050, 8400, -25, 41, 74, 65000, 27050, -61}},
  };
  for (const Fixed& c : cases) {
    SCOPED_TRACE(c.level);
    CRandomGenerator g(c.seed);
    const auto w = GenerateRandomWeather(c.level, c.elevation, g);
    ASSERT_TRUE(w.has_value());
    const RandomWeather& e = c.expected;
    EXPECT_EQ(w->windDir, e.windDir);
    EXPECT_EQ(w->windSpeed, e.windSpeed);
    EXPECT_EQ(w->temperature, e.temperature);
    EXPECT_EQ(w->dewpoint, e.dewpoint);
    // Compared exactly, which is why the rows write 3004 * 0.01 and not 30.04: the product and the
    // literal may differ in the last bit.
    EXPECT_EQ(w->altimeter, e.altimeter);
    EXPECT_EQ(w->visibility, e.visibility);
    EXPECT_EQ(w->cloud1Alt, e.cloud1Alt);
    EXPECT_EQ(w->cloud2Alt, e.cloud2Alt);
    EXPECT_EQ(w->cloud1Cover, e.cloud1Cover);
    EXPECT_EQ(w->cloud2Cover, e.cloud2Cover);
    EXPECT_EQ(w->dir1, e.dir1);
    EXPECT_EQ(w->speed1, e.speed1);
    EXPECT_EQ(w->top1, e.top1);
    EXPECT_EQ(w->bottom1, e.bottom1);
    EXPECT_EQ(w->temp1, e.temp1);
    EXPECT_EQ(w->dir2, e.dir2);
    EXPECT_EQ(w->speed2, e.speed2);
    EXPECT_EQ(w->top2, e.top2);
    EXPECT_EQ(w->bottom2, e.bottom2);
    EXPECT_EQ(w->temp2, e.temp2);
  }
}

// The count matters because an added or dropped draw shifts every later value from the same seed.
// A level outside the range is turned down before anything is drawn, so the generator does not
// advance.
TEST(RandomWeather, TakesFourteenDrawsAndOnlyForTheThreeLevels) {
  for (int level : {0, 1, 2}) {
    CScriptedGenerator g(100);
    ASSERT_TRUE(GenerateRandomWeather(level, 0, g).has_value());
    EXPECT_EQ(g.calls, 14);
  }
  for (int level : {-1, 3}) {
    CScriptedGenerator g(100);
    EXPECT_FALSE(GenerateRandomWeather(level, 0, g).has_value());
    EXPECT_EQ(g.calls, 0);
  }
}

// Starts inverted, so the first Add sets both ends.
struct Range {
  std::int32_t lo = INT32_MAX, hi = INT32_MIN;
  void Add(std::int32_t v) { lo = std::min(lo, v), hi = std::max(hi, v); }
};

TEST(RandomWeather, RangesAcrossEverySeed) {
  struct Case {
    int level;
    std::int32_t elevation;
    std::int32_t bottomLo, bottomHi, topLo, topHi;
    std::int32_t speedLo, speedHi, alt1Lo, alt1Hi, visLo, visHi, cover1Lo, cover1Hi;
  } cases[] = {
      {0, 0, 1200, 3700, 9000, 29000, 0, 10, 3000, 5000, 21, 41, 0, 1},
      {0, 5000, 6200, 8700, 9050, 29050, 0, 10, 3000, 5000, 21, 41, 0, 1},
      {1, 0, 1200, 3700, 9000, 29000, 5, 21, 1500, 3000, 11, 31, 1, 3},
      {2, 0, 1200, 3700, 9000, 29000, 10, 35, 200, 1200, 1, 21, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " elevation " << c.elevation);
    Range bottom, top, speed, alt1, vis, cover1, cover2, gap, dir;
    double altLo = 99, altHi = 0;
    // Takes every seventh seed, 9363 for each case. The counter is an int because a 16-bit one
    // would wrap before it could pass 0xFFFF, and the loop would not end.
    for (int seed = 0; seed <= 0xFFFF; seed += 7) {
      CRandomGenerator g(static_cast<std::uint16_t>(seed));
      const RandomWeather w = *GenerateRandomWeather(c.level, c.elevation, g);
      bottom.Add(w.bottom1);
      top.Add(w.top1);
      speed.Add(w.windSpeed);
      alt1.Add(w.cloud1Alt);
      vis.Add(w.visibility);
      cover1.Add(w.cloud1Cover);
      cover2.Add(w.cloud2Cover);
      gap.Add(w.cloud2Alt - w.cloud1Alt);
      dir.Add(w.windDir);
      altLo = std::min(altLo, w.altimeter);
      altHi = std::max(altHi, w.altimeter);
      ASSERT_NE(w.top1, 0);  // so the form always stores the winds aloft
      // The two winds aloft layers meet without a gap: the upper starts where the lower stops.
      ASSERT_EQ(w.bottom2, w.top1);
      ASSERT_LE(w.dewpoint, w.temperature);
      ASSERT_GE(std::min(w.temp1, w.temp2), -69);
    }
    // Every seed is not every draw, so the ends are checked as bounds.
    EXPECT_GE(bottom.lo, c.bottomLo);
    EXPECT_LE(bottom.hi, c.bottomHi);
    EXPECT_GE(top.lo, c.topLo);
    EXPECT_LE(top.hi, c.topHi);
    EXPECT_GE(speed.lo, c.speedLo);
    EXPECT_LE(speed.hi, c.speedHi);
    EXPECT_GE(alt1.lo, c.alt1Lo);
    EXPECT_LE(alt1.hi, c.alt1Hi);
    EXPECT_GE(vis.lo, c.visLo);
    EXPECT_LE(vis.hi, c.visHi);
    // Cover has so few values that the sampled seeds do reach both ends, hence equality. At level
    // 0 the top is 1 here although a draw of exactly 1.0 gives 2, as the next test shows; none of
    // these seeds hits that.
    EXPECT_EQ(cover1.lo, c.cover1Lo);
    EXPECT_EQ(cover1.hi, c.cover1Hi);
    EXPECT_GE(cover2.lo, 0);
    EXPECT_LE(cover2.hi, 5);
    EXPECT_GE(dir.lo, 0);
    EXPECT_LE(dir.hi, 360);
    // The spread around 29.92 grows with the level: level 0 stays within 29.62 to 30.22. The lower
    // bound allows one hundredth more, the upper one only floating-point noise.
    const double f = c.level == 0 ? 0.3 : c.level == 1 ? 0.6 : 1.0;
    EXPECT_GE(altLo, 29.92 - f - 0.01);
    EXPECT_LE(altHi, 29.92 + f + 1e-9);
  }
}

TEST(RandomWeather, TopDrawReachesTheUpperEnds) {
  // r = 1.0 for every draw.
  struct Case {
    int level;
    std::int32_t speed, visibility, cover1, alt1, alt2, temperature;
    double altimeter;
  } cases[] = {
      {0, 10, 41, 2, 5000, 28000, 49, 3022 * 0.01},  // speed 10.5 cuts to 10
      {1, 21, 31, 4, 3000, 19500, 38, 3052 * 0.01},
      {2, 35, 21, 5, 1200, 11400, 30, 3092 * 0.01},  // cover index 6 comes back as OVC
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    CScriptedGenerator g(32767);
    const RandomWeather w = *GenerateRandomWeather(c.level, 0, g);
    EXPECT_EQ(w.windSpeed, c.speed);
    // North can come out as 360 here and as 0 from the lowest draw, so both values occur.
    EXPECT_EQ(w.windDir, 360);
    EXPECT_EQ(w.visibility, c.visibility);
    EXPECT_EQ(w.cloud1Cover, c.cover1);
    EXPECT_EQ(w.cloud2Cover, 5);  // 8 drawn, past the list
    EXPECT_EQ(w.cloud1Alt, c.alt1);
    EXPECT_EQ(w.cloud2Alt, c.alt2);
    EXPECT_EQ(w.temperature, c.temperature);
    EXPECT_EQ(w.bottom1, 3700);
    EXPECT_EQ(w.top1, 29000);
    EXPECT_EQ(w.altimeter, c.altimeter);
  }
}

TEST(RandomWeather, BottomDrawReachesTheLowerEnds) {
  CScriptedGenerator g(0);
  const RandomWeather w = *GenerateRandomWeather(kLevelIFR, 0, g);
  EXPECT_EQ(w.windSpeed, 10);
  EXPECT_EQ(w.windDir, 0);
  EXPECT_EQ(w.bottom1, 1200);
  EXPECT_EQ(w.top1, 9000);
  EXPECT_EQ(w.cloud1Alt, 200);
  EXPECT_EQ(w.cloud1Cover, 4);
  EXPECT_EQ(w.cloud2Cover, 5);  // 6 at the lowest: IFR's upper layer always needed the mend
  EXPECT_EQ(w.temperature, -30);
  // With the lowest draw the dew point equals the temperature, the limit that the seed sweep
  // checks with ASSERT_LE.
  EXPECT_EQ(w.dewpoint, -30);
  EXPECT_EQ(w.visibility, 1);
  EXPECT_EQ(w.altimeter, 2892 * 0.01);
}

TEST(RandomWeather, ElevationMovesOnlyTheWindsAloft) {
  // Below sea level, and values only a damaged station file holds: the
  // winds aloft follow the elevation (wrapping at the extremes), the cloud
  // altitudes do not.
  for (std::int32_t e : {-1400, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(e);
    for (std::uint16_t seed : {1, 99, 4242}) {
      // Two generators with the same seed give both calls the same draws, which leaves elevation
      // as the only difference. One shared generator would have moved on before the second call.
      CRandomGenerator g(seed), reference(seed);
      const RandomWeather w = *GenerateRandomWeather(kLevelVFR, e, g);
      const RandomWeather r = *GenerateRandomWeather(kLevelVFR, 0, reference);
      EXPECT_EQ(w.cloud1Alt, r.cloud1Alt);
      EXPECT_EQ(w.cloud2Alt, r.cloud2Alt);
      EXPECT_EQ(w.temperature, r.temperature);
      // The exact shift is checked only where nothing wraps. The bottom moves by the full
      // elevation but the top by a hundredth of it: -1400 lowers them by 1400 and 14.
      if (e == -1400) {
        EXPECT_EQ(w.bottom1, r.bottom1 - 1400);
        EXPECT_EQ(w.top1, r.top1 - 14);
      }
    }
  }
}

TEST(RandomWeather, SourceText) { EXPECT_EQ(RandomSourceText(2), "Random generated, level 2"); }

}  // namespace
}  // namespace nimbulon

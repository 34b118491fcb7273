#include "core/editing/random_weather.h"

#include <algorithm>
#include <cstdio>

namespace nimbulon {
namespace {

// The single-precision constants of the formulas, as the doubles they
// widen to: 0.1f and 0.01f are not the doubles 0.1 and 0.01.
constexpr double kTenth = 0.1f;
constexpr double kHundredth = 0.01f;

// A value cut toward zero; the operands here stay far inside 64 bits, and
// the 32-bit results wrap so that any station elevation gives a defined
// result.
std::int32_t Trunc(double v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(v))); }
std::int32_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

struct LevelTable {
  float factor;
  std::int32_t base1;   // lower layer: base in feet, range in hundreds
  float range1;
  std::int32_t cover1Min, cover1Max;
  std::int32_t base2;   // upper layer: above the lower one
  float range2;
  std::int32_t cover2Min;
};

constexpr LevelTable kLevels[3] = {
    {0.3f, 3000, 20.0f, 0, 2, 3000, 200.0f, 0},
    {0.6f, 1500, 15.0f, 1, 4, 1500, 150.0f, 1},
    {1.0f, 200, 10.0f, 4, 6, 200, 100.0f, 6},
};

// The draws of the upper layer reach past the list's last entry (and the
// lower one's at r = 1.0); such a layer is overcast rather than left
// without coverage.
std::int32_t IntoCoverList(std::int32_t index) { return std::min(index, 5); }

}  // namespace

std::uint16_t SeedFromTime(std::time_t seconds) { return static_cast<std::uint16_t>(seconds & 0xFFFF); }

std::uint16_t ClockSeed() { return SeedFromTime(std::time(nullptr)); }

std::optional<RandomWeather> GenerateRandomWeather(int level, std::int32_t elevation, CRandomGenerator& g) {
  if (level < kLevelVFR || level > kLevelIFR) return std::nullopt;
  const LevelTable& t = kLevels[level];
  const double f = t.factor;
  const std::int32_t L = level;
  const std::int32_t e100 = elevation / 100;
  RandomWeather w;

  // Every draw is taken in this order, one call each: later values depend
  // on the count as much as on the formulas.
  const float x1 = static_cast<float>(g.Draw() * (f * 0.5 - kTenth) + kTenth);            // direction spread
  const float x2 = static_cast<float>(g.Draw() * (f * 0.5 - kHundredth) + kHundredth);    // speed gain

  w.bottom1 = Wrap((static_cast<std::int64_t>(e100) + Trunc(g.Draw() * 25.0 + 12.0)) * 100);
  // The elevation in hundreds is added to the top, not the elevation itself.
  w.top1 = Wrap(static_cast<std::int64_t>(Trunc(g.Draw() * 20.0 + 9.0)) * 1000 + e100);
  w.bottom2 = w.top1;
  w.top2 = 65000;

  const std::int32_t speed = Trunc(g.Draw() * (f * 35.0 - 5 * L) + 5 * L);
  w.windSpeed = speed;
  const double m1 = (static_cast<double>(w.top1) - w.bottom1) * 0.5 + w.bottom1;  // middle of the first layer
  const double m2 = static_cast<double>(w.top1) + 5000;
  w.speed1 = Wrap(static_cast<std::int64_t>(speed) + Trunc(m1 * kHundredth * x2));
  w.speed2 = Wrap(static_cast<std::int64_t>(speed) + Trunc(m2 * kHundredth * x2));

  const std::int32_t dir = Trunc(g.Draw() * 360.0);
  w.windDir = dir;
  w.dir1 = Wrap(static_cast<std::int64_t>(dir) + Trunc(m1 * kHundredth * x1)) % 360;
  w.dir2 = Wrap(static_cast<std::int64_t>(dir) + Trunc(m2 * kHundredth * x1)) % 360;

  w.cloud1Alt = Trunc(g.Draw() * t.range1 + t.base1 / 100) * 100;
  w.cloud1Cover = IntoCoverList(t.cover1Min + Trunc(g.Draw() * (t.cover1Max - t.cover1Min)));
  w.cloud2Alt = Trunc(g.Draw() * t.range2 + (w.cloud1Alt + t.base2) / 100) * 100;
  w.cloud2Cover = IntoCoverList(t.cover2Min + Trunc(g.Draw() * (8 - t.cover2Min)));

  const float spread = static_cast<float>(Trunc(g.Draw() * 60.0 - 30.0));
  w.temperature = (2 - L) * 20 + Trunc(f * spread);
  w.dewpoint = w.temperature - Trunc(g.Draw() * 20.0);
  w.temp1 = std::max(w.temperature - 54, -69);
  w.temp2 = std::max(w.temperature - 90, -69);

  w.altimeter = Trunc((29.92 + f * (g.Draw() * 2.0 - 1.0)) * 100.0) * 0.01;
  w.visibility = Trunc(g.Draw() * 20.0 + (2 - L) * 10 + 1);
  return w;
}

std::string RandomSourceText(int level) {
  char text[48];
  std::snprintf(text, sizeof text, "Random generated, level %d", level);
  return text;
}

}  // namespace nimbulon

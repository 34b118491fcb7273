#pragma once
// The random weather of the weather form: a complete, plausible situation
// for one flight-rule level, a pure function of the level, the station
// elevation and a run-time-library compatible pseudo-random generator.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace nimbulon {

// The run-time library's linear congruential generator, so that a seed
// gives the same weather as it always has.
class CRandomGenerator {
 public:
  explicit CRandomGenerator(std::uint16_t seed = 1) { Seed(seed); }
  virtual ~CRandomGenerator() = default;

  // The 32-bit state takes the 16-bit seed as it is.
  void Seed(std::uint16_t seed) { m_seed = seed; }
  // 0 to 32767.
  virtual int Next() {
    m_seed = m_seed * 214013u + 2531011u;
    return static_cast<int>((m_seed >> 16) & 0x7FFF);
  }
  // One draw scaled to 0..1, 1.0 exactly for 32767.
  float Draw() { return static_cast<float>(Next() * (1.0 / 32767.0)); }

 private:
  std::uint32_t m_seed = 1;
};

// The seed of a run: the low 16 bits of the time in seconds.
std::uint16_t SeedFromTime(std::time_t seconds);
std::uint16_t ClockSeed();

// Flight-rule levels of the form's mode list ("Random VFR" is entry 1).
enum : int { kLevelVFR = 0, kLevelMarginalVFR = 1, kLevelIFR = 2 };

// Every value a run fills in the form; the station, gusts, thunderstorms
// and station name are left to the form.
struct RandomWeather {
  std::int32_t windDir = 0;  // degrees, 0 to 360
  std::int32_t windSpeed = 0;
  std::int32_t temperature = 0;
  std::int32_t dewpoint = 0;
  double altimeter = 0.0;
  std::int32_t visibility = 0;
  std::int32_t cloud1Alt = 0;
  std::int32_t cloud2Alt = 0;
  std::int32_t cloud1Cover = 0;  // coverage index 0 to 5
  std::int32_t cloud2Cover = 0;
  // The form's working winds-aloft record.
  std::int32_t dir1 = 0, speed1 = 0, top1 = 0, bottom1 = 0, temp1 = 0;
  std::int32_t dir2 = 0, speed2 = 0, top2 = 0, bottom2 = 0, temp2 = 0;
};

// Takes fourteen draws from the generator, already seeded. Nothing for a
// level outside 0 to 2. The elevation is the station database's current
// station's altitude in feet, 0 without one.
std::optional<RandomWeather> GenerateRandomWeather(int level, std::int32_t elevation, CRandomGenerator& generator);

// "Random generated, level %d": the source text of a report the generator
// filled.
std::string RandomSourceText(int level);

}  // namespace nimbulon

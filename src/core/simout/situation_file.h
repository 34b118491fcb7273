#pragma once
// The situation file that the situation-file library writes: a header and
// a row of tagged chunks. The weather chunk holds the version code and the
// three weather areas byte for byte; every other chunk is kept as it is when
// the weather of an existing file is replaced. docs/situation-file.md is the
// description for other programs.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/simout/weather_area.h"

namespace nimbulon {

// The weather of one situation file.
struct SituationWeather {
  std::int16_t fsVersion = 1;
  bool hasEnRoute = false;
  bool hasDeparture = false;
  bool hasArrival = false;
  WeatherArea enRoute = EmptyWeatherArea();
  WeatherArea departure = EmptyWeatherArea();
  WeatherArea arrival = EmptyWeatherArea();
};

enum class SituationFormat {
  ok,
  notOurs,    // another kind of file: wrong header
  damaged,    // our header, but a chunk runs past the end or the weather is short
  noWeather,  // reading: a sound file without a weather chunk
};

// Files larger than this are not read.
inline constexpr std::uint64_t kMaxSituationFileSize = 64ull << 20;

// The bytes of a file with this weather: a new file when old is empty, else
// the old file with its weather chunk replaced (or added at the end) and
// every other chunk kept in its place.
SituationFormat ReplaceSituationWeather(std::string_view old, const SituationWeather& weather, std::string& bytes);

// The weather chunk of a file.
SituationFormat ReadSituationWeather(std::string_view bytes, SituationWeather& weather);

}  // namespace nimbulon

// Arbitrary bytes as an existing situation file, read and then given new
// weather, as the situation-file library does before it replaces the file:
// never a crash; a file that is replaced reads back with exactly the new
// weather, keeps every other chunk in its order, and grows by at most one
// weather chunk.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/simout/situation_file.h"

using namespace nimbulon;

namespace {

std::uint32_t Read32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The chunks other than weather, whole, after the 12-byte header; false
// when one runs past the end.
bool OtherChunks(std::string_view b, std::vector<std::string_view>& chunks) {
  for (std::size_t at = 12; at < b.size();) {
    if (b.size() - at < 8) return false;
    const std::uint32_t length = Read32(b, at + 4);
    if (length > b.size() - at - 8) return false;
    if (b.substr(at, 4) != "WTHR") chunks.push_back(b.substr(at, 8 + length));
    at += 8 + length;
  }
  return true;
}

bool SameArea(const WeatherArea& a, const WeatherArea& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view old(reinterpret_cast<const char*>(data), size);

  SituationWeather read;
  const SituationFormat readFormat = ReadSituationWeather(old, read);

  // New weather made of the file's own first bytes.
  SituationWeather weather;
  weather.fsVersion = static_cast<std::int16_t>(1 + size % 2);
  weather.hasEnRoute = true;
  weather.hasDeparture = size % 3 == 0;
  weather.hasArrival = size % 5 == 0;
  std::memcpy(&weather.enRoute, data, std::min(size, sizeof weather.enRoute));
  weather.departure = weather.enRoute;
  weather.departure.nWidth = 60;

  std::string bytes;
  const SituationFormat format = ReplaceSituationWeather(old, weather, bytes);
  if (format != SituationFormat::ok) {
    if (!bytes.empty() || format == SituationFormat::noWeather) __builtin_trap();
    // A file that reads is one that can be replaced.
    if (readFormat == SituationFormat::ok || readFormat == SituationFormat::noWeather) __builtin_trap();
    return 0;
  }
  if (!old.empty() && readFormat != SituationFormat::ok && readFormat != SituationFormat::noWeather &&
      readFormat != SituationFormat::damaged) {
    __builtin_trap();
  }
  SituationWeather back;
  if (ReadSituationWeather(bytes, back) != SituationFormat::ok || back.fsVersion != weather.fsVersion ||
      back.hasEnRoute != weather.hasEnRoute || back.hasDeparture != weather.hasDeparture ||
      back.hasArrival != weather.hasArrival || !SameArea(back.enRoute, weather.enRoute) ||
      (weather.hasDeparture && !SameArea(back.departure, weather.departure)) ||
      (!weather.hasDeparture && !SameArea(back.departure, EmptyWeatherArea()))) {
    __builtin_trap();
  }
  std::vector<std::string_view> before, after;
  if (!old.empty() && (!OtherChunks(old, before) || old.substr(0, 12) != std::string_view(bytes).substr(0, 12))) {
    __builtin_trap();
  }
  if (!OtherChunks(bytes, after) || before != after) __builtin_trap();
  if (bytes.size() > old.size() + 8 + 4 + 3 * sizeof(WeatherArea) + 12) __builtin_trap();
  return 0;
}

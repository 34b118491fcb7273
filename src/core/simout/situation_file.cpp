/*
 * Builds and reads situation files as byte strings in memory, leaving the disk to the caller. A
 * 12-byte header is followed by chunks, each with a four-byte tag, a little-endian payload length
 * and the payload. An existing file is checked by IsOurs and then walked to its end by
 * ForEachChunk, and the output argument gets its content only after the whole walk has succeeded.
 */
#include "core/simout/situation_file.h"

#include <cstring>

namespace nimbulon {
namespace {

// "NBSTN", CR LF and Ctrl-Z: a file moved through a text-mode copy or
// typed to a console shows at once that it was damaged.
constexpr char kMagic[8] = {'N', 'B', 'S', 'T', 'N', '\r', '\n', '\x1a'};
constexpr std::uint16_t kFormatVersion = 1;
// Eight bytes of magic, then two 16-bit numbers: the format version and a zero.
constexpr std::size_t kHeaderSize = sizeof kMagic + 4;
constexpr std::size_t kChunkHeaderSize = 8;
constexpr char kWeatherTag[4] = {'W', 'T', 'H', 'R'};
// With areas of 236 bytes this is 4 + 708 = 712: version code, presence bits, then the three
// areas.
constexpr std::size_t kWeatherSize = 4 + 3 * sizeof(WeatherArea);

// Bits of the presence word: en route and departure without arrival give 3.
enum : std::uint16_t { kHasEnRoute = 1, kHasDeparture = 2, kHasArrival = 4 };

// Each byte goes through unsigned char first, since a negative char would spread its sign over the
// higher bytes. The bounds are the caller's duty.
std::uint32_t Read32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t Read16(std::string_view b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    static_cast<unsigned char>(b[at + 1]) << 8);
}

void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// An absent area is written as a zeroed block rather than left out, so the offsets of the others
// never move.
void PutArea(std::string& out, bool present, const WeatherArea& area) {
  const WeatherArea zero = EmptyWeatherArea();
  const WeatherArea& a = present ? area : zero;
  out.append(reinterpret_cast<const char*>(&a), sizeof a);
}

void GetArea(std::string_view b, std::size_t at, WeatherArea& area) { std::memcpy(&area, b.data() + at, sizeof area); }

std::string WeatherChunk(const SituationWeather& w) {
  std::string chunk(kWeatherTag, sizeof kWeatherTag);
  // The length counts the payload only, not the eight bytes of tag and length.
  Put32(chunk, static_cast<std::uint32_t>(kWeatherSize));
  Put16(chunk, static_cast<std::uint16_t>(w.fsVersion));
  Put16(chunk, static_cast<std::uint16_t>((w.hasEnRoute ? kHasEnRoute : 0) | (w.hasDeparture ? kHasDeparture : 0) |
                                          (w.hasArrival ? kHasArrival : 0)));
  PutArea(chunk, w.hasEnRoute, w.enRoute);
  PutArea(chunk, w.hasDeparture, w.departure);
  PutArea(chunk, w.hasArrival, w.arrival);
  return chunk;
}

struct Chunk {
  std::string_view tag;
  std::string_view payload;
  std::string_view whole;  // header and payload
};

// Walks the chunks after the header; false when one runs past the end.
template <class F>
bool ForEachChunk(std::string_view bytes, F&& f) {
  std::size_t at = kHeaderSize;
  while (at < bytes.size()) {
    if (bytes.size() - at < kChunkHeaderSize) return false;
    const std::uint32_t length = Read32(bytes, at + 4);
    // Comparing with what is left avoids a sum that could overflow; the check above keeps the
    // subtraction from going below zero. With 20 bytes and a chunk at 12, nothing is left after
    // its header, so length 0 passes and 1 fails.
    if (length > bytes.size() - at - kChunkHeaderSize) return false;
    // Chunks before a damaged one have already been handed over when the walk fails, so callers
    // must drop what they gathered. The views point into bytes and last no longer than it does.
    f(Chunk{bytes.substr(at, 4), bytes.substr(at + kChunkHeaderSize, length),
            bytes.substr(at, kChunkHeaderSize + length)});
    at += kChunkHeaderSize + length;
  }
  return true;
}

bool IsOurs(std::string_view bytes) {
  // The size test comes first, so the comparison stays inside the data.
  return bytes.size() >= kHeaderSize && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

bool IsWeather(const Chunk& c) { return c.tag == std::string_view(kWeatherTag, sizeof kWeatherTag); }

}  // namespace

SituationFormat ReplaceSituationWeather(std::string_view old, const SituationWeather& weather, std::string& bytes) {
  // Clearing first leaves bytes empty on every failure. It also means that old must not be a view
  // of bytes.
  bytes.clear();
  if (old.empty()) {
    bytes.assign(kMagic, sizeof kMagic);
    Put16(bytes, kFormatVersion);
    Put16(bytes, 0);
    bytes += WeatherChunk(weather);
    return SituationFormat::ok;
  }
  if (!IsOurs(old)) return SituationFormat::notOurs;
  // The old header is taken over whole, with the version number it carries.
  std::string out(old.substr(0, kHeaderSize));
  bool replaced = false;
  // The first weather chunk is replaced in its place; any later one would
  // contradict it and goes.
  const bool sound = ForEachChunk(old, [&](const Chunk& c) {
    if (!IsWeather(c)) {
      out += c.whole;
    } else if (!replaced) {
      out += WeatherChunk(weather);
      replaced = true;
    }
  });
  if (!sound) return SituationFormat::damaged;
  if (!replaced) out += WeatherChunk(weather);
  bytes = std::move(out);
  return SituationFormat::ok;
}

// Leaves weather untouched unless the result is ok, because the fields are filled after the last
// check. Of several weather chunks the first counts, as in ReplaceSituationWeather.
SituationFormat ReadSituationWeather(std::string_view bytes, SituationWeather& weather) {
  if (!IsOurs(bytes)) return SituationFormat::notOurs;
  std::string_view payload;
  bool found = false;
  const bool sound = ForEachChunk(bytes, [&](const Chunk& c) {
    if (IsWeather(c) && !found) {
      payload = c.payload;
      found = true;
    }
  });
  if (!sound) return SituationFormat::damaged;
  if (!found) return SituationFormat::noWeather;
  // A later format may add to the chunk; what this one knows comes first.
  if (payload.size() < kWeatherSize) return SituationFormat::damaged;
  weather.fsVersion = static_cast<std::int16_t>(Read16(payload, 0));
  const std::uint16_t present = Read16(payload, 2);
  weather.hasEnRoute = (present & kHasEnRoute) != 0;
  weather.hasDeparture = (present & kHasDeparture) != 0;
  weather.hasArrival = (present & kHasArrival) != 0;
  // Offsets 4, 240 and 476, in the order in which WeatherChunk writes the areas.
  GetArea(payload, 4, weather.enRoute);
  GetArea(payload, 4 + sizeof(WeatherArea), weather.departure);
  GetArea(payload, 4 + 2 * sizeof(WeatherArea), weather.arrival);
  return SituationFormat::ok;
}

}  // namespace nimbulon

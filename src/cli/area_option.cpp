/*
 * Cuts the option text at its commas, converts each piece strictly, and fills the area only after
 * all four have passed, so a failure sets the error and leaves the area as it was.
 */
#include "area_option.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace nimbulon {

bool ParseAreaOption(const std::string& text, StationArea& area, std::string& error) {
  long v[4];
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    // The last piece runs to the end of the text, so in 1,2,3,4,5 it is "4,5" and fails the
    // conversion.
    const std::size_t comma = i < 3 ? text.find(',', start) : text.size();
    if (comma == std::string::npos) {
      error = "--area needs MINLON,MAXLON,MINLAT,MAXLAT";
      return false;
    }
    const std::string piece = text.substr(start, comma - start);
    const char* end = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(piece.data(), end, v[i]);
    // An empty piece sets ec; "12x" stops at the x, so ptr falls short of end.
    if (ec != std::errc() || ptr != end) {
      error = "--area is not an integer: " + piece;
      return false;
    }
    // Stored in 16 bits like the settings' area: a larger number would
    // come out as another one.
    if (v[i] < std::numeric_limits<std::int16_t>::min() || v[i] > std::numeric_limits<std::int16_t>::max()) {
      error = "--area is out of range: " + piece;
      return false;
    }
    start = comma + 1;
  }
  area.minLon = static_cast<std::int16_t>(v[0]);
  area.maxLon = static_cast<std::int16_t>(v[1]);
  area.minLat = static_cast<std::int16_t>(v[2]);
  area.maxLat = static_cast<std::int16_t>(v[3]);
  return true;
}

}  // namespace nimbulon

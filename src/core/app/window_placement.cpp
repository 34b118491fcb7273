#include "core/app/window_placement.h"

#include <array>

namespace nimbulon {

std::string FormatPlacement(const WindowPlacement& p) {
  const std::array<std::int16_t, 11> values = {p.length, p.flags, p.showCmd, p.minX, p.minY, p.maxX,
                                              p.maxY,   p.left,  p.top,     p.right, p.bottom};
  std::string text;
  for (std::int16_t v : values) {
    text += std::to_string(v);
    text += ' ';
  }
  return text;
}

std::int16_t ParsePlacementNumber(std::string_view piece) {
  std::size_t i = 0;
  while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) {
    negative = piece[i] == '-';
    ++i;
  }
  // Accumulate in 16 bits so that long digit runs wrap instead of
  // overflowing.
  std::uint16_t value = 0;
  for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(piece[i] - '0'));
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

WindowPlacement ParsePlacement(std::string_view text) {
  std::array<std::int16_t, 11> values{};
  std::size_t count = 0;
  std::size_t pos = 0;
  while (count < values.size() && pos < text.size()) {
    // Runs of blanks separate pieces; they do not make empty pieces.
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    std::size_t end = text.find(' ', pos);
    if (end == std::string_view::npos) end = text.size();
    values[count++] = ParsePlacementNumber(text.substr(pos, end - pos));
    pos = end;
  }
  WindowPlacement p;
  p.length = values[0];
  p.flags = values[1];
  p.showCmd = values[2];
  p.minX = values[3];
  p.minY = values[4];
  p.maxX = values[5];
  p.maxY = values[6];
  p.left = values[7];
  p.top = values[8];
  p.right = values[9];
  p.bottom = values[10];
  return p;
}

}  // namespace nimbulon

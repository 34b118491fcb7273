/*
 * Turns a window placement into its settings text and back, and moves a stored rectangle to where
 * it can be seen. Writing and reading share one order of the eleven numbers, so a change to one
 * must be made in the other, or saved windows come back with their fields swapped.
 */
#include "core/app/window_placement.h"

#include <algorithm>
#include <array>

#include "core/framework/number_text.h"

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

std::int16_t ParsePlacementNumber(std::string_view piece) { return LeadingInt16(piece); }

WindowPlacement ParsePlacement(std::string_view text) {
  std::array<std::int16_t, 11> values{};
  std::size_t count = 0;
  std::size_t pos = 0;
  while (count < values.size() && pos < text.size()) {
    // Runs of blanks separate pieces; they do not make empty pieces.
    while (pos < text.size() && text[pos] == ' ') ++pos;
    // For "22 0 " the last blank is skipped and the loop ends here with two values; the other nine
    // stay 0 rather than the defaults of WindowPlacement.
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

WindowPlacement FitPlacement(const WindowPlacement& placement, const PlacementArea& area) {
  if (area.width <= 0 || area.height <= 0) return placement;
  // In int: the 16-bit fields' difference may not fit 16 bits.
  const int width = std::clamp(int(placement.right) - int(placement.left), 1, area.width);
  const int height = std::clamp(int(placement.bottom) - int(placement.top), 1, area.height);
  // The size is settled before the position, so the upper bound cannot fall below the lower one,
  // as std::clamp requires. In an area 1000 wide from 0, a window from 900 to 1500 keeps its width
  // of 600 and moves to 400 through 1000.
  const int left = std::clamp(int(placement.left), area.left, area.left + area.width - width);
  const int top = std::clamp(int(placement.top), area.top, area.top + area.height - height);
  WindowPlacement p = placement;
  p.left = static_cast<std::int16_t>(left);
  p.top = static_cast<std::int16_t>(top);
  p.right = static_cast<std::int16_t>(left + width);
  p.bottom = static_cast<std::int16_t>(top + height);
  return p;
}

}  // namespace nimbulon

#pragma once
// The window placement text kept in the settings for the main window and
// the weather windows: eleven signed decimal numbers, each followed by one
// blank, in the order of the platform's placement record.

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbulon {

// Show commands of the placement record.
enum : std::int16_t { kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3 };

struct WindowPlacement {
  std::int16_t length = 22;
  std::int16_t flags = 0;
  std::int16_t showCmd = kShowNormal;
  std::int16_t minX = -1, minY = -1;
  std::int16_t maxX = -1, maxY = -1;
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;

  std::int16_t Width() const { return static_cast<std::int16_t>(right - left); }
  std::int16_t Height() const { return static_cast<std::int16_t>(bottom - top); }
  bool operator==(const WindowPlacement&) const = default;
};

// The eleven numbers, each followed by one blank ("22 0 1 ... 486 ").
std::string FormatPlacement(const WindowPlacement& placement);

// Splits at blanks and reads the first eleven pieces as 16-bit integers:
// leading blanks skipped, an optional sign, then the digits up to the first
// other character. A piece without digits counts 0, missing pieces leave
// their field 0, pieces after the eleventh are ignored. Values beyond 16
// bits wrap, as the platform's record would hold them.
WindowPlacement ParsePlacement(std::string_view text);

// One piece as above.
std::int16_t ParsePlacementNumber(std::string_view piece);

// Where a window may lie: the screen it opens on, or the area of the main
// window that holds the document windows.
struct PlacementArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The placement with its normal rectangle inside the area: at most the
// area's size (at least one pixel), then moved in by the least that takes
// it off every edge it hangs over. A window saved half off the screen, or
// a rectangle of 32767 x 32767, opens where it can be seen and used. An
// empty area leaves the placement as it is.
WindowPlacement FitPlacement(const WindowPlacement& placement, const PlacementArea& area);

}  // namespace nimbulon

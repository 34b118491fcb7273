#pragma once
// A report as a station plot, in the usual arrangement round the station
// circle (radius kPlotCircleRadius, filled by the sky cover; the barb from
// it):
//
//      T    ALT         temperature upper left, altimeter upper right
//   VIS TS ( )          visibility left, the thunderstorm mark between
//      TD  ID           dew point lower left, the station below
//
// The texts and their boxes in pixels, measured with the painter's font
// (MapTextMetrics), so the plan knows what each plot covers.

#include <array>
#include <string>
#include <string_view>

#include "core/map/label_space.h"
#include "core/map/map_index.h"

namespace nimbulon {

// The advances of a font's printable ASCII characters, in pixels.
struct MapTextMetrics {
  std::array<float, 95> advance;
  float height = 13.0f;  // a line

  MapTextMetrics() { advance.fill(7.0f); }
  float Width(std::string_view text) const;
};

enum PlotField : int { kPlotTemperature = 0, kPlotDewpoint, kPlotVisibility, kPlotAltimeter, kPlotId, kPlotFieldCount };

struct MapPlotText {
  std::string text;  // empty: not shown
  MapBox box;
};

struct MapPlotLayout {
  std::array<MapPlotText, kPlotFieldCount> fields;
  MapBox storm;   // where the thunderstorm mark goes; empty when none
  MapBox bounds;  // all of it, the circle included
};

inline constexpr float kPlotCircleRadius = 6.0f;

// Whole degrees, Fahrenheit as stored or Celsius rounded to the nearest.
std::int32_t PlotTemperature(std::int32_t fahrenheit, bool celsius);
// The altimeter's last three digits of hundredths ("992" for 29.92, "015"
// for 30.15); empty for none.
std::string PlotAltimeterText(double inHg);

MapPlotLayout LayoutStationPlot(const MapReport& report, bool celsius, const MapTextMetrics& metrics, float x,
                                float y);

}  // namespace nimbulon

/*
 * Works out where the texts of a station plot go around a circle centred at pixel x, y, and how
 * much room the whole plot takes. LayoutStationPlot measures each text with MapTextMetrics, stacks
 * three rows around the circle's middle, puts the identifier below, and joins the circle with the
 * boxes of the texts that are not empty.
 */
#include "core/map/station_plot.h"

#include <cmath>

namespace nimbulon {
namespace {

constexpr float kGap = 2.0f;      // between the circle and a text
constexpr float kPadding = 2.0f;  // a text's box beyond its advance
constexpr float kStormWidth = 10.0f;

std::string Number(std::int64_t value) { return std::to_string(value); }

}  // namespace

float MapTextMetrics::Width(std::string_view text) const {
  float width = 0;
  for (const char c : text) {
    // Bytes outside printable ASCII count as wide as an M.
    const int i = int(static_cast<unsigned char>(c)) - 0x20;
    width += (i >= 0 && i < int(advance.size())) ? advance[std::size_t(i)] : advance['M' - 0x20];
  }
  return width;
}

std::int32_t PlotTemperature(std::int32_t fahrenheit, bool celsius) {
  if (!celsius) return fahrenheit;
  return std::int32_t(std::lround((double(fahrenheit) - 32.0) * 5.0 / 9.0));
}

std::string PlotAltimeterText(double inHg) {
  // The negated test also turns NaN away.
  if (!(inHg > 0) || !std::isfinite(inHg) || inHg > 100) return {};
  // The remainder drops the leading digit: 30.00 gives 3000, then 0, which is padded to 000.
  const long long hundredths = std::llround(inHg * 100.0) % 1000;
  std::string text = Number(hundredths);
  return std::string(3 - std::min<std::size_t>(3, text.size()), '0') + text;
}

MapPlotLayout LayoutStationPlot(const MapReport& report, bool celsius, const MapTextMetrics& metrics, float x,
                                float y) {
  MapPlotLayout plot;
  // Rows as close as the font's glyphs allow: a line less its leading.
  const float h = metrics.height - 2.0f;
  const float pitch = h;
  const float r = kPlotCircleRadius;
  const float middle = y - h / 2;
  auto place = [&](PlotField field, std::string text, bool rightAligned, float edge, float top) {
    MapPlotText& t = plot.fields[std::size_t(field)];
    // The width must be taken before the text is moved into its field below.
    const float w = metrics.Width(text) + kPadding;
    t.box = MapBox{rightAligned ? edge - w : edge, top, w, h};
    t.text = std::move(text);
  };
  const float leftEdge = x - r - kGap;
  place(kPlotTemperature, Number(PlotTemperature(report.temperatureF, celsius)), true, leftEdge, middle - pitch);
  place(kPlotDewpoint, Number(PlotTemperature(report.dewpointF, celsius)), true, leftEdge, middle + pitch);
  float visEdge = leftEdge;
  // With x at 100 the left edge is 92; the mark then starts at 82 and the visibility ends at 81.
  if (report.thunder) {
    plot.storm = MapBox{leftEdge - kStormWidth, middle, kStormWidth, h};
    visEdge = plot.storm.left - 1.0f;
  }
  place(kPlotVisibility, Number(std::max(0, report.visibilityMiles)), true, visEdge, middle);
  place(kPlotAltimeter, PlotAltimeterText(report.altimeterInHg), false, x + r + kGap, middle - pitch);
  place(kPlotId, report.id, false, x - r + 1.0f, y + r + 1.0f);
  plot.bounds = MapBox{x - r - 1, y - r - 1, 2 * r + 2, 2 * r + 2};
  for (const MapPlotText& t : plot.fields) {
    if (!t.text.empty()) plot.bounds = plot.bounds.United(t.box);
  }
  if (report.thunder) plot.bounds = plot.bounds.United(plot.storm);
  return plot;
}

}  // namespace nimbulon

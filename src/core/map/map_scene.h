#pragma once
// What one picture of the weather map holds, decided without a screen:
// the base layers clipped to the view and thinned to its pixels (land,
// lakes and their shores, coastlines, rivers, country borders, state and
// province borders), the graticule, the faint stations when few enough
// lie in view, a mark per report with its flight rules (a dot, or a
// station plot where one fits), winds-aloft barbs, and the labels, none
// overlapping another. The window, the printout and the command-line tool
// paint the same scene.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/map/base_map.h"
#include "core/map/label_space.h"
#include "core/map/map_index.h"
#include "core/map/map_projection.h"
#include "core/map/station_plot.h"

namespace nimbulon {

// The fonts the plan measures texts with.
enum MapFont : int {
  kFontLabel = 0,  // station identifiers, plot texts, graticule degrees
  kFontPlace,      // country and state names
  kFontCount
};

struct MapPlanOptions {
  // Two reports closer than this both get a barb and a label only when
  // they are this far apart; the better-placed one is kept.
  double detailSpacing = 46.0;
  // Reports whose dots fall in one cell of this size share one dot, which
  // shows the worst flight rules among them: a dot's width, so dots touch
  // but never cover one another.
  double dotCell = 9.0;
  // The faint stations are drawn when the view holds at most this many.
  std::size_t maxStations = 30000;
  // Graticule every this many minutes of arc.
  double graticuleStep = 600.0;
  // Layers that help only from a zoom on, in pixels per minute of
  // latitude (the whole world 1,000 pixels wide is 0.046).
  double riversFrom = 0.3;
  double subunitBordersFrom = 0.1;
  double countryNamesFrom = 0.05;
  double subunitNamesFrom = 0.25;
  // Station plots, where they fit, from this zoom on.
  bool plots = false;
  double plotsFrom = 0.3;
  // Plot temperatures in Celsius rather than Fahrenheit as stored.
  bool celsius = false;
  // The winds-aloft layer shown: 0 none, 1 or 2.
  int aloftLayer = 0;
  bool labels = true;
  // Where the legend stands (in pixels): no label goes under it.
  MapBox legend;
  std::array<MapTextMetrics, kFontCount> fonts;
};

struct MapPolyline {
  std::uint32_t first = 0;  // index of its first point (x, y pairs)
  std::uint32_t count = 0;
};

// The base layers of a picture, in painting order.
enum MapSceneLayer : int {
  kSceneLand = 0,        // filled even-odd
  kSceneLakes,           // filled even-odd, over the land
  kSceneRivers,          // stroked
  kSceneCoast,           // stroked
  kSceneShores,          // the lakes' outlines, stroked
  kSceneSubunitBorders,  // stroked
  kSceneBorders,         // stroked
  kSceneLayerCount
};

struct MapSceneShapes {
  std::vector<float> xy;
  std::vector<MapPolyline> lines;
  void Clear() {
    xy.clear();
    lines.clear();
  }
};

struct MapGraticuleLine {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int degrees = 0;  // east or north positive
  bool meridian = false;
};

struct MapMark {
  float x = 0, y = 0;
  std::int32_t report = -1;  // entry of CMapIndex::Reports()
  FlightRules rules = kRulesVFR;
  bool storm = false;    // a thunderstorm at this dot
  bool details = false;  // room for its wind barb (a dot) and its label
};

struct MapPlot {
  float x = 0, y = 0;
  std::int32_t report = -1;
  MapPlotLayout layout;
};

struct MapAloftBarb {
  float x = 0, y = 0;
  std::int32_t dir = 0;  // degrees true, where the wind comes from
  std::int32_t speed = 0;
};

enum MapLabelKind : int {
  kLabelCurrent = 0,  // the current report's identifier, always drawn
  kLabelStation,
  kLabelCountry,
  kLabelSubunit,
  kLabelMeridian,
  kLabelParallel,
};

struct MapLabel {
  MapLabelKind kind = kLabelStation;
  std::string text;
  MapBox box;  // the text is drawn inside, left-aligned with 3 pixels of room
};

// "80\xB0W", "40\xB0N", "0\xB0" (Windows-1252, the degree sign 0xB0).
std::string GraticuleText(int degrees, bool meridian);

struct CMapScene {
  CMapProjection projection;
  std::array<MapSceneShapes, kSceneLayerCount> layers;
  std::vector<MapGraticuleLine> graticule;
  // The world's edges in the view, for what lies beyond them.
  float worldLeft = 0, worldTop = 0, worldRight = 0, worldBottom = 0;
  bool stationsShown = false;
  std::vector<float> stationXY;  // faint stations, one per pixel at most
  // Dots in drawing order: better flight rules first, so bad weather stays
  // on top; the current report, when in view as a dot, last.
  std::vector<MapMark> marks;
  int current = -1;  // its mark, -1 when not in view as a dot
  // Station plots in drawing order, the current one last.
  std::vector<MapPlot> plots;
  int currentPlot = -1;
  std::vector<MapAloftBarb> aloft;
  int aloftLayer = 0;
  bool celsius = false;
  bool plotsShown = false;  // some plots are drawn (the legend explains them)
  // Every label drawn; none overlaps another.
  std::vector<MapLabel> labels;

  void Clear();
};

// Whether the view is small enough for the faint stations.
bool ShowsStations(const CMapIndex& index, const CMapProjection& projection, const MapPlanOptions& options);

// The parts that follow the view only: the base layers, graticule and the
// world's edges. A window keeps their picture while only the marks change.
void PlanMapBase(const CBaseMap* base, const CMapProjection& projection, const MapPlanOptions& options,
                 CMapScene& scene);
// The parts that follow the documents too: faint stations, report marks
// and plots, winds aloft and every label (place names included).
// currentReport is an entry of the index's reports, or -1.
void PlanMapMarks(const CMapIndex& index, const CBaseMap* base, const CMapProjection& projection, int currentReport,
                  const MapPlanOptions& options, CMapScene& scene);
// Both, for the view (reusing the scene's buffers).
void PlanMapScene(const CMapIndex& index, const CBaseMap* base, const CMapProjection& projection, int currentReport,
                  const MapPlanOptions& options, CMapScene& scene);

struct MapHit {
  int report = -1;   // entry of the index's reports
  int station = -1;  // entry of the index's stations, when no report was near
  bool Found() const { return report >= 0 || station >= 0; }
};

// The station drawn nearest to the pixel within radius pixels: a report of
// the set when one is that near, else a faint station if they are shown.
MapHit HitTestMap(const CMapIndex& index, const CMapProjection& projection, bool stationsShown, double x,
                  double y, double radius);

}  // namespace nimbulon

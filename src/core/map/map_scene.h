#pragma once
// What one picture of the weather map holds, decided without a screen:
// the land clipped to the view and thinned to its pixels, the graticule,
// the faint stations when few enough lie in view, and a mark per report
// with its flight rules, and whether it has room for a wind barb and a
// label. The window and the command-line tool paint the same scene.

#include <cstdint>
#include <vector>

#include "core/map/land_data.h"
#include "core/map/map_index.h"
#include "core/map/map_projection.h"

namespace nimbulon {

struct MapPlanOptions {
  // Two reports closer than this both get a barb and a label only when
  // they are this far apart; the better-placed one is kept.
  double detailSpacing = 46.0;
  // Reports whose dots fall in one cell of this size share one dot, which
  // shows the worst flight rules among them.
  double dotCell = 7.0;
  // The faint stations are drawn when the view holds at most this many.
  std::size_t maxStations = 30000;
  // Graticule every this many minutes of arc.
  double graticuleStep = 600.0;
};

struct MapPolyline {
  std::uint32_t first = 0;  // index of its first point (x, y pairs)
  std::uint32_t count = 0;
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
  bool details = false;  // room for its wind barb and its label
};

struct CMapScene {
  CMapProjection projection;
  // Land to fill with the even-odd rule, clipped to the view.
  std::vector<float> landXY;
  std::vector<MapPolyline> landRings;
  // Coastlines to stroke (the land's outline less the cuts of the data).
  std::vector<float> coastXY;
  std::vector<MapPolyline> coastLines;
  std::vector<MapGraticuleLine> graticule;
  // The world's edges in the view, for what lies beyond them.
  float worldLeft = 0, worldTop = 0, worldRight = 0, worldBottom = 0;
  bool stationsShown = false;
  std::vector<float> stationXY;  // faint stations, one per pixel at most
  // In drawing order: better flight rules first, so bad weather stays on
  // top; the current report, when in view, last.
  std::vector<MapMark> marks;
  int current = -1;  // its mark, -1 when not in view

  void Clear();
};

// Whether the view is small enough for the faint stations.
bool ShowsStations(const CMapIndex& index, const CMapProjection& projection, const MapPlanOptions& options);

// The parts that follow the view only: land, coastlines, graticule and the
// world's edges. A window keeps their picture while only the marks change.
void PlanMapBase(const CLandData* land, const CMapProjection& projection, const MapPlanOptions& options,
                 CMapScene& scene);
// The parts that follow the documents too: faint stations and report marks.
// currentReport is an entry of the index's reports, or -1.
void PlanMapMarks(const CMapIndex& index, const CMapProjection& projection, int currentReport,
                  const MapPlanOptions& options, CMapScene& scene);
// Both, for the view (reusing the scene's buffers).
void PlanMapScene(const CMapIndex& index, const CLandData* land, const CMapProjection& projection,
                  int currentReport, const MapPlanOptions& options, CMapScene& scene);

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

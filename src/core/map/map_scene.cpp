/*
 * Turns the base map and the weather index into a CMapScene of pixel coordinates for one
 * projection. PlanMapBase fills the layers and the graticule, PlanMapMarks the stations, dots,
 * plots, barbs and labels; the base goes first, because the labels read the scene's graticule.
 * PlanDots sets an order of priority that the aloft barbs, plots and labels follow, and plots and
 * labels claim room in one shared CLabelSpace, so whoever asks first wins. OrderDots then turns
 * priority into drawing order. HitTestMap goes the other way, from a pixel to the nearest report
 * or station.
 */
#include "core/map/map_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace nimbulon {
namespace {

// Points nearer than this to the last one kept add nothing a screen shows.
constexpr double kThinPixels = 1.0;
// Clipping leaves this much beyond the view, so no outline shows its cut.
constexpr double kClipMargin = 4.0;

struct Box {
  double left, top, right, bottom;
};

struct XY {
  double x, y;
};

// Sutherland-Hodgman against one side of the box; keeps the polygon closed.
template <class Inside, class Cross>
void ClipSide(const std::vector<XY>& in, std::vector<XY>& out, Inside inside, Cross cross) {
  // The output is rebuilt while the input is read, so the two must be different vectors. Starting
  // with the last point as the previous one covers the edge that closes the polygon.
  out.clear();
  if (in.empty()) return;
  XY prev = in.back();
  bool prevIn = inside(prev);
  for (const XY& p : in) {
    const bool pIn = inside(p);
    // The crossing goes in before the point itself, which keeps the points in order. With the left
    // side at -4, the edge from (-10, 0) to (2, 6) adds (-4, 3) and then (2, 6).
    if (pIn != prevIn) out.push_back(cross(prev, p));
    if (pIn) out.push_back(p);
    prev = p;
    prevIn = pIn;
  }
}

// Four passes, one per side, swap the two vectors back and forth; the even number leaves the
// result in poly, with work as scratch. A polygon wholly beyond one side comes out empty.
void ClipPolygon(std::vector<XY>& poly, std::vector<XY>& work, const Box& b) {
  // The divisors here and in atY are not zero, because a crossing is asked for only when one end
  // passes the side's test and the other fails it.
  auto atX = [](const XY& a, const XY& c, double x) {
    return XY{x, a.y + (c.y - a.y) * (x - a.x) / (c.x - a.x)};
  };
  auto atY = [](const XY& a, const XY& c, double y) {
    return XY{a.x + (c.x - a.x) * (y - a.y) / (c.y - a.y), y};
  };
  ClipSide(poly, work, [&](const XY& p) { return p.x >= b.left; },
           [&](const XY& a, const XY& c) { return atX(a, c, b.left); });
  ClipSide(work, poly, [&](const XY& p) { return p.x <= b.right; },
           [&](const XY& a, const XY& c) { return atX(a, c, b.right); });
  ClipSide(poly, work, [&](const XY& p) { return p.y >= b.top; },
           [&](const XY& a, const XY& c) { return atY(a, c, b.top); });
  ClipSide(work, poly, [&](const XY& p) { return p.y <= b.bottom; },
           [&](const XY& a, const XY& c) { return atY(a, c, b.bottom); });
}

// Liang-Barsky: the part of segment a-b inside the box, as fractions.
bool ClipSegment(const XY& a, const XY& b, const Box& box, double& t0, double& t1) {
  // The fractions start as the whole segment and shrink side by side. A negative p means the
  // segment runs inwards across that side and can raise t0; a positive one means it runs outwards
  // and can lower t1. From x -10 to 10 with the left side at -4, t is -6 / -20 = 0.3, and the part
  // inside starts at -10 + 20 * 0.3 = -4.
  t0 = 0.0;
  t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side, or is a single point: there is no crossing to
    // compute, only the question of which side it lies on.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  return true;
}

// Joins clipped segments into polylines, starting a new one wherever the box interrupts the path.
// The open line is the last entry of m_lines and its points are the tail of m_xy, so nothing else
// may append to either vector until End is called. Successive segments must share an end point,
// since only the first of a run stores its start.
class CLineBuilder {
 public:
  CLineBuilder(std::vector<float>& xy, std::vector<MapPolyline>& lines) : m_xy(xy), m_lines(lines) {}
  void Segment(const XY& a, const XY& b, const Box& box) {
    double t0, t1;
    if (!ClipSegment(a, b, box, t0, t1)) {
      End();
      return;
    }
    const XY s{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0};
    const XY e{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
    // A t0 above zero means the segment comes in from outside the box, so it cannot continue the
    // line before it. Otherwise the start is the end of the previous segment and already stored.
    if (!m_bOpen || t0 > 0.0) {
      End();
      m_lines.push_back(MapPolyline{std::uint32_t(m_xy.size() / 2), 0});
      Add(s);
      m_bOpen = true;
    }
    Add(e);
    // The path leaves the box here; what follows must not be joined to this point.
    if (t1 < 1.0) End();
  }
  // Has to be called between shapes and at gaps. Without it, a following segment that starts
  // inside the box would be joined to the old line and its own start point left out.
  void End() {
    if (m_bOpen && m_lines.back().count < 2) {
      m_xy.resize(m_lines.back().first * 2);
      m_lines.pop_back();
    }
    m_bOpen = false;
  }

 private:
  void Add(const XY& p) {
    // Two floats a point, which is why first is the size of m_xy halved and counts points, not
    // floats.
    m_xy.push_back(float(p.x));
    m_xy.push_back(float(p.y));
    ++m_lines.back().count;
  }
  std::vector<float>& m_xy;
  std::vector<MapPolyline>& m_lines;
  bool m_bOpen = false;
};

// Projects, thins and clips the rings of a layer for filling; with shores,
// their outlines (less the cuts of the data) go to the stroked layer too.
void PlanRings(const MapShapes& shapes, const CMapProjection& proj, MapSceneShapes& fill, MapSceneShapes* shores) {
  const GeoRect visible = proj.Visible();
  const Box box{-kClipMargin, -kClipMargin, proj.Width() + kClipMargin, proj.Height() + kClipMargin};
  std::vector<XY> poly, work;
  std::vector<GeoPoint> kept;
  std::unique_ptr<CLineBuilder> outline;
  // Without shores no outline is built and the rings are only filled.
  if (shores != nullptr) outline = std::make_unique<CLineBuilder>(shores->xy, shores->lines);
  for (const MapShape& ring : shapes.shapes) {
    // Rings out of view are dropped by their bounds before any of their points are projected.
    if (!ring.bounds.Intersects(visible)) continue;
    poly.clear();
    kept.clear();
    // So far away that the ring's first point passes the distance test and is kept.
    XY last{std::numeric_limits<double>::lowest(), 0};
    for (std::uint32_t i = 0; i < ring.count; ++i) {
      const GeoPoint& g = shapes.points[ring.first + i];
      const XY p{proj.ViewX(g.lon), proj.ViewY(g.lat)};
      // Measured from the last point kept, not from the last one read, so small steps add up: with
      // steps of 0.4 pixels along x, the third point at 1.2 is kept.
      if (std::abs(p.x - last.x) + std::abs(p.y - last.y) < kThinPixels) continue;
      poly.push_back(p);
      // Runs in step with poly, so that the cut test below can look at the geographic ends of an
      // edge by the same index.
      kept.push_back(g);
      last = p;
    }
    // Fewer than three points enclose no area, so a ring this small on the screen gets neither a
    // fill nor an outline.
    if (poly.size() < 3) continue;
    if (outline) {
      // The outline first, from the thinned ring before it is clipped.
      for (std::size_t i = 0; i < poly.size(); ++i) {
        // Wraps round to the first point, so the closing edge is stroked too.
        const std::size_t j = (i + 1) % poly.size();
        if (CBaseMap::IsCutEdge(kept[i], kept[j])) {
          // Ends the line so that the edge after the cut starts a new one, instead of being joined
          // straight across.
          outline->End();
          continue;
        }
        outline->Segment(poly[i], poly[j], box);
      }
      outline->End();
    }
    // This overwrites poly and can add edges along the box, which would be stroked as shores if
    // the outline were taken afterwards.
    ClipPolygon(poly, work, box);
    if (poly.size() < 3) continue;
    fill.lines.push_back(MapPolyline{std::uint32_t(fill.xy.size() / 2), std::uint32_t(poly.size())});
    for (const XY& p : poly) {
      fill.xy.push_back(float(p.x));
      fill.xy.push_back(float(p.y));
    }
  }
}

// Projects, thins and clips the lines of a layer for stroking.
void PlanLines(const MapShapes& shapes, const CMapProjection& proj, MapSceneShapes& out) {
  const GeoRect visible = proj.Visible();
  const Box box{-kClipMargin, -kClipMargin, proj.Width() + kClipMargin, proj.Height() + kClipMargin};
  CLineBuilder lines(out.xy, out.lines);
  for (const MapShape& shape : shapes.shapes) {
    if (!shape.bounds.Intersects(visible)) continue;
    const GeoPoint& g0 = shapes.points[shape.first];
    // The first point is the start of the first segment; after that last moves only to points that
    // were kept, so the segments handed to the builder join up.
    XY last{proj.ViewX(g0.lon), proj.ViewY(g0.lat)};
    for (std::uint32_t i = 1; i < shape.count; ++i) {
      const GeoPoint& g = shapes.points[shape.first + i];
      const XY p{proj.ViewX(g.lon), proj.ViewY(g.lat)};
      // The last point always, so a line ends where it should.
      if (i + 1 < shape.count && std::abs(p.x - last.x) + std::abs(p.y - last.y) < kThinPixels) continue;
      lines.Segment(last, p, box);
      last = p;
    }
    // Closes the line before the next shape begins.
    lines.End();
  }
}

void PlanGraticule(const CMapProjection& proj, double step, CMapScene& scene) {
  // Written this way round so that NaN is refused along with zero and negative steps; the loops
  // below would not advance with a step of zero.
  if (!(step > 0)) return;
  const GeoRect v = proj.Visible();
  // Limited to the world, so the lines stop at its edges when the view shows more than that.
  const double minLat = std::max(v.minLat, kWorldRect.minLat), maxLat = std::min(v.maxLat, kWorldRect.maxLat);
  const double minLon = std::max(v.minLon, kWorldRect.minLon), maxLon = std::min(v.maxLon, kWorldRect.maxLon);
  if (minLat > maxLat || minLon > maxLon) return;
  // Starts at the first multiple of the step inside the range. With a step of 600 and a left edge
  // of -1250, ceil(-2.08) is -2, so the first meridian is at -1200, which is -20 degrees.
  for (double lon = std::ceil(minLon / step) * step; lon <= maxLon; lon += step) {
    const float x = float(proj.ViewX(lon));
    scene.graticule.push_back(MapGraticuleLine{x, float(proj.ViewY(maxLat)), x, float(proj.ViewY(minLat)),
                                               int(std::lround(lon / 60.0)), true});
  }
  for (double lat = std::ceil(minLat / step) * step; lat <= maxLat; lat += step) {
    const float y = float(proj.ViewY(lat));
    scene.graticule.push_back(MapGraticuleLine{float(proj.ViewX(minLon)), y, float(proj.ViewX(maxLon)), y,
                                               int(std::lround(lat / 60.0)), false});
  }
}

// Draws at most one station a pixel: the first the grid hands out claims it and later ones there
// are skipped, which bounds the number of points however dense the stations are.
void PlanStations(const CMapIndex& index, const CMapProjection& proj, CMapScene& scene) {
  const int w = proj.Width(), h = proj.Height();
  std::vector<bool> taken(std::size_t(w) * std::size_t(h), false);
  const std::vector<GeoPoint>& positions = index.StationPositions();
  index.StationGrid().ForEachIn(proj.Visible(), [&](std::uint32_t i) {
    const double x = proj.ViewX(positions[i].lon), y = proj.ViewY(positions[i].lat);
    const int px = int(x), py = int(y);
    // Keeps the cell index within taken. A position exactly on the right edge gives px equal to w,
    // which would land in the next row.
    if (px < 0 || py < 0 || px >= w || py >= h) return;
    const std::size_t cell = std::size_t(py) * std::size_t(w) + std::size_t(px);
    if (taken[cell]) return;
    taken[cell] = true;
    scene.stationXY.push_back(float(x));
    scene.stationXY.push_back(float(y));
  });
}

// Points kept at least a distance apart: a grid of cells that size, each
// holding the points kept in it, so a test looks at nine cells.
class CSpacedPoints {
 public:
  // The spacing is at least one pixel, so the divisions hold. The five extra columns and rows make
  // room for points a little outside the view, two of them before its left and top edges.
  CSpacedPoints(const CMapProjection& proj, double spacing)
      : m_dSpacing(std::max(1.0, spacing)),
        m_nCols(int(proj.Width() / m_dSpacing) + 5),
        m_nRows(int(proj.Height() / m_dSpacing) + 5),
        m_cells(std::size_t(m_nCols) * std::size_t(m_nRows)) {}
  // Keeps the point when none kept is nearer than the spacing.
  bool TakeIfSpaced(float x, float y) {
    // Shifted by two cells for points left of or above the view: with a spacing of 40, x = -30
    // falls in cell 1 and x = 10 in cell 2. Points further out are clamped into the edge cells.
    // That does not spoil the test, because two points closer than the spacing still end up at
    // most one cell apart.
    const int cx = std::clamp(int(std::floor((x + 2 * m_dSpacing) / m_dSpacing)), 0, m_nCols - 1);
    const int cy = std::clamp(int(std::floor((y + 2 * m_dSpacing) / m_dSpacing)), 0, m_nRows - 1);
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = cx + dx, ny = cy + dy;
        if (nx < 0 || ny < 0 || nx >= m_nCols || ny >= m_nRows) continue;
        for (const XY& p : m_cells[std::size_t(ny) * std::size_t(m_nCols) + std::size_t(nx)]) {
          const double ddx = p.x - x, ddy = p.y - y;
          // A point exactly the spacing away is still accepted.
          if (ddx * ddx + ddy * ddy < m_dSpacing * m_dSpacing) return false;
        }
      }
    }
    // Only accepted points are stored, so the order of the calls decides who gets the room.
    m_cells[std::size_t(cy) * std::size_t(m_nCols) + std::size_t(cx)].push_back(XY{x, y});
    return true;
  }

 private:
  double m_dSpacing;
  int m_nCols, m_nRows;
  std::vector<std::vector<XY>> m_cells;
};

// Dots of the reports in view, one per cell, the worst rules winning, and
// which have room for a barb and a label. The order of the marks returned
// is the order of priority: the current report first, then the worst
// weather; within one kind of weather the grid's order stands, which
// follows the world, not the view, so a pan keeps the choice.
std::vector<MapMark> PlanDots(const CMapIndex& index, const CMapProjection& proj, int currentReport,
                              const MapPlanOptions& options, int& current) {
  const std::vector<GeoPoint>& positions = index.ReportPositions();
  const std::vector<MapReport>& reports = index.Reports();
  // The cells are fixed to the world, so panning keeps which report a
  // shared dot shows.
  const double cellSize = std::max(1.0, options.dotCell);
  // The number of the world cell at the view's left edge, less one spare cell. With cells of 10
  // and the world's edge at pixel -1234 this is 123 - 1 = 122, and a report at x = 5 lies in world
  // cell 123, column 1. A pan moves both the report and the world's edge, so the world cell stays
  // 123.
  const double originX = std::floor(-proj.ViewX(kWorldRect.minLon) / cellSize) - 1;
  const double originY = std::floor(-proj.ViewY(kWorldRect.maxLat) / cellSize) - 1;
  const double worldX = proj.ViewX(kWorldRect.minLon), worldY = proj.ViewY(kWorldRect.maxLat);
  const int cols = int(proj.Width() / cellSize) + 4, rows = int(proj.Height() / cellSize) + 4;
  std::vector<int> cellMark(std::size_t(cols) * std::size_t(rows), -1);
  std::vector<MapMark> marks;
  const double margin = options.detailSpacing;  // barbs of dots just outside still reach in
  GeoRect area = proj.Visible();
  // The margin is in pixels and the area in minutes, and the two axes have different scales.
  area.minLon -= margin / proj.PixelsPerMinuteLon();
  area.maxLon += margin / proj.PixelsPerMinuteLon();
  area.minLat -= margin / proj.PixelsPerMinute();
  area.maxLat += margin / proj.PixelsPerMinute();
  index.ReportGrid().ForEachIn(area, [&](std::uint32_t i) {
    // Kept out of the cells and added on its own below, so that a neighbour with worse rules
    // cannot take over its dot.
    if (int(i) == currentReport) return;
    const double x = proj.ViewX(positions[i].lon), y = proj.ViewY(positions[i].lat);
    const int cx = std::clamp(int(std::floor((x - worldX) / cellSize) - originX), 0, cols - 1);
    const int cy = std::clamp(int(std::floor((y - worldY) / cellSize) - originY), 0, rows - 1);
    // A reference into the table, so the assignment below records which mark owns the cell; -1
    // means none yet.
    int& slot = cellMark[std::size_t(cy) * std::size_t(cols) + std::size_t(cx)];
    const MapReport& r = reports[i];
    if (slot < 0) {
      slot = int(marks.size());
      marks.push_back(MapMark{float(x), float(y), std::int32_t(i), r.rules, r.thunder, false});
      return;
    }
    // The mark keeps its place in the list and takes over the report and position of the worse
    // one; on equal rules the first stays. Thunder is gathered from the whole cell, so a mark can
    // be flagged as a storm although the report it shows has none.
    MapMark& m = marks[std::size_t(slot)];
    m.storm = m.storm || r.thunder;
    if (r.rules > m.rules) {
      m.rules = r.rules;
      m.report = std::int32_t(i);
      m.x = float(x);
      m.y = float(y);
    }
  });
  std::vector<MapMark> ordered;
  ordered.reserve(marks.size() + 1);
  current = -1;
  // No current report, an index out of range or a position outside the widened area leaves current
  // at -1. Otherwise it is 0, the head of the list.
  if (currentReport >= 0 && std::size_t(currentReport) < reports.size()) {
    const GeoPoint& p = positions[std::size_t(currentReport)];
    if (area.Contains(p.lon, p.lat)) {
      const MapReport& r = reports[std::size_t(currentReport)];
      current = 0;
      ordered.push_back(MapMark{float(proj.ViewX(p.lon)), float(proj.ViewY(p.lat)), currentReport, r.rules,
                                r.thunder, false});
    }
  }
  for (int rules = kRulesLIFR; rules >= kRulesVFR; --rules) {
    for (const MapMark& m : marks) {
      if (m.rules == rules) ordered.push_back(m);
    }
  }

  // Barbs and labels, in that order, where no detailed report is nearer
  // than the spacing.
  CSpacedPoints spaced(proj, options.detailSpacing);
  // Goes through the marks in order of priority. The current report comes first, while no room is
  // taken yet, so it gets its details.
  for (MapMark& m : ordered) m.details = spaced.TakeIfSpaced(m.x, m.y);
  return ordered;
}

bool InView(const CMapProjection& proj, float x, float y) {
  return x >= 0 && y >= 0 && x <= float(proj.Width()) && y <= float(proj.Height());
}

// The marks in priority order that become station plots, where each has
// room; the others stay dots, without barbs or labels, where no plot is.
void PlanPlots(const CMapIndex& index, const CMapProjection& proj, const MapPlanOptions& options,
               std::vector<MapMark>& ordered, int current, CMapScene& scene, CLabelSpace& space) {
  const MapTextMetrics& metrics = options.fonts[kFontLabel];
  // Separate from the space for labels: it holds just the plots and the legend, so plots compete
  // only with each other and the legend. Accepted plots are entered in both, which keeps the
  // labels off them later.
  CLabelSpace plotSpace(proj.Width(), proj.Height());
  if (options.legend.width > 0) plotSpace.Take(options.legend);
  std::vector<MapMark> dots;
  dots.reserve(ordered.size());
  for (std::size_t k = 0; k < ordered.size(); ++k) {
    MapMark m = ordered[k];
    const bool isCurrent = int(k) == current;
    if (isCurrent || InView(proj, m.x, m.y)) {
      const MapReport& r = index.Reports()[std::size_t(m.report)];
      MapPlot plot{m.x, m.y, m.report, LayoutStationPlot(r, options.celsius, metrics, m.x, m.y)};
      // The current report takes its room without asking, even over the legend. It heads the list,
      // so the others have to fit around it.
      if (isCurrent) {
        plotSpace.Take(plot.layout.bounds);
      } else if (!plotSpace.TakeIfFree(plot.layout.bounds)) {
        // Marks the plot as refused, so the report falls through to the dots below.
        plot.report = -1;
      }
      if (plot.report >= 0) {
        space.Take(plot.layout.bounds);
        if (isCurrent) scene.currentPlot = int(scene.plots.size());
        scene.plots.push_back(std::move(plot));
        continue;
      }
    }
    m.details = false;
    dots.push_back(m);
  }
  // A dot under a plot (or the legend) would only blur its texts; the
  // plot there is of weather as bad or worse. Zooming in shows it again.
  std::erase_if(dots, [&](const MapMark& m) { return !plotSpace.IsFree(MapBox{m.x - 1, m.y - 1, 2, 2}); });
  // From here on the list holds only the dots left over, and indexes into the earlier one, such as
  // current, no longer apply.
  ordered = std::move(dots);
  // The current one is drawn last, over its neighbours.
  if (scene.currentPlot >= 0 && scene.currentPlot + 1 != int(scene.plots.size())) {
    // Moves the current plot to the end and keeps the order of the others: A, B, C with A current
    // become B, C, A.
    std::rotate(scene.plots.begin() + scene.currentPlot, scene.plots.begin() + scene.currentPlot + 1,
                scene.plots.end());
    scene.currentPlot = int(scene.plots.size()) - 1;
  }
}

// A barb of the chosen upper layer at each report that has it, spaced
// like the surface barbs, in the order of priority.
void PlanAloft(const CMapIndex& index, const CMapProjection& proj, const MapPlanOptions& options,
               const std::vector<MapMark>& candidates, CMapScene& scene) {
  // Layers count from 1, so layer 3 reads aloft[2]. A value of 0 or beyond the last layer draws no
  // barbs.
  const int layer = options.aloftLayer;
  if (layer < 1 || layer > kAloftLayerCount) return;
  // Its own set of points, independent of the surface barbs: a report without room for details can
  // still get an upper barb if those ahead of it lack the layer.
  CSpacedPoints spaced(proj, options.detailSpacing);
  for (const MapMark& m : candidates) {
    const MapWindLayer& w = index.Reports()[std::size_t(m.report)].aloft[layer - 1];
    // The test for present comes first, so that a report without this layer does not claim room it
    // will not use.
    if (w.present && spaced.TakeIfSpaced(m.x, m.y)) scene.aloft.push_back(MapAloftBarb{m.x, m.y, w.dir, w.speed});
  }
}

MapBox TextBox(const MapTextMetrics& metrics, const std::string& text, float left, float top) {
  return MapBox{left, top, metrics.Width(text) + 6.0f, metrics.height + 2.0f};
}

// Room from a dot's centre to its label, either side.
constexpr float kLabelOffset = 8.5f;

// Labels are placed in order of precedence: the current report, the stations, countries, subunits
// and last the graticule. Apart from the current one, a label appears only where its box is still
// free, so changing the order of these blocks changes which texts survive.
void PlanLabels(const CMapIndex& index, const CBaseMap* base, const CMapProjection& proj,
                const MapPlanOptions& options, const std::vector<MapMark>& ordered, int current, CMapScene& scene,
                CLabelSpace& space) {
  const MapTextMetrics& small = options.fonts[kFontLabel];
  const MapTextMetrics& place = options.fonts[kFontPlace];
  auto stationBoxes = [&](const MapMark& m, const std::string& id) {
    const MapBox right = TextBox(small, id, m.x + kLabelOffset, m.y + 2.0f);
    // The second choice mirrors the first on the left of the dot. A box 36 wide starts at x + 8.5;
    // moved by -(36 + 17) it starts at x - 44.5 and ends at x - 8.5.
    return std::array<MapBox, 2>{right, right.Moved(-(right.width + 2 * kLabelOffset), 0)};
  };
  // The current report's label stands whatever else would be there.
  if (current >= 0 && current < int(ordered.size())) {
    const MapMark& m = ordered[std::size_t(current)];
    const std::string& id = index.Reports()[std::size_t(m.report)].id;
    const MapBox box = stationBoxes(m, id)[0];
    space.Take(box);
    scene.labels.push_back(MapLabel{kLabelCurrent, id, box});
  }
  if (options.legend.width > 0) space.Take(options.legend);
  for (std::size_t k = 0; k < ordered.size(); ++k) {
    const MapMark& m = ordered[k];
    // Skips the current report, labelled above, and the marks that found no room for details.
    if (int(k) == current || !m.details) continue;
    const std::string& id = index.Reports()[std::size_t(m.report)].id;
    for (const MapBox& box : stationBoxes(m, id)) {
      // Stops at the first side that is free; if both are taken the station goes without a label.
      if (space.TakeIfFree(box)) {
        scene.labels.push_back(MapLabel{kLabelStation, id, box});
        break;
      }
    }
  }
  const double scale = proj.PixelsPerMinute();
  auto placeNames = [&](int layer, double from, MapLabelKind kind) {
    // Without a base map, or zoomed out beyond the limit for this kind, there are no names.
    if (base == nullptr || scale < from) return;
    for (const MapPlaceName& name : base->Names(layer)) {
      const float x = float(proj.ViewX(name.at.lon)), y = float(proj.ViewY(name.at.lat));
      if (!InView(proj, x, y)) continue;
      // The name may be up to one and a half times as wide as its place: a size of 40 at 0.5
      // pixels a minute allows 40 * 0.5 * 1.5 = 30 pixels, so a name 36 wide is left out.
      const float w = place.Width(name.text) + 6.0f, h = place.height + 2.0f;
      // Only a place as large as its name, or a near one.
      if (name.size * scale * 1.5 < w) continue;
      const MapBox box{x - w / 2, y - h / 2, w, h};
      if (space.TakeIfFree(box)) scene.labels.push_back(MapLabel{kind, name.text, box});
    }
  };
  placeNames(kNamesCountries, options.countryNamesFrom, kLabelCountry);
  placeNames(kNamesSubunits, options.subunitNamesFrom, kLabelSubunit);
  for (const MapGraticuleLine& g : scene.graticule) {
    const std::string text = GraticuleText(g.degrees, g.meridian);
    // Meridians are labelled beside their upper end and parallels above their left end. The max
    // keeps the text in view when the line starts beyond the top or left edge.
    const MapBox box = g.meridian ? TextBox(small, text, g.x1 + 1.0f, std::max(g.y1, 0.0f) + 1.0f)
                                  : TextBox(small, text, std::max(g.x1, 0.0f) + 1.0f, g.y1 - small.height - 2.0f);
    if (space.TakeIfFree(box)) scene.labels.push_back(MapLabel{g.meridian ? kLabelMeridian : kLabelParallel, text, box});
  }
}

// Drawing order: by rules, better first; the current report last.
void OrderDots(std::vector<MapMark>& ordered, int current, CMapScene& scene) {
  // The marks arrive with the worst first and must be drawn the other way round, so that worse
  // weather covers better. The current one is held back from the passes, which avoids drawing it
  // twice, and scene.current is its index in the new order, not in the list passed in.
  scene.marks.reserve(ordered.size());
  for (int rules = kRulesVFR; rules <= kRulesLIFR; ++rules) {
    for (std::size_t k = 0; k < ordered.size(); ++k) {
      if (int(k) != current && ordered[k].rules == rules) scene.marks.push_back(ordered[k]);
    }
  }
  if (current >= 0 && current < int(ordered.size())) {
    scene.current = int(scene.marks.size());
    scene.marks.push_back(ordered[std::size_t(current)]);
  }
}

}  // namespace

std::string GraticuleText(int degrees, bool meridian) {
  // The sign is the single byte B0, the degree sign in Latin-1, not UTF-8, so the text has to be
  // drawn in a matching code page. Zero gets no letter, as it belongs to neither hemisphere; -20
  // on a meridian gives 20 with the sign and W.
  if (degrees == 0) return "0\xB0";
  const char hemisphere = meridian ? (degrees < 0 ? 'W' : 'E') : (degrees < 0 ? 'S' : 'N');
  return std::to_string(std::abs(degrees)) + "\xB0" + hemisphere;
}

// Empties what is drawn but leaves the projection, the world's edges and the copied options alone;
// the planning functions overwrite those.
void CMapScene::Clear() {
  for (MapSceneShapes& layer : layers) layer.Clear();
  graticule.clear();
  stationXY.clear();
  marks.clear();
  plots.clear();
  aloft.clear();
  labels.clear();
  stationsShown = false;
  plotsShown = false;
  current = -1;
  currentPlot = -1;
}

// Without a base map the layers stay empty, but the world's edges and the graticule are still
// planned.
void PlanMapBase(const CBaseMap* base, const CMapProjection& projection, const MapPlanOptions& options,
                 CMapScene& scene) {
  for (MapSceneShapes& layer : scene.layers) layer.Clear();
  scene.graticule.clear();
  scene.projection = projection;
  scene.worldLeft = float(projection.ViewX(kWorldRect.minLon));
  scene.worldRight = float(projection.ViewX(kWorldRect.maxLon));
  scene.worldTop = float(projection.ViewY(kWorldRect.maxLat));
  scene.worldBottom = float(projection.ViewY(kWorldRect.minLat));
  if (base != nullptr) {
    const double scale = projection.PixelsPerMinute();
    PlanRings(base->Shapes(kLayerLand), projection, scene.layers[kSceneLand], nullptr);
    // Lakes carry their own shores, so their rings are stroked as well as filled. The land passes
    // nullptr, as its coast is stroked from a separate layer of lines.
    PlanRings(base->Shapes(kLayerLakes), projection, scene.layers[kSceneLakes], &scene.layers[kSceneShores]);
    if (scale >= options.riversFrom) PlanLines(base->Shapes(kLayerRivers), projection, scene.layers[kSceneRivers]);
    PlanLines(base->Shapes(kLayerCoastlines), projection, scene.layers[kSceneCoast]);
    if (scale >= options.subunitBordersFrom) {
      PlanLines(base->Shapes(kLayerSubunitBorders), projection, scene.layers[kSceneSubunitBorders]);
    }
    PlanLines(base->Shapes(kLayerBorders), projection, scene.layers[kSceneBorders]);
  }
  PlanGraticule(projection, options.graticuleStep, scene);
}

void PlanMapMarks(const CMapIndex& index, const CBaseMap* base, const CMapProjection& projection, int currentReport,
                  const MapPlanOptions& options, CMapScene& scene) {
  // The layers and the graticule are left alone, so marks can be planned again over an existing
  // base. That base must have been planned for the same projection, or the two will not line up.
  scene.stationXY.clear();
  scene.marks.clear();
  scene.plots.clear();
  scene.aloft.clear();
  scene.labels.clear();
  scene.current = -1;
  scene.currentPlot = -1;
  scene.projection = projection;
  scene.aloftLayer = options.aloftLayer;
  scene.celsius = options.celsius;
  scene.stationsShown = ShowsStations(index, projection, options);
  if (scene.stationsShown) PlanStations(index, projection, scene);
  int current = -1;
  std::vector<MapMark> ordered = PlanDots(index, projection, currentReport, options, current);
  // Has to run before the plots, which cut the list down to the dots left over; reports shown as
  // plots would otherwise lose their upper barbs.
  PlanAloft(index, projection, options, ordered, scene);
  CLabelSpace space(projection.Width(), projection.Height());
  if (options.plots && projection.PixelsPerMinute() >= options.plotsFrom) {
    PlanPlots(index, projection, options, ordered, current, scene, space);
    // The current report is now a plot and gone from the list. Left at 0, the index would make
    // PlanLabels and OrderDots treat the first remaining dot as the current one.
    if (scene.currentPlot >= 0) current = -1;
  }
  scene.plotsShown = !scene.plots.empty();
  if (options.labels) PlanLabels(index, base, projection, options, ordered, current, scene, space);
  OrderDots(ordered, current, scene);
}

bool ShowsStations(const CMapIndex& index, const CMapProjection& projection, const MapPlanOptions& options) {
  if (index.StationGrid().Size() == 0) return false;
  // The count is an upper bound, so near the limit stations can stay hidden although fewer than
  // maxStations are in view.
  return index.StationGrid().CountUpperBound(projection.Visible()) <= options.maxStations;
}

void PlanMapScene(const CMapIndex& index, const CBaseMap* base, const CMapProjection& projection, int currentReport,
                  const MapPlanOptions& options, CMapScene& scene) {
  PlanMapBase(base, projection, options, scene);
  PlanMapMarks(index, base, projection, currentReport, options, scene);
}

MapHit HitTestMap(const CMapIndex& index, const CMapProjection& projection, bool stationsShown, double x,
                  double y, double radius) {
  MapHit hit;
  // A radius of zero, below zero or NaN finds nothing, and the divisions below are not reached.
  if (!(radius > 0)) return hit;
  const double lon = projection.Longitude(x), lat = projection.Latitude(y);
  // The radius in minutes along each axis gives a rectangle around the circle for the grid to
  // search. The distance test below trims its corners: with a radius of 10, an offset of (8, 8)
  // gives 128, more than 100, and is refused.
  const double dLon = radius / projection.PixelsPerMinuteLon(), dLat = radius / projection.PixelsPerMinute();
  const GeoRect around{lon - dLon, lon + dLon, lat - dLat, lat + dLat};
  auto nearest = [&](const CSpatialGrid& grid, const std::vector<GeoPoint>& positions) {
    int best = -1;
    double bestDistance = radius * radius;
    grid.ForEachIn(around, [&](std::uint32_t i) {
      const double dx = projection.ViewX(positions[i].lon) - x, dy = projection.ViewY(positions[i].lat) - y;
      const double d = dx * dx + dy * dy;
      // Of two at the same distance the lower index wins, so the answer does not depend on the
      // order in which the grid visits them.
      if (d <= bestDistance && (best < 0 || d < bestDistance || int(i) < best)) {
        best = int(i);
        bestDistance = d;
      }
    });
    return best;
  };
  hit.report = nearest(index.ReportGrid(), index.ReportPositions());
  // Stations are looked at only when no report is within the radius, so a report wins even over a
  // nearer station, and stations that are not drawn cannot be hit.
  if (hit.report < 0 && stationsShown) hit.station = nearest(index.StationGrid(), index.StationPositions());
  return hit;
}

}  // namespace nimbulon

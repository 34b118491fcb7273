#include "core/map/map_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nimbulon {
namespace {

// Points nearer than this to the last one kept add nothing a screen shows.
constexpr double kThinPixels = 0.7;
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
  out.clear();
  if (in.empty()) return;
  XY prev = in.back();
  bool prevIn = inside(prev);
  for (const XY& p : in) {
    const bool pIn = inside(p);
    if (pIn != prevIn) out.push_back(cross(prev, p));
    if (pIn) out.push_back(p);
    prev = p;
    prevIn = pIn;
  }
}

void ClipPolygon(std::vector<XY>& poly, std::vector<XY>& work, const Box& b) {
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
  t0 = 0.0;
  t1 = 1.0;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x - box.left, box.right - a.x, a.y - box.top, box.bottom - a.y};
  for (int i = 0; i < 4; ++i) {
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

class CCoastBuilder {
 public:
  CCoastBuilder(std::vector<float>& xy, std::vector<MapPolyline>& lines) : m_xy(xy), m_lines(lines) {}
  void Segment(const XY& a, const XY& b, const Box& box) {
    double t0, t1;
    if (!ClipSegment(a, b, box, t0, t1)) {
      End();
      return;
    }
    const XY s{a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0};
    const XY e{a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1};
    if (!m_bOpen || t0 > 0.0) {
      End();
      m_lines.push_back(MapPolyline{std::uint32_t(m_xy.size() / 2), 0});
      Add(s);
      m_bOpen = true;
    }
    Add(e);
    if (t1 < 1.0) End();
  }
  void End() {
    if (m_bOpen && m_lines.back().count < 2) {
      m_xy.resize(m_lines.back().first * 2);
      m_lines.pop_back();
    }
    m_bOpen = false;
  }

 private:
  void Add(const XY& p) {
    m_xy.push_back(float(p.x));
    m_xy.push_back(float(p.y));
    ++m_lines.back().count;
  }
  std::vector<float>& m_xy;
  std::vector<MapPolyline>& m_lines;
  bool m_bOpen = false;
};

void PlanLand(const CLandData& land, const CMapProjection& proj, CMapScene& scene) {
  const GeoRect visible = proj.Visible();
  const Box box{-kClipMargin, -kClipMargin, proj.Width() + kClipMargin, proj.Height() + kClipMargin};
  std::vector<XY> poly, work;
  std::vector<GeoPoint> kept;
  CCoastBuilder coast(scene.coastXY, scene.coastLines);
  const std::vector<GeoPoint>& points = land.Points();
  for (const LandRing& ring : land.Rings()) {
    if (!ring.bounds.Intersects(visible)) continue;
    poly.clear();
    kept.clear();
    XY last{std::numeric_limits<double>::lowest(), 0};
    for (std::uint32_t i = 0; i < ring.count; ++i) {
      const GeoPoint& g = points[ring.first + i];
      const XY p{proj.ViewX(g.lon), proj.ViewY(g.lat)};
      if (std::abs(p.x - last.x) + std::abs(p.y - last.y) < kThinPixels) continue;
      poly.push_back(p);
      kept.push_back(g);
      last = p;
    }
    if (poly.size() < 3) continue;
    // The outline first, from the thinned ring before it is clipped.
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const std::size_t j = (i + 1) % poly.size();
      if (CLandData::IsCutEdge(kept[i], kept[j])) {
        coast.End();
        continue;
      }
      coast.Segment(poly[i], poly[j], box);
    }
    coast.End();
    ClipPolygon(poly, work, box);
    if (poly.size() < 3) continue;
    scene.landRings.push_back(MapPolyline{std::uint32_t(scene.landXY.size() / 2), std::uint32_t(poly.size())});
    for (const XY& p : poly) {
      scene.landXY.push_back(float(p.x));
      scene.landXY.push_back(float(p.y));
    }
  }
}

void PlanGraticule(const CMapProjection& proj, double step, CMapScene& scene) {
  if (!(step > 0)) return;
  const GeoRect v = proj.Visible();
  const double minLat = std::max(v.minLat, kWorldRect.minLat), maxLat = std::min(v.maxLat, kWorldRect.maxLat);
  const double minLon = std::max(v.minLon, kWorldRect.minLon), maxLon = std::min(v.maxLon, kWorldRect.maxLon);
  if (minLat > maxLat || minLon > maxLon) return;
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

void PlanStations(const CMapIndex& index, const CMapProjection& proj, CMapScene& scene) {
  const int w = proj.Width(), h = proj.Height();
  std::vector<bool> taken(std::size_t(w) * std::size_t(h), false);
  const std::vector<GeoPoint>& positions = index.StationPositions();
  index.StationGrid().ForEachIn(proj.Visible(), [&](std::uint32_t i) {
    const double x = proj.ViewX(positions[i].lon), y = proj.ViewY(positions[i].lat);
    const int px = int(x), py = int(y);
    if (px < 0 || py < 0 || px >= w || py >= h) return;
    const std::size_t cell = std::size_t(py) * std::size_t(w) + std::size_t(px);
    if (taken[cell]) return;
    taken[cell] = true;
    scene.stationXY.push_back(float(x));
    scene.stationXY.push_back(float(y));
  });
}

void PlanReports(const CMapIndex& index, const CMapProjection& proj, int currentReport,
                 const MapPlanOptions& options, CMapScene& scene) {
  const std::vector<GeoPoint>& positions = index.ReportPositions();
  const std::vector<MapReport>& reports = index.Reports();
  // Dots of the reports in view, one per cell, the worst rules winning.
  // The cells are fixed to the world, so panning keeps which report a
  // shared dot shows.
  const double cellSize = std::max(1.0, options.dotCell);
  const double originX = std::floor(-proj.ViewX(kWorldRect.minLon) / cellSize) - 1;
  const double originY = std::floor(-proj.ViewY(kWorldRect.maxLat) / cellSize) - 1;
  const double worldX = proj.ViewX(kWorldRect.minLon), worldY = proj.ViewY(kWorldRect.maxLat);
  const int cols = int(proj.Width() / cellSize) + 4, rows = int(proj.Height() / cellSize) + 4;
  std::vector<int> cellMark(std::size_t(cols) * std::size_t(rows), -1);
  std::vector<MapMark> marks;
  const double margin = options.detailSpacing;  // barbs of dots just outside still reach in
  GeoRect area = proj.Visible();
  area.minLon -= margin / proj.PixelsPerMinuteLon();
  area.maxLon += margin / proj.PixelsPerMinuteLon();
  area.minLat -= margin / proj.PixelsPerMinute();
  area.maxLat += margin / proj.PixelsPerMinute();
  index.ReportGrid().ForEachIn(area, [&](std::uint32_t i) {
    if (int(i) == currentReport) return;
    const double x = proj.ViewX(positions[i].lon), y = proj.ViewY(positions[i].lat);
    const int cx = std::clamp(int(std::floor((x - worldX) / cellSize) - originX), 0, cols - 1);
    const int cy = std::clamp(int(std::floor((y - worldY) / cellSize) - originY), 0, rows - 1);
    int& slot = cellMark[std::size_t(cy) * std::size_t(cols) + std::size_t(cx)];
    const MapReport& r = reports[i];
    if (slot < 0) {
      slot = int(marks.size());
      marks.push_back(MapMark{float(x), float(y), std::int32_t(i), r.rules, r.thunder, false});
      return;
    }
    MapMark& m = marks[std::size_t(slot)];
    m.storm = m.storm || r.thunder;
    if (r.rules > m.rules) {
      m.rules = r.rules;
      m.report = std::int32_t(i);
      m.x = float(x);
      m.y = float(y);
    }
  });
  int current = -1;
  if (currentReport >= 0 && std::size_t(currentReport) < reports.size()) {
    const GeoPoint& p = positions[std::size_t(currentReport)];
    if (area.Contains(p.lon, p.lat)) {
      const MapReport& r = reports[std::size_t(currentReport)];
      current = int(marks.size());
      marks.push_back(MapMark{float(proj.ViewX(p.lon)), float(proj.ViewY(p.lat)), currentReport, r.rules,
                              r.thunder, false});
    }
  }

  // Barbs and labels: the current report first, then the worst weather,
  // each where no detailed report is nearer than the spacing.
  // Within one kind of weather the grid's order stands: it follows the
  // world, not the view, so a pan keeps the choice.
  std::vector<std::size_t> order;
  order.reserve(marks.size());
  if (current >= 0) order.push_back(std::size_t(current));
  for (int rules = kRulesLIFR; rules >= kRulesVFR; --rules) {
    for (std::size_t k = 0; k < marks.size(); ++k) {
      if (int(k) != current && marks[k].rules == rules) order.push_back(k);
    }
  }
  const double spacing = std::max(1.0, options.detailSpacing);
  const int dcols = int(proj.Width() / spacing) + 5, drows = int(proj.Height() / spacing) + 5;
  std::vector<std::vector<std::size_t>> placed(std::size_t(dcols) * std::size_t(drows));
  const double spacing2 = spacing * spacing;
  for (std::size_t k : order) {
    MapMark& m = marks[k];
    const int cx = std::clamp(int(std::floor((m.x + 2 * spacing) / spacing)), 0, dcols - 1);
    const int cy = std::clamp(int(std::floor((m.y + 2 * spacing) / spacing)), 0, drows - 1);
    bool free = true;
    for (int dy = -1; dy <= 1 && free; ++dy) {
      for (int dx = -1; dx <= 1 && free; ++dx) {
        const int nx = cx + dx, ny = cy + dy;
        if (nx < 0 || ny < 0 || nx >= dcols || ny >= drows) continue;
        for (std::size_t other : placed[std::size_t(ny) * std::size_t(dcols) + std::size_t(nx)]) {
          const double ddx = marks[other].x - m.x, ddy = marks[other].y - m.y;
          if (ddx * ddx + ddy * ddy < spacing2) {
            free = false;
            break;
          }
        }
      }
    }
    if (!free) continue;
    m.details = true;
    placed[std::size_t(cy) * std::size_t(dcols) + std::size_t(cx)].push_back(k);
  }

  // Drawing order: by rules, better first; the current report last.
  scene.marks.reserve(marks.size());
  for (int rules = kRulesVFR; rules <= kRulesLIFR; ++rules) {
    for (std::size_t k = 0; k < marks.size(); ++k) {
      if (int(k) != current && marks[k].rules == rules) scene.marks.push_back(marks[k]);
    }
  }
  if (current >= 0) {
    scene.current = int(scene.marks.size());
    scene.marks.push_back(marks[std::size_t(current)]);
  }
}

}  // namespace

void CMapScene::Clear() {
  landXY.clear();
  landRings.clear();
  coastXY.clear();
  coastLines.clear();
  graticule.clear();
  stationXY.clear();
  marks.clear();
  stationsShown = false;
  current = -1;
}

void PlanMapBase(const CLandData* land, const CMapProjection& projection, const MapPlanOptions& options,
                 CMapScene& scene) {
  scene.landXY.clear();
  scene.landRings.clear();
  scene.coastXY.clear();
  scene.coastLines.clear();
  scene.graticule.clear();
  scene.projection = projection;
  scene.worldLeft = float(projection.ViewX(kWorldRect.minLon));
  scene.worldRight = float(projection.ViewX(kWorldRect.maxLon));
  scene.worldTop = float(projection.ViewY(kWorldRect.maxLat));
  scene.worldBottom = float(projection.ViewY(kWorldRect.minLat));
  if (land != nullptr) PlanLand(*land, projection, scene);
  PlanGraticule(projection, options.graticuleStep, scene);
}

void PlanMapMarks(const CMapIndex& index, const CMapProjection& projection, int currentReport,
                  const MapPlanOptions& options, CMapScene& scene) {
  scene.stationXY.clear();
  scene.marks.clear();
  scene.current = -1;
  scene.projection = projection;
  scene.stationsShown = ShowsStations(index, projection, options);
  if (scene.stationsShown) PlanStations(index, projection, scene);
  PlanReports(index, projection, currentReport, options, scene);
}

bool ShowsStations(const CMapIndex& index, const CMapProjection& projection, const MapPlanOptions& options) {
  if (index.StationGrid().Size() == 0) return false;
  return index.StationGrid().CountUpperBound(projection.Visible()) <= options.maxStations;
}

void PlanMapScene(const CMapIndex& index, const CLandData* land, const CMapProjection& projection,
                  int currentReport, const MapPlanOptions& options, CMapScene& scene) {
  PlanMapBase(land, projection, options, scene);
  PlanMapMarks(index, projection, currentReport, options, scene);
}

MapHit HitTestMap(const CMapIndex& index, const CMapProjection& projection, bool stationsShown, double x,
                  double y, double radius) {
  MapHit hit;
  if (!(radius > 0)) return hit;
  const double lon = projection.Longitude(x), lat = projection.Latitude(y);
  const double dLon = radius / projection.PixelsPerMinuteLon(), dLat = radius / projection.PixelsPerMinute();
  const GeoRect around{lon - dLon, lon + dLon, lat - dLat, lat + dLat};
  auto nearest = [&](const CSpatialGrid& grid, const std::vector<GeoPoint>& positions) {
    int best = -1;
    double bestDistance = radius * radius;
    grid.ForEachIn(around, [&](std::uint32_t i) {
      const double dx = projection.ViewX(positions[i].lon) - x, dy = projection.ViewY(positions[i].lat) - y;
      const double d = dx * dx + dy * dy;
      if (d <= bestDistance && (best < 0 || d < bestDistance || int(i) < best)) {
        best = int(i);
        bestDistance = d;
      }
    });
    return best;
  };
  hit.report = nearest(index.ReportGrid(), index.ReportPositions());
  if (hit.report < 0 && stationsShown) hit.station = nearest(index.StationGrid(), index.StationPositions());
  return hit;
}

}  // namespace nimbulon

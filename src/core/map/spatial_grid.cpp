/*
 * Sorts points into the cells of a world grid so that a rectangle can be answered from the cells
 * it touches. Build lays out the index, and CellRange turns a rectangle into the column and row
 * spans that CountUpperBound and ForEachIn walk. The grid keeps only a pointer to the points, so
 * their vector must outlive it and stay unchanged until the next Build.
 */
#include "core/map/spatial_grid.h"

#include <algorithm>
#include <cmath>

namespace nimbulon {

// Clamping puts a longitude on the world's far edge into the last column; NaN and infinities land
// in column 0.
int CSpatialGrid::Column(double lon) {
  const double c = std::floor((lon - kWorldRect.minLon) / kCellMinutes);
  return int(std::clamp(std::isfinite(c) ? c : 0.0, 0.0, double(kColumns - 1)));
}

int CSpatialGrid::Row(double lat) {
  const double r = std::floor((lat - kWorldRect.minLat) / kCellMinutes);
  return int(std::clamp(std::isfinite(r) ? r : 0.0, 0.0, double(kRows - 1)));
}

void CSpatialGrid::Build(const std::vector<GeoPoint>& points) {
  m_pPoints = &points;
  constexpr std::size_t cells = std::size_t(kColumns) * kRows;
  std::vector<std::uint32_t> cellOf(points.size());
  m_cellStart.assign(cells + 1, 0);
  for (std::size_t i = 0; i < points.size(); ++i) {
    cellOf[i] = std::uint32_t(Row(points[i].lat) * kColumns + Column(points[i].lon));
    ++m_cellStart[cellOf[i] + 1];
  }
  // Counts sit one slot late, so the running sum turns them into starts: counts 2, 0, 3 become 0,
  // 2, 2, 5.
  for (std::size_t c = 0; c < cells; ++c) m_cellStart[c + 1] += m_cellStart[c];
  m_order.assign(points.size(), 0);
  std::vector<std::uint32_t> fill(m_cellStart.begin(), m_cellStart.end() - 1);
  for (std::size_t i = 0; i < points.size(); ++i) m_order[fill[cellOf[i]]++] = std::uint32_t(i);
}

bool CSpatialGrid::CellRange(const GeoRect& rect, int& c0, int& c1, int& r0, int& r1) const {
  // The negated comparisons also reject NaN edges.
  if (!(rect.minLon <= rect.maxLon) || !(rect.minLat <= rect.maxLat)) return false;
  if (!rect.Intersects(kWorldRect)) return false;
  c0 = Column(rect.minLon);
  c1 = Column(rect.maxLon);
  r0 = Row(rect.minLat);
  r1 = Row(rect.maxLat);
  return true;
}

std::size_t CSpatialGrid::CountUpperBound(const GeoRect& rect) const {
  if (m_cellStart.empty()) return 0;
  int c0, c1, r0, r1;
  if (!CellRange(rect, c0, c1, r0, r1)) return 0;
  std::size_t count = 0;
  for (int r = r0; r <= r1; ++r) {
    // Cells of a row lie one after the other, so a row's span is one
    // difference of offsets.
    const std::size_t first = std::size_t(r) * kColumns + std::size_t(c0);
    const std::size_t last = std::size_t(r) * kColumns + std::size_t(c1);
    count += m_cellStart[last + 1] - m_cellStart[first];
  }
  return count;
}

}  // namespace nimbulon

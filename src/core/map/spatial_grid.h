#pragma once
// A spatial grid over the world: points bucketed in cells of one degree,
// stored cell by cell, so a view asks only the cells it covers. Building
// is O(n); a query costs the cells it touches plus the points in them.

#include <cstdint>
#include <vector>

#include "core/map/geo_point.h"
#include "core/map/map_projection.h"

namespace nimbulon {

class CSpatialGrid {
 public:
  static constexpr double kCellMinutes = 60.0;
  static constexpr int kColumns = 360;
  static constexpr int kRows = 180;

  // Indexes the points by position; positions outside the world are held
  // in the nearest cell.
  void Build(const std::vector<GeoPoint>& points);

  // Calls f(index) for every point inside the rectangle, cell by cell.
  template <class F>
  void ForEachIn(const GeoRect& rect, F&& f) const {
    if (m_pPoints == nullptr || m_cellStart.empty()) return;
    int c0, c1, r0, r1;
    if (!CellRange(rect, c0, c1, r0, r1)) return;
    const std::vector<GeoPoint>& points = *m_pPoints;
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) {
        const std::size_t cell = std::size_t(r) * kColumns + std::size_t(c);
        for (std::uint32_t k = m_cellStart[cell]; k < m_cellStart[cell + 1]; ++k) {
          const std::uint32_t i = m_order[k];
          if (rect.Contains(points[i].lon, points[i].lat)) f(i);
        }
      }
    }
  }

  // The number of points in the cells the rectangle touches: at least the
  // number inside it, found without looking at one point.
  std::size_t CountUpperBound(const GeoRect& rect) const;

  std::size_t Size() const { return m_order.size(); }

 private:
  bool CellRange(const GeoRect& rect, int& c0, int& c1, int& r0, int& r1) const;
  static int Column(double lon);
  static int Row(double lat);

  const std::vector<GeoPoint>* m_pPoints = nullptr;
  std::vector<std::uint32_t> m_cellStart;  // kColumns * kRows + 1 offsets into m_order
  std::vector<std::uint32_t> m_order;      // point indexes, cell by cell
};

}  // namespace nimbulon

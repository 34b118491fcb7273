/*
 * Keeps the boxes already taken and a grid whose cells list indices into them. Take enters a box
 * in every cell it touches, and IsFree tests only the boxes listed in the cells of the new one.
 * Both go through ForCells, so any two boxes that overlap share at least one cell.
 */
#include "core/map/label_space.h"

#include <algorithm>
#include <cmath>

namespace nimbulon {

MapBox MapBox::United(const MapBox& other) const {
  const float l = std::min(left, other.left), t = std::min(top, other.top);
  return MapBox{l, t, std::max(Right(), other.Right()) - l, std::max(Bottom(), other.Bottom()) - t};
}

// The cell size must be set first, as the counts of columns and rows use it; a width of 800 with
// cells of 64 gives 13 columns. At least one cell exists even for an empty view.
CLabelSpace::CLabelSpace(int width, int height, float cell)
    : m_fCell(std::max(8.0f, cell)),
      m_nCols(std::max(1, int(std::ceil(std::max(1, width) / m_fCell)))),
      m_nRows(std::max(1, int(std::ceil(std::max(1, height) / m_fCell)))),
      m_cells(std::size_t(m_nCols) * std::size_t(m_nRows)) {}

// Calls f with the index of each cell the box touches, row by row, until f returns false. Clamping
// puts boxes beyond the view into the edge cells, where they still meet each other.
template <class F>
void CLabelSpace::ForCells(const MapBox& box, F f) const {
  auto col = [&](float x) { return std::clamp(int(std::floor(x / m_fCell)), 0, m_nCols - 1); };
  auto row = [&](float y) { return std::clamp(int(std::floor(y / m_fCell)), 0, m_nRows - 1); };
  const int c0 = col(box.left), c1 = col(box.Right()), r0 = row(box.top), r1 = row(box.Bottom());
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      if (!f(std::size_t(r) * std::size_t(m_nCols) + std::size_t(c))) return;
    }
  }
}

bool CLabelSpace::IsFree(const MapBox& box) const {
  bool free = true;
  ForCells(box, [&](std::size_t cell) {
    for (int i : m_cells[cell]) {
      if (m_boxes[std::size_t(i)].Overlaps(box)) {
        free = false;
        return false;
      }
    }
    return true;
  });
  return free;
}

void CLabelSpace::Take(const MapBox& box) {
  const int index = int(m_boxes.size());
  m_boxes.push_back(box);
  ForCells(box, [&](std::size_t cell) {
    m_cells[cell].push_back(index);
    return true;
  });
}

bool CLabelSpace::TakeIfFree(const MapBox& box) {
  if (!IsFree(box)) return false;
  Take(box);
  return true;
}

}  // namespace nimbulon

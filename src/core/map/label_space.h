#pragma once
// Room on the map for labels and station plots: boxes in pixels taken one
// after another, a new one only where it overlaps none taken before.
// Boxes are bucketed in a grid of cells, so a test costs the few boxes
// near it, whatever the number taken.

#include <vector>

namespace nimbulon {

struct MapBox {
  float left = 0, top = 0, width = 0, height = 0;

  float Right() const { return left + width; }
  float Bottom() const { return top + height; }
  // Touching edges are no overlap.
  bool Overlaps(const MapBox& other) const {
    return left < other.Right() && other.left < Right() && top < other.Bottom() && other.top < Bottom();
  }
  MapBox Moved(float dx, float dy) const { return MapBox{left + dx, top + dy, width, height}; }
  // The smallest box holding both.
  MapBox United(const MapBox& other) const;
};

class CLabelSpace {
 public:
  // The view the boxes fall in; boxes beyond it are held in its edge cells.
  CLabelSpace(int width, int height, float cell = 64.0f);

  bool IsFree(const MapBox& box) const;
  // Takes the box whether or not it is free (the current station's label,
  // the legend).
  void Take(const MapBox& box);
  // Takes the box when it is free; false when it is not.
  bool TakeIfFree(const MapBox& box);
  const std::vector<MapBox>& Taken() const { return m_boxes; }

 private:
  template <class F>
  void ForCells(const MapBox& box, F f) const;

  float m_fCell;
  int m_nCols, m_nRows;
  std::vector<MapBox> m_boxes;
  std::vector<std::vector<int>> m_cells;
};

}  // namespace nimbulon

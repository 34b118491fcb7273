#pragma once
// The weather map's projection: equirectangular, positions in minutes of
// arc (east and north positive) to pixels of a view and back. One scale
// serves both axes; longitudes are shortened by the cosine of a standard
// parallel, chosen when an area is fitted and kept while the view pans and
// zooms, so shapes near that area keep their proportions.

namespace nimbulon {

struct GeoRect {
  double minLon = 0.0;
  double maxLon = 0.0;
  double minLat = 0.0;
  double maxLat = 0.0;

  bool Contains(double lon, double lat) const {
    return lon >= minLon && lon <= maxLon && lat >= minLat && lat <= maxLat;
  }
  bool Intersects(const GeoRect& other) const {
    return other.minLon <= maxLon && other.maxLon >= minLon && other.minLat <= maxLat && other.maxLat >= minLat;
  }
};

// The whole world in minutes of arc.
inline constexpr GeoRect kWorldRect{-10800.0, 10800.0, -5400.0, 5400.0};

class CMapProjection {
 public:
  // Scale limits: the world a few hundred pixels wide at most zoomed out,
  // a few metres a pixel at most zoomed in.
  static constexpr double kMinPixelsPerMinute = 0.01;
  static constexpr double kMaxPixelsPerMinute = 60.0;

  CMapProjection() = default;
  // The centre of the view in minutes, pixels per minute of latitude, the
  // cosine of the standard parallel and the view's size in pixels. The
  // scale and the centre are held within the limits above and the world.
  CMapProjection(double centerLon, double centerLat, double pixelsPerMinute, double parallelCos, int width,
                 int height);

  // The rectangle shown whole and centred, with a margin of pixels on each
  // side; the standard parallel is the rectangle's middle latitude. An
  // empty or reversed rectangle is widened around its centre.
  static CMapProjection Fit(const GeoRect& rect, int width, int height, double margin = 0.0);

  double ViewX(double lon) const { return m_dHalfWidth + (lon - m_dCenterLon) * m_dScaleX; }
  double ViewY(double lat) const { return m_dHalfHeight - (lat - m_dCenterLat) * m_dScale; }
  double Longitude(double x) const { return m_dCenterLon + (x - m_dHalfWidth) / m_dScaleX; }
  double Latitude(double y) const { return m_dCenterLat - (y - m_dHalfHeight) / m_dScale; }

  // What the view shows, not limited to the world.
  GeoRect Visible() const;

  // Zoomed by the factor (2 twice as near) keeping the position under the
  // pixel (x, y) where it is, as far as the scale limits allow.
  CMapProjection ZoomedAt(double factor, double x, double y) const;
  // Moved so that the picture follows a drag of (dx, dy) pixels.
  CMapProjection Panned(double dx, double dy) const;
  // The same centre and scale in a view of another size.
  CMapProjection Resized(int width, int height) const;

  double CenterLon() const { return m_dCenterLon; }
  double CenterLat() const { return m_dCenterLat; }
  double PixelsPerMinute() const { return m_dScale; }
  double PixelsPerMinuteLon() const { return m_dScaleX; }
  double ParallelCos() const { return m_dParallelCos; }
  int Width() const { return m_nWidth; }
  int Height() const { return m_nHeight; }

  bool operator==(const CMapProjection& other) const = default;

 private:
  double m_dCenterLon = 0.0;
  double m_dCenterLat = 0.0;
  double m_dScale = 0.05;
  double m_dParallelCos = 1.0;
  double m_dScaleX = 0.05;
  double m_dHalfWidth = 0.5;
  double m_dHalfHeight = 0.5;
  int m_nWidth = 1;
  int m_nHeight = 1;
};

}  // namespace nimbulon

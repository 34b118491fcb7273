/*
 * Converts between positions in minutes of arc and pixels of a view, and derives new projections
 * from existing ones. Fit, ZoomedAt, Panned and Resized leave their object as it is: they work out
 * a centre and a scale and pass them to the constructor, whose clamping keeps the limits. The
 * values a projection reports can therefore differ from those that were asked for.
 */
#include "core/map/map_projection.h"

#include <algorithm>
#include <cmath>

namespace nimbulon {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Beyond 70 degrees the longitudes would be stretched past use.
constexpr double kMaxParallel = 70.0 * 60.0;
// An area narrower than this (one station, or none) is shown this wide.
constexpr double kMinFitSpan = 60.0;

}  // namespace

// Non-finite input gets a default before the clamp, as NaN compares false and would pass through
// it. m_dScaleX is computed from m_dScale and m_dParallelCos, so those two must stay declared
// before it. The cosine is held at that of 70 degrees (about 0.34) or more, which keeps divisions
// by m_dScaleX away from zero.
CMapProjection::CMapProjection(double centerLon, double centerLat, double pixelsPerMinute, double parallelCos,
                               int width, int height)
    : m_dCenterLon(std::clamp(std::isfinite(centerLon) ? centerLon : 0.0, kWorldRect.minLon, kWorldRect.maxLon)),
      m_dCenterLat(std::clamp(std::isfinite(centerLat) ? centerLat : 0.0, kWorldRect.minLat, kWorldRect.maxLat)),
      m_dScale(std::clamp(std::isfinite(pixelsPerMinute) ? pixelsPerMinute : kMinPixelsPerMinute,
                          kMinPixelsPerMinute, kMaxPixelsPerMinute)),
      m_dParallelCos(std::clamp(std::isfinite(parallelCos) ? parallelCos : 1.0,
                                std::cos(kMaxParallel / 60.0 * kPi / 180.0), 1.0)),
      m_dScaleX(m_dScale * m_dParallelCos),
      m_dHalfWidth(std::max(width, 1) / 2.0),
      m_dHalfHeight(std::max(height, 1) / 2.0),
      m_nWidth(std::max(width, 1)),
      m_nHeight(std::max(height, 1)) {}

CMapProjection CMapProjection::Fit(const GeoRect& rect, int width, int height, double margin) {
  double minLon = rect.minLon, maxLon = rect.maxLon, minLat = rect.minLat, maxLat = rect.maxLat;
  // Negated so that NaN counts as too narrow as well. A single station at 600 becomes 570 to 630.
  if (!(maxLon - minLon >= kMinFitSpan)) {
    const double mid = std::isfinite(minLon + maxLon) ? (minLon + maxLon) / 2 : 0.0;
    minLon = mid - kMinFitSpan / 2;
    maxLon = mid + kMinFitSpan / 2;
  }
  if (!(maxLat - minLat >= kMinFitSpan)) {
    const double mid = std::isfinite(minLat + maxLat) ? (minLat + maxLat) / 2 : 0.0;
    minLat = mid - kMinFitSpan / 2;
    maxLat = mid + kMinFitSpan / 2;
  }
  const double centerLat = (minLat + maxLat) / 2;
  const double parallel = std::clamp(centerLat, -kMaxParallel, kMaxParallel);
  const double cosine = std::cos(parallel / 60.0 * kPi / 180.0);
  const double w = std::max(1.0, std::max(width, 1) - 2 * margin);
  const double h = std::max(1.0, std::max(height, 1) - 2 * margin);
  // The tighter axis decides: 1200 by 600 minutes at the equator in 800 by 600 pixels gives
  // min(0.667, 1).
  const double scale = std::min(w / ((maxLon - minLon) * cosine), h / (maxLat - minLat));
  return CMapProjection((minLon + maxLon) / 2, centerLat, scale, cosine, width, height);
}

GeoRect CMapProjection::Visible() const {
  return GeoRect{Longitude(0), Longitude(m_nWidth), Latitude(m_nHeight), Latitude(0)};
}

CMapProjection CMapProjection::ZoomedAt(double factor, double x, double y) const {
  if (!(factor > 0) || !std::isfinite(factor)) return *this;
  // Clamped before the centre is solved, so a zoom already at its limit leaves the centre alone.
  const double scale = std::clamp(m_dScale * factor, kMinPixelsPerMinute, kMaxPixelsPerMinute);
  const double lon = Longitude(x), lat = Latitude(y);
  // The point under (x, y) stays there: solve the centre from it.
  const double centerLon = lon - (x - m_dHalfWidth) / (scale * m_dParallelCos);
  const double centerLat = lat + (y - m_dHalfHeight) / scale;
  return CMapProjection(centerLon, centerLat, scale, m_dParallelCos, m_nWidth, m_nHeight);
}

CMapProjection CMapProjection::Panned(double dx, double dy) const {
  return CMapProjection(m_dCenterLon - dx / m_dScaleX, m_dCenterLat + dy / m_dScale, m_dScale, m_dParallelCos,
                        m_nWidth, m_nHeight);
}

CMapProjection CMapProjection::Resized(int width, int height) const {
  return CMapProjection(m_dCenterLon, m_dCenterLat, m_dScale, m_dParallelCos, width, height);
}

}  // namespace nimbulon

#include "core/map/map_projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nimbulon {
namespace {

constexpr double kPi = 3.14159265358979323846;

TEST(MapProjection, BothWaysAroundTheCentre) {
  // 2 pixels per minute, standard parallel at 60 degrees (cos 0.5).
  const CMapProjection p(-4800.0, 2400.0, 2.0, 0.5, 800, 600);
  EXPECT_DOUBLE_EQ(p.ViewX(-4800.0), 400.0);
  EXPECT_DOUBLE_EQ(p.ViewY(2400.0), 300.0);
  // East is right, north is up; a minute of longitude is half as wide.
  EXPECT_DOUBLE_EQ(p.ViewX(-4700.0), 500.0);
  EXPECT_DOUBLE_EQ(p.ViewY(2500.0), 100.0);
  for (const auto& [lon, lat] : {std::pair{-4800.0, 2400.0}, std::pair{-5123.25, 2611.5}, std::pair{10.0, -3.0}}) {
    EXPECT_NEAR(p.Longitude(p.ViewX(lon)), lon, 1e-9);
    EXPECT_NEAR(p.Latitude(p.ViewY(lat)), lat, 1e-9);
  }
  EXPECT_NEAR(p.Longitude(0), -5200.0, 1e-9);
  EXPECT_NEAR(p.Latitude(0), 2550.0, 1e-9);
  const GeoRect v = p.Visible();
  EXPECT_NEAR(v.minLon, -5200.0, 1e-9);
  EXPECT_NEAR(v.maxLon, -4400.0, 1e-9);
  EXPECT_NEAR(v.minLat, 2250.0, 1e-9);
  EXPECT_NEAR(v.maxLat, 2550.0, 1e-9);
}

TEST(MapProjection, FitShowsTheAreaWholeAndCentred) {
  // The listed station area's defaults.
  const GeoRect area{-5500.0, -4500.0, 2000.0, 3000.0};
  const CMapProjection p = CMapProjection::Fit(area, 1024, 768);
  EXPECT_NEAR(p.ParallelCos(), std::cos(2500.0 / 60.0 * kPi / 180.0), 1e-12);
  const GeoRect v = p.Visible();
  EXPECT_LE(v.minLon, area.minLon + 1e-9);
  EXPECT_GE(v.maxLon, area.maxLon - 1e-9);
  EXPECT_LE(v.minLat, area.minLat + 1e-9);
  EXPECT_GE(v.maxLat, area.maxLat - 1e-9);
  // The tighter axis fills the view exactly: here the latitudes.
  EXPECT_NEAR(p.ViewY(3000.0), 0.0, 1e-9);
  EXPECT_NEAR(p.ViewY(2000.0), 768.0, 1e-9);
  EXPECT_NEAR((p.ViewX(-5500.0) + p.ViewX(-4500.0)) / 2, 512.0, 1e-9);

  // A margin keeps the area that far from the edges.
  const CMapProjection m = CMapProjection::Fit(area, 1024, 768, 20.0);
  EXPECT_NEAR(m.ViewY(3000.0), 20.0, 1e-9);
  EXPECT_NEAR(m.ViewY(2000.0), 748.0, 1e-9);

  // One station, or a reversed rectangle, is widened around its centre.
  const CMapProjection one = CMapProjection::Fit(GeoRect{-4900.0, -4900.0, 2480.0, 2480.0}, 400, 400);
  EXPECT_NEAR(one.ViewX(-4900.0), 200.0, 1e-9);
  EXPECT_NEAR(one.ViewY(2480.0), 200.0, 1e-9);
  EXPECT_TRUE(std::isfinite(one.PixelsPerMinute()));
  EXPECT_GT(one.PixelsPerMinute(), 1.0);
}

TEST(MapProjection, ZoomKeepsThePointUnderTheCursor) {
  const CMapProjection p(-4800.0, 2400.0, 0.5, 0.75, 1024, 768);
  const double x = 100.0, y = 650.0;
  const double lon = p.Longitude(x), lat = p.Latitude(y);
  for (double factor : {1.25, 0.8, 3.0}) {
    const CMapProjection z = p.ZoomedAt(factor, x, y);
    EXPECT_NEAR(z.PixelsPerMinute(), 0.5 * factor, 1e-12);
    EXPECT_NEAR(z.ViewX(lon), x, 1e-6);
    EXPECT_NEAR(z.ViewY(lat), y, 1e-6);
  }
  // Zooming in and out again comes back to where it was.
  const CMapProjection back = p.ZoomedAt(2.0, x, y).ZoomedAt(0.5, x, y);
  EXPECT_NEAR(back.CenterLon(), p.CenterLon(), 1e-9);
  EXPECT_NEAR(back.CenterLat(), p.CenterLat(), 1e-9);
  // The scale stops at its limits; nonsense factors change nothing.
  EXPECT_DOUBLE_EQ(p.ZoomedAt(1e9, x, y).PixelsPerMinute(), CMapProjection::kMaxPixelsPerMinute);
  EXPECT_DOUBLE_EQ(p.ZoomedAt(1e-9, x, y).PixelsPerMinute(), CMapProjection::kMinPixelsPerMinute);
  EXPECT_EQ(p.ZoomedAt(0.0, x, y), p);
  EXPECT_EQ(p.ZoomedAt(std::nan(""), x, y), p);
}

TEST(MapProjection, PanFollowsTheDragAndStaysOnTheWorld) {
  const CMapProjection p(-4800.0, 2400.0, 1.0, 0.5, 800, 600);
  const double lon = p.Longitude(300), lat = p.Latitude(200);
  const CMapProjection moved = p.Panned(40.0, -25.0);
  EXPECT_NEAR(moved.ViewX(lon), 340.0, 1e-9);
  EXPECT_NEAR(moved.ViewY(lat), 175.0, 1e-9);
  // The centre never leaves the world.
  const CMapProjection far = p.Panned(-1e9, -1e9);
  EXPECT_DOUBLE_EQ(far.CenterLon(), kWorldRect.maxLon);
  EXPECT_DOUBLE_EQ(far.CenterLat(), kWorldRect.minLat);
  // A resize keeps centre and scale.
  const CMapProjection r = p.Resized(400, 300);
  EXPECT_DOUBLE_EQ(r.CenterLon(), p.CenterLon());
  EXPECT_DOUBLE_EQ(r.PixelsPerMinute(), p.PixelsPerMinute());
  EXPECT_NEAR(r.ViewX(-4800.0), 200.0, 1e-9);
}

}  // namespace
}  // namespace nimbulon

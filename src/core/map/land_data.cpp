/*
 * Decodes the compact land file into rings that index one shared list of points. CByteReader
 * checks the remaining length before each read, and Read gives up at the first failure. The rings
 * and points are gathered in local vectors and replace the members only after the last byte has
 * been accounted for, so a refused file leaves the object empty.
 */
#include "core/map/land_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nimbulon {
namespace {

constexpr char kMagic[4] = {'N', 'L', 'N', 'D'};
constexpr std::uint16_t kVersion = 1;

class CByteReader {
 public:
  explicit CByteReader(std::string_view bytes) : m_bytes(bytes) {}
  std::size_t Left() const { return m_bytes.size() - m_pos; }
  bool Fixed(std::uint32_t& value, int size) {
    if (Left() < std::size_t(size)) return false;
    value = 0;
    // The cast to an unsigned byte keeps values of 0x80 and above from being sign-extended into
    // the higher bits.
    for (int i = 0; i < size; ++i) value |= std::uint32_t(std::uint8_t(m_bytes[m_pos + i])) << (8 * i);
    m_pos += std::size_t(size);
    return true;
  }
  // At most five bytes: every value of the file fits 32 bits.
  bool Varint(std::uint32_t& value) {
    value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      if (Left() == 0) return false;
      const std::uint8_t b = std::uint8_t(m_bytes[m_pos++]);
      // The fifth byte has room for only the top 4 of 32 bits, so a higher payload bit is refused.
      // If it asks for a sixth byte, the loop ends and the read fails.
      if (shift == 28 && (b & 0x70) != 0) return false;
      value |= std::uint32_t(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  // Undoes the zigzag coding, where the lowest bit holds the sign: raw 4 gives 2, raw 3 gives -2.
  // The 64-bit result holds both extremes.
  bool Signed(std::int64_t& value) {
    std::uint32_t raw = 0;
    if (!Varint(raw)) return false;
    value = (raw & 1) != 0 ? -std::int64_t(raw >> 1) - 1 : std::int64_t(raw >> 1);
    return true;
  }

 private:
  std::string_view m_bytes;
  std::size_t m_pos = 0;
};

}  // namespace

bool CLandData::Read(std::string_view bytes) {
  m_rings.clear();
  m_points.clear();
  // The header is 4 bytes of magic, 2 of version, 2 of units and 4 of ring count, 12 in all;
  // testing the size first also keeps memcmp inside the data.
  if (bytes.size() < 12 || std::memcmp(bytes.data(), kMagic, 4) != 0) return false;
  CByteReader in(bytes.substr(4));
  std::uint32_t version = 0, units = 0, rings = 0;
  if (!in.Fixed(version, 2) || !in.Fixed(units, 2) || !in.Fixed(rings, 4)) return false;
  if (version != kVersion || units == 0) return false;
  // Every ring takes one byte at least, every point two.
  if (rings > in.Left()) return false;
  const double perUnit = 1.0 / units;
  // The limits are scaled to the file's units, so points are compared as exact integers before any
  // rounding to minutes.
  const std::int64_t maxLon = std::int64_t(kWorldRect.maxLon) * units;
  const std::int64_t maxLat = std::int64_t(kWorldRect.maxLat) * units;
  std::vector<LandRing> outRings;
  std::vector<GeoPoint> outPoints;
  outRings.reserve(rings);
  for (std::uint32_t r = 0; r < rings; ++r) {
    std::uint32_t count = 0;
    if (!in.Varint(count) || count < 3 || count > in.Left() / 2) return false;
    LandRing ring;
    ring.first = std::uint32_t(outPoints.size());
    ring.count = count;
    // The bounds start inside out, so the first point sets all four sides.
    ring.bounds = GeoRect{1e9, -1e9, 1e9, -1e9};
    // Differences start again from 0, 0 for each ring. The sums cannot overflow, since every point
    // is checked against the limits before the next difference is added.
    std::int64_t x = 0, y = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::int64_t dx = 0, dy = 0;
      if (!in.Signed(dx) || !in.Signed(dy)) return false;
      x += dx;
      y += dy;
      if (x < -maxLon || x > maxLon || y < -maxLat || y > maxLat) return false;
      const GeoPoint p{double(x) * perUnit, double(y) * perUnit};
      ring.bounds.minLon = std::min(ring.bounds.minLon, p.lon);
      ring.bounds.maxLon = std::max(ring.bounds.maxLon, p.lon);
      ring.bounds.minLat = std::min(ring.bounds.minLat, p.lat);
      ring.bounds.maxLat = std::max(ring.bounds.maxLat, p.lat);
      outPoints.push_back(p);
    }
    outRings.push_back(ring);
  }
  if (in.Left() != 0) return false;
  m_rings = std::move(outRings);
  m_points = std::move(outPoints);
  return true;
}

bool CLandData::IsCutEdge(const GeoPoint& a, const GeoPoint& b) {
  // Within a hundredth of a degree of the edge of the world.
  constexpr double kNear = 0.6;
  // Both ends must lie near the meridian and on the same side of it; an edge with only one end
  // there still counts as coast.
  const bool meridian = std::abs(a.lon) >= kWorldRect.maxLon - kNear && std::abs(b.lon) >= kWorldRect.maxLon - kNear &&
                        (a.lon > 0) == (b.lon > 0);
  const bool pole = a.lat <= kWorldRect.minLat + kNear && b.lat <= kWorldRect.minLat + kNear;
  return meridian || pole;
}

}  // namespace nimbulon

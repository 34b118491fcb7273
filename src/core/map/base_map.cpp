/*
 * Writes and reads a compact binary map of coastline-like shapes and place names. EncodeBaseMap
 * rounds coordinates to a whole-number grid, drops what collapses on it, and stores each shape as
 * steps from point to point in variable-length integers. CBaseMap::Read undoes this with a
 * bounds-checked reader, testing each count, position and step before it uses them. It fills a
 * separate map and takes it over only at the very end, so a refused input leaves the map empty.
 * The two sides must change together, along with the version number.
 */
#include "core/map/base_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nimbulon {
namespace {

constexpr char kMagic[4] = {'N', 'M', 'A', 'P'};
constexpr std::uint16_t kVersion = 1;
// Layer numbers in the file: shapes 1 to 6, names 7 and 8.
constexpr int kFirstNameId = 1 + kShapeLayerCount;
// With six shape layers and two name layers this is 7 + 2 - 1 = 8. As numbering starts at 1, it is
// also the number of layers, and the header stores it as such.
constexpr int kLastId = kFirstNameId + kNameLayerCount - 1;

// Reads forward through bytes it does not own, so they must outlive it. A false result means the
// data ended or was malformed; position and output may have moved by then, so the caller must give
// up.
class CByteReader {
 public:
  explicit CByteReader(std::string_view bytes) : m_bytes(bytes) {}
  std::size_t Left() const { return m_bytes.size() - m_pos; }
  // Little-endian, with size at most 4: the bytes 2C 01 give 300. Going through uint8_t keeps a
  // byte of 0x80 or more from spreading its sign over the higher bits.
  bool Fixed(std::uint32_t& value, int size) {
    if (Left() < std::size_t(size)) return false;
    value = 0;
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
      // The fifth byte has room for only four more bits (28 + 4 = 32), so higher ones are refused
      // instead of being lost. If it asks for a sixth byte, the loop ends and the read fails.
      if (shift == 28 && (b & 0x70) != 0) return false;
      value |= std::uint32_t(b & 0x7F) << shift;
      if ((b & 0x80) == 0) return true;
    }
    return false;
  }
  // Signs alternate so that small steps either way stay short: raw 0, 1, 2, 3 stand for 0, -1, 1,
  // -2.
  bool Signed(std::int64_t& value) {
    std::uint32_t raw = 0;
    if (!Varint(raw)) return false;
    value = (raw & 1) != 0 ? -std::int64_t(raw >> 1) - 1 : std::int64_t(raw >> 1);
    return true;
  }
  bool Bytes(std::string& out, std::size_t size) {
    if (Left() < size) return false;
    out.assign(m_bytes.substr(m_pos, size));
    m_pos += size;
    return true;
  }

 private:
  std::string_view m_bytes;
  std::size_t m_pos = 0;
};

// The counterpart of Fixed: the lowest byte goes first, and bits above size bytes are not written.
void PutFixed(std::string& out, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

// Zero still takes one byte. The reader's test that an item has at least two bytes rests on this.
void PutVarint(std::string& out, std::uint32_t value) {
  while (value >= 0x80) {
    out.push_back(char((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(char(value));
}

// The counterpart of Signed: 3 becomes 6 and -3 becomes 5. The result is cut to 32 bits, so value
// must lie between -2^31 and 2^31 - 1.
void PutSigned(std::string& out, std::int64_t value) {
  PutVarint(out, std::uint32_t(value >= 0 ? std::uint64_t(value) << 1 : ((std::uint64_t(-value) << 1) - 1)));
}

// Bytes of 0x80 and above fail whether char is signed or not. An empty text passes, so Read tests
// the length separately.
bool IsPrintable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Points on the whole-number grid, where equality is exact; comparing the doubles would miss
// points that fall together only after rounding.
struct Quantized {
  std::int64_t x, y;
  bool operator==(const Quantized& other) const = default;
};

}  // namespace

// Rings need three points and are stored without repeating the first at the end; other layers hold
// open lines of two points or more. Encoder and reader must agree on this.
bool IsRingLayer(int layer) { return layer == kLayerLand || layer == kLayerLakes; }

// The source has to keep to the limits Read enforces, such as the world's bounds, the longest step
// in longitude and printable, non-empty names; they are not tested here.
std::string EncodeBaseMap(const BaseMapSource& source, int unitsPerMinute) {
  // At least 1, because Read refuses a scale of 0. With 10 units, a longitude of 12.34 minutes is
  // stored as 123.
  const double units = double(std::max(1, unitsPerMinute));
  std::string out(kMagic, 4);
  PutFixed(out, kVersion, 2);
  PutFixed(out, std::uint32_t(units), 2);
  PutFixed(out, std::uint32_t(kLastId), 2);
  for (int layer = 0; layer < kShapeLayerCount; ++layer) {
    const bool ring = IsRingLayer(layer);
    std::vector<std::vector<Quantized>> kept;
    for (const GeoPath& path : source.shapes[std::size_t(layer)]) {
      std::vector<Quantized> q;
      for (const GeoPoint& p : path) {
        const Quantized v{std::llround(p.lon * units), std::llround(p.lat * units)};
        // Neighbouring points that round to the same grid position are stored once, which avoids
        // steps of zero length.
        if (q.empty() || !(q.back() == v)) q.push_back(v);
      }
      while (ring && q.size() > 1 && q.front() == q.back()) q.pop_back();
      // A shape too small for the grid may shrink below the minimum and is left out, since Read
      // would refuse the whole map for it.
      if (q.size() >= (ring ? 3u : 2u)) kept.push_back(std::move(q));
    }
    // A layer is written even when it has no shapes, because Read expects each number to appear.
    out.push_back(char(1 + layer));
    PutFixed(out, std::uint32_t(kept.size()), 4);
    for (const std::vector<Quantized>& q : kept) {
      PutVarint(out, std::uint32_t(q.size()));
      // Starts again at zero for each shape, so its first pair is an absolute position and the
      // later ones are steps from the point before.
      Quantized prev{0, 0};
      for (const Quantized& v : q) {
        PutSigned(out, v.x - prev.x);
        PutSigned(out, v.y - prev.y);
        prev = v;
      }
    }
  }
  for (int layer = 0; layer < kNameLayerCount; ++layer) {
    const std::vector<MapPlaceName>& names = source.names[std::size_t(layer)];
    out.push_back(char(kFirstNameId + layer));
    PutFixed(out, std::uint32_t(names.size()), 4);
    for (const MapPlaceName& n : names) {
      PutSigned(out, std::llround(n.at.lon * units));
      PutSigned(out, std::llround(n.at.lat * units));
      // Negative sizes become 0, and the upper bound keeps the value within the 32 bits of a
      // varint.
      PutVarint(out, std::uint32_t(std::clamp(std::llround(n.size * units), 0LL, 0x7FFFFFFFLL)));
      // The length goes into a single byte, so the text is cut to kMaxPlaceName first.
      const std::string text = n.text.substr(0, kMaxPlaceName);
      out.push_back(char(text.size()));
      out += text;
    }
  }
  return out;
}

bool CBaseMap::Read(std::string_view bytes) {
  *this = CBaseMap();
  // Ten bytes are the magic and the three two-byte fields after it.
  if (bytes.size() < 10 || std::memcmp(bytes.data(), kMagic, 4) != 0) return false;
  CByteReader in(bytes.substr(4));
  std::uint32_t version = 0, units = 0, layers = 0;
  if (!in.Fixed(version, 2) || !in.Fixed(units, 2) || !in.Fixed(layers, 2)) return false;
  if (version != kVersion || units == 0 || layers != std::uint32_t(kLastId)) return false;
  const double perUnit = 1.0 / units;
  // The limits are scaled to grid units so that positions are compared as integers, before any
  // rounding by the conversion to double.
  const std::int64_t maxLon = std::int64_t(kWorldRect.maxLon) * units;
  const std::int64_t maxLat = std::int64_t(kWorldRect.maxLat) * units;
  const std::int64_t maxStep = std::int64_t(kMaxShapeStep) * units;
  CBaseMap read;
  // Indexed by the layer number, hence one entry more than there are layers. Eight blocks with
  // distinct numbers from 1 to 8 mean that each layer is present exactly once, in whatever order.
  bool seen[kLastId + 1] = {};
  for (std::uint32_t l = 0; l < layers; ++l) {
    std::uint32_t id = 0, items = 0;
    if (!in.Fixed(id, 1) || id < 1 || id > std::uint32_t(kLastId) || seen[id]) return false;
    seen[id] = true;
    // Every item takes two bytes at least.
    if (!in.Fixed(items, 4) || items > in.Left() / 2) return false;
    if (int(id) >= kFirstNameId) {
      std::vector<MapPlaceName>& names = read.m_names[id - kFirstNameId];
      // The count was held against the bytes left, so a damaged one cannot ask for a huge
      // reservation: with 1000 bytes left, at most 500 items pass.
      names.reserve(items);
      for (std::uint32_t i = 0; i < items; ++i) {
        std::int64_t x = 0, y = 0;
        std::uint32_t size = 0, extent = 0;
        MapPlaceName name;
        if (!in.Signed(x) || !in.Signed(y) || !in.Varint(extent) || !in.Fixed(size, 1)) return false;
        if (x < -maxLon || x > maxLon || y < -maxLat || y > maxLat) return false;
        if (size == 0 || size > kMaxPlaceName || !in.Bytes(name.text, size) || !IsPrintable(name.text)) return false;
        name.at = GeoPoint{double(x) * perUnit, double(y) * perUnit};
        name.size = double(extent) * perUnit;
        names.push_back(std::move(name));
      }
      continue;
    }
    const int layer = int(id) - 1;
    const bool ring = IsRingLayer(layer);
    MapShapes& out = read.m_shapes[std::size_t(layer)];
    out.shapes.reserve(items);
    for (std::uint32_t i = 0; i < items; ++i) {
      std::uint32_t count = 0;
      // A point takes at least two bytes, one for each coordinate, which bounds count before any
      // point is read.
      if (!in.Varint(count) || count < (ring ? 3u : 2u) || count > in.Left() / 2) return false;
      MapShape shape;
      // The points of a layer's shapes share one array, and a shape is a range in it, given by its
      // start and its count.
      shape.first = std::uint32_t(out.points.size());
      shape.count = count;
      // An inside-out box, so the first point sets all four sides.
      shape.bounds = GeoRect{1e9, -1e9, 1e9, -1e9};
      std::int64_t x = 0, y = 0, firstX = 0;
      for (std::uint32_t k = 0; k < count; ++k) {
        std::int64_t dx = 0, dy = 0;
        if (!in.Signed(dx) || !in.Signed(dy)) return false;
        // The first pair is a position measured from zero, not a step, and may be large. The limit
        // applies to longitude only.
        if (k > 0 && (dx > maxStep || dx < -maxStep)) return false;
        x += dx;
        y += dy;
        if (x < -maxLon || x > maxLon || y < -maxLat || y > maxLat) return false;
        if (k == 0) firstX = x;
        const GeoPoint p{double(x) * perUnit, double(y) * perUnit};
        shape.bounds.minLon = std::min(shape.bounds.minLon, p.lon);
        shape.bounds.maxLon = std::max(shape.bounds.maxLon, p.lon);
        shape.bounds.minLat = std::min(shape.bounds.minLat, p.lat);
        shape.bounds.maxLat = std::max(shape.bounds.maxLat, p.lat);
        out.points.push_back(p);
      }
      // The closing step of a ring counts as much as the others.
      if (ring && (x - firstX > maxStep || firstX - x > maxStep)) return false;
      out.shapes.push_back(shape);
    }
  }
  // Bytes left over after the last layer mean the data is not what the header described, so the
  // map is refused.
  if (in.Left() != 0) return false;
  *this = std::move(read);
  return true;
}

// Looks at the shapes alone: a map that holds only names counts as empty.
bool CBaseMap::IsEmpty() const {
  return std::all_of(m_shapes.begin(), m_shapes.end(), [](const MapShapes& s) { return s.shapes.empty(); });
}

// Tells whether the edge from a to b runs along the border of the world, which needs both ends
// near the same side.
bool CBaseMap::IsCutEdge(const GeoPoint& a, const GeoPoint& b) {
  // Within a hundredth of a degree of the edge of the world.
  constexpr double kNear = 0.6;
  // The signs must match: a point at each end of the longitude range is near the border too, but
  // the edge between them crosses the map.
  const bool meridian = std::abs(a.lon) >= kWorldRect.maxLon - kNear && std::abs(b.lon) >= kWorldRect.maxLon - kNear &&
                        (a.lon > 0) == (b.lon > 0);
  const bool pole = (a.lat <= kWorldRect.minLat + kNear && b.lat <= kWorldRect.minLat + kNear) ||
                    (a.lat >= kWorldRect.maxLat - kNear && b.lat >= kWorldRect.maxLat - kNear);
  return meridian || pole;
}

}  // namespace nimbulon

/*
 * Converts TopoJSON text into the shape layers and place names of a base map. CTopology decodes
 * the arcs once, into minutes of arc, and joins them into paths on request; ForEachPart walks the
 * geometries, and CLayerBuilder turns what it meets into rings, lines, shared borders and names.
 * Rings and lines are cut at the antimeridian before they are stored. Malformed input is reported
 * by exceptions, which ReadTopologyLayers turns into a message and an empty result.
 */
#include "mapdata/topology_layers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace nimbulon {
namespace {

using Json = nlohmann::json;

// A malformed topology: what and where.
struct BadTopology : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Returns a reference into the given object, which must therefore outlive it; where only words the
// error message.
const Json& Member(const Json& object, const char* name, const std::string& where) {
  if (!object.is_object() || !object.contains(name)) throw BadTopology(where + " has no " + name);
  return object.at(name);
}

class CTopology {
 public:
  explicit CTopology(const Json& topology) {
    if (Member(topology, "type", "the topology") != "Topology") throw BadTopology("not a TopoJSON topology");
    // Without a transform the positions are absolute degrees and are used as they stand.
    double scale[2] = {1, 1}, translate[2] = {0, 0};
    const bool quantized = topology.contains("transform");
    if (quantized) {
      const Json& t = topology.at("transform");
      for (int i = 0; i < 2; ++i) {
        scale[i] = Member(t, "scale", "the transform").at(i).get<double>();
        translate[i] = Member(t, "translate", "the transform").at(i).get<double>();
      }
    }
    for (const Json& arc : Member(topology, "arcs", "the topology")) {
      GeoPath path;
      double x = 0, y = 0;
      for (const Json& position : arc) {
        double px = position.at(0).get<double>(), py = position.at(1).get<double>();
        if (quantized) {
          // Quantized positions are steps from the one before, summed before scaling so that
          // rounding does not build up along the arc. With scale 0.01 and translate -180, the
          // steps 100 and 5 give -179 and -178.95.
          x += px;
          y += py;
          px = x * scale[0] + translate[0];
          py = y * scale[1] + translate[1];
        }
        // Written as a negated range test so that a NaN is refused too. The arc is stored only
        // after its checks, so m_arcs.size() is its own index in the messages.
        if (!(px >= -180.0 && px <= 180.0 && py >= -90.0 && py <= 90.0)) {
          throw BadTopology("arc " + std::to_string(m_arcs.size()) + " leaves the world");
        }
        path.push_back(GeoPoint{px * 60.0, py * 60.0});
      }
      if (path.empty()) throw BadTopology("arc " + std::to_string(m_arcs.size()) + " is empty");
      m_arcs.push_back(std::move(path));
    }
    // Points into the caller's JSON, which must outlive this object.
    m_pObjects = &Member(topology, "objects", "the topology");
  }

  const Json& Object(const char* name) const { return Member(*m_pObjects, name, "the topology's objects"); }
  std::size_t ArcCount() const { return m_arcs.size(); }
  const GeoPath& Arc(std::size_t i) const { return m_arcs[i]; }

  // The complement, unlike a minus sign, lets arc 0 run backwards too: -1 means arc 0 and -3 means
  // arc 2.
  static std::size_t ArcIndex(long long index) { return std::size_t(index >= 0 ? index : ~index); }
  // Arc and Path index m_arcs without a check of their own, so an index from the file has to pass
  // through here first.
  std::size_t CheckedArc(const Json& index) const {
    const long long i = index.get<long long>();
    if (ArcIndex(i) >= m_arcs.size()) throw BadTopology("an arc index is out of range: " + std::to_string(i));
    return ArcIndex(i);
  }

  // The arcs joined, each after the first without its first point, which
  // is the last point of the one before; a negative index runs backwards.
  GeoPath Path(const Json& indices) const {
    GeoPath path;
    for (const Json& index : indices) {
      const GeoPath& arc = m_arcs[CheckedArc(index)];
      const bool reversed = index.get<long long>() < 0;
      // With arc 0 as A B and arc 1 as C B, the indices 0 and -2 give A B C: arc 1 is read from
      // its end and its B is dropped as the joint.
      for (std::size_t k = 0; k < arc.size(); ++k) {
        if (!path.empty() && k == 0) continue;
        path.push_back(reversed ? arc[arc.size() - 1 - k] : arc[k]);
      }
    }
    return path;
  }

 private:
  std::vector<GeoPath> m_arcs;
  const Json* m_pObjects = nullptr;
};

// Calls polygon(rings) for every polygon of a geometry and line(arcs) for
// every line, through collections and multi-geometries.
void ForEachPart(const Json& geometry, const std::function<void(const Json& rings)>& polygon,
                 const std::function<void(const Json& arcs)>& line) {
  const std::string type = Member(geometry, "type", "a geometry").get<std::string>();
  if (type == "GeometryCollection") {
    for (const Json& g : Member(geometry, "geometries", "a collection")) ForEachPart(g, polygon, line);
  } else if (type == "Polygon") {
    polygon(Member(geometry, "arcs", "a polygon"));
  } else if (type == "MultiPolygon") {
    for (const Json& p : Member(geometry, "arcs", "a multipolygon")) polygon(p);
  } else if (type == "LineString") {
    line(Member(geometry, "arcs", "a line"));
  } else if (type == "MultiLineString") {
    for (const Json& l : Member(geometry, "arcs", "a multiline")) line(l);
  } else if (type != "Point" && type != "MultiPoint") {
    // Points are passed over because neither callback takes them; an unknown type stops the
    // conversion rather than silently losing shapes.
    throw BadTopology("unknown geometry type " + type);
  }
}

const Json& Features(const Json& object) {
  if (Member(object, "type", "an object") != "GeometryCollection") throw BadTopology("an object is no collection");
  return Member(object, "geometries", "an object");
}

// The area of a ring in square minutes of arc, longitudes shortened by the
// cosine of its latitude.
double RingArea(const GeoPath& ring) {
  // Sums the trapezoids between each edge and the equator, so the sign depends on the ring's
  // direction and is removed at the end. A one-degree square on the equator gives about 3599.5. A
  // repeated closing point adds nothing, and an empty ring gives 0 because the loop does not run.
  double sum = 0.0;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double cosLat = std::cos((ring[i].lat + ring[j].lat) / 2 / 60.0 * 3.14159265358979323846 / 180.0);
    sum += (ring[j].lon - ring[i].lon) * cosLat * (ring[j].lat + ring[i].lat);
  }
  return std::abs(sum) / 2;
}

// Appends to the layers of a BaseMapSource. It holds references only, so the topology, the output
// and the counts must outlive it.
class CLayerBuilder {
 public:
  CLayerBuilder(const CTopology& topology, BaseMapSource& out, TopologyCounts& counts)
      : m_topology(topology), m_out(out), m_counts(counts) {}

  void Rings(const char* object, int layer) {
    for (const Json& feature : Features(m_topology.Object(object))) {
      ForEachPart(
          feature,
          [&](const Json& rings) {
            // Holes are stored as shapes of their own beside the outer rings, with nothing to mark
            // them.
            for (const Json& ring : rings) AddRing(m_topology.Path(ring), layer);
          },
          [&](const Json&) { throw BadTopology(std::string("a line among the rings of ") + object); });
    }
  }

  void Lines(const char* object, int layer) {
    for (const Json& feature : Features(m_topology.Object(object))) {
      ForEachPart(
          feature, [&](const Json& rings) {
            // The outline of a polygon stands for its lines.
            for (const Json& ring : rings) {
              GeoPath path = m_topology.Path(ring);
              // A line is not closed implicitly as a ring is, so the first point is repeated at
              // the end; an empty path has none to repeat.
              if (!path.empty()) path.push_back(path.front());
              AddLine(path, layer);
            }
          },
          [&](const Json& arcs) { AddLine(m_topology.Path(arcs), layer); });
    }
  }

  // The arcs that two features share, the features grouped by key (one
  // group when the key is empty): borders within each group.
  void SharedArcs(const char* object, const char* groupKey, int layer) {
    const Json& features = Features(m_topology.Object(object));
    std::vector<std::string> groups;
    // Per arc: the first feature using it and whether another of its
    // group does too.
    std::vector<int> firstUser(m_topology.ArcCount(), -1);
    std::vector<char> shared(m_topology.ArcCount(), 0);
    int feature = 0;
    for (const Json& f : features) {
      std::string group;
      // A feature without a text value under the key falls into the empty group, together with the
      // others that lack one.
      if (groupKey != nullptr && f.contains("properties") && f.at("properties").is_object() &&
          f.at("properties").contains(groupKey) && f.at("properties").at(groupKey).is_string()) {
        group = f.at("properties").at(groupKey).get<std::string>();
      }
      // The group is stored before the feature's arcs are visited, so groups can be indexed by any
      // number found in firstUser.
      groups.push_back(group);
      ForEachPart(
          f,
          [&](const Json& rings) {
            for (const Json& ring : rings) {
              for (const Json& index : ring) {
                // Neighbours run along a common arc in opposite directions, and CheckedArc maps
                // both to one slot: if feature 0 uses 5 and feature 1 uses -6, arc 5 is shared. An
                // arc used by a single feature, such as a coast, stays unmarked, even if that
                // feature uses it twice.
                const std::size_t a = m_topology.CheckedArc(index);
                if (firstUser[a] < 0) {
                  firstUser[a] = feature;
                } else if (firstUser[a] != feature && groups[std::size_t(firstUser[a])] == group) {
                  shared[a] = 1;
                }
              }
            }
          },
          [](const Json&) {});
      ++feature;
    }
    // Drawing waits until all features are seen, so a shared arc is added once, in its stored
    // direction.
    for (std::size_t a = 0; a < shared.size(); ++a) {
      if (shared[a]) AddLine(m_topology.Arc(a), layer);
    }
  }

  void Names(const char* object, int layer) {
    for (const Json& f : Features(m_topology.Object(object))) {
      // A feature lacking an identifier or position is skipped, not treated as an error; a "ct"
      // that is not an array of numbers still throws.
      if (!f.contains("id") || !f.at("id").is_string() || !f.contains("properties")) continue;
      const Json& properties = f.at("properties");
      if (!properties.is_object() || !properties.contains("ct")) continue;
      const std::string id = f.at("id").get<std::string>();
      const Json& ct = properties.at("ct");
      if (id.empty() || id.size() > kMaxPlaceName || id == "-99") continue;
      // Spaces, control characters and the bytes of non-ASCII UTF-8 all fail this test, so such a
      // name is left out whole.
      if (!std::all_of(id.begin(), id.end(), [](char c) { return c > 0x20 && c < 0x7F; })) continue;
      const double lon = ct.at(0).get<double>(), lat = ct.at(1).get<double>();
      if (!(lon >= -180.0 && lon <= 180.0 && lat >= -90.0 && lat <= 90.0)) continue;
      m_out.names[std::size_t(layer)].push_back(MapPlaceName{GeoPoint{lon * 60.0, lat * 60.0}, id, LargestPiece(f)});
    }
    // The largest first: where names crowd, theirs are drawn.
    std::stable_sort(m_out.names[std::size_t(layer)].begin(), m_out.names[std::size_t(layer)].end(),
                     [](const MapPlaceName& a, const MapPlaceName& b) { return a.size > b.size; });
  }

 private:
  // The side of a square as large as the feature's largest outer ring.
  double LargestPiece(const Json& feature) const {
    double largest = 0.0;
    ForEachPart(
        feature,
        [&](const Json& rings) {
          if (rings.empty()) return;
          // Cutting comes before measuring, since a step from 179 to -179 degrees would otherwise
          // count as 358 degrees wide. Each piece is measured alone and the largest kept, not
          // their sum.
          for (const GeoPath& piece : CutRingAtAntimeridian(m_topology.Path(rings.at(0)))) {
            largest = std::max(largest, RingArea(piece));
          }
        },
        [](const Json&) {});
    // The root turns an area into a length in minutes of arc: 3600 square minutes give 60.
    return std::sqrt(largest);
  }
  void AddRing(const GeoPath& ring, int layer) {
    GeoPath open = ring;
    // The closing point is dropped because a ring's last point joins its first implicitly; a lone
    // point is kept.
    if (open.size() > 1 && open.front() == open.back()) open.pop_back();
    // Counts the ring once, however many pieces the cut makes.
    if (LongestStep(open, true) > kMaxShapeStep) ++m_counts.cutShapes;
    for (GeoPath& piece : CutRingAtAntimeridian(open)) m_out.shapes[std::size_t(layer)].push_back(std::move(piece));
  }
  void AddLine(const GeoPath& line, int layer) {
    if (LongestStep(line, false) > kMaxShapeStep) ++m_counts.cutShapes;
    for (GeoPath& piece : CutLineAtAntimeridian(line)) m_out.shapes[std::size_t(layer)].push_back(std::move(piece));
  }

  const CTopology& m_topology;
  BaseMapSource& m_out;
  TopologyCounts& m_counts;
};

}  // namespace

bool ReadTopologyLayers(std::string_view json, BaseMapSource& out, TopologyCounts& counts, std::string& error) {
  out = BaseMapSource();
  counts = TopologyCounts();
  try {
    // Declared before topo, which keeps a pointer into it, and so destroyed after it.
    const Json topology = Json::parse(json.begin(), json.end());
    const CTopology topo(topology);
    counts.arcs = topo.ArcCount();
    CLayerBuilder build(topo, out, counts);
    build.Rings("land", kLayerLand);
    build.Rings("lakes", kLayerLakes);
    build.Lines("coastlines", kLayerCoastlines);
    build.Lines("rivers", kLayerRivers);
    // Without a key every country is in one group, so any arc two countries share is a border; for
    // the subunits, only arcs between two with the same "gu" count.
    build.SharedArcs("countries", nullptr, kLayerBorders);
    build.SharedArcs("subunits", "gu", kLayerSubunitBorders);
    build.Names("countries", kNamesCountries);
    build.Names("subunits", kNamesSubunits);
  } catch (const std::exception& e) {
    // Catches the JSON library's parse and type errors as well as BadTopology. Layers already
    // built are discarded, so a failure leaves no partial map in out.
    error = e.what();
    out = BaseMapSource();
    return false;
  }
  return true;
}

}  // namespace nimbulon

/*
 * Cuts rings and lines where they cross the 180th meridian. Both cutters first unwrap the
 * longitudes into one continuous run, which may leave the range of the map, then break up long
 * steps. They then visit each 360-degree strip the run reaches into, clip the path to it and shift
 * the piece back into -180 to 180 degrees. Rings are clipped as closed areas, while lines are
 * followed step by step and may fall into several pieces per strip.
 */
#include "core/map/geo_cut.h"

#include <algorithm>
#include <cmath>

namespace nimbulon {
namespace {

constexpr double kHalfTurn = 10800.0;  // 180 degrees
constexpr double kTurn = 2 * kHalfTurn;
constexpr double kPole = 5400.0;
// Long steps are broken into steps of at most this (60 degrees), well
// below kMaxShapeStep.
constexpr double kLongStep = 3600.0;

// Brings a difference of longitudes into (-10800, 10800], the shorter way round: from 10700 to
// -10700 the difference is -21400, which becomes 200.
double Wrapped(double dLon) {
  while (dLon > kHalfTurn) dLon -= kTurn;
  while (dLon <= -kHalfTurn) dLon += kTurn;
  return dLon;
}

// The longitudes made continuous: each step the shorter way round.
GeoPath Unwrapped(const GeoPath& path) {
  GeoPath out;
  out.reserve(path.size());
  for (const GeoPoint& p : path) {
    if (out.empty()) {
      out.push_back(p);
    } else {
      // Each step is measured from the unwrapped point before it, not the raw one, so turns add
      // up: 10700 followed by -10700 becomes 10900.
      out.push_back(GeoPoint{out.back().lon + Wrapped(p.lon - out.back().lon), p.lat});
    }
  }
  return out;
}

void AddDensified(GeoPath& out, const GeoPoint& to) {
  if (!out.empty()) {
    // This must be a copy, since the push_back calls below may move the vector's storage.
    const GeoPoint from = out.back();
    // A step of 8000 gives 3 pieces and so 2 points in between. A step without a change of
    // longitude gives 0 pieces, and only its end point is added.
    const int pieces = int(std::ceil(std::abs(to.lon - from.lon) / kLongStep));
    for (int i = 1; i < pieces; ++i) {
      const double t = double(i) / pieces;
      out.push_back(GeoPoint{from.lon + (to.lon - from.lon) * t, from.lat + (to.lat - from.lat) * t});
    }
  }
  out.push_back(to);
}

GeoPath Densified(const GeoPath& path, bool closed) {
  GeoPath out;
  out.reserve(path.size());
  for (const GeoPoint& p : path) AddDensified(out, p);
  if (closed && path.size() > 1) {
    // Breaks up the closing step as well, then drops the repeated first point that this appends,
    // as a ring is kept without it.
    AddDensified(out, path.front());
    out.pop_back();
  }
  return out;
}

// The point where the edge from a to b meets a longitude. The two longitudes must differ, which
// holds for the callers because one end is inside the limit and the other outside.
GeoPoint AtLon(const GeoPoint& a, const GeoPoint& b, double lon) {
  return GeoPoint{lon, a.lat + (b.lat - a.lat) * (lon - a.lon) / (b.lon - a.lon)};
}

// Sutherland-Hodgman against one vertical edge; keeps the ring closed.
template <class Inside>
GeoPath ClipRingSide(const GeoPath& in, double edge, Inside inside) {
  GeoPath out;
  if (in.empty()) return out;
  // Starting from the last point makes the closing edge the first one tested. Where an edge
  // crosses the limit, the crossing point goes in before the point it leads to, which keeps the
  // ring in order.
  GeoPoint prev = in.back();
  bool prevIn = inside(prev);
  for (const GeoPoint& p : in) {
    const bool pIn = inside(p);
    if (pIn != prevIn) out.push_back(AtLon(prev, p, edge));
    if (pIn) out.push_back(p);
    prev = p;
    prevIn = pIn;
  }
  return out;
}

void DropRepeats(GeoPath& path, bool closed) {
  path.erase(std::unique(path.begin(), path.end()), path.end());
  while (closed && path.size() > 1 && path.front() == path.back()) path.pop_back();
}

// The sign depends on the ring's direction; the caller only tests for zero, which marks a piece
// flattened to nothing.
double TwiceArea(const GeoPath& ring) {
  double sum = 0.0;
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    sum += (ring[j].lon - ring[i].lon) * (ring[j].lat + ring[i].lat);
  }
  return sum;
}

// The strips of the unwrapped longitudes, k standing for
// [-180 + 360 k, 180 + 360 k] degrees, that the path reaches into.
void StripRange(const GeoPath& path, int& first, int& last) {
  double lo = path.front().lon, hi = lo;
  for (const GeoPoint& p : path) {
    lo = std::min(lo, p.lon);
    hi = std::max(hi, p.lon);
  }
  // Longitudes from 10700 to 10900 give first = ceil(-0.005) = 0 and last = floor(1.005) = 1, so
  // the path is cut into strips 0 and 1. With 10800 as the lowest longitude, first is also 0 at
  // this point, and the test below raises it to 1.
  first = int(std::ceil((lo - kHalfTurn) / kTurn));
  last = int(std::floor((hi + kHalfTurn) / kTurn));
  // A path that only touches a strip's edge has nothing in it.
  if (lo >= -kHalfTurn + kTurn * first + kTurn) ++first;
  if (hi <= kHalfTurn + kTurn * last - kTurn) --last;
}

}  // namespace

std::vector<GeoPath> CutRingAtAntimeridian(const GeoPath& ring) {
  std::vector<GeoPath> pieces;
  if (ring.size() < 3) return pieces;
  GeoPath u = Unwrapped(ring);
  const double closing = Wrapped(ring.front().lon - ring.back().lon);
  // The steps of an ordinary ring add up to about 0, those of a ring round a pole to a full turn
  // either way. Longitudes 0, 7200 and -7200 unwrap to 0, 7200 and 14400; the closing step of 7200
  // makes 21600. Half a turn tells the two cases apart despite rounding.
  const double turns = u.back().lon + closing - u.front().lon;
  if (std::abs(turns) > kHalfTurn) {
    // Round a pole: down to the pole line, along it, and back up.
    double lat = 0.0;
    for (const GeoPoint& p : ring) lat += p.lat;
    const double pole = lat < 0 ? -kPole : kPole;
    const double end = u.front().lon + turns;
    u.push_back(GeoPoint{end, ring.front().lat});
    u.push_back(GeoPoint{end, pole});
    u.push_back(GeoPoint{u.front().lon, pole});
  }
  u = Densified(u, true);
  int first = 0, last = 0;
  StripRange(u, first, last);
  for (int k = first; k <= last; ++k) {
    const double lo = -kHalfTurn + kTurn * k, hi = kHalfTurn + kTurn * k;
    GeoPath piece = ClipRingSide(u, lo, [lo](const GeoPoint& p) { return p.lon >= lo; });
    piece = ClipRingSide(piece, hi, [hi](const GeoPoint& p) { return p.lon <= hi; });
    // Shifts the strip back onto the map; the clamp removes rounding that would leave a point just
    // beyond the meridian.
    for (GeoPoint& p : piece) p.lon = std::clamp(p.lon - kTurn * k, -kHalfTurn, kHalfTurn);
    DropRepeats(piece, true);
    if (piece.size() >= 3 && TwiceArea(piece) != 0.0) pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::vector<GeoPath> CutLineAtAntimeridian(const GeoPath& line) {
  std::vector<GeoPath> pieces;
  if (line.size() < 2) return pieces;
  const GeoPath u = Densified(Unwrapped(line), false);
  int first = 0, last = 0;
  StripRange(u, first, last);
  for (int k = first; k <= last; ++k) {
    const double lo = -kHalfTurn + kTurn * k, hi = kHalfTurn + kTurn * k;
    GeoPath piece;
    auto flush = [&] {
      DropRepeats(piece, false);
      if (piece.size() >= 2) {
        for (GeoPoint& p : piece) p.lon = std::clamp(p.lon - kTurn * k, -kHalfTurn, kHalfTurn);
        pieces.push_back(std::move(piece));
      }
      piece.clear();
    };
    for (std::size_t i = 0; i + 1 < u.size(); ++i) {
      GeoPoint a = u[i], b = u[i + 1];
      const bool aIn = a.lon >= lo && a.lon <= hi, bIn = b.lon >= lo && b.lon <= hi;
      if (!aIn && !bIn) {
        // Both outside: the step may still cross the whole strip, which
        // the densified steps are too short to do.
        flush();
        continue;
      }
      // Only one of these two lines can act on a step, since steps with both ends outside are
      // already gone. The outer end moves to the limit it lies beyond.
      if (!aIn) a = AtLon(a, b, a.lon < lo ? lo : hi);
      if (!bIn) b = AtLon(a, b, b.lon < lo ? lo : hi);
      if (piece.empty() || !(piece.back() == a)) {
        flush();
        piece.push_back(a);
      }
      piece.push_back(b);
      // The line has left the strip, so the piece ends here; a later return starts a new one
      // instead of being joined along the meridian.
      if (!bIn) flush();
    }
    flush();
  }
  return pieces;
}

double LongestStep(const GeoPath& path, bool closed) {
  double longest = 0.0;
  // Plain differences, not wrapped ones: a step from 10790 to -10790 counts as 21580, so an uncut
  // crossing shows up as longer than kMaxShapeStep.
  for (std::size_t i = 1; i < path.size(); ++i) longest = std::max(longest, std::abs(path[i].lon - path[i - 1].lon));
  if (closed && path.size() > 1) longest = std::max(longest, std::abs(path.front().lon - path.back().lon));
  return longest;
}

}  // namespace nimbulon

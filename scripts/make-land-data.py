#!/usr/bin/env python3
"""Converts the land polygons of a TopoJSON file (land-50m.json of the npm
package world-atlas, Natural Earth 1:50m) into the map's compact land file.

    scripts/make-land-data.py land-50m.json resources/map/land-50m.bin

The output is committed; run this again only to change the data. Standard
library only.

File layout (all integers little-endian):
    "NLND"            magic
    u16 version       1
    u16 units         coordinate units per minute of arc (10: 0.1')
    u32 rings         number of rings
    per ring:
        varint count  number of points (the ring closes itself: the first
                      point is not repeated at the end)
        count pairs of zigzag varints: longitude, latitude, each the
                      difference to the previous point (the first to 0, 0)
Rings of one polygon follow each other, outer ring first; the map fills them
with the even-odd rule, so a hole needs no flag.
"""

import json
import struct
import sys

UNITS_PER_MINUTE = 10


def varint(value, out):
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return


def zigzag(value):
    return (value << 1) if value >= 0 else ((-value << 1) - 1)


def decode_arcs(topology):
    scale = topology["transform"]["scale"]
    translate = topology["transform"]["translate"]
    arcs = []
    for arc in topology["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            lon = x * scale[0] + translate[0]
            lat = y * scale[1] + translate[1]
            points.append((round(lon * 60 * UNITS_PER_MINUTE), round(lat * 60 * UNITS_PER_MINUTE)))
        arcs.append(points)
    return arcs


def ring_points(ring, arcs):
    points = []
    for index in ring:
        arc = arcs[index] if index >= 0 else list(reversed(arcs[~index]))
        points.extend(arc if not points else arc[1:])
    # Requantizing can make neighbours equal; the ring closes itself.
    cleaned = []
    for p in points:
        if not cleaned or cleaned[-1] != p:
            cleaned.append(p)
    if len(cleaned) > 1 and cleaned[0] == cleaned[-1]:
        cleaned.pop()
    return cleaned


def polygons_of(geometry):
    kind = geometry["type"]
    if kind == "Polygon":
        return [geometry["arcs"]]
    if kind == "MultiPolygon":
        return geometry["arcs"]
    if kind == "GeometryCollection":
        return [p for g in geometry["geometries"] for p in polygons_of(g)]
    return []


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: make-land-data.py LAND.json OUT.bin\n")
        return 2
    with open(argv[1], encoding="utf-8") as f:
        topology = json.load(f)
    arcs = decode_arcs(topology)
    rings = []
    for polygon in polygons_of(topology["objects"]["land"]):
        for ring in polygon:
            points = ring_points(ring, arcs)
            if len(points) >= 3:
                rings.append(points)
    out = bytearray(b"NLND")
    out += struct.pack("<HHI", 1, UNITS_PER_MINUTE, len(rings))
    total = 0
    for points in rings:
        varint(len(points), out)
        px = py = 0
        for x, y in points:
            varint(zigzag(x - px), out)
            varint(zigzag(y - py), out)
            px, py = x, y
        total += len(points)
    with open(argv[2], "wb") as f:
        f.write(out)
    print(f"{len(rings)} rings, {total} points, {len(out)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

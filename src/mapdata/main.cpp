// nimbulon-mapdata: the build's converter of the map package. Reads the
// package's world topology and writes the base map file the program
// compiles in (core/map/base_map.h), then reads that file back as the
// program will, so a conversion the program would refuse fails the build.
//
//   nimbulon-mapdata TOPOLOGY.json OUT.bin

#include <cstdio>
#include <string>

#include "core/framework/file_io.h"
#include "core/map/base_map.h"
#include "mapdata/topology_layers.h"

int main(int argc, char** argv) {
  using namespace nimbulon;
  if (argc != 3) {
    std::fputs("usage: nimbulon-mapdata TOPOLOGY.json OUT.bin\n", stderr);
    return 2;
  }
  std::string json;
  // The package's world file is about a megabyte.
  if (ReadFileBytes(argv[1], json, std::uint64_t{64} << 20) != FileError::none) {
    std::fprintf(stderr, "nimbulon-mapdata: cannot read %s\n", argv[1]);
    return 1;
  }
  BaseMapSource source;
  TopologyCounts counts;
  std::string error;
  if (!ReadTopologyLayers(json, source, counts, error)) {
    std::fprintf(stderr, "nimbulon-mapdata: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  const std::string bytes = EncodeBaseMap(source);
  CBaseMap check;
  if (!check.Read(bytes)) {
    std::fputs("nimbulon-mapdata: the converted map does not read back\n", stderr);
    return 1;
  }
  if (WriteFileSafely(argv[2], bytes) != FileError::none) {
    std::fprintf(stderr, "nimbulon-mapdata: cannot write %s\n", argv[2]);
    return 1;
  }
  static const char* const kNames[kShapeLayerCount] = {"land", "lakes", "coastlines", "rivers", "borders",
                                                        "subunit borders"};
  std::printf("%s: %zu arcs, %zu shapes cut at the 180th meridian or round a pole; %zu bytes\n", argv[2],
              counts.arcs, counts.cutShapes, bytes.size());
  for (int layer = 0; layer < kShapeLayerCount; ++layer) {
    std::printf("  %s: %zu shapes, %zu points\n", kNames[layer], check.Shapes(layer).shapes.size(),
                check.Shapes(layer).points.size());
  }
  std::printf("  names: %zu countries, %zu states and provinces\n", check.Names(kNamesCountries).size(),
              check.Names(kNamesSubunits).size());
  return 0;
}

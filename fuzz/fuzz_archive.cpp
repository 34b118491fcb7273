// Arbitrary bytes as the keyed collections of both files and as a plain
// run of objects: every damaged input must end in an archive error, never
// in a crash, a hang or a huge allocation; whatever loads must save and
// load again to the same records.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/archive.h"
#include "core/stations/station_data.h"
#include "core/weather/weather_data.h"

using namespace nimbulon;

namespace {

template <class T>
std::string Store(CKeyedMap<T>& map, const CRuntimeClass* cls) {
  CArchive ar;
  SerializeMap(ar, map, cls);
  return ar.TakeBytes();
}

template <class T>
void LoadMap(std::string_view bytes, const CRuntimeClass* cls) {
  CKeyedMap<T> map;
  try {
    CArchive ar(bytes);
    SerializeMap(ar, map, cls);
  } catch (const CArchiveException&) {
    return;
  }
  // Loaded: a save and two more round trips give the same bytes again (each
  // load reverses the order within a bucket, two loads restore it).
  const std::string first = Store(map, cls);
  std::string bytesNow = first;
  for (int round = 0; round < 2; ++round) {
    CKeyedMap<T> again;
    CArchive ar(bytesNow);
    SerializeMap(ar, again, cls);  // must not throw: the program wrote it
    if (again.GetCount() != map.GetCount()) std::abort();
    bytesNow = Store(again, cls);
  }
  if (bytesNow != first) std::abort();
}

void LoadObjects(std::string_view bytes) {
  std::vector<std::unique_ptr<CObject>> objects;
  try {
    CArchive ar(bytes);
    while (ar.BytesLeft() > 0) objects.push_back(ar.ReadObject());
  } catch (const CArchiveException&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  LoadMap<CSAData>(bytes, &CSAData::classCSAData);
  LoadMap<CStationData>(bytes, &CStationData::classCStationData);
  LoadObjects(bytes);
  return 0;
}

// stations.loc from arbitrary bytes, read as the whole document: a damaged
// file is a format error, never a crash; what loads saves and loads again
// to the same table.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/framework/archive.h"
#include "core/framework/platform.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/weather_data.h"
#include "silent_platform.h"

using nimbulon::fuzzing::CSilentPlatform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nimbulon;
  CSilentPlatform platform;
  CStationDoc doc(platform);
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  try {
    CArchive in(bytes);
    doc.Serialize(in);
  } catch (const CArchiveException&) {
    return 0;
  }
  // Everything the program does with a loaded table must hold up.
  for (auto item : doc.GetStations()) {
    if (item.value == nullptr || item.value->m_strID != item.key) std::abort();
    CStationData::FormatCoordinate(true, item.value->m_dLongitude);
    CStationDoc::StationDistance(0, 0, *item.value);
  }
  ListStationsInArea(doc.GetStations(), StationArea());
  CKeyedMap<CSAData> reports;
  std::string id;
  doc.FindNearestStation(0, 0, id, reports);
  if (!doc.GetStations().IsEmpty()) doc.SelectStation((*doc.GetStations().begin()).key);
  doc.DeleteCurrentStation();

  CArchive out;
  doc.Serialize(out);
  const std::string saved = out.TakeBytes();
  CStationDoc again(platform);
  CArchive in2(saved);
  again.Serialize(in2);  // must not throw: the program reads what it wrote
  if (again.GetStations().GetCount() != doc.GetStations().GetCount()) std::abort();
  return 0;
}

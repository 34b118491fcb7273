// The serializable classes an archive may create by name.

#include "core/framework/object.h"
#include "core/stations/station_data.h"
#include "core/weather/weather_data.h"

namespace nimbulon {

const CRuntimeClass* FindRuntimeClass(std::string_view name) {
  for (const CRuntimeClass* cls :
       {&CSAData::classCSAData, &CAlData::classCAlData, &CStationData::classCStationData}) {
    if (name == cls->m_lpszClassName) return cls;
  }
  return nullptr;
}

}  // namespace nimbulon

#pragma once
// What the import tests compare tables by.

#include <string>
#include <vector>

#include "core/framework/archive.h"
#include "core/framework/keyed_map.h"
#include "core/weather/weather_data.h"

namespace nimbulon::testing {

// The table as a file holds it: every key and field, in the table's order.
inline std::string TableBytes(const CKeyedMap<CSAData>& table) {
  CArchive ar;
  for (auto item : table) {
    ar.WriteString(item.key);
    item.value->Serialize(ar);
  }
  return ar.TakeBytes();
}

// The stations in the table's order.
inline std::vector<std::string> TableKeys(const CKeyedMap<CSAData>& table) {
  std::vector<std::string> keys;
  for (auto item : table) keys.push_back(item.key);
  return keys;
}

}  // namespace nimbulon::testing

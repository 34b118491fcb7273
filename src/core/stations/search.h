#pragma once
// The search of the Find commands: one entry of a table keyed by station
// ID, found by the ID itself or by a piece of a station's name.

#include <optional>
#include <string>

#include "core/framework/cp1252.h"
#include "core/framework/keyed_map.h"
#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_data.h"

namespace nimbulon {

class CPlatformServices;

enum : int { kSearchInId = 0, kSearchInName = 1 };

// By ID (where 0): the entry under exactly that key. By name (where 1): the
// first station in the database's walk order whose upper-cased name holds
// the text and which has an entry in the table; the result is that entry.
// Nothing found shows "There is no such location in the data set !" and
// gives nullptr. Any other value of where searches nothing and gives
// nullptr without a message.
template <class T>
T* SearchTable(const CKeyedMap<T>& table, const CKeyedMap<CStationData>& stations, const std::string& find,
               int where, CPlatformServices& platform);

// The Search dialog over a table, for every caller of it: nullopt when the
// user cancelled, otherwise what the search found (nullptr when nothing,
// after its message, which shows over the dialog).
template <class T>
std::optional<T*> RunSearch(CPlatformServices& platform, const CKeyedMap<T>& table,
                            const CKeyedMap<CStationData>& stations);

template <class T>
T* SearchTable(const CKeyedMap<T>& table, const CKeyedMap<CStationData>& stations, const std::string& find,
               int where, CPlatformServices& platform) {
  T* found = nullptr;
  if (where == kSearchInId) {
    found = table.Lookup(find);
  } else if (where == kSearchInName) {
    // A station that matches but has no entry in the caller's table does
    // not end the search: a later matching station may have one.
    for (auto item : stations) {
      if (UpperAnsi(item.value->m_strName).find(find) == std::string::npos) continue;
      found = table.Lookup(item.key);
      if (found != nullptr) break;
    }
  } else {
    return nullptr;
  }
  if (found == nullptr) {
    platform.MessageBox(LoadMessage(IDS_NO_SUCH_LOCATION), MsgIcon::exclamation, MsgButtons::ok);
  }
  return found;
}

template <class T>
std::optional<T*> RunSearch(CPlatformServices& platform, const CKeyedMap<T>& table,
                            const CKeyedMap<CStationData>& stations) {
  T* found = nullptr;
  const bool ok = platform.RunSearchDialog(
      [&](const std::string& find, int where) { found = SearchTable(table, stations, find, where, platform); });
  if (!ok) return std::nullopt;
  return found;
}

}  // namespace nimbulon

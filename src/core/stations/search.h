#pragma once
// The search of the Find commands: one entry of a table keyed by station
// ID, found by the ID itself or by a piece of a station's name.

#include <string>

#include "core/framework/keyed_map.h"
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

}  // namespace nimbulon

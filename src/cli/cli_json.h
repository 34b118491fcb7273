#pragma once
// The records as JSON objects keyed by their member names, strings in
// UTF-8, members in their declared order.

#include <nlohmann/json.hpp>

#include <string>

namespace nimbulon {

class CAlData;
class CSAData;
class CStationData;
struct WeatherArea;

using Json = nlohmann::ordered_json;

Json ReportJson(const CSAData& report);
Json WindsJson(const CAlData& winds);
Json StationJson(const CStationData& station);
// StationJson(station).dump(), byte for byte, appended to out without
// building the object: a listing of a large database writes many.
void AppendStationJson(std::string& out, const CStationData& station);
// Every field by its name; the coordinate fields as text, lStorm as an
// array, and "hex" with the 236 bytes.
Json AreaJson(const WeatherArea& area);

}  // namespace nimbulon

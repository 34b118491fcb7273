#pragma once
// Texts the weather map shows about a station: its tooltip, Windows-1252
// with CR LF line ends like the report text it is.

#include <string>

namespace nimbulon {

class CNimbxDoc;

// For a report of the set, its decoded report exactly as the report window
// shows it while that report is current. For a station without one, "ID -
// name" and "No Report Avalaible" (the identifier alone when the database
// does not know it either). When the set knows the program's forecasts,
// the station's forecast follows as the report window shows it, or "No
// forecast".
std::string MapStationTip(const CNimbxDoc& doc, const std::string& id);

}  // namespace nimbulon

#pragma once
// Texts the weather map shows about a station: its tooltip, Windows-1252
// with CR LF line ends like the report text it quotes.

#include <string>

namespace nimbulon {

class CNimbxDoc;

// "ID - name (rules)" and the decoded report's first lines, or "No Report
// Avalaible" for a station without a report in the set. A station the
// database does not know shows its identifier alone.
std::string MapStationTip(const CNimbxDoc& doc, const std::string& id, int reportLines = 7);

}  // namespace nimbulon

#pragma once
// What the printouts print, before any font or page size is known: the text
// of the three-station printout, its lines and its pages. The drawing is in
// src/paint, shared by the program and the command-line tool.

#include <string>
#include <string_view>
#include <vector>

namespace nimbulon {

class CNimbxDoc;

// The line between the three reports: 85 hyphens and CR LF.
std::string PrintSeparator();

// The departure, en-route and arrival reports one after another with the
// separator between them, as the printout prints them, without selecting
// anything. A station without a report prints "No Report Avalaible": after
// its identifier and ": " for the departure, alone (with no line end) for
// the other two.
std::string ReportsPrintText(const CNimbxDoc& doc, const std::string& departure, const std::string& enRoute,
                             const std::string& arrival);
// What printing the reports does to the set: each station's report is
// selected in that order (its windows follow), so the arrival station's
// report, or none, is current afterwards.
void SelectPrintedReports(CNimbxDoc& doc, const std::string& departure, const std::string& enRoute,
                          const std::string& arrival);
// Both: the text, with the selections made.
std::string BuildReportsPrintText(CNimbxDoc& doc, const std::string& departure, const std::string& enRoute,
                                  const std::string& arrival);

// The printed lines of a text: each runs to the next carriage return or
// line feed; any carriage returns, then one line feed, end it. A line end
// at the very end of the text opens no further line.
std::vector<std::string> SplitPrintLines(std::string_view text);

using PrintPage = std::vector<std::string>;

// The lines on pages of linesPerPage (at least 1) each; always one page,
// an empty one for an empty text.
std::vector<PrintPage> PaginateLines(const std::vector<std::string>& lines, int linesPerPage);

}  // namespace nimbulon

#include "core/weather/print_text.h"

#include <algorithm>

#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {
namespace {

// The station's report text, or the missing-report text when the set has
// none. The selection is a real one: the set's windows follow it.
std::string ReportPart(CNimbxDoc& doc, const std::string& id, bool departure) {
  std::string text;
  if (doc.SelectReport(id) || doc.GetReportText(text)) {
    return departure ? id + ": " + LoadResourceString(IDS_NO_REPORT) + "\r\n" : LoadResourceString(IDS_NO_REPORT);
  }
  return text;
}

}  // namespace

std::string PrintSeparator() { return std::string(85, '-') + "\r\n"; }

std::string BuildReportsPrintText(CNimbxDoc& doc, const std::string& departure, const std::string& enRoute,
                                  const std::string& arrival) {
  std::string text = ReportPart(doc, departure, true);
  text += PrintSeparator();
  text += ReportPart(doc, enRoute, false);
  text += PrintSeparator();
  text += ReportPart(doc, arrival, false);
  return text;
}

std::vector<std::string> SplitPrintLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", i), text.size());
    lines.emplace_back(text.substr(i, end - i));
    i = end;
    while (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

std::vector<PrintPage> PaginateLines(const std::vector<std::string>& lines, int linesPerPage) {
  const std::size_t per = static_cast<std::size_t>(std::max(1, linesPerPage));
  std::vector<PrintPage> pages;
  for (std::size_t i = 0; i < lines.size(); i += per) {
    pages.emplace_back(lines.begin() + static_cast<std::ptrdiff_t>(i),
                       lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), i + per)));
  }
  if (pages.empty()) pages.emplace_back();
  return pages;
}

}  // namespace nimbulon

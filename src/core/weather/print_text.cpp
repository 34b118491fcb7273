/*
 * Composes the text of a three-station printout and cuts any text into lines and pages. The text
 * is built from a set that is only read, deriving each station's weather in a copy of the set's
 * area, while selecting the stations is a separate step that changes the set. SplitPrintLines
 * produces the list of lines that PaginateLines takes.
 */
#include "core/weather/print_text.h"

#include <algorithm>

#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/simout/weather_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "core/weather/report_text.h"

namespace nimbulon {
namespace {

std::string MissingPart(const std::string& id, bool departure) {
  return departure ? id + ": " + LoadResourceString(IDS_NO_REPORT) + "\r\n" : LoadResourceString(IDS_NO_REPORT);
}

}  // namespace

std::string PrintSeparator() { return std::string(85, '-') + "\r\n"; }

std::string ReportsPrintText(const CNimbxDoc& doc, const std::string& departure, const std::string& enRoute,
                             const std::string& arrival) {
  // The weather area is derived over the set's own, one station after the
  // other, as the selections derive it.
  WeatherArea area = doc.m_area;
  // The copied area is shared by all three calls, so what one station leaves in it is the start
  // for the next, and the calls must stay in printing order. A missing report returns before the
  // area is touched.
  auto part = [&](const std::string& id, bool first) {
    const CSAData* report = id.empty() ? nullptr : doc.GetReports().Lookup(id);
    if (report == nullptr) return MissingPart(id, first);
    const CStationData* known = doc.GetStationDoc().GetStations().Lookup(id);
    const CStationData station = known != nullptr ? *known : CStationData();
    ComputeWeatherArea(*report, doc.GetWindsAloft().Lookup(id), station, area);
    return BuildReportText(*report, station, area);
  };
  std::string text = part(departure, true);
  text += PrintSeparator();
  text += part(enRoute, false);
  text += PrintSeparator();
  text += part(arrival, false);
  return text;
}

void SelectPrintedReports(CNimbxDoc& doc, const std::string& departure, const std::string& enRoute,
                          const std::string& arrival) {
  for (const std::string* id : {&departure, &enRoute, &arrival}) doc.SelectReport(*id);
}

std::string BuildReportsPrintText(CNimbxDoc& doc, const std::string& departure, const std::string& enRoute,
                                  const std::string& arrival) {
  // The text comes first because selecting can change m_area, from which the text starts.
  std::string text = ReportsPrintText(doc, departure, enRoute, arrival);
  SelectPrintedReports(doc, departure, enRoute, arrival);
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
    // Taking one line feed at most keeps blank lines: "a\r\n\r\nb" gives "a", "" and "b".
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

std::vector<PrintPage> PaginateLines(const std::vector<std::string>& lines, int linesPerPage) {
  // Raising 0 or less to 1 keeps the loop's step from being zero. With 60 per page, 130 lines give
  // pages of 60, 60 and 10.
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

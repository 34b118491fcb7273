#include "core/map/map_text.h"

#include "core/map/flight_rules.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/simout/weather_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "core/weather/report_text.h"

namespace nimbulon {

std::string MapStationTip(const CNimbxDoc& doc, const std::string& id, int reportLines) {
  const CStationData* station = doc.GetStationDoc().GetStations().Lookup(id);
  std::string tip = id;
  if (station != nullptr && !station->m_strName.empty()) tip += " - " + station->m_strName;
  const CSAData* report = doc.GetReports().Lookup(id);
  if (report == nullptr) return tip + "\r\n" + LoadResourceString(IDS_NO_REPORT);
  tip += " (";
  tip += FlightRulesName(ClassifyFlightRules(*report));
  tip += ")";
  // The text the report window shows, less its title line, which the
  // first line above already says.
  WeatherArea area = EmptyWeatherArea();
  const CStationData place = station != nullptr ? *station : CStationData();
  ComputeWeatherArea(*report, doc.GetWindsAloft().Lookup(id), place, area);
  const std::string text = BuildReportText(*report, place, area);
  int lines = 0;
  std::size_t start = text.find("\r\n");
  while (start != std::string::npos && lines < reportLines) {
    start += 2;
    std::size_t end = text.find("\r\n", start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty()) {
      tip += "\r\n" + line;
      ++lines;
    }
    start = end;
  }
  return tip;
}

}  // namespace nimbulon

#include "core/map/map_text.h"

#include "core/forecast/forecast_text.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/simout/weather_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "core/weather/report_text.h"

namespace nimbulon {
namespace {

// The station and its report.
std::string StationTip(const CNimbxDoc& doc, const std::string& id) {
  const CStationData* station = doc.GetStationDoc().GetStations().Lookup(id);
  const CSAData* report = doc.GetReports().Lookup(id);
  if (report == nullptr) {
    std::string tip = id;
    if (station != nullptr && !station->m_strName.empty()) tip += " - " + station->m_strName;
    return tip + "\r\n" + LoadResourceString(IDS_NO_REPORT) + "\r\n";
  }
  // What selecting the report would set up: the station as the database
  // has it (or an empty one) and the weather area derived from both.
  WeatherArea area = EmptyWeatherArea();
  const CStationData place = station != nullptr ? *station : CStationData();
  ComputeWeatherArea(*report, doc.GetWindsAloft().Lookup(id), place, area);
  return BuildReportText(*report, place, area);
}

}  // namespace

std::string MapStationTip(const CNimbxDoc& doc, const std::string& id) {
  std::string tip = StationTip(doc, id);
  if (doc.GetForecastStore() != nullptr) return tip + BuildForecastSection(doc.GetForecast(id));
  // As the set's report text ends: no line end after "No Report Avalaible".
  if (doc.GetReports().Lookup(id) == nullptr) tip.resize(tip.size() - 2);
  return tip;
}

}  // namespace nimbulon

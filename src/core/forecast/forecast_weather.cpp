/*
 * Puts the weather that forecasts give for a chosen hour into a document's reports.
 * ForecastWeather runs the dialog, with the hours bounded by ForecastSpanOf and checked by
 * ForecastHourProblem, then calls SetForecastWeather, which checks again, changes the reports in
 * place through ApplyForecastWeather and updates the views. Times are minutes in UTC, and a span
 * includes its start but not its end. StoreForecasts is the separate way by which imported
 * forecasts reach the shared store.
 */
#include "core/forecast/forecast_weather.h"

#include <algorithm>

#include "core/app/settings_table.h"
#include "core/forecast/forecast_conditions.h"
#include "core/forecast/forecast_text.h"
#include "core/framework/import_summary.h"
#include "core/framework/platform.h"
#include "core/framework/utc_time.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {
namespace {

constexpr std::int64_t kHour = 60;

// The hour the dialog suggests: the next whole hour, inside the span.
std::int64_t SuggestedHour(std::int64_t now, const std::pair<std::int64_t, std::int64_t>& span) {
  // Goes on even from a full hour: 17:30 and 17:00 both suggest 18:00.
  std::int64_t hour = (now / kHour + 1) * kHour;
  const std::int64_t first = (span.first + kHour - 1) / kHour * kHour;
  // The end is outside the span, hence the minus one: an end of 2880 gives 2820 as the last hour.
  // The max keeps last from falling below first in a span with no whole hour in it, as std::clamp
  // needs its bounds in order.
  const std::int64_t last = std::max(first, (span.second - 1) / kHour * kHour);
  return std::clamp(hour, first, last);
}

}  // namespace

std::string FormatForecastHour(std::int64_t minutes) {
  std::string text = FormatUtcMinutes(minutes);
  text[10] = ' ';
  return text;
}

std::optional<std::pair<std::int64_t, std::int64_t>> ForecastSpanOf(const CKeyedMap<CSAData>& reports,
                                                                     const CForecastTable& forecasts) {
  std::optional<std::pair<std::int64_t, std::int64_t>> span;
  for (const auto item : reports) {
    const Forecast* f = forecasts.Lookup(item.key);
    // Only forecasts that could change a report widen the span: the station must have a report,
    // and the forecast conditions and a validity.
    if (f == nullptr || !f->HasConditions() || !f->hasValidity) continue;
    if (!span) {
      span.emplace(f->validFromMinutes, f->validToMinutes);
    } else {
      // The span runs from the earliest start to the latest end and may hold gaps: 600 to 1200 and
      // 1800 to 2400 give 600 to 2400. An hour of 1500 then passes the check, and both stations
      // are counted as outside their validity.
      span->first = std::min(span->first, f->validFromMinutes);
      span->second = std::max(span->second, f->validToMinutes);
    }
  }
  return span;
}

ForecastWeatherCounts ApplyForecastWeather(CKeyedMap<CSAData>& reports, const CForecastTable& forecasts,
                                           std::int64_t atMinutes, bool worstCase) {
  ForecastWeatherCounts counts;
  for (auto item : reports) {
    const Forecast* f = forecasts.Lookup(item.key);
    // A report without a forecast is left as it is and enters none of the counts.
    if (f == nullptr) continue;
    if (!f->HasConditions()) {
      ++counts.noConditions;
      continue;
    }
    const std::optional<ForecastConditions> conditions = ForecastConditionsAt(*f, atMinutes, worstCase);
    if (!conditions) {
      ++counts.outsideValidity;
      continue;
    }
    CSAData& report = *item.value;
    ApplyConditionsToReport(*conditions, report);
    // The report's text now names the forecast and the hour, as its values no longer come from an
    // observation.
    report.m_strReport = FormatMessage2(LoadResourceString(IDS_FORECAST_SOURCE), FormatForecastHour(atMinutes),
                                        ForecastHeadline(*f));
    if (worstCase) report.m_strReport += LoadResourceString(IDS_FORECAST_WORST_CASE);
    ++counts.changed;
  }
  // Counts each forecast whose station has no report, whether or not it has conditions for the
  // hour.
  for (const auto& [station, forecast] : forecasts) {
    if (!reports.Contains(station)) ++counts.withoutReport;
  }
  return counts;
}

std::string FormatForecastWeatherSummary(std::int64_t atMinutes, bool worstCase, const ForecastWeatherCounts& c) {
  std::string text = FormatMessage2(LoadMessage(IDS_FORECAST_WEATHER_RESULTS), FormatForecastHour(atMinutes),
                                    worstCase ? LoadMessage(IDS_FORECAST_WORST_CASE) : std::string());
  text += FormatMessage2(LoadMessage(IDS_FORECAST_WEATHER_CHANGED), std::to_string(c.changed),
                         std::to_string(c.withoutReport));
  text += FormatMessage2(LoadMessage(IDS_FORECAST_WEATHER_LEFT), std::to_string(c.outsideValidity),
                         std::to_string(c.noConditions));
  return text;
}

std::string ForecastHourProblem(std::int64_t atMinutes, const std::pair<std::int64_t, std::int64_t>& span) {
  // The end itself is refused, in step with SuggestedHour. An empty result means that the hour is
  // fine.
  if (atMinutes >= span.first && atMinutes < span.second) return {};
  const std::string args[] = {FormatForecastHour(atMinutes), FormatForecastHour(span.first),
                              FormatForecastHour(span.second)};
  const std::string format = LoadMessage(IDS_FORECAST_HOUR_OUTSIDE);
  std::string text;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Filled in one pass, so a percent sign inside an inserted text is not expanded again. "%2"
    // takes args[1], the start of the span; a percent sign without 1 to 3 after it is copied.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] >= '1' && format[i + 1] <= '3') {
      text += args[format[i + 1] - '1'];
      ++i;
    } else {
      text.push_back(format[i]);
    }
  }
  return text;
}

std::string CNimbxDoc::StoreForecasts(const CForecastTable& imported, ImportCounts& counts) {
  if (m_pForecasts == nullptr) return {};
  const FileError error = m_pForecasts->StoreAndSave(imported, counts, Platform());
  // Called even when the save failed, because the table has taken in the forecasts by then and the
  // windows must show them.
  m_pForecasts->Changed();
  if (error == FileError::none) return {};
  return FormatMessage1(LoadMessage(IDS_FORECAST_SAVE_FAILED), FileErrorMessage(error, m_pForecasts->Path(), true));
}

bool CNimbxDoc::SetForecastWeather(const CForecastTable& forecasts, std::int64_t atMinutes, bool worstCase,
                                   ForecastWeatherCounts& counts, std::string& failure) {
  // Both outputs are reset first, so an early return leaves zero counts and only its own message.
  counts = ForecastWeatherCounts();
  failure.clear();
  const auto span = ForecastSpanOf(*m_pReports, forecasts);
  if (!span) {
    failure = LoadMessage(IDS_FORECAST_NO_FORECASTS);
    return false;
  }
  failure = ForecastHourProblem(atMinutes, *span);
  if (!failure.empty()) return false;
  counts = ApplyForecastWeather(*m_pReports, forecasts, atMinutes, worstCase);
  // True is returned even if no report changed, as with an hour in a gap; the document is then not
  // marked as modified.
  if (counts.changed > 0) {
    SetModifiedFlag();
    // The reports changed in place: the current one's weather area, the
    // map's colours and every window follow.
    ComputeWeatherArea();
    UpdateAllViews(HINT_RELIST);
    UpdateAllViews(HINT_REFRESH);
  }
  return true;
}

void CNimbxDoc::ForecastWeather() {
  CPlatformServices& platform = Platform();
  const CForecastTable empty;
  // Without a store the empty table leads to the "no forecasts" message below. Both sides are
  // lvalues, so the store's table is referred to, not copied.
  const CForecastTable& forecasts = m_pForecasts != nullptr ? m_pForecasts->Table() : empty;
  const auto span = ForecastSpanOf(*m_pReports, forecasts);
  if (!span) {
    platform.MessageBox(LoadMessage(IDS_FORECAST_NO_FORECASTS), MsgIcon::information, MsgButtons::ok);
    return;
  }
  ForecastChoice choice;
  choice.firstMinutes = span->first;
  choice.lastMinutes = span->second;
  choice.atMinutes = SuggestedHour(platform.CurrentUtcMinutes(), *span);
  choice.worstCase = ReadSettingInt(platform, settings::kForecastWorstCase) != 0;
  // The check shows its own message and answers false for an hour outside the span, so the
  // dialog's caller needs none for that.
  const bool ok = platform.RunForecastDialog(choice, [&platform, &span](const ForecastChoice& chosen) {
    const std::string problem = ForecastHourProblem(chosen.atMinutes, *span);
    if (problem.empty()) return true;
    platform.MessageBox(problem, MsgIcon::exclamation, MsgButtons::ok);
    return false;
  });
  if (!ok) return;
  // Remembered only once the dialog was accepted; a cancelled one leaves the setting alone.
  WriteSettingInt(platform, settings::kForecastWorstCase, choice.worstCase ? 1 : 0);
  ForecastWeatherCounts counts;
  std::string failure;
  if (!SetForecastWeather(forecasts, choice.atMinutes, choice.worstCase, counts, failure)) {
    platform.MessageBox(failure, MsgIcon::exclamation, MsgButtons::ok);
    return;
  }
  platform.MessageBox(FormatForecastWeatherSummary(choice.atMinutes, choice.worstCase, counts), MsgIcon::information,
                      MsgButtons::ok);
}

}  // namespace nimbulon

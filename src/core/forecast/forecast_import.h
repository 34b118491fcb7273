#pragma once
// Forecasts among the lines of a report source. The import hands every
// line to a forecast framing before the report decoder sees it: the lines
// of a forecast (the line that begins it and every line that goes on with
// it: indented, or beginning with a change group) are taken out and decoded
// into a table of forecasts, and every other line goes on to the reports as
// before. A source therefore holds reports, forecasts or both, in plain
// text, in cycle files and in the CSV cache alike; nothing of a forecast
// is ever read as an observation.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/forecast/forecast_decoder.h"
#include "core/forecast/forecast_store.h"
#include "core/framework/import_summary.h"
#include "core/import/report_import.h"

namespace nimbulon {

// Gathers and decodes the forecasts of a source into a table, counting
// what each one did to it (new, replaced, older, unreadable).
class CForecastCollector {
 public:
  // near: the time by which forecasts without a date of their own are
  // placed (the clock). keep, when given, chooses the stations stored.
  CForecastCollector(CForecastTable& table, ImportCounts& counts, std::int64_t near,
                     std::function<bool(std::string_view station)> keep = {});

  // A line of text (plain text, AWX, cycle files) with the date its framing
  // gives it; true when it belongs to a forecast.
  bool TakeLine(std::string_view line, std::int64_t date);
  // One whole record (a table's raw_text); true when it is a forecast.
  bool TakeRecord(std::string_view text, std::int64_t date);
  // The forecast being gathered is whole: a blank line, a date line, the end.
  void Flush();

  // Whether a forecast is being gathered: the next line may go on with it.
  bool Gathering() const { return m_bGathering; }

  // Forecasts found, readable or not.
  std::int32_t Found() const { return m_nFound; }

  // Called for every forecast found, in the order of the source, before it
  // is stored: its text, and the forecast (nullptr when it could not be
  // read, error then says why).
  using EachForecast =
      std::function<void(std::string_view text, const Forecast* forecast, const ForecastDecodeError& error)>;
  void SetEachForecast(EachForecast each) { m_each = std::move(each); }

 private:
  void Decode(std::string_view text, std::int64_t date);

  CForecastTable& m_table;
  ImportCounts& m_counts;
  std::int64_t m_near;
  std::function<bool(std::string_view)> m_keep;
  EachForecast m_each;
  std::string m_strPending;
  std::int64_t m_pendingDate = kNoFramedDate;
  bool m_bGathering = false;
  std::int32_t m_nFound = 0;
};

// The framing of a source with forecasts picked out: inner is the source's
// own framing (nullptr: every line is a report line); wholeRecords when each
// report text the inner framing gives is a whole record (the CSV cache).
class CForecastFraming : public CReportFraming {
 public:
  CForecastFraming(CReportFraming* inner, bool wholeRecords, CForecastCollector& collector)
      : m_pInner(inner), m_bWholeRecords(wholeRecords), m_collector(collector) {}

  Role Frame(std::string_view line, std::string_view& report, std::int64_t& date) override;
  bool Finish(std::string_view& report, std::int64_t& date) override;

  // Whether Frame would give this line back as it stands, a report without
  // a date, and change nothing: true for nearly every line of a plain
  // source (no framing of its own), which can neither go on with a
  // forecast nor start one. Inline, for a caller that frames many lines.
  bool PassesAsReport(std::string_view line) const {
    return m_pInner == nullptr && !m_bWholeRecords && !m_collector.Gathering() && !MayStartForecast(line);
  }

 private:
  CReportFraming* m_pInner;
  bool m_bWholeRecords;
  CForecastCollector& m_collector;
};

}  // namespace nimbulon

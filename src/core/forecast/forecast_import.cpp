#include "core/forecast/forecast_import.h"

#include <utility>

#include "core/forecast/forecast_decoder.h"
#include "core/framework/cp1252.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"

namespace nimbulon {
namespace {

// "TAF", "TAF AMD": a header that goes on in the next line, whatever its
// indent (bulletins put the word on a line of its own).
bool OnlyHeaderWords(std::string_view text) {
  std::size_t i = 0;
  bool any = false;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') ++i;
    if (i == start) break;
    const std::string_view word = text.substr(start, i - start);
    if (word != "TAF" && word != "AMD" && word != "COR" && word != "RTD") return false;
    any = true;
  }
  return any;
}

// What names an unreadable forecast in the summary: its first words.
std::string FirstWords(std::string_view text) {
  std::string words;
  int count = 0;
  std::size_t i = 0;
  while (i < text.size() && count < 4) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' && text[i] != '\n') ++i;
    if (i == start) break;
    if (!words.empty()) words.push_back(' ');
    words.append(text.substr(start, std::min<std::size_t>(i - start, 16)));
    ++count;
  }
  return words;
}

}  // namespace

CForecastCollector::CForecastCollector(CForecastTable& table, ImportCounts& counts, std::int64_t near,
                                       std::function<bool(std::string_view)> keep)
    : m_table(table), m_counts(counts), m_near(near), m_keep(std::move(keep)) {}

bool CForecastCollector::TakeLine(std::string_view line, std::int64_t date) {
  if (m_bGathering && line.find_first_not_of(" \t\r") == std::string_view::npos) {
    // The blank line after a forecast is part of its layout.
    Flush();
    return true;
  }
  if (m_bGathering) {
    // An "=" ends a forecast whatever follows it.
    if (m_strPending.find('=') == std::string::npos && (ContinuesForecast(line) || OnlyHeaderWords(m_strPending))) {
      // One that grew too long is rejected whole; what is past the limit
      // need not be kept.
      if (m_strPending.size() <= kMaxForecastText) {
        m_strPending.push_back('\n');
        m_strPending.append(line.substr(0, kMaxForecastText + 1));
      }
      return true;
    }
    Flush();
  }
  if (!StartsForecast(line)) return false;
  m_bGathering = true;
  m_strPending.assign(line.substr(0, kMaxForecastText + 1));
  m_pendingDate = date;
  return true;
}

bool CForecastCollector::TakeRecord(std::string_view text, std::int64_t date) {
  Flush();
  if (!StartsForecast(text)) return false;
  Decode(text, date);
  return true;
}

void CForecastCollector::Flush() {
  if (!m_bGathering) return;
  m_bGathering = false;
  Decode(m_strPending, m_pendingDate);
  m_strPending.clear();
}

void CForecastCollector::Decode(std::string_view text, std::int64_t date) {
  ++m_nFound;
  Forecast forecast;
  ForecastDecodeError error;
  auto unreadable = [this, text](const std::string& why) {
    ++m_counts.unreadableForecasts;
    if (m_counts.firstUnreadableForecast.empty()) {
      m_counts.firstUnreadableForecast = Cp1252ToUtf8(FirstWords(text)) + ": " + why;
    }
  };
  const bool decoded = DecodeForecast(text, date == kNoFramedDate ? m_near : date, forecast, &error);
  if (m_each) m_each(text, decoded ? &forecast : nullptr, error);
  if (!decoded) {
    unreadable(ForecastErrorText(error));
    return;
  }
  if (m_keep && !m_keep(forecast.station)) return;
  switch (m_table.Store(std::move(forecast))) {
    case CForecastTable::StoreResult::added:
      ++m_counts.newForecasts;
      break;
    case CForecastTable::StoreResult::replaced:
      ++m_counts.replacedForecasts;
      break;
    case CForecastTable::StoreResult::older:
      ++m_counts.olderForecasts;
      break;
    case CForecastTable::StoreResult::full:
      unreadable(FormatMessage1(LoadMessage(IDS_FORECAST_TOO_MANY), std::to_string(kMaxForecastStations)));
      break;
  }
}

CReportFraming::Role CForecastFraming::Frame(std::string_view line, std::string_view& report, std::int64_t& date) {
  // Nearly every line of a plain source is a report: those that can
  // neither go on with a forecast nor start one are told apart without
  // asking the collector.
  if (PassesAsReport(line)) {
    report = line;
    date = kNoFramedDate;
    return Role::report;
  }
  std::string_view text = line;
  std::int64_t textDate = kNoFramedDate;
  if (m_pInner != nullptr) {
    const Role role = m_pInner->Frame(line, text, textDate);
    if (role == Role::pending) return role;
    if (role == Role::framing) {
      // A date line or a blank line: the forecast before it is whole.
      m_collector.Flush();
      return role;
    }
  }
  const bool forecast = m_bWholeRecords ? m_collector.TakeRecord(text, textDate) : m_collector.TakeLine(text, textDate);
  if (forecast) return Role::framing;
  report = text;
  date = textDate;
  return Role::report;
}

bool CForecastFraming::Finish(std::string_view& report, std::int64_t& date) {
  std::string_view text;
  std::int64_t textDate = kNoFramedDate;
  bool pending = m_pInner != nullptr && m_pInner->Finish(text, textDate);
  if (pending && m_bWholeRecords && m_collector.TakeRecord(text, textDate)) pending = false;
  m_collector.Flush();
  if (!pending) return false;
  report = text;
  date = textDate;
  return true;
}

}  // namespace nimbulon

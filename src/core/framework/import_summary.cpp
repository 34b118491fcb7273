/*
 * Turns an import's state into what the user sees: a percentage during reading, then a message of
 * counts. Update caches the range of positions sharing a percentage, so most calls end before any
 * division. The summary fills string-table texts and appends its optional parts in a fixed order.
 */
#include "core/framework/import_summary.h"

#include <cstdio>
#include <vector>

#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"

namespace nimbulon {

void CImportProgress::Update(std::uint64_t position) {
  if (m_platform == nullptr) return;
  // Most lines leave the percentage as it is: two comparisons tell.
  if (position >= m_sameFrom && position < m_sameTo) return;
  // An empty file counts as 100, which also avoids dividing by zero.
  const int percent = m_total == 0 || position >= m_total ? 100 : static_cast<int>(position * 100 / m_total);
  // The positions that give this percentage: floor(p * 100 / total) = percent.
  if (percent == 100) {
    m_sameFrom = m_total;
    m_sameTo = UINT64_MAX;
  } else {
    const auto p = static_cast<std::uint64_t>(percent);
    // Adding 99 rounds the division up to the first position that gives the percentage. With a
    // total of 300, position 100 gives 33, and the range is 99 up to but not including 102.
    m_sameFrom = (p * m_total + 99) / 100;
    m_sameTo = ((p + 1) * m_total + 99) / 100;
  }
  // m_shown starts at 0, so an initial 0 percent is not sent.
  if (percent == m_shown) return;
  m_platform->SetProgress(percent);
  m_shown = percent;
}

void CImportProgress::Finish() {
  // The destructor calls this too, so an explicit call earlier makes that one do nothing.
  if (m_platform == nullptr || m_finished) return;
  m_platform->SetProgress(0);
  m_shown = 0;
  m_finished = true;
}

std::string FormatForecastCounts(const ImportCounts& counts) {
  std::string text = FormatMessage2(LoadMessage(IDS_FORECAST_COUNTS_STORED), std::to_string(counts.newForecasts),
                                    std::to_string(counts.replacedForecasts));
  text += FormatMessage2(LoadMessage(IDS_FORECAST_COUNTS_LEFT_OUT), std::to_string(counts.olderForecasts),
                         std::to_string(counts.unreadableForecasts));
  if (!counts.firstUnreadableForecast.empty()) {
    text += FormatMessage1(LoadMessage(IDS_FORECAST_FIRST_UNREADABLE), counts.firstUnreadableForecast);
  }
  return text;
}

std::string FormatImportSummary(const std::string& path, const ImportCounts& counts) {
  const std::string text = LoadMessage(IDS_IMPORT_RESULTS);
  const char* format = text.c_str();
  const std::string& shown = path;
  // This pass only measures. The loaded text must take one string, then three long values, in this
  // order.
  const int n = std::snprintf(nullptr, 0, format, shown.c_str(), static_cast<long>(counts.newLocations),
                              static_cast<long>(counts.duplicateLocations), static_cast<long>(counts.unknownFormat));
  // The length leaves out the terminating null, hence one more.
  std::vector<char> buf(static_cast<std::size_t>(n) + 1);
  std::snprintf(buf.data(), buf.size(), format, shown.c_str(), static_cast<long>(counts.newLocations),
                static_cast<long>(counts.duplicateLocations), static_cast<long>(counts.unknownFormat));
  std::string summary(buf.data(), static_cast<std::size_t>(n));
  if (counts.replacedCharacters > 0) {
    summary += FormatMessage1(LoadMessage(IDS_IMPORT_REPLACED), std::to_string(counts.replacedCharacters));
  }
  if (counts.HasForecasts()) summary += FormatForecastCounts(counts);
  return summary;
}

}  // namespace nimbulon

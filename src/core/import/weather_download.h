#pragma once
// Downloading the current weather into a weather set: the body of an http
// or https address through the platform, within limits, read as a report
// source (the CSV cache, gzip or not, or a cycle file) into a table of its
// own and only then merged into the set, so that a failure anywhere leaves
// the set as it was. The weather set's command (CNimbxDoc::
// DownloadCurrentWeather) is defined beside these functions.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/framework/import_summary.h"
#include "core/framework/platform.h"
#include "core/import/report_sources.h"

namespace nimbulon {

struct DownloadLimits {
  std::uint64_t maxBytes = kMaxReportSourceBytes;  // the body, compressed or not
  int idleTimeoutMs = 30000;                       // without a byte
  int overallTimeoutMs = 120000;                   // in all, unless the command gives its own
};

// The overall limit in seconds that a command may give (the command-line
// tool's --timeout, the settings' Download/Timeout).
inline constexpr int kMinDownloadTimeoutSeconds = 1;
inline constexpr int kMaxDownloadTimeoutSeconds = 86400;

// The limits every download runs with.
DownloadLimits CurrentDownloadLimits();
// The overall limit in seconds that the settings give Download Current
// Weather (Download/Timeout), the usual one when they give none that fits.
int ReadDownloadTimeout(CPlatformServices& platform);

// An address that may be downloaded: http:// or https:// and a host.
bool IsDownloadAddress(std::string_view url);

// Why a download did not end with its body, as the user reads it (UTF-8);
// empty for one the user cancelled.
std::string DownloadFailureCause(const DownloadResult& result, const DownloadLimits& limits);

// The summary of a download: the import's of the reports, then, with a
// forecast address, the forecasts' counts under it.
std::string FormatDownloadSummary(const std::string& url, const ImportCounts& counts, const std::string& forecastUrl,
                                  const ImportCounts& forecastCounts);

namespace detail {
// The tests' own limits (a short timeout, a small body); returns the ones
// they replace.
DownloadLimits SetDownloadLimitsForTesting(const DownloadLimits& limits);
}  // namespace detail

}  // namespace nimbulon

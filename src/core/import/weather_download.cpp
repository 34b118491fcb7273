#include "core/import/weather_download.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/app/settings_table.h"
#include "core/framework/cp1252.h"
#include "core/framework/http_response.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {
namespace {

DownloadLimits& Limits() {
  static DownloadLimits limits;
  return limits;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::string FailureMessage(const std::string& url, const std::string& cause) {
  return FormatMessage2(LoadMessage(IDS_DOWNLOAD_FAILED), url, cause);
}

}  // namespace

namespace detail {
DownloadLimits SetDownloadLimitsForTesting(const DownloadLimits& limits) { return std::exchange(Limits(), limits); }
}  // namespace detail

DownloadLimits CurrentDownloadLimits() { return Limits(); }

int ReadDownloadTimeout(CPlatformServices& platform) {
  const int seconds = ReadSettingInt(platform, settings::kDownloadTimeout);
  // A value out of range is no limit to trust: the usual one instead.
  if (seconds < kMinDownloadTimeoutSeconds || seconds > kMaxDownloadTimeoutSeconds) {
    return std::stoi(settings::kDownloadTimeout.defaultValue);
  }
  return seconds;
}

bool IsDownloadAddress(std::string_view url) {
  std::size_t scheme = 0;
  if (StartsWithNoCase(url, "https://")) {
    scheme = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    scheme = 7;
  } else {
    return false;
  }
  // A host, and nothing that would end the address or start another line.
  const std::string_view rest = url.substr(scheme);
  if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
  });
}

std::string DownloadFailureCause(const DownloadResult& result, const DownloadLimits& limits) {
  using End = DownloadResult::End;
  const auto seconds = [](int ms) { return std::to_string((ms + 999) / 1000); };
  const std::string megabytes = std::to_string(limits.maxBytes >> 20);
  switch (result.end) {
    case End::done:
    case End::cancelled:
      return {};
    case End::timedOut:
      return FormatMessage1(LoadMessage(IDS_DOWNLOAD_TIMEOUT), seconds(limits.idleTimeoutMs));
    case End::tookTooLong:
      return FormatMessage1(LoadMessage(IDS_DOWNLOAD_TOOK_TOO_LONG), seconds(limits.overallTimeoutMs));
    case End::tooLarge:
      return FormatMessage1(LoadMessage(IDS_SOURCE_TOO_LARGE), megabytes);
    case End::httpStatus: {
      std::string status = std::to_string(result.status);
      if (!result.reason.empty()) status += " " + result.reason;
      return FormatMessage1(LoadMessage(IDS_DOWNLOAD_HTTP_STATUS), status);
    }
    case End::incomplete:
      return LoadMessage(IDS_DOWNLOAD_INCOMPLETE);
    case End::reset:
      return LoadMessage(IDS_DOWNLOAD_RESET);
    case End::badAnswer:
      return LoadMessage(IDS_DOWNLOAD_BAD_ANSWER);
    case End::headTooLong:
      return FormatMessage1(LoadMessage(IDS_DOWNLOAD_HEAD_TOO_LONG), std::to_string(kMaxHttpHeadBytes >> 10));
    case End::badEncoding:
      return FormatMessage1(LoadMessage(IDS_DOWNLOAD_BAD_ENCODING), result.error);
    case End::compressedDamaged:
      return LoadMessage(IDS_SOURCE_DAMAGED);
    case End::compressedTruncated:
      return LoadMessage(IDS_SOURCE_TRUNCATED);
    case End::unpacksTooLarge:
      return FormatMessage1(LoadMessage(IDS_SOURCE_UNPACKS_TOO_LARGE), megabytes);
    case End::failed:
      break;
  }
  // The network's own account says more; without one, still a failure.
  return result.error.empty() ? LoadMessage(IDS_DOWNLOAD_NO_CONNECTION) : result.error;
}

bool CNimbxDoc::DownloadReports(const std::string& url, const StationArea* area, ImportCounts& counts,
                                std::string& failure, int timeoutSeconds) {
  counts = ImportCounts();
  failure.clear();
  if (!IsDownloadAddress(url)) {
    failure = FailureMessage(url, LoadMessage(IDS_DOWNLOAD_BAD_ADDRESS));
    return false;
  }
  CPlatformServices& platform = Platform();
  DownloadLimits limits = CurrentDownloadLimits();
  if (timeoutSeconds > 0) limits.overallTimeoutMs = std::min(timeoutSeconds, kMaxDownloadTimeoutSeconds) * 1000;
  bool waiting = false;
  try {
    DownloadResult result =
        platform.Download(DownloadRequest{url, limits.maxBytes, limits.idleTimeoutMs, limits.overallTimeoutMs});
    if (result.end != DownloadResult::End::done) {
      const std::string cause = DownloadFailureCause(result, limits);
      if (!cause.empty()) failure = FailureMessage(url, cause);
      return false;
    }
    CReportSourceReader source;
    if (const SourceError error = source.OpenBytes(std::move(result.body)); error != SourceError::none) {
      failure = FailureMessage(url, source.ErrorCause(error));
      return false;
    }
    // Whatever else the address gave (a page of the server, say) is no
    // weather, even if a line of it happened to decode.
    if (source.Kind() == ReportSourceKind::awx) {
      failure = FailureMessage(url, LoadMessage(IDS_DOWNLOAD_NO_TABLE));
      return false;
    }
    std::function<bool(const CSAData&)> keep;
    if (area != nullptr) {
      // A station the database does not know cannot be placed inside.
      keep = [this, area](const CSAData& report) {
        const CStationData* station = m_stationDoc.GetStations().Lookup(report.m_strStation);
        return station != nullptr && IsInStationArea(*area, *station);
      };
    }
    platform.BeginWaitCursor();
    waiting = true;
    // The current report may be among those replaced. What the merge
    // throws leaves with the wait cursor on, for the command to end.
    const SourceError whole =
        ImportWholeReportSource(source, *m_pReports, counts, platform, keep, [this] { m_pCurrent = nullptr; });
    if (whole != SourceError::none) {
      platform.EndWaitCursor();
      failure = FailureMessage(url, source.ErrorCause(whole));
      return false;
    }
  } catch (const std::bad_alloc&) {
    if (waiting) platform.EndWaitCursor();
    failure = FailureMessage(url, LoadMessage(IDP_FAILED_MEMORY_ALLOC));
    return false;
  }
  platform.EndWaitCursor();
  SetModifiedFlag();
  UpdateAllViews(HINT_RELIST);
  UpdateAllViews(HINT_REFRESH);
  return true;
}

void CNimbxDoc::DownloadCurrentWeather() {
  CPlatformServices& platform = Platform();
  DownloadChoice choice;
  choice.url = ReadSettingText(platform, settings::kDownloadUrl);
  choice.areaOnly = ReadSettingInt(platform, settings::kDownloadAreaOnly) != 0;
  const bool ok = platform.RunDownloadDialog(choice, [&platform](const DownloadChoice& chosen) {
    if (IsDownloadAddress(chosen.url)) return true;
    platform.MessageBox(FailureMessage(chosen.url, LoadMessage(IDS_DOWNLOAD_BAD_ADDRESS)), MsgIcon::exclamation,
                        MsgButtons::ok);
    return false;
  });
  if (!ok) return;
  WriteSettingText(platform, settings::kDownloadUrl, choice.url);
  WriteSettingInt(platform, settings::kDownloadAreaOnly, choice.areaOnly ? 1 : 0);
  const StationArea area = ReadStationArea(platform);
  ImportCounts counts;
  std::string failure;
  if (!DownloadReports(choice.url, choice.areaOnly ? &area : nullptr, counts, failure, ReadDownloadTimeout(platform))) {
    if (!failure.empty()) platform.MessageBox(failure, MsgIcon::exclamation, MsgButtons::ok);
    return;
  }
  platform.MessageBox(FormatImportSummary(choice.url, counts), MsgIcon::information, MsgButtons::ok);
}

}  // namespace nimbulon

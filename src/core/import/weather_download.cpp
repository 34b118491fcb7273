#include "core/import/weather_download.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/app/settings_table.h"
#include "core/framework/cp1252.h"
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
  switch (result.end) {
    case DownloadResult::End::done:
    case DownloadResult::End::cancelled:
      return {};
    case DownloadResult::End::timedOut:
      return FormatMessage1(LoadMessage(IDS_DOWNLOAD_TIMEOUT), std::to_string((limits.idleTimeoutMs + 999) / 1000));
    case DownloadResult::End::tooLarge:
      return FormatMessage1(LoadMessage(IDS_SOURCE_TOO_LARGE), std::to_string(limits.maxBytes >> 20));
    case DownloadResult::End::httpStatus: {
      std::string status = std::to_string(result.status);
      if (!result.reason.empty()) status += " " + result.reason;
      return FormatMessage1(LoadMessage(IDS_DOWNLOAD_HTTP_STATUS), status);
    }
    case DownloadResult::End::incomplete:
      return LoadMessage(IDS_DOWNLOAD_INCOMPLETE);
    case DownloadResult::End::failed:
      break;
  }
  // The network's own account says more; without one, still a failure.
  return result.error.empty() ? LoadMessage(IDS_DOWNLOAD_NO_CONNECTION) : result.error;
}

void MergeReportTable(CKeyedMap<CSAData>& scratch, CKeyedMap<CSAData>& reports, ImportCounts& counts) {
  // New keys go to the front of their chain, so each chain of the scratch
  // table holds its keys last first: taken from the back, they come in the
  // order they were first stored.
  std::vector<std::string> keys;
  keys.reserve(scratch.GetCount());
  for (auto item : scratch) keys.push_back(item.key);
  reports.Reserve(reports.GetCount() + keys.size());
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    if (reports.SetAt(*key, scratch.Take(*key)) != nullptr) {
      --counts.newLocations;
      ++counts.duplicateLocations;
    }
  }
}

bool CNimbxDoc::DownloadReports(const std::string& url, const StationArea* area, ImportCounts& counts,
                                std::string& failure) {
  counts = ImportCounts();
  failure.clear();
  if (!IsDownloadAddress(url)) {
    failure = FailureMessage(url, LoadMessage(IDS_DOWNLOAD_BAD_ADDRESS));
    return false;
  }
  CPlatformServices& platform = Platform();
  const DownloadLimits limits = CurrentDownloadLimits();
  CReportTable scratch;
  bool waiting = false;
  try {
    DownloadResult result = platform.Download(DownloadRequest{url, limits.maxBytes, limits.idleTimeoutMs});
    if (result.end != DownloadResult::End::done) {
      const std::string cause = DownloadFailureCause(result, limits);
      if (!cause.empty()) failure = FailureMessage(url, cause);
      return false;
    }
    CReportSourceReader source;
    if (const SourceError error = source.OpenBytes(std::move(result.body)); error != SourceError::none) {
      failure = FailureMessage(url, SourceErrorCause(error));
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
    ImportReportSource(source, scratch, counts, platform, keep);
  } catch (const std::bad_alloc&) {
    if (waiting) platform.EndWaitCursor();
    failure = FailureMessage(url, LoadMessage(IDP_FAILED_MEMORY_ALLOC));
    return false;
  }
  // The current report may be among those replaced. What the merge throws
  // leaves with the wait cursor on, for the command to end.
  m_pCurrent = nullptr;
  MergeReportTable(scratch, *m_pReports, counts);
  platform.EndWaitCursor();
  SetModifiedFlag();
  UpdateAllViews(HINT_RELIST);
  UpdateAllViews(HINT_REFRESH);
  return true;
}

void CNimbxDoc::DownloadCurrentWeather() {
  CPlatformServices& platform = Platform();
  DownloadChoice choice;
  choice.url = Cp1252ToUtf8(ReadSetting(platform, settings::kDownloadUrl));
  choice.areaOnly = ReadSettingInt(platform, settings::kDownloadAreaOnly) != 0;
  const bool ok = platform.RunDownloadDialog(choice, [&platform](const DownloadChoice& chosen) {
    if (IsDownloadAddress(chosen.url)) return true;
    platform.MessageBox(FailureMessage(chosen.url, LoadMessage(IDS_DOWNLOAD_BAD_ADDRESS)), MsgIcon::exclamation,
                        MsgButtons::ok);
    return false;
  });
  if (!ok) return;
  WriteSetting(platform, settings::kDownloadUrl, Utf8ToCp1252(choice.url));
  WriteSettingInt(platform, settings::kDownloadAreaOnly, choice.areaOnly ? 1 : 0);
  const StationArea area = ReadStationArea(platform);
  ImportCounts counts;
  std::string failure;
  if (!DownloadReports(choice.url, choice.areaOnly ? &area : nullptr, counts, failure)) {
    if (!failure.empty()) platform.MessageBox(failure, MsgIcon::exclamation, MsgButtons::ok);
    return;
  }
  platform.MessageBox(FormatImportSummary(choice.url, counts), MsgIcon::information, MsgButtons::ok);
}

}  // namespace nimbulon

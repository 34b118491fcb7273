/*
 * Fetches report and forecast tables over http or https, merges them into the weather set, and
 * words the outcome for the user. DownloadCurrentWeather takes the addresses from the settings and
 * the dialog, then hands them to DownloadReports, which checks them, downloads each body and
 * imports it. Both bodies are in memory before either is imported, and the forecast source is read
 * before the reports are merged, so that an earlier failure leaves the set unchanged. The limits
 * sit in one shared object that each download copies. An empty failure text beside a false result
 * means that the user cancelled.
 */
#include "core/import/weather_download.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/app/settings_table.h"
#include "core/forecast/forecast_import.h"
#include "core/forecast/forecast_store.h"
#include "core/framework/cp1252.h"
#include "core/framework/http_response.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {
namespace {

// One object for the whole process, built with the header's defaults on first use. It is handed
// out by reference so that the tests' setter can replace its content.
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
// The new limits stay in force until the next call; a test restores the earlier ones by passing
// back what this returned.
DownloadLimits SetDownloadLimitsForTesting(const DownloadLimits& limits) { return std::exchange(Limits(), limits); }
}  // namespace detail

// Returns a copy, so DownloadReports can shorten or lengthen its own overall timeout without
// changing the shared limits.
DownloadLimits CurrentDownloadLimits() { return Limits(); }

int ReadDownloadTimeout(CPlatformServices& platform) {
  const int seconds = ReadSettingInt(platform, settings::kDownloadTimeout);
  // A value out of range is no limit to trust: the usual one instead.
  if (seconds < kMinDownloadTimeoutSeconds || seconds > kMaxDownloadTimeoutSeconds) {
    // The default is kept as text in the setting's definition, so it must stay a number that stoi
    // can parse. Settings of 0 or 86401 end up here, while 1 and 86400 are taken as they are.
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
  // The whole address is scanned for spaces, control characters and DEL. The cast to unsigned
  // matters: where char is signed, a UTF-8 byte of 0x80 or more would be negative and would be
  // taken for a control character.
  return std::none_of(url.begin(), url.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
  });
}

// The limits must be the ones the download ran with, since the texts quote them.
std::string DownloadFailureCause(const DownloadResult& result, const DownloadLimits& limits) {
  using End = DownloadResult::End;
  // Rounds up so that a short limit never reads as 0 seconds: 1500 ms gives 2, and 30000 ms gives
  // 30.
  const auto seconds = [](int ms) { return std::to_string((ms + 999) / 1000); };
  // A shift by 20 turns bytes into whole megabytes, rounding down: the default of 64 << 20 reads
  // as 64.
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
      // The reason phrase may be absent; the number then stands alone, without a trailing space.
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

namespace {

// The body of one address as a source that holds weather (a table or a
// cycle file); false with the message when it did not arrive or holds none.
bool DownloadSource(CPlatformServices& platform, const std::string& url, const DownloadLimits& limits,
                    CReportSourceReader& source, std::string& failure) {
  // The call returns once the transfer has ended one way or another, and end tells which; the body
  // is used only for done.
  DownloadResult result =
      platform.Download(DownloadRequest{url, limits.maxBytes, limits.idleTimeoutMs, limits.overallTimeoutMs});
  if (result.end != DownloadResult::End::done) {
    const std::string cause = DownloadFailureCause(result, limits);
    // A cancelled download has no cause, so failure keeps the empty text DownloadReports gave it,
    // and the command shows no message.
    if (!cause.empty()) failure = FailureMessage(url, cause);
    return false;
  }
  // The body is moved rather than copied, as it may be as large as the limit allows. From here on
  // the source holds the bytes.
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
  return true;
}

}  // namespace

// A null area keeps every station, a timeout of 0 or less keeps the usual limit, and
// forecastCounts and stored may be null. False comes with a message in failure, except after a
// cancel.
bool CNimbxDoc::DownloadReports(const std::string& url, const StationArea* area, ImportCounts& counts,
                                std::string& failure, int timeoutSeconds, const std::string& forecastUrl,
                                ImportCounts* forecastCounts, std::unordered_set<std::string>* stored) {
  counts = ImportCounts();
  ImportCounts ownForecastCounts;
  // Picks where forecasts are counted. Without a forecast address, those found among the reports
  // go into counts itself, and the caller's forecastCounts is left untouched; with one, they go to
  // the caller's object or, when it gave none, to a local one.
  ImportCounts& forecastsCounted = forecastUrl.empty() ? counts : forecastCounts ? *forecastCounts : ownForecastCounts;
  forecastsCounted = ImportCounts();
  failure.clear();
  // Both addresses are checked before the first download starts, so a mistyped second one costs no
  // transfer. Comparing pointers tells which of the two is at hand, even when their texts are
  // equal.
  for (const std::string* address : {&url, &forecastUrl}) {
    if (address == &forecastUrl && forecastUrl.empty()) continue;
    if (!IsDownloadAddress(*address)) {
      failure = FailureMessage(*address, LoadMessage(IDS_DOWNLOAD_BAD_ADDRESS));
      return false;
    }
  }
  CPlatformServices& platform = Platform();
  DownloadLimits limits = CurrentDownloadLimits();
  // The cap comes before the multiplication, which keeps the product within an int: at most 86400
  // * 1000 = 86400000.
  if (timeoutSeconds > 0) limits.overallTimeoutMs = std::min(timeoutSeconds, kMaxDownloadTimeoutSeconds) * 1000;
  // A station the database does not know cannot be placed inside.
  const auto inArea = [this, area](std::string_view id) {
    const CStationData* station = m_stationDoc.GetStations().Lookup(std::string(id));
    return station != nullptr && IsInStationArea(*area, *station);
  };
  std::function<bool(const CSAData&)> keep;
  std::function<bool(std::string_view)> keepForecast;
  if (area != nullptr) {
    keep = [inArea](const CSAData& report) { return inArea(report.m_strStation); };
    keepForecast = inArea;
  }
  // Tells the handler below whether the wait cursor is on, as memory may also run out during the
  // downloads, before it is shown.
  bool waiting = false;
  CForecastTable forecasts;
  try {
    CReportSourceReader source, forecastSource;
    if (!DownloadSource(platform, url, limits, source, failure)) return false;
    if (!forecastUrl.empty() && !DownloadSource(platform, forecastUrl, limits, forecastSource, failure)) return false;
    platform.BeginWaitCursor();
    waiting = true;
    // One collector serves both sources, so forecasts standing among the reports join those of the
    // forecast address. They gather in a local table and reach the program's only after the merge
    // has succeeded.
    CForecastCollector collector(forecasts, forecastsCounted, platform.CurrentUtcMinutes(), keepForecast);
    if (!forecastUrl.empty()) {
      // The forecasts are read before the set changes: a table of them cut
      // short, or one without any, changes nothing.
      CKeyedMap<CSAData> none;
      // Reports found at the forecast address go into a scratch table and scratch counts, and both
      // are dropped: only the first address feeds the weather set.
      ImportCounts noReports;
      const SourceError whole = ImportWholeReportSource(forecastSource, none, noReports, platform, {}, {}, &collector);
      // A whole table can still hold no forecasts, so the number found is checked as well as the
      // wholeness.
      if (whole != SourceError::none || collector.Found() == 0) {
        platform.EndWaitCursor();
        failure = FailureMessage(forecastUrl, whole != SourceError::none ? forecastSource.ErrorCause(whole)
                                                                       : LoadMessage(IDS_DOWNLOAD_NO_FORECASTS));
        return false;
      }
    }
    // The current report may be among those replaced. What the merge
    // throws leaves with the wait cursor on, for the command to end.
    const SourceError whole = ImportWholeReportSource(source, *m_pReports, counts, platform, keep,
                                                      [this] { m_pCurrent = nullptr; }, &collector, stored);
    // On any error here the import has left the set's reports as they were, and the forecasts
    // collected so far are dropped with their local table.
    if (whole != SourceError::none) {
      platform.EndWaitCursor();
      failure = FailureMessage(url, source.ErrorCause(whole));
      // Nothing was stored: neither were the forecasts.
      forecastsCounted = ImportCounts();
      // When both names refer to one object, the line above has already cleared it.
      if (&forecastsCounted != &counts) counts = ImportCounts();
      return false;
    }
  } catch (const std::bad_alloc&) {
    if (waiting) platform.EndWaitCursor();
    failure = FailureMessage(url, LoadMessage(IDP_FAILED_MEMORY_ALLOC));
    return false;
  }
  // The reports are in; the forecasts join the program's. A failed save of
  // them is said, and they stay for this run.
  const std::string unsaved = forecasts.IsEmpty() && !forecastsCounted.HasForecasts()
                                  ? std::string()
                                  : StoreForecasts(forecasts, forecastsCounted);
  // The cursor is restored before a message box may open, so the user does not answer it under a
  // wait cursor.
  platform.EndWaitCursor();
  // A failed save of the forecasts does not fail the download: the reports are merged by now, and
  // the result stays true.
  if (!unsaved.empty()) platform.MessageBox(unsaved, MsgIcon::exclamation, MsgButtons::ok);
  SetModifiedFlag();
  UpdateAllViews(HINT_RELIST);
  UpdateAllViews(HINT_REFRESH);
  return true;
}

std::string FormatDownloadSummary(const std::string& url, const ImportCounts& counts, const std::string& forecastUrl,
                                  const ImportCounts& forecastCounts) {
  // Without a forecast address, counts also carries the forecasts found among the reports, so no
  // second part is added.
  std::string summary = FormatImportSummary(url, counts);
  if (!forecastUrl.empty()) {
    summary += FormatMessage1(LoadMessage(IDS_DOWNLOAD_FORECASTS_FROM), forecastUrl);
    summary += FormatForecastCounts(forecastCounts);
  }
  return summary;
}

bool CNimbxDoc::DownloadCurrentWeather() {
  CPlatformServices& platform = Platform();
  DownloadChoice choice;
  choice.url = ReadSettingText(platform, settings::kDownloadUrl);
  choice.areaOnly = ReadSettingInt(platform, settings::kDownloadAreaOnly) != 0;
  choice.forecasts = ReadSettingInt(platform, settings::kDownloadForecasts) != 0;
  // The setting holds Windows-1252 text while the dialog works in UTF-8; the address is converted
  // back when it is written below.
  choice.forecastUrl = Cp1252ToUtf8(ReadSetting(platform, settings::kDownloadForecastUrl));
  const bool ok = platform.RunDownloadDialog(choice, [&platform](const DownloadChoice& chosen) {
    for (const std::string* address : {&chosen.url, &chosen.forecastUrl}) {
      // The forecast address is checked only when forecasts are asked for, so an unused,
      // unfinished one does not block the reports.
      if (address == &chosen.forecastUrl && !chosen.forecasts) continue;
      if (!IsDownloadAddress(*address)) {
        platform.MessageBox(FailureMessage(*address, LoadMessage(IDS_DOWNLOAD_BAD_ADDRESS)), MsgIcon::exclamation,
                            MsgButtons::ok);
        return false;
      }
    }
    return true;
  });
  if (!ok) return false;
  // The choices are saved before the download starts, so they are kept even when it fails. A
  // dismissed dialog has returned above and writes nothing.
  WriteSettingText(platform, settings::kDownloadUrl, choice.url);
  WriteSettingInt(platform, settings::kDownloadAreaOnly, choice.areaOnly ? 1 : 0);
  WriteSettingInt(platform, settings::kDownloadForecasts, choice.forecasts ? 1 : 0);
  WriteSetting(platform, settings::kDownloadForecastUrl, Utf8ToCp1252(choice.forecastUrl));
  const StationArea area = ReadStationArea(platform);
  // An empty address is how DownloadReports is told to skip the forecasts; the typed one still
  // stays in the settings.
  const std::string forecastUrl = choice.forecasts ? choice.forecastUrl : std::string();
  ImportCounts counts, forecastCounts;
  std::string failure;
  std::unordered_set<std::string> stored;
  if (!DownloadReports(choice.url, choice.areaOnly ? &area : nullptr, counts, failure, ReadDownloadTimeout(platform),
                       forecastUrl, &forecastCounts, &stored)) {
    if (!failure.empty()) platform.MessageBox(failure, MsgIcon::exclamation, MsgButtons::ok);
    return false;
  }
  // stored now names the stations whose reports were merged, and the summary's own result becomes
  // that of the command.
  return ShowImportSummary(FormatDownloadSummary(choice.url, counts, forecastUrl, forecastCounts), stored);
}

}  // namespace nimbulon

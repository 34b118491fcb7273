/*
 * Keeps the forecasts in a map by station and moves them between memory and a text file. Each way
 * in, be it loading, merging or importing, ends in CForecastTable::Store, whose comparison of
 * issue times decides which forecast stays. Reading goes through the general report import into a
 * table of its own, which reaches the caller's table only when the read succeeded. A save holds
 * the file's lock from before the merge with the disk until the whole table is written back.
 */
#include "core/forecast/forecast_store.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "core/export/weather_export.h"
#include "core/forecast/forecast_import.h"
#include "core/framework/document.h"
#include "core/framework/import_summary.h"
#include "core/framework/platform.h"
#include "core/framework/utc_time.h"
#include "core/import/report_sources.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"

namespace nimbulon {

CForecastTable::StoreResult CForecastTable::Store(Forecast forecast) {
  const auto it = m_forecasts.find(forecast.station);
  if (it == m_forecasts.end()) {
    // The bound stops new stations only: a full table still takes a newer forecast for a station
    // it holds.
    if (m_forecasts.size() >= kMaxForecastStations) return StoreResult::full;
    // The key is copied out first, because the forecast, its station included, is moved into the
    // same entry.
    std::string station = forecast.station;
    m_forecasts.emplace(std::move(station), std::move(forecast));
    return StoreResult::added;
  }
  if (forecast.issueMinutes < it->second.issueMinutes) return StoreResult::older;
  it->second = std::move(forecast);
  return StoreResult::replaced;
}

const Forecast* CForecastTable::Lookup(std::string_view station) const {
  // The map compares without building a std::string for the view. The pointer handed out survives
  // the adding of other stations, shows the new content after a replacement, and dangles after
  // Clear.
  const auto it = m_forecasts.find(station);
  return it == m_forecasts.end() ? nullptr : &it->second;
}

std::string FormatForecastFile(const CForecastTable& table) {
  std::string bytes;
  for (const auto& [station, forecast] : table) {
    bytes += CycleDateLine(forecast.issueMinutes);
    bytes += '\n';
    // One line a forecast: the groups one blank apart.
    std::string text = forecast.text;
    std::replace(text.begin(), text.end(), '\n', ' ');
    // Runs after the line ends became blanks, so a break with its indent shrinks to one blank:
    // "KPIT\n     FM" becomes "KPIT FM".
    text.erase(std::unique(text.begin(), text.end(), [](char a, char b) { return a == ' ' && b == ' '; }), text.end());
    bytes += text;
    bytes += "\n\n";
  }
  return bytes;
}

std::string ForecastStorePath(const std::string& userDataDir) {
  if (userDataDir.empty()) return {};
  return userDataDir + LoadResourceString(IDS_FORECAST_STORE_FILE);
}

bool ReadForecastFile(const std::string& path, CForecastTable& table, std::int64_t near, ImportCounts& counts,
                      CPlatformServices& platform, FileError* error, std::string* failure, bool mustBeWhole) {
  CReportSourceReader source;
  // Every failing exit goes through here; both outputs are optional, and failure stays untouched
  // on success.
  auto fail = [&](FileError fileError, const std::string& message) {
    if (error != nullptr) *error = fileError;
    if (failure != nullptr) *failure = message;
    return false;
  };
  if (const SourceError opened = source.Open(path); opened != SourceError::none) {
    if (opened == SourceError::file) {
      return fail(source.FileErrorOf(), CDocument::FileErrorMessage(source.FileErrorOf(), path, false));
    }
    return fail(opened == SourceError::tooLarge ? FileError::tooLarge : FileError::ioError,
                FormatMessage2(LoadMessage(IDS_IMPORT_FAILED), path, source.ErrorCause(opened)));
  }
  CKeyedMap<CSAData> reports;  // a forecast file may hold reports: they are no forecasts
  ImportCounts reportCounts;
  // Collected apart, so that the failing exits below leave the caller's table alone.
  CForecastTable read;
  CForecastCollector collector(read, counts, near);
  const bool complete = ImportReportSource(source, reports, reportCounts, platform, {}, {}, &collector);
  source.Reader().Close();
  if (!complete) return fail(FileError::ioError, CDocument::FileErrorMessage(FileError::ioError, path, false));
  if (mustBeWhole && source.Wholeness() != SourceError::none) {
    return fail(FileError::ioError, FormatMessage2(LoadMessage(IDS_IMPORT_FAILED), path,
                                                   source.ErrorCause(source.Wholeness())));
  }
  // counts was filled against read, not against table: a forecast that loses to a newer one here
  // is still counted as it was.
  for (const auto& [station, forecast] : read) table.Store(forecast);
  if (error != nullptr) *error = FileError::none;
  return true;
}

FileError CForecastStore::Load(CPlatformServices& platform, int& unreadable) {
  unreadable = 0;
  // Cleared before the first exit, so a file that is absent or too large leaves an empty table.
  m_table.Clear();
  std::error_code ec;
  if (m_strPath.empty() || !std::filesystem::exists(m_strPath, ec)) return FileError::none;
  // On an error file_size returns the largest value there is, which would pass for too large; ec,
  // set by that call, is therefore tested after it.
  if (std::filesystem::file_size(m_strPath, ec) > kMaxReportSourceBytes && !ec) return FileError::tooLarge;
  ImportCounts counts;
  FileError error = FileError::none;
  // The program's own file: what can be read of it is kept.
  ReadForecastFile(m_strPath, m_table, SystemUtcMinutes(), counts, platform, &error, nullptr, false);
  unreadable = counts.unreadableForecasts;
  return error;
}

FileError CForecastStore::StoreAndSave(const CForecastTable& imported, ImportCounts& counts,
                                       CPlatformServices& platform, int lockTimeoutMs) {
  // Declared outside the block, so that the lock is still held at the write in the last line.
  CFileLock lock;
  if (!m_strPath.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_strPath).parent_path(), ec);
    if (const FileError locked = lock.Lock(m_strPath, lockTimeoutMs); locked != FileError::none) {
      // Not saved, yet the forecasts are there for this run.
      for (const auto& [station, forecast] : imported) m_table.Store(forecast);
      return locked;
    }
    if (FileExists(m_strPath)) {
      // What another program stored since this one read the file stays.
      CForecastTable onDisk;
      ImportCounts ignored;
      ReadForecastFile(m_strPath, onDisk, SystemUtcMinutes(), ignored, platform, nullptr, nullptr, false);
      for (const auto& [station, forecast] : onDisk) m_table.Store(forecast);
    }
  }
  for (const auto& [station, forecast] : imported) {
    // Asked before Store, after which the station would be found in either case. Three forecasts
    // counted as new, one for an unknown station, one newer and one older than the kept ones, end
    // as one new, one replaced and one older.
    const bool had = m_table.Lookup(station) != nullptr;
    const CForecastTable::StoreResult result = m_table.Store(forecast);
    if (result == CForecastTable::StoreResult::full) {
      --counts.newForecasts;
      ++counts.unreadableForecasts;
      continue;
    }
    if (!had) continue;
    --counts.newForecasts;
    ++(result == CForecastTable::StoreResult::older ? counts.olderForecasts : counts.replacedForecasts);
  }
  if (m_strPath.empty()) return FileError::none;
  return WriteFileSafely(m_strPath, FormatForecastFile(m_table));
}

FileError CForecastStore::Save(CPlatformServices& platform, int lockTimeoutMs) {
  // With nothing imported the counts stay at their start; what remains is the merge with the disk
  // and the write.
  ImportCounts counts;
  return StoreAndSave(CForecastTable(), counts, platform, lockTimeoutMs);
}

}  // namespace nimbulon

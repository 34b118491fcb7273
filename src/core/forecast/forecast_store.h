#pragma once
// The forecasts the program knows: one a station, the newest issue of each
// (a forecast not older than the one kept replaces it, as a correction of
// the same hour does). They live in forecasts.txt in the user's data
// folder, a forecast cycle file of the public feed's layout (the date line
// of each forecast is its issue time, the forecast on the line after it, a
// blank line), so that the file reads back through the forecast import and
// is a file any reader of those feeds reads. A weather set's .wx file never
// holds them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/forecast/forecast_data.h"
#include "core/framework/file_io.h"

namespace nimbulon {

class CPlatformServices;
struct ImportCounts;

// The most stations a table keeps: several times the stations of the world
// that issue forecasts, and a bound on what one file can make the program
// hold.
inline constexpr std::size_t kMaxForecastStations = 20000;

class CForecastTable {
 public:
  enum class StoreResult { added, replaced, older, full };

  // Keeps the forecast unless the table holds a newer one for its station
  // (older), or the station would be one too many (full).
  StoreResult Store(Forecast forecast);
  const Forecast* Lookup(std::string_view station) const;
  std::size_t Count() const { return m_forecasts.size(); }
  bool IsEmpty() const { return m_forecasts.empty(); }
  void Clear() { m_forecasts.clear(); }

  // In the order of the stations.
  auto begin() const { return m_forecasts.begin(); }
  auto end() const { return m_forecasts.end(); }

 private:
  std::map<std::string, Forecast, std::less<>> m_forecasts;
};

// The bytes of the table as forecasts.txt holds them.
std::string FormatForecastFile(const CForecastTable& table);

// A table of forecasts with its file.
class CForecastStore {
 public:
  // path: the file; empty keeps the forecasts in memory only.
  explicit CForecastStore(std::string path = {}) : m_strPath(std::move(path)) {}

  const std::string& Path() const { return m_strPath; }
  CForecastTable& Table() { return m_table; }
  const CForecastTable& Table() const { return m_table; }
  const Forecast* Lookup(std::string_view station) const { return m_table.Lookup(station); }

  // Reads the file into the table in place of what it held; a file that is
  // not there yet is an empty store. unreadable counts the forecasts of the
  // file that could not be read (they are left out). The platform shows the
  // progress.
  FileError Load(CPlatformServices& platform, int& unreadable);
  // Stores every forecast of a table read from a source as storing them
  // one by one would, and saves: under the file's lock, after taking in
  // what the file holds now by the same rule (another program may have
  // stored forecasts since this one read it), through the safe save. The
  // counts of the source's own import become those against the store: a
  // forecast that was new to the source's table replaced one of the store,
  // or lost to a newer one. The table keeps everything also when the save
  // fails. Makes the data folder when it is missing; waits lockTimeoutMs
  // for the lock (forever when negative).
  FileError StoreAndSave(const CForecastTable& imported, ImportCounts& counts, CPlatformServices& platform,
                         int lockTimeoutMs = kDefaultLockTimeoutMs);
  FileError Save(CPlatformServices& platform, int lockTimeoutMs = kDefaultLockTimeoutMs);
  // How long a window waits for another program that saves the file.
  static constexpr int kDefaultLockTimeoutMs = 10000;

  // Called after the table changed, for the windows that show forecasts.
  std::function<void()> onChanged;
  void Changed() const {
    if (onChanged) onChanged();
  }

 private:
  std::string m_strPath;
  CForecastTable m_table;
};

// forecasts.txt in a data folder (with its trailing separator); empty
// without a folder.
std::string ForecastStorePath(const std::string& userDataDir);

// Reads the forecasts of a file (any source the import reads: a cycle
// file, the CSV cache, plain text, gzip or not) into the table by the rule
// of the table; the reports it may hold are passed over. near places the
// days of forecasts without a date of their own (the clock). False, and the
// table as it was, when the file cannot be opened or read to its end, or
// (mustBeWhole) a cycle file or table of it is cut short: error then says
// why, and failure (when given) holds the message. counts gets the
// forecasts' counts.
bool ReadForecastFile(const std::string& path, CForecastTable& table, std::int64_t near, ImportCounts& counts,
                      CPlatformServices& platform, FileError* error = nullptr, std::string* failure = nullptr,
                      bool mustBeWhole = true);

}  // namespace nimbulon

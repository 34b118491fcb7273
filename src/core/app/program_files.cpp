/*
 * Locates shipped files and prepares the data of a first start. The Find functions look beside the
 * program first and in the install's or the user's folders after that, joining names straight onto
 * folders that end in a slash. OpenStartupStations, MakeSampleWeatherSet and MakeSampleForecasts
 * build on them: each gives way to data already there, and otherwise imports a bundled sample and
 * saves the result.
 */
#include "core/app/program_files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/app/install_dirs.h"
#include "core/forecast/forecast_store.h"
#include "core/framework/document.h"
#include "core/framework/file_io.h"
#include "core/framework/import_summary.h"
#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {

namespace {

namespace fs = std::filesystem;

// The samples are looked up by these exact names, letter case included, unlike the files
// FindProgramFile seeks.
constexpr char kSampleAirports[] = "airports.txt";
constexpr char kSampleWeather[] = "eastern-us.awx";
constexpr char kSampleSet[] = "eastern-us.wx";
constexpr char kSampleForecasts[] = "taf-cycle.txt";

// A folder that cannot be examined counts as absent instead of throwing.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(fs::path(path), ec);
}

// programDir + a relative folder, as the file system would resolve it
// (/usr/bin/../share/nimbulon/ -> /usr/share/nimbulon/), so messages show
// a plain path.
std::string Beside(const std::string& programDir, const char* relative) {
  std::string folder = (fs::path(programDir) / relative).lexically_normal().string();
  // Callers append names directly, as in installed + "samples/", so the slash must be there.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string StationsFileName() { return LoadResourceString(IDS_STATIONS_FILE); }

// Makes the folder a file is about to be saved in; the save reports what
// still fails.
void MakeFolderFor(const std::string& file) {
  std::error_code ec;
  fs::create_directories(fs::path(file).parent_path(), ec);
}

}  // namespace

std::string InstalledDataDirectory(const std::string& programDir) {
  const std::string folder = Beside(programDir, kInstalledDataDir);
  return IsFolder(folder) ? folder : std::string();
}

std::string ExpandHomeFolder(const std::string& folder) {
  // With HOME=/home/me, "~/wx" becomes "/home/me/wx" and "~" becomes "/home/me"; "~you/wx" stays
  // as typed, since another user's home is not looked up.
  if (folder.empty() || folder[0] != '~' || (folder.size() > 1 && folder[1] != '/')) return folder;
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return folder;
  return std::string(home) + folder.substr(1);
}

std::string FindFileIgnoringCase(const std::string& folder, const std::string& name) {
  const std::string exact = (std::filesystem::path(folder) / name).string();
  if (FileExists(exact)) return exact;
  // Folds A to Z only, so the result does not depend on the locale and other letters must match
  // exactly.
  auto lower = [](std::string s) {
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
  };
  const std::string wanted = lower(name);
  std::vector<std::string> matches;
  std::error_code ec;
  // An empty folder means the current one, but the iterator needs a name for it; the returned path
  // stays without the dot.
  const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
  // A folder that cannot be opened ends the loop at once, and the name comes back as given. A
  // failed type check on one entry does not end it, because a successful increment clears ec.
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (lower(entry) == wanted && it->is_regular_file(ec)) matches.push_back(entry);
  }
  if (matches.empty()) return exact;
  // The directory's own order is unspecified; sorting makes the choice among several spellings
  // repeatable. It goes by bytes, so capitals come before small letters.
  std::sort(matches.begin(), matches.end());
  return (std::filesystem::path(folder) / matches.front()).string();
}

std::string FindProgramFile(const std::string& programDir, const std::string& name) {
  for (const char* relative : {"", kInstalledLibDir, kInstalledDataDir}) {
    const std::string folder = *relative == '\0' ? programDir : Beside(programDir, relative);
    const std::string candidate = FindFileIgnoringCase(folder, name);
    // Needed because FindFileIgnoringCase returns a path even when nothing matched.
    if (FileExists(candidate)) return candidate;
  }
  return programDir + name;
}

std::string FindSamplesDirectory(const std::string& programDir) {
  const std::string beside = programDir + "samples/";
  if (IsFolder(beside)) return beside;
  const std::string installed = InstalledDataDirectory(programDir);
  if (!installed.empty() && IsFolder(installed + "samples/")) return installed + "samples/";
  return {};
}

std::string FindStationsFile(const std::string& programDir, const std::string& userDataDir) {
  if (FileExists(programDir + StationsFileName())) return programDir + StationsFileName();
  if (!userDataDir.empty() && FileExists(userDataDir + StationsFileName())) return userDataDir + StationsFileName();
  return {};
}

std::string NewStationsFile(const std::string& programDir, const std::string& userDataDir, bool programDirWritable) {
  // Being writable is not enough: an installed program run with rights to its own folder still
  // puts the database in the user's data folder.
  const bool ownFolder = InstalledDataDirectory(programDir).empty();
  if (userDataDir.empty() || (ownFolder && programDirWritable)) return programDir + StationsFileName();
  return userDataDir + StationsFileName();
}

void OpenStartupStations(CStationDoc& stations, const std::string& programDir, const std::string& userDataDir,
                         bool programDirWritable) {
  const std::string found = FindStationsFile(programDir, userDataDir);
  if (!found.empty()) {
    stations.OpenOrCreate(found);
    return;
  }
  // A first start: no message for the missing file.
  const std::string path = NewStationsFile(programDir, userDataDir, programDirWritable);
  // The path is set even if nothing gets imported, so a later save already knows where to go.
  stations.DeleteContents();
  stations.SetPathName(path);
  stations.SetTitle(LoadMessage(IDS_STATIONS_TITLE));
  const std::string samples = FindSamplesDirectory(programDir);
  if (samples.empty() || !FileExists(samples + kSampleAirports)) return;
  ImportCounts counts;
  stations.ImportWinPlannerFile(samples + kSampleAirports, counts);
  if (stations.GetStations().GetCount() == 0) {
    // An import that yielded no stations leaves nothing worth saving, so the empty database is not
    // marked as changed.
    stations.SetModifiedFlag(false);
    return;
  }
  // On a first start the user's data folder may not exist yet, and the save needs it.
  MakeFolderFor(path);
  stations.OnSaveDocument(path);
}

std::string MakeSampleWeatherSet(CPlatformServices& platform, CStationDoc& stations, const std::string& programDir,
                                 const std::string& userDataDir) {
  if (userDataDir.empty()) return {};
  const std::string path = userDataDir + kSampleSet;
  // Returned unread, so changes the user made to the sample set survive later starts.
  if (FileExists(path)) return path;
  const std::string samples = FindSamplesDirectory(programDir);
  if (samples.empty() || !FileExists(samples + kSampleWeather)) return {};
  CNimbxDoc set(platform, stations);
  ImportCounts counts;
  set.ImportAwxPath(samples + kSampleWeather, counts);
  // Stops before anything is written: an empty set on disk would be taken for the user's own at
  // the next start.
  if (set.GetReports().GetCount() == 0) return {};
  MakeFolderFor(path);
  if (!set.OnSaveDocument(path)) return {};
  return path;
}

bool MakeSampleForecasts(CPlatformServices& platform, CForecastStore& forecasts, const std::string& programDir) {
  // Forecasts of the user's own, or a file of them, are never joined by
  // the samples.
  if (forecasts.Path().empty() || !forecasts.Table().IsEmpty() || FileExists(forecasts.Path())) return false;
  const std::string samples = FindSamplesDirectory(programDir);
  if (samples.empty() || !FileExists(samples + kSampleForecasts)) return false;
  // Read into a table of its own, so a sample that fails or holds nothing leaves the store
  // untouched.
  CForecastTable read;
  ImportCounts counts;
  if (!ReadForecastFile(samples + kSampleForecasts, read, platform.CurrentUtcMinutes(), counts, platform)) return false;
  if (read.IsEmpty()) return false;
  const FileError saved = forecasts.StoreAndSave(read, counts, platform);
  // A failed save does not end the function: after the message, Changed still runs and the result
  // is true.
  if (saved != FileError::none) {
    platform.MessageBox(FormatMessage1(LoadMessage(IDS_FORECAST_SAVE_FAILED),
                                       CDocument::FileErrorMessage(saved, forecasts.Path(), true)),
                        MsgIcon::exclamation, MsgButtons::ok);
  }
  forecasts.Changed();
  return true;
}

}  // namespace nimbulon

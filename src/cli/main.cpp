// nimbulon-cli: batch use of weather sets and the station database.
//
// Exit codes: 0 success, 1 bad input (the message is on standard error),
// 2 bad usage; check adds 3, a set with warnings only.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <new>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "area_option.h"
#include "check_command.h"
#include "cli_args.h"
#include "cli_documents.h"
#include "cli_json.h"
#include "export_command.h"
#include "console_platform.h"
#include "forecast_command.h"
#include "qt_parts.h"
#include "core/app/program_files.h"
#include "core/app/settings_table.h"
#include "core/app/version.h"
#include "core/framework/archive.h"
#include "core/framework/cp1252.h"
#include "core/framework/document.h"
#include "core/framework/file_io.h"
#include "core/framework/text_line_reader.h"
#include "core/framework/import_summary.h"
#include "core/framework/number_text.h"
#include "core/editing/random_weather.h"
#include "core/forecast/forecast_store.h"
#include "core/import/report_decoder.h"
#include "core/import/weather_download.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/simout/adventure_writer.h"
#include "core/simout/situation.h"
#include "core/simout/stn_writer.h"
#include "core/stations/search.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "core/weather/print_text.h"

namespace nimbulon {
namespace {

// Turns a command line into one batch operation on weather sets, station databases or report text,
// and turns the way it ended into an exit code. main calls Run, which picks a handler by argv[1].
// The handlers defined here return kOk or kBadInput, while bad usage travels as a thrown
// UsageError that main prints with the command list. The import and fetch handlers hold the target
// file's lock across load, change and save. Document text is Windows-1252, so arguments are
// converted on the way in and text on the way out.
double ParseNumber(const std::string& text, const char* what) {
  double v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // Both tests are needed: ec catches text with no number in it, an empty one included, and ptr !=
  // end catches leftovers, so "12" passes and "12abc" is refused. from_chars ignores the locale,
  // so the decimal sign is a point on every system.
  if (ec != std::errc() || ptr != end) throw UsageError{std::string(what) + " is not a number: " + text};
  return v;
}

// Decimal digits with an optional minus sign, nothing before or after. A value too large for long
// sets ec and gets the same message as text that is no number. Callers that narrow the result to a
// smaller type compare it with their limits while it is still a long.
long ParseInteger(const std::string& text, const char* what) {
  long v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end) throw UsageError{std::string(what) + " is not an integer: " + text};
  return v;
}

std::string ShortestNumber(double v) {
  char buf[64];
  auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, ec == std::errc() ? ptr : buf);
}

void PrintJson(const Json& j) { std::cout << j.dump() << '\n'; }

void PrintText(const std::string& cp1252, bool ansi) {
  const std::string out = ansi ? cp1252 : Cp1252ToUtf8(cp1252);
  // Written by length, so the CR LF ends and any zero byte go out unchanged. Mixing this with
  // std::cout keeps its order only because the standard streams stay synchronized with stdio,
  // which is their default; turning that off would need flushes between the two.
  std::fwrite(out.data(), 1, out.size(), stdout);
}

// ---------------------------------------------------------------------------
// Documents

bool IsStationFile(const std::string& path) {
  // Decides by name alone, and the comparison is case-sensitive: a file ending in .LOC is read as
  // a weather set. The content is not looked at, so a renamed file is read with the wrong layout.
  const auto p = std::filesystem::path(path);
  return p.filename() == "stations.loc" || p.extension() == ".loc";
}

// The path is set only once the document has opened, so a failed load leaves the set without the
// new name. Callers return kBadInput on false and add no message of their own.
bool LoadSet(CNimbxDoc& set, const std::string& path) {
  if (!set.OnOpenDocument(path)) return false;
  set.SetPathName(path);
  return true;
}

// ---------------------------------------------------------------------------
// Commands

const char kDecodeHelp[] =
    "usage: nimbulon-cli decode [FILE...]\n"
    "Decodes every line of the files (or of standard input) as a surface weather\n"
    "report line of an AWX file and prints one JSON object per line: \"accepted\" and\n"
    "every field of the report.\n";

// Prints one object for every input line, refused lines included, so output line n belongs to
// input line n. A refused line shows "accepted" as false and does not touch the exit code; only a
// file that cannot be opened or read to its end does.
int Decode(const CArgs& args) {
  auto decodeLine = [](std::string_view line) {
    CSAData report;
    const bool accepted = DecodeReportLine(line, report);
    Json j;
    j["accepted"] = accepted;
    j.update(ReportJson(report));
    PrintJson(j);
  };
  // Every line of an open reader; false after a read error. A line too long
  // to read decodes as an empty one: not accepted.
  auto decodeAll = [&decodeLine](CTextLineReader& reader, const std::string& name) {
    std::string_view line;
    while (reader.ReadLine(line)) decodeLine(line);
    // ReadLine returns false both at the end of the input and after a read error, and Failed tells
    // the two apart. Objects already printed for the lines before an error stay on standard
    // output.
    if (!reader.Failed()) return true;
    std::cerr << CDocument::FileErrorMessage(FileError::ioError, name, false) << '\n';
    return false;
  };
  if (args.Positional().empty()) {
    CTextLineReader reader;
    reader.OpenStream(stdin);
    return decodeAll(reader, "standard input") ? kOk : kBadInput;
  }
  // One bad file does not stop the run: the remaining files are still decoded, and result keeps
  // kBadInput even if all the later ones succeed.
  int result = kOk;
  for (const auto& path : args.Positional()) {
    CTextLineReader reader;
    const FileError error = reader.Open(path);
    if (error != FileError::none) {
      std::cerr << (CDocument::FileErrorMessage(error, path, false)) << '\n';
      result = kBadInput;
      continue;
    }
    if (!decodeAll(reader, path)) result = kBadInput;
  }
  return result;
}

const char kCoordHelp[] =
    "usage: nimbulon-cli coord format --lat|--lon MINUTES\n"
    "       nimbulon-cli coord parse --lat|--lon TEXT\n"
    "       nimbulon-cli coord compact TEXT\n"
    "       nimbulon-cli coord degrees MINUTES\n"
    "Converts between minutes of arc (east and north positive), the coordinate text\n"
    "(N047\u00b0 26.97'), its compact form (N0472697) and decimal degrees. degrees prints\n"
    "the degrees cut to hundredths and the hundredths it returns.\n";

// The first positional argument names the conversion and the second is its value, so exactly two
// are required whichever conversion it is. An unknown name is refused only at the end, after the
// checks on --lat and --lon.
int Coord(const CArgs& args) {
  args.Expect(2, 2);
  const std::string& what = args.Positional()[0];
  const std::string& value = args.Positional()[1];
  const bool lat = args.Has("--lat");
  const bool lon = args.Has("--lon");
  if (what == "format" || what == "parse") {
    // The comparison is true when neither option is given and also when both are, so past this
    // line exactly one is set and testing lon alone is enough to choose the axis.
    if (lat == lon) throw UsageError{"coord " + what + " needs --lat or --lon"};
    if (what == "format") {
      // The formatted text is Windows-1252, where the degree sign is a single byte; passing false
      // makes PrintText turn it into UTF-8 for the terminal.
      PrintText(CStationData::FormatCoordinate(lon, ParseNumber(value, "MINUTES")) + "\n", false);
    } else {
      // The typed text arrives as UTF-8, in which the degree sign takes two bytes. It has to
      // become the one-byte Windows-1252 form before the parser sees it.
      const double minutes =
          CStationData::ParseCoordinate(Utf8ToCp1252(value), lon ? CoordKind::longitude : CoordKind::latitude);
      std::cout << ShortestNumber(minutes) << '\n';
    }
    return kOk;
  }
  // The remaining conversions do not depend on the axis, so an axis option is refused rather than
  // ignored. This also comes first for an unknown name: "coord foo --lat" complains about the
  // option.
  if (lat || lon) throw UsageError{"coord " + what + " takes no --lat or --lon"};
  if (what == "compact") {
    std::string text = Utf8ToCp1252(value);
    // CompactCoordinate rewrites its argument in place, hence the local copy.
    CStationData::CompactCoordinate(text);
    PrintText(text + "\n", false);
    return kOk;
  }
  if (what == "degrees") {
    double degrees = 0;
    // One call gives two results: the degrees through the reference and the hundredths as the
    // return value. Both are printed, separated by a space.
    const int hundredths = CStationData::ToDecimalDegrees(ParseNumber(value, "MINUTES"), degrees);
    std::cout << FormatFixed(degrees, 2) << ' ' << hundredths << '\n';
    return kOk;
  }
  throw UsageError{"unknown coord command " + what};
}

const char kDumpHelp[] =
    "usage: nimbulon-cli dump FILE\n"
    "Prints every entry of a weather set (.wx: reports, then winds aloft) or of a\n"
    "station database (stations.loc, or any .loc file) as one JSON object per\n"
    "entry, in file order, with its key.\n";

// Works on the raw archive and never builds a document, so the result shows what the file holds,
// before any station lookup or merging by key. The unnamed platform parameter is not used.
int Dump(const CArgs& args, CConsolePlatform&) {
  args.Expect(1, 1);
  const std::string& path = args.Positional()[0];
  std::string bytes;
  const FileError error = ReadFileBytes(path, bytes);
  if (error != FileError::none) {
    std::cerr << (CDocument::FileErrorMessage(error, path, false)) << '\n';
    return kBadInput;
  }
  // Read the archive entry by entry rather than through a map, so the
  // entries come out in the order the file holds them.
  std::vector<Json> out;
  // Nothing is printed inside this block. The objects gather in out and go to standard output only
  // after the whole archive was read, so a damaged file gives an error message and no partial
  // listing.
  try {
    CArchive ar(bytes);
    // Owns every object read until the block ends. Being declared after ar, it is destroyed first,
    // so the objects are gone before the archive is.
    std::vector<std::unique_ptr<CObject>> keep;
    // Reads one collection: a count, then that many pairs of key string and object. The archive is
    // a stream, so each call starts where the one before it stopped. cls has to match the type
    // toJson casts to, because the static_cast in the callbacks checks nothing.
    auto readCollection = [&](const char* collection, const CRuntimeClass* cls, auto toJson) {
      const std::size_t count = ar.ReadCount();
      for (std::size_t i = 0; i < count; ++i) {
        const std::string key = ar.ReadString();
        std::unique_ptr<CObject> object = ar.ReadObject(cls);
        Json j;
        if (collection != nullptr) j["collection"] = collection;
        j["key"] = Cp1252ToUtf8(key);
        // An entry whose object is null still prints, with its key and, in a weather set, its
        // collection name. The object is moved into keep only after toJson has read it.
        if (object != nullptr) j.update(toJson(*object));
        out.push_back(std::move(j));
        keep.push_back(std::move(object));
      }
    };
    if (IsStationFile(path)) {
      // A station database holds a single collection, so nullptr leaves the "collection" member
      // out.
      readCollection(nullptr, &CStationData::classCStationData,
                     [](const CObject& o) { return StationJson(static_cast<const CStationData&>(o)); });
    } else {
      // Reports must be read before winds aloft, as the file stores them in that order; exchanging
      // the two calls would read each collection as the other's class.
      readCollection("reports", &CSAData::classCSAData,
                     [](const CObject& o) { return ReportJson(static_cast<const CSAData&>(o)); });
      readCollection("windsAloft", &CAlData::classCAlData,
                     [](const CObject& o) { return WindsJson(static_cast<const CAlData&>(o)); });
    }
  } catch (const CArchiveException&) {
    std::cerr << Cp1252ToUtf8(LoadResourceString(IDP_FAILED_INVALID_FORMAT)) << '\n';
    return kBadInput;
  }
  for (const auto& j : out) PrintJson(j);
  return kOk;
}

// An import that did not finish: the file could not be opened, or reading
// it failed partway (what was read is kept).
void ReportImportFailure(const std::string& file) {
  // The importer only says that it failed, not why, so the file is opened once more to get a
  // reason. If it opens this time, the failure must have come while reading, and ioError stands
  // for that. With a missing file the probe itself gives the error to show.
  CTextLineReader probe;
  FileError error = probe.Open(file);
  if (error == FileError::none) error = FileError::ioError;
  std::cerr << (CDocument::FileErrorMessage(error, file, false)) << '\n';
}

const char kImportAwxHelp[] =
    "usage: nimbulon-cli import-awx SET.wx FILE...\n"
    "Imports the surface reports of the files into the weather set (created when\n"
    "missing) and saves it; prints the import results of each file. A file may be\n"
    "an AWX file, plain report lines (with or without METAR or SPECI), an hourly\n"
    "cycle file of the public feed or its CSV cache of current reports, each plain\n"
    "or gzip-compressed; what it is comes from its content. In a cycle file or the\n"
    "CSV cache the newest report of a station wins, elsewhere the later line. The\n"
    "forecasts (TAF) among them join those the desktop program keeps in\n"
    "~/.local/share/nimbulon/forecasts.txt, the newest issue of a station winning.\n";

// A read-change-save holds the file's lock from before the read to after
// the save, so that two commands on one file take turns and both changes
// stay. False (with the message shown) when it cannot be had.
bool LockForChange(CFileLock& lock, const std::string& path) {
  // The lock belongs to the caller's CFileLock, so it has to be a local of the command that also
  // saves. One declared in a narrower scope would let another command in between the read and the
  // save.
  const FileError error = lock.Lock(path);
  if (error == FileError::none) return true;
  std::cerr << CDocument::FileErrorMessage(error, path, true) << '\n';
  return false;
}

// Imports every file through import (false when it could not be opened or
// read to the end, with the message in failure when it has one of its own)
// and prints the results. Whether anything was stored comes back in
// stored; the exit code is the result.
int ImportFiles(const CArgs& args, std::size_t first, bool& stored,
                const std::function<bool(const std::string&, ImportCounts&, std::string&)>& import) {
  int result = kOk;
  stored = false;
  for (std::size_t i = first; i < args.Positional().size(); ++i) {
    const std::string& file = args.Positional()[i];
    ImportCounts counts;
    std::string failure;
    const bool complete = import(file, counts, failure);
    // Records that replaced an existing entry count as stored just like new ones. The flag is only
    // ever raised in the loop, so one productive file is enough for the caller to save.
    if (counts.newLocations + counts.duplicateLocations > 0) stored = true;
    if (!complete) {
      // An importer with a more exact message puts it in failure; an empty string means the reason
      // still has to be found by probing the file.
      if (failure.empty()) {
        ReportImportFailure(file);
      } else {
        std::cerr << failure << '\n';
      }
      result = kBadInput;
      // A failed file that yielded nothing prints only its error. If reading broke off after 3 new
      // locations, the sum is 3, so the summary follows the error message, stored is true and the
      // exit code is still kBadInput.
      if (counts.newLocations + counts.duplicateLocations + counts.unknownFormat == 0) continue;
    }
    // Flushed after each file, so that its results appear before the next file starts and keep
    // their place among messages on standard error.
    std::cout << FormatImportSummary(file, counts) << std::flush;
  }
  return result;
}

// An import that stored nothing leaves the file as it was (a save would
// still reorder it) and creates none; a new file is made when records were
// stored or every file was read.
bool ShouldSaveImport(bool stored, bool existed, int result) { return stored || (!existed && result == kOk); }

// The order matters: lock, look whether the set exists, load, import, save. Looking or loading
// before the lock is held could miss what another command is just writing, and the save would then
// drop that change.
int ImportAwx(const CArgs& args, CConsolePlatform& platform) {
  // Needs the set and at least one file. The cast of -1 gives the largest std::size_t, which here
  // means no upper limit.
  args.Expect(2, static_cast<std::size_t>(-1));
  const std::string& setPath = args.Positional()[0];
  CFileLock lock;
  if (!LockForChange(lock, setPath)) return kBadInput;
  // The set is built on a reference to the station document, so the stations must exist first and
  // outlast it. Both live on the heap so that they can be handed to LeaveToExit at the end, the
  // set before the stations.
  auto stations = std::make_unique<CStationDoc>(platform);
  auto set = std::make_unique<CNimbxDoc>(platform, *stations);
  // Forecasts go where the desktop program keeps them.
  CForecastStore forecasts(ForecastStorePath(platform.UserDataDirectory()));
  set->SetForecastStore(&forecasts);
  // A missing set is no error: the import then starts from an empty one. The answer is kept
  // because ShouldSaveImport needs to know later whether there was a file before.
  const bool existed = FileExists(setPath);
  if (existed && !LoadSet(*set, setPath)) return kBadInput;
  bool stored = false;
  const int result =
      ImportFiles(args, 1, stored, [&](const std::string& file, ImportCounts& counts, std::string& failure) {
        return set->ImportAwxPath(file, counts, &failure);
      });
  // A failed file does not hold back what the others brought. With 5 reports stored from the first
  // file and the second one missing, the set is saved and the command still returns kBadInput. A
  // failed save also gives kBadInput.
  if (ShouldSaveImport(stored, existed, result) && !set->OnSaveDocument(setPath)) return kBadInput;
  LeaveToExit(std::move(set));
  LeaveToExit(std::move(stations));
  return result;
}

const char kFetchHelp[] =
    "usage: nimbulon-cli fetch SET.wx [--url URL]\n"
    "         [--area MINLON,MAXLON,MINLAT,MAXLAT] [--stations STATIONS.loc]\n"
    "         [--timeout SECONDS] [--forecasts] [--forecast-url URL]\n"
    "Downloads the current weather reports and imports them into the weather set\n"
    "(created when missing), as Download Current Weather does, and prints the import\n"
    "results. URL is an http or https address of the CSV cache of current reports\n"
    "(plain or gzip) or of a cycle file; the default is the public aviation weather\n"
    "service's cache. With --area only the stations of the station database inside\n"
    "the rectangle (whole minutes of arc) are kept, else every station. The download\n"
    "gives up after SECONDS in all (default 120) or 30 s without data. Nothing is\n"
    "changed unless the whole download arrived and was read: on a failure (no\n"
    "network, a limit of time or size, a status other than 200, a connection broken\n"
    "off, damaged compressed data, no raw_text column, a table with fewer rows than\n"
    "it announces or its last row cut off) the set's file stays as it was. With\n"
    "--forecasts the public service's CSV cache of current forecasts (or the one at\n"
    "--forecast-url) is downloaded too and joins the forecasts the desktop program\n"
    "keeps (~/.local/share/nimbulon/forecasts.txt); a failure of either download\n"
    "changes nothing.\n";

// The area and the time limit are checked before the lock is taken, so a mistyped option touches
// neither a file nor the network. The lock is then held through the download as well, since the
// set is loaded before it and saved after it.
int Fetch(const CArgs& args, CConsolePlatform& platform) {
  args.Expect(1, 1);
  const std::string& setPath = args.Positional()[0];
  std::optional<StationArea> area;
  if (auto text = args.Get("--area")) {
    std::string error;
    // ParseAreaOption fills an existing rectangle, so the optional must hold one before it is
    // dereferenced.
    area = StationArea{};
    if (!ParseAreaOption(*text, *area, error)) throw UsageError{error};
  }
  const std::string url = args.Get("--url").value_or(settings::kDownloadUrl.defaultValue);
  // Stays 0 when no --timeout was given and is passed on like that. A given value has to lie
  // between the two limits.
  int timeout = 0;
  if (auto text = args.Get("--timeout")) {
    const long seconds = ParseInteger(*text, "--timeout");
    // The range is tested on the long, before the cast to int, so that a huge number is refused
    // and not cut down to something that happens to fit.
    if (seconds < kMinDownloadTimeoutSeconds || seconds > kMaxDownloadTimeoutSeconds) {
      throw UsageError{"--timeout is a number of seconds from " + std::to_string(kMinDownloadTimeoutSeconds) +
                       " to " + std::to_string(kMaxDownloadTimeoutSeconds)};
    }
    timeout = static_cast<int>(seconds);
  }
  CFileLock lock;
  if (!LockForChange(lock, setPath)) return kBadInput;
  // Stays empty unless --area is given: without a rectangle every downloaded station is kept and
  // no coordinates need looking up.
  CStationDoc stations(platform);
  if (area) {
    // The area keeps the stations the database places inside it.
    const auto named = args.Get("--stations");
    // Only an area makes the database indispensable, as the rectangle is tested against its
    // coordinates. With no --stations and nothing found in the usual places the command stops
    // here, before it downloads anything.
    if (!named && FindStationsFile(platform.ProgramDirectory(), platform.UserDataDirectory()).empty()) {
      std::cerr << "fetch --area needs a station database: none was found, name one with --stations.\n";
      return kBadInput;
    }
    if (!LoadStations(stations, named, platform)) return kBadInput;
  }
  CNimbxDoc set(platform, stations);
  CForecastStore forecasts(ForecastStorePath(platform.UserDataDirectory()));
  set.SetForecastStore(&forecasts);
  const bool existed = FileExists(setPath);
  if (existed && !LoadSet(set, setPath)) return kBadInput;
  // --forecast-url is enough by itself and wins over the default address; --forecasts alone
  // selects the default. With neither option the address is left empty.
  const std::string forecastUrl = args.Get("--forecast-url").value_or(
      args.Has("--forecasts") ? settings::kDownloadForecastUrl.defaultValue : std::string());
  ImportCounts counts, forecastCounts;
  std::string failure;
  // A null area means no filter. On failure the function returns before the save below, which is
  // what keeps the set's file as it was.
  if (!set.DownloadReports(url, area ? &*area : nullptr, counts, failure, timeout, forecastUrl, &forecastCounts)) {
    std::cerr << failure << '\n';
    return kBadInput;
  }
  std::cout << FormatDownloadSummary(url, counts, forecastUrl, forecastCounts) << std::flush;
  const bool stored = counts.newLocations + counts.duplicateLocations > 0;
  // A failed download has already returned, so kOk is passed as the result. When nothing was
  // stored, an existing set is therefore left alone, while a missing one is still created empty.
  if (ShouldSaveImport(stored, existed, kOk) && !set.OnSaveDocument(setPath)) return kBadInput;
  return kOk;
}

// ---------------------------------------------------------------------------
// Simulator output: the situation dialog's writers and the printouts

// The locale's page unless the option names one.
PdfPage PageSizeOption(const CArgs& args) {
  const auto text = args.Get("--page-size");
  if (!text) return PdfPage::locale;
  std::string name = *text;
  // Lowers only A to Z and leaves other bytes alone, so the result does not depend on the locale.
  // "LETTER", "Letter" and "letter" all name the same size.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (name == "a4") return PdfPage::a4;
  if (name == "letter") return PdfPage::letter;
  if (name == "a5") return PdfPage::a5;
  if (name == "a7") return PdfPage::a7;
  throw UsageError{"--page-size is A4, Letter, A5 or A7"};
}

// The parts of the tool that need Qt, or nullptr with the reason shown.
CCliQtParts* QtParts() {
  std::string failure;
  CCliQtParts* parts = LoadCliQtParts(failure);
  if (parts == nullptr) std::cerr << failure << '\n';
  return parts;
}

// The single way to a PDF for both print and report. Both call it last, with the text complete, so
// errors in the set or the stations show up before the Qt parts are loaded, and a run without a
// PDF never needs them here.
int PrintPdf(const std::string& path, const std::string& text, PdfPage page, PdfFont font, bool wrap) {
  CCliQtParts* parts = QtParts();
  if (parts == nullptr) return kBadInput;
  const FileError error = parts->WriteTextPdf(path, text, page, font, wrap);
  if (error != FileError::none) {
    std::cerr << CDocument::FileErrorMessage(error, path, true) << '\n';
    return kBadInput;
  }
  return kOk;
}

// A station identifier as the dialog's edits take it: capitals, at most
// six characters (the longest a station has).
std::string StationId(const CArgs& args, const char* option) {
  // An option that was not given yields an empty identifier, not an error. The conversion to
  // Windows-1252 comes before the length test because it makes each character one byte, so size
  // counts characters: "kjfk" becomes KJFK with a size of 4.
  const std::string id = UpperAnsi(Utf8ToCp1252(args.Get(option).value_or("")));
  if (id.size() > std::size_t(kStationIdLength)) {
    throw UsageError{std::string(option) + " takes at most " + std::to_string(kStationIdLength) + " characters"};
  }
  return id;
}

const char kSituationHelp[] =
    "usage: nimbulon-cli situation SET.wx [--stations STATIONS.loc] --departure ID\n"
    "         --enroute ID --arrival ID [--aircraft ID] [--dep-width N]\n"
    "         [--dep-transition N] [--arr-width N] [--arr-transition N]\n"
    "         (--stn FILE | --winplanner DIR |\n"
    "         --adventure DIR [--compile [--timeout SECONDS]])\n"
    "Looks the stations up as the Write Weather to STN File dialog does and writes\n"
    "the three weather areas: into the situation file FILE (through the program's\n"
    "BGLDEC.DLL), as the adventure source nb.txt in DIR (compiled with\n"
    "DIR/APLC.EXE only with --compile) or as the WinPlanner routine nb.wpa in DIR.\n"
    "A compile that has not finished after SECONDS (default 300) is stopped, with\n"
    "everything the compiler started, and fails.\n"
    "Widths and transitions default to the dialog's (80, 20, 80, 40 NM). Prints one\n"
    "JSON object: the names shown beside the identifiers and the file written. The\n"
    "en-route station must have a report.\n";

// How long a compile may take unless --timeout says otherwise, and the
// most --timeout takes (a day).
constexpr int kCompileTimeLimitSeconds = 300;
// A long, to match what ParseInteger returns. The product is 86400, so a value that passed the
// check fits the int it is stored in.
constexpr long kMaxTimeLimitSeconds = 24 * 60 * 60;

// Plays the situation dialog without a window: check the options, load the documents, fill and
// look up the fields, make sure the en-route report exists, write one output, then print what was
// found. Most usage errors come before any file is opened; overlong identifiers and malformed
// sizes are noticed only while the fields are filled.
int Situation(const CArgs& args, CConsolePlatform& platform) {
  args.Expect(1, 1);
  const auto stn = args.Get("--stn");
  const auto adventure = args.Get("--adventure");
  const auto winPlanner = args.Get("--winplanner");
  // Adds up how many targets were named, so that none and two or more are both refused. Later code
  // relies on exactly one being set when it picks the branch and dereferences the option.
  if (int(stn.has_value()) + int(adventure.has_value()) + int(winPlanner.has_value()) != 1) {
    throw UsageError{"situation needs one of --stn, --adventure and --winplanner"};
  }
  // Together with the next line this forms a chain: --timeout requires --compile, and --compile
  // requires --adventure. After both, a compile can only be asked for together with an adventure
  // directory.
  if (args.Has("--compile") && !adventure) throw UsageError{"--compile goes with --adventure"};
  if (args.Get("--timeout") && !args.Has("--compile")) throw UsageError{"--timeout goes with --compile"};
  int timeLimit = kCompileTimeLimitSeconds;
  if (auto value = args.Get("--timeout")) {
    const long seconds = ParseInteger(*value, "--timeout");
    if (seconds < 1 || seconds > kMaxTimeLimitSeconds) {
      throw UsageError{"--timeout takes 1 to " + std::to_string(kMaxTimeLimitSeconds) + " seconds"};
    }
    timeLimit = static_cast<int>(seconds);
  }
  CStationDoc stations(platform);
  if (!LoadStations(stations, args.Get("--stations"), platform)) return kBadInput;
  CNimbxDoc set(platform, stations);
  if (!LoadSet(set, args.Positional()[0])) return kBadInput;

  CSituation situation(set);
  situation.Initialize();
  // In the dialog's tab order, as a user fills it in.
  const std::pair<int, const char*> edits[] = {{IDC_AIRCRAFT_ID, "--aircraft"},
                                               {IDC_DEPARTURE_ID, "--departure"},
                                               {IDC_ENROUTE_ID, "--enroute"},
                                               {IDC_ARRIVAL_ID, "--arrival"}};
  // The text has to be in its field before LookupEdit runs, since the lookup is told only the
  // field's id. Identifiers not given on the command line are stored and looked up as empty text.
  for (const auto& [id, option] : edits) {
    *situation.Text(id) = StationId(args, option);
    situation.LookupEdit(id);
  }
  const std::pair<int, const char*> sizes[] = {{IDC_DEP_WIDTH, "--dep-width"},
                                               {IDC_DEP_TRANSITION, "--dep-transition"},
                                               {IDC_ARR_WIDTH, "--arr-width"},
                                               {IDC_ARR_TRANSITION, "--arr-transition"}};
  for (const auto& [id, option] : sizes) {
    // Text gives access to the situation's own field, so only the sizes named on the command line
    // are overwritten and the rest keep what they held before. Going through a number also tidies
    // the text: "007" is stored as "7".
    if (auto value = args.Get(option)) *situation.Text(id) = std::to_string(ParseInteger(*value, option));
  }
  // The state of the dialog's STN button tells whether the en-route station has a report. It is
  // asked for all three outputs, not just --stn, and only after the lookups that it depends on.
  if (!situation.UpdateButtons().stn) {
    std::cerr << Cp1252ToUtf8(situation.m_strEnRouteId + ": " + LoadResourceString(IDS_NO_REPORT)) << '\n';
    return kBadInput;
  }

  std::string written;
  if (stn) {
    if (BglDecCheck(platform) != 0) return kBadInput;
    // Three outcomes: no value means the DLL cannot write such files at all, a value other than 0
    // means the write failed, and 0 means the file was written.
    const std::optional<int> result = situation.WriteStn(*stn);
    if (!result) {
      std::cerr << "BGLDEC.DLL cannot write situation files.\n";
      return kBadInput;
    }
    if (*result != 0) return kBadInput;
    written = *stn;
  } else {
    AdventureTarget target;
    // This branch runs only without --stn, and exactly one target was given, so if adventure is
    // empty winPlanner must hold the directory.
    target.directory = adventure ? *adventure : *winPlanner;
    target.compile = args.Has("--compile");
    target.compileTimeLimitSeconds = timeLimit;
    if (!situation.WriteAdventure(winPlanner.has_value(), target)) return kBadInput;
    // The writer takes a directory and picks the file name itself, so the path for the JSON is put
    // together here from the same directory and the constant for the kind of output.
    written = JoinPath(target.directory, winPlanner ? kWinPlannerOutput : kAdventureOutput);
  }
  // Reached only after a successful write, so an object on standard output means the file is
  // there. The names are Windows-1252 and need converting; the path goes in as it came from the
  // command line.
  Json j;
  j["aircraft"] = Cp1252ToUtf8(situation.m_strAircraftName);
  j["departure"] = Cp1252ToUtf8(situation.m_strDepartureName);
  j["enRoute"] = Cp1252ToUtf8(situation.m_strEnRouteName);
  j["arrival"] = Cp1252ToUtf8(situation.m_strArrivalName);
  j["file"] = written;
  PrintJson(j);
  return kOk;
}

const char kPrintHelp[] =
    "usage: nimbulon-cli print SET.wx [--stations STATIONS.loc] --departure ID\n"
    "         --enroute ID --arrival ID --pdf FILE [--page-size A4|Letter|A5|A7]\n"
    "Prints the departure, en-route and arrival reports one after another, as the\n"
    "situation dialog's Print Weather Report does, into a PDF file. The page size\n"
    "defaults to Letter in the United States and Canada, else A4.\n";

int Print(const CArgs& args, CConsolePlatform& platform) {
  args.Expect(1, 1);
  const auto pdf = args.Get("--pdf");
  if (!pdf) throw UsageError{"print needs --pdf FILE"};
  // Read before the documents are loaded, so a wrong page size is reported at once and as bad
  // usage, even when the set could not be opened either.
  const PdfPage page = PageSizeOption(args);
  CStationDoc stations(platform);
  if (!LoadStations(stations, args.Get("--stations"), platform)) return kBadInput;
  CNimbxDoc set(platform, stations);
  if (!LoadSet(set, args.Positional()[0])) return kBadInput;
  const std::string text = BuildReportsPrintText(set, StationId(args, "--departure"), StationId(args, "--enroute"),
                                                 StationId(args, "--arrival"));
  return PrintPdf(*pdf, text, page, PdfFont::printer, true);
}

const char kReportHelp[] =
    "usage: nimbulon-cli report SET.wx ID [--stations STATIONS.loc] [--ansi]\n"
    "       nimbulon-cli report SET.wx ID [--stations STATIONS.loc] --pdf FILE\n"
    "         [--page-size A4|Letter|A5|A7]\n"
    "Prints the decoded weather report of station ID of the set, with CR LF line\n"
    "ends, in UTF-8 (or the Windows-1252 bytes with --ansi): the report window's\n"
    "text above the station's forecast, which taf prints. With --pdf the report\n"
    "is printed into a PDF file as the report window prints it; the page size\n"
    "defaults to Letter in the United States and Canada, else A4.\n";

const char kAreaHelp[] =
    "usage: nimbulon-cli area SET.wx ID [--stations STATIONS.loc]\n"
    "Prints the simulator weather area of station ID of the set as one JSON object:\n"
    "every field by its name, the coordinates as text, lStorm as an array of six,\n"
    "and \"hex\", the 236 bytes of the block.\n";

// Opens the set and the stations and selects the report; false (with the
// message shown) when that fails or the set has no report for the ID.
bool SelectInSet(const CArgs& args, CConsolePlatform& platform, CStationDoc& stations, CNimbxDoc& set) {
  // Shared by report and area, which both take a set and an ID. The caller creates the two
  // documents, because the selection made here lives in the set and is used after this function
  // returns.
  args.Expect(2, 2);
  if (!LoadStations(stations, args.Get("--stations"), platform)) return false;
  if (!LoadSet(set, args.Positional()[0])) return false;
  // SelectReport returns true when it did not find a report, the reverse of the loaders above.
  // Negating this test to match them would refuse every valid ID.
  if (set.SelectReport(Utf8ToCp1252(args.Positional()[1]))) {
    std::cerr << Cp1252ToUtf8(LoadResourceString(IDS_NO_REPORT)) << '\n';
    return false;
  }
  return true;
}

// GetReportText takes no ID: it works on the report SelectInSet has just selected. The stations
// are declared before the set that refers to them, so they are also destroyed after it.
int Report(const CArgs& args, CConsolePlatform& platform) {
  CStationDoc stations(platform);
  CNimbxDoc set(platform, stations);
  if (!SelectInSet(args, platform, stations, set)) return kBadInput;
  std::string text;
  set.GetReportText(text);
  // --pdf is tested first, so --ansi has no effect together with it. The page size is read only
  // here and is therefore ignored in a run that prints text.
  if (auto pdf = args.Get("--pdf")) return PrintPdf(*pdf, text, PageSizeOption(args), PdfFont::report, true);
  PrintText(text, args.Has("--ansi"));
  return kOk;
}

int Area(const CArgs& args, CConsolePlatform& platform) {
  CStationDoc stations(platform);
  CNimbxDoc set(platform, stations);
  if (!SelectInSet(args, platform, stations, set)) return kBadInput;
  // The result is dereferenced without a test, which relies on SelectInSet having returned true
  // and a report being selected.
  PrintJson(AreaJson(*set.GetWeatherArea()));
  return kOk;
}

const char kStationsHelp[] =
    "usage: nimbulon-cli stations import STATIONS.loc FILE...\n"
    "       nimbulon-cli stations list STATIONS.loc\n"
    "         [--area MINLON,MAXLON,MINLAT,MAXLAT]\n"
    "       nimbulon-cli stations nearest STATIONS.loc SET.wx LON LAT\n"
    "       nimbulon-cli stations find STATIONS.loc --id TEXT | --name TEXT\n"
    "         [--in SET.wx]\n"
    "import: WinPlanner text files into the database (created when missing), saved;\n"
    "        prints the import results of each file.\n"
    "list:   one JSON object per station in the database's order; --area keeps the\n"
    "        stations strictly inside the rectangle (whole minutes of arc).\n"
    "nearest: the ID of the station nearest to LON LAT (minutes of arc) among those\n"
    "        that have a report in the set; exit 1 when there is none.\n"
    "find:   the entry found by ID or by a piece of a station name, in the database\n"
    "        or (--in) in the set's reports, as JSON; exit 1 when nothing is found.\n";

int StationsImport(const CArgs& args, CConsolePlatform& platform) {
  // The word "import" is itself the first positional argument, so the database is number 1, the
  // files start at number 2 and the least possible count is 3. ImportFiles is given that 2 as its
  // starting index.
  args.Expect(3, static_cast<std::size_t>(-1));
  const std::string& dbPath = args.Positional()[1];
  CFileLock lock;
  if (!LockForChange(lock, dbPath)) return kBadInput;
  auto stations = std::make_unique<CStationDoc>(platform);
  const bool existed = FileExists(dbPath);
  if (existed && !stations->OnOpenDocument(dbPath)) return kBadInput;
  // Done for a new database as well as for one just opened, so the document has its name before
  // the first import.
  stations->SetPathName(dbPath);
  bool stored = false;
  // The message parameter has no name because this importer never fills it. ImportFiles then sees
  // an empty failure and finds the reason by opening the file again.
  const int result = ImportFiles(args, 2, stored, [&](const std::string& file, ImportCounts& counts, std::string&) {
    return stations->ImportWinPlannerFile(file, counts);
  });
  if (ShouldSaveImport(stored, existed, result) && !stations->OnSaveDocument(dbPath)) return kBadInput;
  LeaveToExit(std::move(stations));
  return result;
}

int StationsList(const CArgs& args, CConsolePlatform& platform) {
  args.Expect(2, 2);
  std::optional<StationArea> area;
  if (auto text = args.Get("--area")) {
    std::string error;
    area = StationArea{};
    if (!ParseAreaOption(*text, *area, error)) throw UsageError{error};
  }
  auto stations = std::make_unique<CStationDoc>(platform);
  if (!stations->OnOpenDocument(args.Positional()[1])) return kBadInput;
  std::string out;
  // 65536 bytes. Stations are collected in one string and written in blocks, which saves a write
  // per station and keeps memory at about this size plus one station, however large the database
  // is.
  constexpr std::size_t kFlushBytes = std::size_t{1} << 16;
  stations->GetStations().Walk([&](const std::string&, const CStationData* station) {
    if (area && !IsInStationArea(*area, *station)) return;
    AppendStationJson(out, *station);
    out += '\n';
    if (out.size() >= kFlushBytes) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  });
  // Writes what is left below the flush limit; without it the last stations, or all of a small
  // database, would be lost. With no match the string is empty and nothing is written.
  std::fwrite(out.data(), 1, out.size(), stdout);
  LeaveToExit(std::move(stations));
  return kOk;
}

int StationsFind(const CArgs& args, CConsolePlatform& platform) {
  args.Expect(2, 2);
  const auto id = args.Get("--id");
  const auto name = args.Get("--name");
  // True when both options are missing and when both are given, so afterwards exactly one holds a
  // value and testing id is enough to choose the text and the search mode.
  if (id.has_value() == name.has_value()) throw UsageError{"stations find needs --id TEXT or --name TEXT"};
  // The Find dialog's edit turns typed letters into capitals.
  const std::string find = UpperAnsi(Utf8ToCp1252(id ? *id : *name));
  const int where = id ? kSearchInId : kSearchInName;
  CStationDoc stations(platform);
  if (!stations.OnOpenDocument(args.Positional()[1])) return kBadInput;
  if (auto setPath = args.Get("--in")) {
    CNimbxDoc set(platform, stations);
    if (!LoadSet(set, *setPath)) return kBadInput;
    // The first table is the one searched, here the set's reports; the second is the station
    // database. The report found belongs to the set, which lives only in this block, so it must be
    // printed before leaving it.
    const CSAData* found = SearchTable(set.GetReports(), stations.GetStations(), find, where, platform);
    if (found == nullptr) return kBadInput;
    PrintJson(ReportJson(*found));
    return kOk;
  }
  // Without --in the database takes both roles, as the table searched and as the station table
  // beside it.
  const CStationData* found = SearchTable(stations.GetStations(), stations.GetStations(), find, where, platform);
  if (found == nullptr) return kBadInput;
  PrintJson(StationJson(*found));
  return kOk;
}

int StationsNearest(const CArgs& args, CConsolePlatform& platform) {
  // Counts the word "nearest" too: database 1, set 2, longitude 3, latitude 4. Longitude comes
  // before latitude. Both numbers are parsed before any file is opened, so a typing error is
  // reported as bad usage straight away.
  args.Expect(5, 5);
  const double lon = ParseNumber(args.Positional()[3], "LON");
  const double lat = ParseNumber(args.Positional()[4], "LAT");
  auto stations = std::make_unique<CStationDoc>(platform);
  if (!stations->OnOpenDocument(args.Positional()[1])) return kBadInput;
  auto set = std::make_unique<CNimbxDoc>(platform, *stations);
  if (!LoadSet(*set, args.Positional()[2])) return kBadInput;
  std::string id;
  // Returns false when no station qualifies, and id is meaningful only when it returns true. The
  // set has to be loaded by then, because only stations with a report in it count.
  if (!stations->FindNearestStation(lon, lat, id, *set)) {
    std::cerr << "No station with a report in the set.\n";
    return kBadInput;
  }
  PrintText(id + "\n", false);
  LeaveToExit(std::move(set));
  LeaveToExit(std::move(stations));
  return kOk;
}

// Parses its own arguments because its commands share one option list, which the table in Run does
// not cater for. The 2 skips the program name and the word "stations", so the positional arguments
// begin with the inner command's name.
int Stations(int argc, char** argv, CConsolePlatform& platform) {
  CArgs args(argc, argv, 2, {"--area", "--id", "--name", "--in"}, {});
  if (args.Help()) {
    std::fputs(kStationsHelp, stdout);
    return kOk;
  }
  // Must stay ahead of the access to element 0 below, and after the help test, so that "stations
  // --help" works without a command.
  if (args.Positional().empty()) throw UsageError{"stations needs a command"};
  const std::string& what = args.Positional()[0];
  if (what == "import") return StationsImport(args, platform);
  if (what == "list") return StationsList(args, platform);
  if (what == "nearest") return StationsNearest(args, platform);
  if (what == "find") return StationsFind(args, platform);
  throw UsageError{"unknown stations command " + what};
}

const char kUsage[] =
    "usage: nimbulon-cli COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  decode      decode AWX report lines into JSON\n"
    "  coord       convert coordinates (format, parse, compact, degrees)\n"
    "  dump        print the entries of a .wx set or a stations.loc as JSON\n"
    "  import-awx  import AWX files and the public feeds' files into a weather set\n"
    "  taf         decode terminal aerodrome forecasts (TAF) into JSON\n"
    "  forecast    give a weather set its stations' forecast weather at an hour\n"
    "  fetch       download the current weather into a weather set\n"
    "  report      print the decoded weather report of a station\n"
    "  area        print the simulator weather area of a station as JSON\n"
    "  stations    import, list, find and search the station database\n"
    "  situation   write a situation file, an adventure or a WinPlanner routine\n"
    "  print       print the departure, en-route and arrival reports to PDF\n"
    "  random      random weather at a flight-rule level as JSON\n"
    "  map         draw the weather map of a set into a PNG file\n"
    "  metar       print the report text of a set's stations\n"
    "  export      write a set for X-Plane, as a cycle file or as report lines\n"
    "  serve       share a set with FlightGear on this computer\n"
    "  check       list the reports of a set that cannot be right or want a look\n"
    "\n"
    "Every command takes --help. --version prints the version.\n";

const char kRandomHelp[] =
    "usage: nimbulon-cli random --level 0|1|2 --elevation FEET [--seed N]\n"
    "Random weather of a flight-rule level (0 visual, 1 marginal visual, 2\n"
    "instrument) for a station at that elevation, as one JSON object keyed by the\n"
    "report and winds-aloft members it fills. --seed gives the 16-bit seed instead\n"
    "of the clock.\n";

int Random(const CArgs& args) {
  args.Expect(0, 0);
  const auto level = args.Get("--level");
  const auto elevation = args.Get("--elevation");
  // Neither value has a default: a missing level or elevation is bad usage, whereas a missing seed
  // is taken from the clock.
  if (!level || !elevation) throw UsageError{"random needs --level and --elevation"};
  const long l = ParseInteger(*level, "--level");
  if (l < 0 || l > 2) throw UsageError{"--level is 0, 1 or 2"};
  const long feet = ParseInteger(*elevation, "--elevation");
  std::uint16_t seed = ClockSeed();
  if (auto text = args.Get("--seed")) {
    const long v = ParseInteger(*text, "--seed");
    // Tested before the cast to 16 bits, which would otherwise turn 65536 into 0 and use a seed
    // the user did not ask for.
    if (v < 0 || v > 0xFFFF) throw UsageError{"--seed is 0 to 65535"};
    seed = static_cast<std::uint16_t>(v);
  }
  CRandomGenerator generator(seed);
  const auto w = GenerateRandomWeather(static_cast<int>(l), static_cast<std::int32_t>(feet), generator);
  Json j;
  // The keys follow the member names of the report and winds-aloft classes, not the field names of
  // the generated weather. Scripts read them, so renaming a field on the right should leave the
  // text on the left unchanged.
  j["m_lWindDir"] = w->windDir;
  j["m_lWindSpeed"] = w->windSpeed;
  j["m_lTemperature"] = w->temperature;
  j["m_lDewpoint"] = w->dewpoint;
  j["m_dAltimeter"] = w->altimeter;
  j["m_lVisibility"] = w->visibility;
  j["m_lCloud1Alt"] = w->cloud1Alt;
  j["m_lCloud1Cover"] = w->cloud1Cover;
  j["m_lCloud2Alt"] = w->cloud2Alt;
  j["m_lCloud2Cover"] = w->cloud2Cover;
  j["m_lDir1"] = w->dir1;
  j["m_lSpeed1"] = w->speed1;
  j["m_lTop1"] = w->top1;
  j["m_lBottom1"] = w->bottom1;
  j["m_lTemp1"] = w->temp1;
  j["m_lDir2"] = w->dir2;
  j["m_lSpeed2"] = w->speed2;
  j["m_lTop2"] = w->top2;
  j["m_lBottom2"] = w->bottom2;
  j["m_lTemp2"] = w->temp2;
  PrintJson(j);
  return kOk;
}

// Decides in stages: the missing command, help and version, the commands that parse their own
// arguments, then the table. The argument count is tested first because argv[1] is read straight
// afterwards.
int Run(int argc, char** argv) {
  if (argc < 2) throw UsageError{"no command"};
  const std::string command = argv[1];
  // Created once and passed by reference to the handlers. The lambdas in the table also capture it
  // by reference, which holds because they run before this function returns.
  CConsolePlatform platform;
  if (command == "help" || command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return kOk;
  }
  if (command == "--version") {
    std::cout << "nimbulon-cli " << kVersion << '\n';
    return kOk;
  }
  // The commands from here to the table receive argc and argv untouched and do their own parsing,
  // including --help, so adding them to the table as well would have no effect.
  if (command == "stations") return Stations(argc, argv, platform);
  if (command == "map") {
    // The Qt parts are loaded only when map is asked for, so the other commands start without
    // them. If loading fails, QtParts has already shown the reason.
    CCliQtParts* parts = QtParts();
    return parts != nullptr ? parts->RunMap(argc, argv, platform) : kBadInput;
  }
  if (command == "taf") return RunTafCommand(argc, argv, platform);
  if (command == "forecast") return RunForecastCommand(argc, argv, platform);

  // One row of the command table. values lists the options that are followed by an argument and
  // flags those that stand alone; CArgs needs the difference to tell an option's argument from a
  // positional one. A new option must be listed here before its handler can read it.
  struct Entry {
    const char* help;
    std::vector<std::string> values;
    std::vector<std::string> flags;
    std::function<int(const CArgs&)> run;
    // Opens the stations through LoadStations: the help says from where.
    bool defaultStations = false;
  };
  // Rows that leave out the last member get defaultStations as false. It is set for the handlers
  // that always load the stations, and it only lengthens the help text; it does not change what
  // the handler does. For fetch, the database matters only with --area.
  const std::map<std::string, Entry> commands = {
      {"decode", {kDecodeHelp, {}, {}, [](const CArgs& a) { return Decode(a); }}},
      {"coord", {kCoordHelp, {}, {"--lat", "--lon"}, [](const CArgs& a) { return Coord(a); }}},
      {"dump", {kDumpHelp, {}, {}, [&](const CArgs& a) { return Dump(a, platform); }}},
      {"import-awx", {kImportAwxHelp, {}, {}, [&](const CArgs& a) { return ImportAwx(a, platform); }}},
      {"fetch",
       {kFetchHelp, {"--url", "--area", "--stations", "--timeout", "--forecast-url"}, {"--forecasts"},
        [&](const CArgs& a) { return Fetch(a, platform); }}},
      {"report",
       {kReportHelp, {"--stations", "--pdf", "--page-size"}, {"--ansi"},
        [&](const CArgs& a) { return Report(a, platform); }, true}},
      {"area", {kAreaHelp, {"--stations"}, {}, [&](const CArgs& a) { return Area(a, platform); }, true}},
      {"random", {kRandomHelp, {"--level", "--elevation", "--seed"}, {}, [](const CArgs& a) { return Random(a); }}},
      {"situation",
       {kSituationHelp,
        {"--stations", "--departure", "--enroute", "--arrival", "--aircraft", "--dep-width", "--dep-transition",
         "--arr-width", "--arr-transition", "--stn", "--adventure", "--winplanner", "--timeout"},
        {"--compile"},
        [&](const CArgs& a) { return Situation(a, platform); }, true}},
      {"print",
       {kPrintHelp, {"--stations", "--departure", "--enroute", "--arrival", "--pdf", "--page-size"}, {},
        [&](const CArgs& a) { return Print(a, platform); }, true}},
      {"metar", {kMetarHelp, {"--time"}, {}, [&](const CArgs& a) { return RunMetarCommand(a, platform); }}},
      {"export",
       {kExportHelp, {"--format", "--time", "-o", "--output"}, {},
        [&](const CArgs& a) { return RunExportCommand(a, platform); }}},
      {"serve", {kServeHelp, {"--port"}, {}, [&](const CArgs& a) { return RunServeCommand(a, platform); }}},
      {"check",
       {kCheckHelp, {"--stations", "--max-age", "--time"}, {"--json"},
        [&](const CArgs& a) { return RunCheckCommand(a, platform); }}},
  };
  auto it = commands.find(command);
  // The name is checked before any option is parsed, since without a row there is no list of
  // options to parse by.
  if (it == commands.end()) throw UsageError{"unknown command '" + command + "'"};
  // Negative numbers are values, not options.
  CArgs args(argc, argv, 2, it->second.values, it->second.flags);
  // Handled before the handler runs, so --help works without the arguments the command otherwise
  // requires and opens no file.
  if (args.Help()) {
    std::fputs(it->second.help, stdout);
    if (it->second.defaultStations) std::fputs(kDefaultStationsHelp, stdout);
    return kOk;
  }
  return it->second.run(args);
}

}  // namespace
}  // namespace nimbulon

// The one place where exceptions become exit codes. Handlers can throw UsageError from any depth,
// and their locals, file locks included, are released on the way here. The message goes to
// standard error with the general command list, not the help of the single command.
int main(int argc, char** argv) {
  try {
    return nimbulon::Run(argc, argv);
  } catch (const nimbulon::UsageError& e) {
    std::fprintf(stderr, "nimbulon-cli: %s\n\n%s", e.message.c_str(), nimbulon::kUsage);
    return nimbulon::kBadUsage;
  } catch (const std::bad_alloc&) {
    // Whatever the command, a file too large for memory is bad input, said
    // once, never an abort.
    std::fprintf(stderr, "%s\n", nimbulon::LoadMessage(nimbulon::IDP_FAILED_MEMORY_ALLOC).c_str());
    return nimbulon::kBadInput;
  }
}

/*
 * Runs the commands that print a set's reports and write them to a file. Each settles its options
 * first, so bad usage is thrown as a UsageError before a document is opened, then loads the set
 * and hands its report table to the text or export functions. One time from ReportTimeOption
 * serves the whole run, so all composed reports of a run are dated alike. The set holds its text
 * in Windows-1252, which is converted wherever a station or report is printed here.
 */
#include "export_command.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "cli_args.h"
#include "console_platform.h"
#include "core/export/report_compose.h"
#include "core/export/weather_export.h"
#include "core/framework/cp1252.h"
#include "core/framework/document.h"
#include "core/import/report_decoder.h"
#include "core/import/report_import.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/search.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {

const char kMetarHelp[] =
    "usage: nimbulon-cli metar SET.wx [ID ...] [--time ddhhmmZ]\n"
    "Prints the report text of the named stations of the set (every report without\n"
    "IDs), one line each, as the feed's station files and the simulators take it:\n"
    "without the type word. An imported report keeps its own line while it still\n"
    "reads as the report; any other is composed from its fields, dated now (UTC) or\n"
    "at --time (day, hour and minute, in the month nearest to today). A station\n"
    "that is not in the set, or that no report can name (four capitals or digits,\n"
    "a capital first), is named on standard error and makes the exit code 1.\n";

const char kExportHelp[] =
    "usage: nimbulon-cli export SET.wx --format xplane|cycle|lines [--time ddhhmmZ] -o FILE\n"
    "Writes the reports of the set as Export Weather does: xplane and cycle in the\n"
    "layout of the public feed's hourly cycle files (a date line YYYY/MM/DD HH:MM,\n"
    "the report without its type word, a blank line, for every report), which is\n"
    "what X-Plane reads as METAR.rwx from its main folder; lines one report per\n"
    "line with its type word. Composed reports are dated now (UTC) or at --time.\n"
    "FILE is replaced only through a safe save (a temporary file renamed over it);\n"
    "- writes to standard output. Prints how many reports were written and which\n"
    "stations were left out because no report can name them.\n";

std::int64_t ReportTimeOption(const CArgs& args) {
  // Read once, because it is both the answer without --time and the point from which the nearest
  // month is sought.
  const std::int64_t now = CurrentMinutesUtc();
  const std::optional<std::string> text = args.Get("--time");
  if (!text) return now;
  // Turns two characters into a number without checking them, so it may be called only once the
  // shape is known to be right. For 121756Z the offsets 0, 2 and 4 give 12, 17 and 56.
  auto digits = [&](std::size_t at) { return ((*text)[at] - '0') * 10 + ((*text)[at + 1] - '0'); };
  bool shaped = text->size() == 7 && (*text)[6] == 'Z';
  // The length is tested first and ends the loop before it starts, so a short text is not indexed
  // past its end.
  for (std::size_t i = 0; shaped && i < 6; ++i) shaped = (*text)[i] >= '0' && (*text)[i] <= '9';
  // The day is not checked against a range here: one that no nearby month has comes back from
  // NearestDayTime as kNoFramedDate and gets a message of its own.
  const ReportDayTime time{shaped ? digits(0) : 0, shaped ? digits(2) : 0, shaped ? digits(4) : 0};
  if (!shaped || time.hour > 23 || time.minute > 59) throw UsageError{"--time is ddhhmmZ, such as 121756Z"};
  const std::int64_t minutes = NearestDayTime(time, now);
  if (minutes == kNoFramedDate) throw UsageError{"--time names a day no month near today has: " + *text};
  return minutes;
}

namespace {

// The set takes the path only once it has opened. Callers add no message on failure and rely on
// the document to have shown one.
bool LoadSet(CNimbxDoc& set, const std::string& path) {
  if (!set.OnOpenDocument(path)) return false;
  set.SetPathName(path);
  return true;
}

// The names are matched exactly, so XPLANE in capitals is bad usage.
ExportLayout LayoutOption(const CArgs& args) {
  const std::optional<std::string> format = args.Get("--format");
  if (!format) throw UsageError{"export needs --format xplane, cycle or lines"};
  if (*format == "xplane") return ExportLayout::xplane;
  if (*format == "cycle") return ExportLayout::cycle;
  if (*format == "lines") return ExportLayout::lines;
  throw UsageError{"--format is xplane, cycle or lines"};
}

std::string CannotName(const std::string& station) {
  return Cp1252ToUtf8(station) + ": no report can name this station (four capitals or digits, a capital first)";
}

}  // namespace

int RunMetarCommand(const CArgs& args, CConsolePlatform& platform) {
  // The largest size_t stands for no upper limit: the set comes first and any number of station
  // identifiers may follow.
  args.Expect(1, static_cast<std::size_t>(-1));
  const std::int64_t now = ReportTimeOption(args);
  CStationDoc stations(platform);
  CNimbxDoc set(platform, stations);
  if (!LoadSet(set, args.Positional()[0])) return kBadInput;
  const CReportTable& reports = set.GetReports();
  int result = kOk;
  // Prints one report, or tells why it has no text. Only a station asked for by name makes the
  // exit code 1; one met while listing the whole set is reported and passed over.
  auto print = [&](const CSAData& report, bool named) {
    const std::optional<ReportText> text = ReportTextOf(report, now, TypeWord::without);
    if (!text) {
      std::cerr << CannotName(report.m_strStation) << '\n';
      if (named) result = kBadInput;
      return;
    }
    std::cout << Cp1252ToUtf8(text->text) << '\n';
  };
  // Only the set was given, so every report is printed.
  if (args.Positional().size() == 1) {
    for (auto item : reports) print(*item.value, false);
    return result;
  }
  for (std::size_t i = 1; i < args.Positional().size(); ++i) {
    const std::string id = Utf8ToCp1252(args.Positional()[i]);
    // Identifiers as typed, else in capitals as reports spell them.
    const CSAData* report = reports.Lookup(id);
    // An identifier typed as kjfk is looked up that way first and then as KJFK, so an entry stored
    // in small letters can still be reached.
    if (report == nullptr) report = reports.Lookup(UpperAnsi(id));
    if (report == nullptr) {
      std::cerr << args.Positional()[i] << ": " << Cp1252ToUtf8(LoadResourceString(IDS_NO_REPORT)) << '\n';
      result = kBadInput;
      // The remaining identifiers are still printed; the exit code keeps the failure.
      continue;
    }
    print(*report, true);
  }
  return result;
}

int RunExportCommand(const CArgs& args, CConsolePlatform& platform) {
  args.Expect(1, 1);
  // Taken before the set is loaded, so a wrong format is reported without opening a file.
  const ExportLayout layout = LayoutOption(args);
  std::optional<std::string> output = args.Get("-o");
  if (!output) output = args.Get("--output");
  // An empty name is refused like a missing one.
  if (!output || output->empty()) throw UsageError{"export needs -o FILE"};
  const std::int64_t now = ReportTimeOption(args);
  CStationDoc stations(platform);
  CNimbxDoc set(platform, stations);
  if (!LoadSet(set, args.Positional()[0])) return kBadInput;
  WeatherExport written;
  if (*output == "-") {
    written = BuildWeatherExport(set.GetReports(), layout, now);
    // The bytes go out by length, just as they were built, with no conversion on the way.
    std::fwrite(written.bytes.data(), 1, written.bytes.size(), stdout);
  } else {
    // Fills written as the other branch does, so the summary below works for both.
    const FileError error = WriteWeatherExport(*output, set.GetReports(), layout, now, written);
    if (error != FileError::none) {
      std::cerr << CDocument::FileErrorMessage(error, *output, true) << '\n';
      return kBadInput;
    }
  }
  // The summary without the desktop's hint about X-Plane's menus; on
  // standard error when the reports themselves go to standard output.
  std::ostream& out = *output == "-" ? std::cerr : std::cout;
  // The layout given here shapes only the summary; the one the user asked for was applied when the
  // reports were written.
  out << ExportSummary(written, *output == "-" ? "standard output" : *output, ExportLayout::cycle) << '\n';
  // Stations left out of the export do not change the exit code; only a failure to open or write
  // does.
  return kOk;
}

}  // namespace nimbulon

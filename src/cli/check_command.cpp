/*
 * Loads the station table and the weather set, checks the reports against both, prints the
 * findings and turns their counts into the exit code. The options are read before a file is
 * opened. Findings and the summary go to standard output, while the note that there are no
 * stations goes to standard error, so JSON output can be piped on unmixed.
 */
#include "check_command.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli_args.h"
#include "cli_json.h"
#include "console_platform.h"
#include "core/app/program_files.h"
#include "core/check/report_check.h"
#include "core/framework/cp1252.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "export_command.h"

namespace nimbulon {

// The exit codes and the default age stand here as plain text, so a change to the returns of
// RunCheckCommand or to kDefaultMaxAgeHours has to be made here as well.
const char kCheckHelp[] =
    "usage: nimbulon-cli check SET.wx [--stations STATIONS.loc] [--json] [--max-age HOURS]\n"
    "                          [--time ddhhmmZ]\n"
    "Checks every report of the set as Weather > Check Set does and prints what it\n"
    "found, station by station, the worst first: one line of station, severity and\n"
    "text each, or with --json one JSON object per finding (station, severity, kind,\n"
    "text; an unread-groups finding also lists its groups and remarks).\n"
    "  error        the report cannot be right (a dew point above the temperature,\n"
    "               a gust not above the wind, a value beyond the world's records,\n"
    "               a sky clear with a ceiling, an upper layer below the lower ...)\n"
    "  warning      it may be right but wants a look (a station the database does\n"
    "               not have, a report older than the newest of the set by more than\n"
    "               --max-age hours, 3 unless given, thunder without a cloud ...)\n"
    "  information  the groups of an imported report that the record leaves out\n"
    "Without --stations the stations.loc the desktop program uses is taken when\n"
    "there is one; without any the stations are not checked. The days of the\n"
    "reports are placed in the latest month that puts them before now, or before\n"
    "--time (UTC). Exit code 0 with no errors or warnings, 1 with errors (or when a\n"
    "file cannot be read), 3 with warnings only, 2 on bad usage.\n";

namespace {

// An absent stations value means the option was not given, and RunCheckCommand then looks for the
// desktop program's file.
struct CheckArgs {
  std::string set;
  std::optional<std::string> stations;
  bool json = false;
  int maxAgeHours = kDefaultMaxAgeHours;
};

CheckArgs ParseCheckArgs(const CArgs& args) {
  args.Expect(1, 1);
  CheckArgs a;
  a.set = args.Positional()[0];
  a.stations = args.Get("--stations");
  a.json = args.Has("--json");
  if (const auto text = args.Get("--max-age")) {
    int hours = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, hours);
    // The whole text must be the number: "3h" stops at the h, and a value too large for int sets
    // ec. "-1" converts but is refused; 0 is allowed.
    if (ec != std::errc() || ptr != end || hours < 0)
      throw UsageError{"--max-age is a whole number of hours: " + *text};
    a.maxAgeHours = hours;
  }
  return a;
}

// Padded to a column of this many characters.
std::string Column(std::string text, std::size_t width) {
  // Longer text is never cut. At width 6 a four-letter station gets two spaces.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Station, text, groups and remarks are held in code page 1252 and JSON is UTF-8, so each is
// converted on the way in.
Json FindingJson(const std::string& station, const CheckFinding& f) {
  Json j;
  j["station"] = Cp1252ToUtf8(station);
  j["severity"] = CheckSeverityName(f.severity);
  j["kind"] = CheckKindName(f.kind);
  j["text"] = Cp1252ToUtf8(f.text);
  if (f.kind == CheckKind::unreadGroups) {
    // Started as an array so that a finding with no groups still lists [], and a reader always
    // finds a list under the key.
    Json groups = Json::array();
    for (const std::string& g : f.groups) groups.push_back(Cp1252ToUtf8(g));
    Json remarks = Json::array();
    for (const std::string& r : f.remarks) remarks.push_back(Cp1252ToUtf8(r));
    j["groups"] = groups;
    j["remarks"] = remarks;
  }
  return j;
}

}  // namespace

int RunCheckCommand(const CArgs& args, CConsolePlatform& platform) {
  const CheckArgs a = ParseCheckArgs(args);
  const std::int64_t now = ReportTimeOption(args);

  CStationDoc stations(platform);
  const std::string stationFile =
      a.stations ? *a.stations : FindStationsFile(platform.ProgramDirectory(), platform.UserDataDirectory());
  // A station file that was named or found but does not open ends the command; only an empty path
  // leads to a check without stations.
  if (!stationFile.empty() && !stations.OnOpenDocument(stationFile)) return kBadInput;
  if (stationFile.empty()) std::cerr << LoadMessage(IDS_CHECK_NO_STATIONS) << '\n';
  // Built on the station document, so it is declared after it and destroyed before it.
  CNimbxDoc set(platform, stations);
  if (!set.OnOpenDocument(a.set)) return kBadInput;

  // Null says there is no station table, which is not the same as an empty table that knows no
  // station.
  const CheckContext context =
      MakeCheckContext(set.GetReports(), stationFile.empty() ? nullptr : &stations.GetStations(), now, a.maxAgeHours);
  std::vector<ReportCheck> checks = CheckSet(set.GetReports(), context);
  // Orders by station only; the findings inside a report keep the order CheckSet gave them.
  std::sort(checks.begin(), checks.end(),
            [](const ReportCheck& x, const ReportCheck& y) { return x.station < y.station; });

  for (const ReportCheck& check : checks) {
    for (const CheckFinding& f : check.findings) {
      if (a.json) {
        std::cout << FindingJson(check.station, f).dump() << '\n';
      } else {
        std::cout << Column(Cp1252ToUtf8(check.station), 6) << Column(CheckSeverityName(f.severity), 13)
                  << Cp1252ToUtf8(f.text) << '\n';
      }
    }
  }
  const CheckCounts counts = CountFindings(checks);
  // Left out with --json so that every line of standard output is one JSON object.
  if (!a.json) {
    std::cout << "Checked " << counts.reports << (counts.reports == 1 ? " report: " : " reports: ") << counts.withErrors
              << " with errors, " << counts.withWarnings << " with warnings, " << counts.information
              << " information\n";
  }
  std::cout.flush();
  // Errors outrank warnings: one error among five warnings gives kBadInput, the same code as an
  // unreadable file. Findings that are information only end in kOk.
  if (counts.errors > 0) return kBadInput;
  if (counts.warnings > 0) return kCheckWarnings;
  return kOk;
}

}  // namespace nimbulon

#pragma once
// The check of a weather set: for each report what cannot be right
// (errors), what may be right but wants a look (warnings), and what of an
// imported report's text the record leaves out (information). Each finding
// has a kind, a severity and a short text that names the values:
// "Dew point 58 °F is above the temperature 52 °F".
//
// A report is checked against the bounds below, against its station in
// the station database, and against the newest report of its set; the
// units of the record are those of CSAData (°F, knots, whole miles, feet,
// inches of mercury).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/framework/keyed_map.h"
#include "core/import/report_import.h"

namespace nimbulon {

class CPlatformServices;
class CSAData;
class CStationData;

// What the Earth's surface has reported, from the published world records
// (the WMO's archive of weather and climate extremes unless named):
// the highest temperature, 56.7 °C = 134 °F, Furnace Creek, Death Valley,
// 10 July 1913;
inline constexpr std::int32_t kRecordHighFahrenheit = 134;
// the lowest, -89.2 °C = -128.6 °F, Vostok station, Antarctica, 21 July
// 1983 (a whole degree below it is colder than that);
inline constexpr std::int32_t kRecordLowFahrenheit = -128;
// the highest dew point, 35 °C = 95 °F, Dhahran, Saudi Arabia, 8 July 2003
// (the record the weather services cite; the WMO keeps none);
inline constexpr std::int32_t kRecordHighDewpointFahrenheit = 95;
// the strongest surface gust, 113.3 m/s = 220 kt, Barrow Island, Australia,
// 10 April 1996 (tropical cyclone Olivia): no mean wind is stronger;
inline constexpr std::int32_t kRecordGustKnots = 220;
// the highest sea-level pressure, 1084.8 hPa = 32.03 inHg, Tosontsengel,
// Mongolia, 19 December 2001;
inline constexpr double kRecordHighAltimeterInHg = 32.03;
// the lowest, 870 hPa = 25.69 inHg, typhoon Tip, 12 October 1979.
inline constexpr double kRecordLowAltimeterInHg = 25.69;
// No station reports a visibility beyond 70 km = 43 statute miles (the
// last step of the WMO's visibility code, "more than 70 km"); a farther one
// may be typed on purpose, so it is a warning.
inline constexpr std::int32_t kFarthestReportedMiles = 43;
// The wind blows from a direction of the compass.
inline constexpr std::int32_t kMaxWindDirection = 360;

// The age limit's default: a report observed more than this many hours
// before the newest of its set.
inline constexpr int kDefaultMaxAgeHours = 3;

enum class CheckSeverity { error, warning, information };

enum class CheckKind {
  dewPointAboveTemperature,
  gustNotAboveWind,
  windDirection,
  windRecord,
  temperatureRecord,
  dewPointRecord,
  visibilityRange,
  altimeterRecord,
  layerBelowLower,
  layerBelowGround,
  layerBelowStation,
  layerWithoutCoverage,
  clearWithLayer,
  thunderWithoutCloud,
  unknownStation,
  oldReport,
  unreadGroups,
};

// "error", "warning", "information".
const char* CheckSeverityName(CheckSeverity severity);
// The kind's name in files and on the command line: "dew-point-above-temperature".
const char* CheckKindName(CheckKind kind);

struct CheckFinding {
  CheckKind kind;
  CheckSeverity severity;
  std::string text;  // Windows-1252
  // Unread groups: the words of the report's body, then those of its
  // remarks.
  std::vector<std::string> groups;
  std::vector<std::string> remarks;
};

// What a report is checked against.
struct CheckContext {
  // The station database; none leaves the station out of the check (the
  // command line without one).
  const CKeyedMap<CStationData>* stations = nullptr;
  std::int64_t nowMinutes = 0;                 // places the reports' days
  std::int64_t newestMinutes = kNoFramedDate;  // the newest observation of the set
  int maxAgeHours = kDefaultMaxAgeHours;
  // Whether the unread groups are listed: the one check that decodes the
  // text again.
  bool unreadGroups = true;
  // Whether the findings get their texts; without, only kinds and
  // severities (for marks).
  bool findingTexts = true;
};

// The findings of one report, worst first, in the order of the checks
// within a severity. observedMinutes: its observation time
// (ReportObservationMinutes), kNoFramedDate without one.
std::vector<CheckFinding> CheckReport(const CSAData& report, std::int64_t observedMinutes, const CheckContext& context);

// One report of a set and what its check found.
struct ReportCheck {
  std::string station;
  std::int64_t observedMinutes = kNoFramedDate;
  std::vector<CheckFinding> findings;

  bool Has(CheckSeverity severity) const;
  // The worst of its errors and warnings; none with neither.
  std::optional<CheckSeverity> Worst() const;
};

// The context of a set: the newest observation among its reports.
CheckContext MakeCheckContext(const CKeyedMap<CSAData>& reports, const CKeyedMap<CStationData>* stations,
                              std::int64_t nowMinutes, int maxAgeHours);

// Every report of the set, in the set's order, with its findings.
std::vector<ReportCheck> CheckSet(const CKeyedMap<CSAData>& reports, const CheckContext& context);

// How many reports have errors and how many have warnings (a report with
// both counts in both), of the stations named, or of all without a list.
struct CheckCounts {
  int reports = 0;
  int withErrors = 0;
  int withWarnings = 0;
  int errors = 0;  // findings
  int warnings = 0;
  int information = 0;
};
CheckCounts CountFindings(std::span<const ReportCheck> checks);

// The age limit of the settings, in hours (0 and up; the default for a
// value that makes no sense).
int ReadCheckMaxAgeHours(CPlatformServices& platform);

// The errors and warnings of the reports an import stored, checked in
// their set as the results window checks them.
CheckCounts CheckStoredReports(const CKeyedMap<CSAData>& reports, const CKeyedMap<CStationData>& stations,
                               const std::unordered_set<std::string>& stored, std::int64_t nowMinutes, int maxAgeHours);

// The Import and Download summaries' line about the reports they stored:
// "Imported reports with errors : 2, with warnings : 5" (UTF-8, with its
// line end).
std::string FormatCheckSummaryLine(const CheckCounts& counts);

}  // namespace nimbulon

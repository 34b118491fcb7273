/*
 * Tests decoded weather reports for values that contradict each other, pass set limits or lie too
 * far behind the rest of their set. A context comes first, because it holds the newest observation
 * time of the whole set, which the age test compares against. CheckReport then runs the separate
 * tests, which append to one list through CFindings, and sorts that list by severity. CheckSet
 * keeps the findings of each report, while CheckStoredReports does both steps itself for a chosen
 * part of a set and returns counts.
 */
#include "core/check/report_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/app/settings_table.h"
#include "core/check/observation_age.h"
#include "core/framework/number_text.h"
#include "core/import/report_decoder.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_data.h"
#include "core/weather/weather_data.h"

namespace nimbulon {
namespace {

// A range test: whatever code lies from FEW through OVC counts as a layer, so the cover codes must
// keep the real layers together in one run.
bool IsLayerCover(std::int32_t cover) { return cover >= kCoverFEW && cover <= kCoverOVC; }
bool IsClearCover(std::int32_t cover) { return cover == kCoverCLR || cover == kCoverSKC; }
bool IsCoverOfTheList(std::int32_t cover) { return cover >= 0 && cover < kCoverCount; }
// A ceiling, or a vertical visibility (decoded as an overcast).
bool IsCeilingCover(std::int32_t cover) { return cover == kCoverBKN || cover == kCoverOVC; }

std::string Number(std::int64_t value) { return std::to_string(value); }
std::string Inches(double value) { return FormatFixed(value, 2); }

// The message with %1 to %3 filled in (Windows-1252).
std::string Message(unsigned id, std::string_view a1, std::string_view a2 = {}, std::string_view a3 = {}) {
  // The search goes on behind the inserted text, so a "%3" inside a3 is not replaced again and
  // cannot keep the loop running. A message without "%3" passes through unchanged.
  std::string text = LoadResourceString(id);
  // %3 first, so that nothing the first two bring in is taken for it.
  for (std::size_t at = text.find("%3"); at != std::string::npos; at = text.find("%3", at + a3.size())) {
    text.replace(at, 2, a3);
  }
  return FormatMessage2(text, a1, a2);
}

// A layer as a report spells it: SCT030 for scattered at 3,000 ft.
std::string SkyGroupText(std::int32_t cover, std::int32_t feet) {
  const char* code = CloudCoverCode(cover);
  char text[32];
  // Heights are cut down to whole hundreds of feet, so 3050 also gives 030, and a negative height
  // gives 000. A cover without a code leaves just the digits, because a null pointer must not
  // reach %s.
  std::snprintf(text, sizeof text, "%s%03d", code != nullptr ? code : "", static_cast<int>(std::max(feet, 0) / 100));
  return text;
}

// "4 h", "4 h 10 min", or beyond two days "9 days 14 h".
std::string HoursAndMinutes(std::int64_t minutes) {
  constexpr std::int64_t kTwoDays = 48 * 60;
  // Beyond two days the odd minutes are dropped: 13800 minutes are 9 days with 840 left, which
  // gives "9 days 14 h". Exactly 2880 gives "2 days" with no hours.
  if (minutes >= kTwoDays) {
    std::string text = Number(minutes / (24 * 60)) + " days";
    if (const std::int64_t hours = minutes % (24 * 60) / 60; hours != 0) text += " " + Number(hours) + " h";
    return text;
  }
  std::string text = Number(minutes / 60) + " h";
  if (minutes % 60 != 0) text += " " + Number(minutes % 60) + " min";
  return text;
}

// The findings of a report; their texts are made only when they are
// wanted (the weather list's marks need the severities alone).
class CFindings {
 public:
  // Keeps a reference to the caller's vector, which must outlive this object.
  CFindings(std::vector<CheckFinding>& out, bool texts) : m_out(out), m_bTexts(texts) {}
  template <class MakeText>
  CheckFinding& Add(CheckKind kind, CheckSeverity severity, MakeText&& text) {
    // The text is made here and now or not at all, so the callers' lambdas may capture locals by
    // reference. The returned reference points into the vector and holds until the next Add.
    m_out.push_back(CheckFinding{kind, severity, m_bTexts ? text() : std::string(), {}, {}});
    return m_out.back();
  }

 private:
  std::vector<CheckFinding>& m_out;
  bool m_bTexts;
};

void CheckWind(const CSAData& r, CFindings& f) {
  // A gust of 0 means none was reported. Equality is an error too: a wind of 15 with a gust of 15
  // is listed. A negative gust also ends up here unless the wind speed is lower still.
  if (r.m_lWindGust != 0 && r.m_lWindGust <= r.m_lWindSpeed) {
    f.Add(CheckKind::gustNotAboveWind, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_GUST_NOT_ABOVE, Number(r.m_lWindGust), Number(r.m_lWindSpeed)); });
  }
  if (r.m_lWindDir < 0 || r.m_lWindDir > kMaxWindDirection) {
    f.Add(CheckKind::windDirection, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_WIND_DIRECTION, Number(r.m_lWindDir)); });
  }
  if (r.m_lWindSpeed < 0) {
    f.Add(CheckKind::windRecord, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_WIND_NEGATIVE, Number(r.m_lWindSpeed)); });
  } else if (r.m_lWindSpeed > kRecordGustKnots) {
    f.Add(CheckKind::windRecord, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_WIND_RECORD, Number(r.m_lWindSpeed), Number(kRecordGustKnots)); });
  }
  // Tested apart from the wind speed, so one report can give two windRecord findings, one for each
  // value.
  if (r.m_lWindGust > kRecordGustKnots) {
    f.Add(CheckKind::windRecord, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_GUST_RECORD, Number(r.m_lWindGust), Number(kRecordGustKnots)); });
  }
}

void CheckTemperatures(const CSAData& r, CFindings& f) {
  // Equal values pass, since saturated air has its dew point at the temperature.
  if (r.m_lDewpoint > r.m_lTemperature) {
    f.Add(CheckKind::dewPointAboveTemperature, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_DEW_ABOVE_TEMP, Number(r.m_lDewpoint), Number(r.m_lTemperature)); });
  }
  if (r.m_lTemperature > kRecordHighFahrenheit) {
    f.Add(CheckKind::temperatureRecord, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_TEMP_HIGH, Number(r.m_lTemperature), Number(kRecordHighFahrenheit)); });
  } else if (r.m_lTemperature < kRecordLowFahrenheit) {
    f.Add(CheckKind::temperatureRecord, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_TEMP_LOW, Number(r.m_lTemperature), Number(kRecordLowFahrenheit)); });
  }
  if (r.m_lDewpoint > kRecordHighDewpointFahrenheit) {
    f.Add(CheckKind::dewPointRecord, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_DEW_HIGH, Number(r.m_lDewpoint), Number(kRecordHighDewpointFahrenheit)); });
  } else if (r.m_lDewpoint < kRecordLowFahrenheit) {
    f.Add(CheckKind::dewPointRecord, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_DEW_LOW, Number(r.m_lDewpoint), Number(kRecordLowFahrenheit)); });
  }
}

void CheckVisibilityAndAltimeter(const CSAData& r, CFindings& f) {
  if (r.m_lVisibility < 0) {
    f.Add(CheckKind::visibilityRange, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_VIS_NEGATIVE, Number(r.m_lVisibility)); });
  } else if (r.m_lVisibility > kFarthestReportedMiles) {
    f.Add(CheckKind::visibilityRange, CheckSeverity::warning,
          [&] { return Message(IDS_CHECK_VIS_FAR, Number(r.m_lVisibility), Number(kFarthestReportedMiles)); });
  }
  // Compared as the hundredths a report spells, so that 32.03 typed or
  // decoded is the record itself and not a rounding above it. A value that
  // is no number at all (a damaged file) is below every bound.
  const double hundredths = std::round(r.m_dAltimeter * 100.0);
  if (hundredths > std::round(kRecordHighAltimeterInHg * 100.0)) {
    f.Add(CheckKind::altimeterRecord, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_ALT_HIGH, Inches(r.m_dAltimeter), Inches(kRecordHighAltimeterInHg)); });
  } else if (!(hundredths >= std::round(kRecordLowAltimeterInHg * 100.0))) {
    f.Add(CheckKind::altimeterRecord, CheckSeverity::error,
          [&] { return Message(IDS_CHECK_ALT_LOW, Inches(r.m_dAltimeter), Inches(kRecordLowAltimeterInHg)); });
  }
}

void CheckClouds(const CSAData& r, const CStationData* station, CFindings& f) {
  // These flags guard the height comparisons and the calls of CloudCoverCode below: the height of
  // a clear or unknown cover is not weighed against anything, and its code is not put into a layer
  // message.
  const bool lower = IsLayerCover(r.m_lCloud1Cover);
  const bool upper = IsLayerCover(r.m_lCloud2Cover);
  if (lower && upper && r.m_lCloud2Alt < r.m_lCloud1Alt) {
    f.Add(CheckKind::layerBelowLower, CheckSeverity::error, [&] {
      return Message(IDS_CHECK_LAYER_BELOW_LOWER, CloudCoverCode(r.m_lCloud2Cover), Number(r.m_lCloud2Alt),
                     Number(r.m_lCloud1Alt));
    });
  }
  for (const auto& layer :
       {std::pair{r.m_lCloud1Cover, r.m_lCloud1Alt}, std::pair{r.m_lCloud2Cover, r.m_lCloud2Alt}}) {
    if (IsLayerCover(layer.first) && layer.second < 0) {
      f.Add(CheckKind::layerBelowGround, CheckSeverity::error,
            [&] { return Message(IDS_CHECK_LAYER_BELOW_GROUND, CloudCoverCode(layer.first), Number(layer.second)); });
    }
  }
  // The simulator puts the upper layer at its height above sea level, the
  // lower one above the station.
  if (upper && station != nullptr && r.m_lCloud2Alt >= 0 && r.m_lCloud2Alt < station->m_lAltitude) {
    f.Add(CheckKind::layerBelowStation, CheckSeverity::warning, [&] {
      return Message(IDS_CHECK_LAYER_BELOW_STATION, CloudCoverCode(r.m_lCloud2Cover), Number(r.m_lCloud2Alt),
                     Number(station->m_lAltitude));
    });
  }
  // A cover outside the list has no code to name it by, so the message gets the number of the
  // layer, 1 or 2, instead.
  if (!IsCoverOfTheList(r.m_lCloud1Cover)) {
    f.Add(CheckKind::layerWithoutCoverage, CheckSeverity::warning,
          [&] { return Message(IDS_CHECK_LAYER_NO_COVER, "1", Number(r.m_lCloud1Alt)); });
  }
  if (!IsCoverOfTheList(r.m_lCloud2Cover)) {
    f.Add(CheckKind::layerWithoutCoverage, CheckSeverity::warning,
          [&] { return Message(IDS_CHECK_LAYER_NO_COVER, "2", Number(r.m_lCloud2Alt)); });
  }
  // One direction is tested: a clear lower slot with a layer in the upper one. A lower layer under
  // a clear upper slot is ordinary and gives nothing.
  if (IsClearCover(r.m_lCloud1Cover) && upper) {
    f.Add(CheckKind::clearWithLayer, CheckSeverity::error, [&] {
      return Message(IDS_CHECK_CLEAR_WITH, CloudCoverCode(r.m_lCloud1Cover),
                     SkyGroupText(r.m_lCloud2Cover, r.m_lCloud2Alt));
    });
  }
  // Clear and unknown covers both leave the flags false, so thunder beside an unreadable cover is
  // listed as well.
  if (r.m_lThunder != 0 && !lower && !upper) {
    f.Add(CheckKind::thunderWithoutCloud, CheckSeverity::warning,
          [&] { return LoadResourceString(IDS_CHECK_THUNDER_NO_CLOUD); });
  }
}

// What the text of an imported report holds beyond its record: a ceiling
// after a clear sky, and the groups the decoder did not read.
void CheckText(const CSAData& r, CFindings& f) {
  // The text is decoded afresh because the roles of its words are needed, not just the resulting
  // values. If decoding fails or yields another station, the text does not describe this record,
  // and nothing is said about it.
  CSAData decoded;
  ReportWordUse use;
  if (!DecodeReportLine(r.m_strReport, decoded, use) || decoded.m_strStation != r.m_strStation) return;

  std::vector<std::string> body, remarks;
  // The clear sky word seen last, empty while there is none. It views a word of the report, which
  // stays in place throughout the loop.
  std::string_view clear;
  for (std::size_t i = 0; i < use.words.size(); ++i) {
    const std::string_view w = use.words[i];
    if (use.roles[i] == ReportWordRole::lowerLayer) {
      std::int32_t feet = 0;
      const int cover = ReportSkyCover(w, feet);
      if (IsClearCover(cover)) clear = w;
    }
    // Words the decoder did read end here. A second layer that made it into the record is
    // therefore left to CheckClouds and not listed twice.
    if (use.roles[i] != ReportWordRole::unread) continue;
    // From index use.remarks on, words belong to the remarks. They are gathered separately and not
    // tested as ceilings, since a cover there need not describe the present sky.
    if (i >= use.remarks) {
      remarks.emplace_back(w);
      continue;
    }
    body.emplace_back(w);
    std::int32_t feet = 0;
    // Order matters: in "CLR BKN020", with CLR read as the lower layer and BKN020 unread, clear is
    // already set when the ceiling turns up. The other way round gives no finding.
    if (!clear.empty() && IsCeilingCover(ReportSkyCover(w, feet))) {
      f.Add(CheckKind::clearWithLayer, CheckSeverity::error, [&] { return Message(IDS_CHECK_CLEAR_WITH, clear, w); });
      clear = {};  // said once
    }
  }
  if (body.empty() && remarks.empty()) return;
  auto joined = [](const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
    return text;
  };
  std::string list = joined(body);
  if (!remarks.empty()) {
    if (!list.empty()) list += "; ";
    list += FormatMessage1(LoadResourceString(IDS_CHECK_UNREAD_REMARKS), joined(remarks));
  }
  // The reference is used before anything else is added, as Add requires. The text has been made
  // from list by then, so body and remarks can be moved out. Both are filled even when texts are
  // switched off.
  CheckFinding& finding = f.Add(CheckKind::unreadGroups, CheckSeverity::information,
                                [&] { return FormatMessage1(LoadResourceString(IDS_CHECK_UNREAD_GROUPS), list); });
  finding.groups = std::move(body);
  finding.remarks = std::move(remarks);
}

}  // namespace

// Without a default case, compilers can warn when a severity is added and not named here. The
// return after the switch serves values outside the enumeration.
const char* CheckSeverityName(CheckSeverity severity) {
  switch (severity) {
    case CheckSeverity::error: return "error";
    case CheckSeverity::warning: return "warning";
    case CheckSeverity::information: return "information";
  }
  return "";
}

const char* CheckKindName(CheckKind kind) {
  switch (kind) {
    case CheckKind::dewPointAboveTemperature: return "dew-point-above-temperature";
    case CheckKind::gustNotAboveWind: return "gust-not-above-wind";
    case CheckKind::windDirection: return "wind-direction";
    case CheckKind::windRecord: return "wind-record";
    case CheckKind::temperatureRecord: return "temperature-record";
    case CheckKind::dewPointRecord: return "dew-point-record";
    case CheckKind::visibilityRange: return "visibility-range";
    case CheckKind::altimeterRecord: return "altimeter-record";
    case CheckKind::layerBelowLower: return "layer-below-lower";
    case CheckKind::layerBelowGround: return "layer-below-ground";
    case CheckKind::layerBelowStation: return "layer-below-station";
    case CheckKind::layerWithoutCoverage: return "layer-without-coverage";
    case CheckKind::clearWithLayer: return "clear-with-layer";
    case CheckKind::thunderWithoutCloud: return "thunder-without-cloud";
    case CheckKind::unknownStation: return "unknown-station";
    case CheckKind::oldReport: return "old-report";
    case CheckKind::unreadGroups: return "unread-groups";
  }
  return "";
}

// Runs the tests in a fixed order, which the sort at the end keeps within each severity. The
// observation time is passed in so that callers who already know it need not have it searched for
// again.
std::vector<CheckFinding> CheckReport(const CSAData& report, std::int64_t observedMinutes,
                                      const CheckContext& context) {
  std::vector<CheckFinding> findings;
  CFindings f(findings, context.findingTexts);
  const CStationData* station = context.stations != nullptr ? context.stations->Lookup(report.m_strStation) : nullptr;
  CheckTemperatures(report, f);
  CheckWind(report, f);
  CheckVisibilityAndAltimeter(report, f);
  CheckClouds(report, station, f);
  // A missing station table is not the same as a missing station: without a table nothing can be
  // called unknown, and the altitude test in CheckClouds is skipped.
  if (context.stations != nullptr && station == nullptr) {
    f.Add(CheckKind::unknownStation, CheckSeverity::warning,
          [&] { return Message(IDS_CHECK_UNKNOWN_STATION, report.m_strStation); });
  }
  // If either time is missing there is no age to compare. Passing this test also ensures that the
  // texts below are made from real dates.
  if (observedMinutes != kNoFramedDate && context.newestMinutes != kNoFramedDate) {
    const std::int64_t behind = context.newestMinutes - observedMinutes;
    // The limit itself is still allowed: with 3 hours, 180 minutes behind is fine and 181 is old.
    // The product is formed in 64 bits, so a large limit cannot overflow an int.
    if (behind > std::int64_t{context.maxAgeHours} * 60) {
      f.Add(CheckKind::oldReport, CheckSeverity::warning, [&] {
        return Message(IDS_CHECK_OLD_REPORT, FormatReportDayTime(observedMinutes), HoursAndMinutes(behind),
                       FormatReportDayTime(context.newestMinutes));
      });
    }
  }
  if (context.unreadGroups) CheckText(report, f);
  // The order follows the values of the CheckSeverity enumerators, so rearranging those rearranges
  // the lists.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const CheckFinding& a, const CheckFinding& b) { return a.severity < b.severity; });
  return findings;
}

bool ReportCheck::Has(CheckSeverity severity) const {
  return std::any_of(findings.begin(), findings.end(),
                     [severity](const CheckFinding& f) { return f.severity == severity; });
}

// Information does not count: a report with nothing but unread groups gives nullopt, just like one
// without findings.
std::optional<CheckSeverity> ReportCheck::Worst() const {
  if (Has(CheckSeverity::error)) return CheckSeverity::error;
  if (Has(CheckSeverity::warning)) return CheckSeverity::warning;
  return std::nullopt;
}

// The station table is kept as a pointer and must outlive the context. Options not set here, such
// as finding texts and unread groups, keep the defaults of CheckContext.
CheckContext MakeCheckContext(const CKeyedMap<CSAData>& reports, const CKeyedMap<CStationData>* stations,
                              std::int64_t nowMinutes, int maxAgeHours) {
  CheckContext context;
  context.stations = stations;
  context.nowMinutes = nowMinutes;
  context.maxAgeHours = maxAgeHours;
  for (const auto& item : reports) {
    const std::int64_t observed = ReportObservationMinutes(*item.value, nowMinutes);
    // kNoFramedDate is a marker, not a time, so it is tested for by name on both sides and never
    // takes part in the comparison. The first dated report replaces it, and a set without dates
    // keeps it.
    if (observed != kNoFramedDate && (context.newestMinutes == kNoFramedDate || observed > context.newestMinutes)) {
      context.newestMinutes = observed;
    }
  }
  return context;
}

std::vector<ReportCheck> CheckSet(const CKeyedMap<CSAData>& reports, const CheckContext& context) {
  std::vector<ReportCheck> checks;
  checks.reserve(reports.GetCount());
  for (const auto& item : reports) {
    ReportCheck check;
    check.station = std::string(item.key);
    // Uses the clock value stored in the context, so that this time and the newest one are placed
    // in months by the same reckoning.
    check.observedMinutes = ReportObservationMinutes(*item.value, context.nowMinutes);
    check.findings = CheckReport(*item.value, check.observedMinutes, context);
    checks.push_back(std::move(check));
  }
  return checks;
}

CheckCounts CountFindings(std::span<const ReportCheck> checks) {
  CheckCounts counts;
  for (const ReportCheck& check : checks) {
    ++counts.reports;
    // Counts reports, while the loop below counts findings. A report with two errors and one
    // warning adds 1 to withErrors and 1 to withWarnings, but 2 to errors. The two report counts
    // can overlap, so their sum is not a number of reports.
    counts.withErrors += check.Has(CheckSeverity::error) ? 1 : 0;
    counts.withWarnings += check.Has(CheckSeverity::warning) ? 1 : 0;
    for (const CheckFinding& f : check.findings) {
      counts.errors += f.severity == CheckSeverity::error ? 1 : 0;
      counts.warnings += f.severity == CheckSeverity::warning ? 1 : 0;
      counts.information += f.severity == CheckSeverity::information ? 1 : 0;
    }
  }
  return counts;
}

int ReadCheckMaxAgeHours(CPlatformServices& platform) {
  // A year is as far as a report's day can be placed.
  constexpr int kMostHours = 366 * 24;
  // Values from 0 to 8784 are taken as they are; others give the default instead of the nearest
  // limit. With 0, a report even a minute behind the newest is old.
  const int hours = ReadSettingInt(platform, settings::kCheckMaxAgeHours);
  return hours >= 0 && hours <= kMostHours ? hours : kDefaultMaxAgeHours;
}

// Checks just the stations named in stored, but measures their age against the newest report of
// the whole set. With a limit of 3 hours, a stored report from 09:00 is old beside another from
// 14:00, even if that one was not stored.
CheckCounts CheckStoredReports(const CKeyedMap<CSAData>& reports, const CKeyedMap<CStationData>& stations,
                               const std::unordered_set<std::string>& stored, std::int64_t nowMinutes,
                               int maxAgeHours) {
  CheckContext context;
  context.stations = &stations;
  context.nowMinutes = nowMinutes;
  context.maxAgeHours = maxAgeHours;
  // Information is not counted, and nothing is shown.
  context.unreadGroups = false;
  context.findingTexts = false;
  // One walk finds every report's observation time, for the newest of the
  // set and for the stored reports' own check, as MakeCheckContext and
  // CheckSet would between them.
  struct Stored {
    // Pointers into reports, not copies, so the map must stay unchanged until the second loop is
    // done.
    const std::string* station;
    const CSAData* report;
    std::int64_t observed;
  };
  std::vector<Stored> kept;
  kept.reserve(stored.size());
  for (const auto& item : reports) {
    const std::int64_t observed = ReportObservationMinutes(*item.value, nowMinutes);
    if (observed != kNoFramedDate && (context.newestMinutes == kNoFramedDate || observed > context.newestMinutes)) {
      context.newestMinutes = observed;
    }
    // A name in stored that has no report in the set is passed over without a count.
    if (stored.count(item.key) != 0) kept.push_back({&item.key, item.value, observed});
  }
  std::vector<ReportCheck> checks;
  checks.reserve(kept.size());
  // A second loop is needed because the newest time is not settled until every report has been
  // seen; checking during the walk would make the result depend on the order of the map.
  for (const Stored& s : kept) {
    ReportCheck check;
    check.station = *s.station;
    check.observedMinutes = s.observed;
    check.findings = CheckReport(*s.report, s.observed, context);
    checks.push_back(std::move(check));
  }
  return CountFindings(checks);
}

// Takes the counts of reports, not of findings, so a report with both errors and warnings appears
// in both numbers.
std::string FormatCheckSummaryLine(const CheckCounts& counts) {
  return FormatMessage2(LoadMessage(IDS_CHECK_SUMMARY_LINE), Number(counts.withErrors), Number(counts.withWarnings));
}

}  // namespace nimbulon

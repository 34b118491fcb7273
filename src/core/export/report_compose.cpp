/*
 * Turns a weather record into one line of report text. ReportTextOf is the way in: it refuses a
 * station no report can name, then has OwnLine cut the imported line to the wanted layout and
 * keeps it only if it holds a day-time group and decodes to the same fields. Otherwise
 * ComposeReportText writes the groups one after another through the Append helpers, each of which
 * brings its value into the range its group can hold. No state is kept between calls; the current
 * time is passed in as minutes.
 */
#include "core/export/report_compose.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/import/report_decoder.h"
#include "core/import/report_import.h"
#include "core/weather/report_fields.h"

namespace nimbulon {
namespace {

constexpr std::int32_t kMaxDirection = 360;
constexpr std::int32_t kMaxSpeedKnots = 999;  // three digits
constexpr std::int32_t kMaxVisibilityMiles = 99;  // the decoder reads two digits
constexpr std::int32_t kMaxCelsius = 99;
constexpr std::int32_t kMaxAltimeterHundredths = 9999;

// Takes 64-bit values, so the record's 32-bit fields and the results of llround arrive here
// without being narrowed first.
std::int64_t Clamp(std::int64_t v, std::int64_t lo, std::int64_t hi) { return std::min(std::max(v, lo), hi); }

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Relies on the coverage codes from FEW to OVC being consecutive; a clear or unset value must stay
// outside that range.
bool IsCloudLayer(std::int32_t cover) { return cover >= kCoverFEW && cover <= kCoverOVC; }

// The width is a minimum, not a limit: 5 in three digits gives "005", 120 in two gives "120". A
// minus sign would take up one of the places, so callers pass values that are clamped or made
// positive.
void AppendNumber(std::string& text, std::int64_t value, int digits) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*lld", digits, static_cast<long long>(value));
  text += buf;
}

// Month and year are lost here. A reader has to infer them, as ReportTextOf does with
// LatestDayTime for a kept line.
void AppendDayTime(std::string& text, std::int64_t minutes) {
  const CivilTime t = CivilTimeOf(minutes);
  AppendNumber(text, t.day, 2);
  AppendNumber(text, t.hour, 2);
  AppendNumber(text, t.minute, 2);
  text += 'Z';
}

void AppendWind(std::string& text, const CSAData& r) {
  AppendNumber(text, Clamp(r.m_lWindDir, 0, kMaxDirection), 3);
  AppendNumber(text, Clamp(r.m_lWindSpeed, 0, kMaxSpeedKnots), 2);
  // A gust of zero or less means no gust, so "G00" is never written.
  if (r.m_lWindGust > 0) {
    text += 'G';
    AppendNumber(text, Clamp(r.m_lWindGust, 0, kMaxSpeedKnots), 2);
  }
  text += "KT";
}

// Half a hundred is added before the division, so 849 feet gives 008 and 850 gives 009. The sum is
// made in 64 bits because a height near the 32-bit limit would overflow; heights below zero become
// 000.
void AppendLayer(std::string& text, std::int32_t cover, std::int32_t feet) {
  text += ' ';
  text += CloudCoverCode(cover);
  // The nearest hundred of feet the decoder still takes.
  const std::int64_t hundreds = feet <= 0 ? 0 : (static_cast<std::int64_t>(feet) + 50) / 100;
  AppendNumber(text, Clamp(hundreds, 0, kMaxReportCloudFeet / 100), 3);
}

void AppendSky(std::string& text, const CSAData& r) {
  const bool lower = IsCloudLayer(r.m_lCloud1Cover);
  const bool upper = IsCloudLayer(r.m_lCloud2Cover);
  if (lower) AppendLayer(text, r.m_lCloud1Cover, r.m_lCloud1Alt);
  if (upper) AppendLayer(text, r.m_lCloud2Cover, r.m_lCloud2Alt);
  // The word for a clear sky depends on the lower layer alone: SKC for its own code, CLR for
  // whatever else is no layer, unset included.
  if (!lower && !upper) text += r.m_lCloud1Cover == kCoverSKC ? " SKC" : " CLR";
}

// The sign is taken from the converted value, not from the Fahrenheit one, and written as a letter
// before the padded number: -8 gives "M08", 0 gives "00".
void AppendCelsius(std::string& text, std::int32_t fahrenheit) {
  const std::int32_t c = ReportCelsiusOf(fahrenheit);
  if (c < 0) text += 'M';
  AppendNumber(text, std::abs(c), 2);
}

// NaN has to be caught first, since clamping lets it through and rounding it gives no defined
// number. The clamp before rounding also tames infinities; 100 inches would give 10000, which the
// second clamp cuts to the four digits 9999.
std::int32_t AltimeterHundredths(double inches) {
  if (std::isnan(inches)) return static_cast<std::int32_t>(std::lround(kStandardAltimeterInHg * 100));
  return static_cast<std::int32_t>(Clamp(std::llround(std::clamp(inches, 0.0, 100.0) * 100), 0, kMaxAltimeterHundredths));
}

// Whether a decoded report holds the record's values in every field the
// decoder reads. The altimeter of a set read before the decoder took the
// nearest double may differ from its group by a unit in the last place.
bool SameReportFields(const CSAData& a, const CSAData& b) {
  // An altimeter that is NaN on either side fails the comparison, so such a record gets composed
  // text.
  return a.m_strStation == b.m_strStation && a.m_lCloud1Cover == b.m_lCloud1Cover &&
         a.m_lCloud1Alt == b.m_lCloud1Alt && a.m_lCloud2Cover == b.m_lCloud2Cover &&
         a.m_lCloud2Alt == b.m_lCloud2Alt && a.m_lWindDir == b.m_lWindDir && a.m_lWindSpeed == b.m_lWindSpeed &&
         a.m_lWindGust == b.m_lWindGust && std::fabs(a.m_dAltimeter - b.m_dAltimeter) <= 1e-9 &&
         a.m_lTemperature == b.m_lTemperature && a.m_lDewpoint == b.m_lDewpoint &&
         a.m_lVisibility == b.m_lVisibility && a.m_lThunder == b.m_lThunder;
}

// The report's own line in the layout, when it is one line of text that
// names the station as its first word or after its type word.
std::optional<std::string> OwnLine(const CSAData& report, TypeWord typeWord) {
  std::string_view text = report.m_strReport;
  // The "=" that ends a report is no group: the decoder never reads it,
  // and FlightGear's parser misses the last group it sticks to.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '=')) text.remove_suffix(1);
  // A line break counts as a control character, so text of several lines is turned down as a
  // whole. The test for c >= 0 keeps bytes above 127 from passing as control characters where char
  // is signed.
  if (std::any_of(text.begin(), text.end(), [](char c) { return (c >= 0 && c < ' ' && c != '\t') || c == 0x7f; })) {
    return std::nullopt;
  }
  // The first two words, where they stand.
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  std::string_view word[2];
  std::size_t at[2] = {0, 0};
  std::size_t i = 0;
  // With fewer than two words the missing ones come out as empty views at the end of the text.
  // They match no station, because ReportTextOf lets only four-character ids get this far.
  for (int n = 0; n < 2; ++n) {
    while (i < text.size() && isBlank(text[i])) ++i;
    at[n] = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    word[n] = text.substr(at[n], i - at[n]);
  }
  const std::string_view station = report.m_strStation;
  std::string_view type = "METAR";
  std::size_t from = at[0];
  if (word[0] != station) {
    if (word[1] != station) return std::nullopt;
    // Only SPECI survives as a type; a line that starts with the station, or with some other word
    // before it, is given METAR.
    if (word[0] == "SPECI") type = "SPECI";
    from = at[1];
  }
  const std::string_view fromStation = text.substr(from);
  if (typeWord == TypeWord::without) return std::string(fromStation);
  std::string line(type);
  line += ' ';
  line += fromStation;
  return line;
}

}  // namespace

std::int64_t CurrentMinutesUtc() { return static_cast<std::int64_t>(std::time(nullptr)) / 60; }

bool IsReportStationId(std::string_view id) {
  // The length is tested first, which is what makes reading id[0] valid for an empty id.
  return id.size() == 4 && IsCapital(id[0]) && std::all_of(id.begin() + 1, id.end(), [](char c) {
           return IsCapital(c) || IsDigit(c);
         });
}

// Searches for the answer instead of only rounding, because the decoder's own conversion decides
// what is read back. For 64 °F the exact value is 17.78, the rounded one 18, and 16 to 20 are
// tried.
std::int32_t ReportCelsiusOf(std::int32_t fahrenheit) {
  const double exact = (static_cast<double>(fahrenheit) - 32.0) / 1.8;
  const auto center = static_cast<std::int32_t>(Clamp(std::llround(std::clamp(exact, -1000.0, 1000.0)), -kMaxCelsius, kMaxCelsius));
  std::int32_t best = center;
  std::int64_t bestMiss = -1;
  double bestOff = 0;
  // The reading of c is within one degree of c x 1.8 + 32, so the answer
  // lies within two of the rounded conversion.
  for (std::int32_t c = std::max(center - 2, -kMaxCelsius); c <= std::min(center + 2, kMaxCelsius); ++c) {
    const std::int64_t miss = std::llabs(static_cast<std::int64_t>(FahrenheitOfReportCelsius(c)) - fahrenheit);
    const double off = std::fabs(c - exact);
    // A smaller miss in Fahrenheit wins, then the smaller distance from the exact value. If both
    // are equal the lower c stays, as the loop climbs. A bestMiss of -1 means nothing has been
    // tried yet.
    if (bestMiss < 0 || miss < bestMiss || (miss == bestMiss && off < bestOff)) {
      best = c;
      bestMiss = miss;
      bestOff = off;
    }
  }
  return best;
}

std::string ComposeReportText(const CSAData& report, std::int64_t minutes, TypeWord typeWord) {
  std::string text;
  if (typeWord == TypeWord::with) text += "METAR ";
  text += report.m_strStation;
  text += ' ';
  AppendDayTime(text, minutes);
  text += ' ';
  AppendWind(text, report);
  text += ' ';
  // A width of one leaves the number unpadded: "3SM", not "03SM".
  AppendNumber(text, Clamp(report.m_lVisibility, 0, kMaxVisibilityMiles), 1);
  text += "SM";
  if (report.m_lThunder != 0) text += " TS";
  AppendSky(text, report);
  text += ' ';
  AppendCelsius(text, report.m_lTemperature);
  text += '/';
  AppendCelsius(text, report.m_lDewpoint);
  text += " A";
  AppendNumber(text, AltimeterHundredths(report.m_dAltimeter), 4);
  return text;
}

std::optional<ReportText> ReportTextOf(const CSAData& report, std::int64_t now, TypeWord typeWord) {
  if (!IsReportStationId(report.m_strStation)) return std::nullopt;
  if (std::optional<std::string> own = OwnLine(report, typeWord)) {
    const std::optional<ReportDayTime> dayTime = FindReportDayTime(*own);
    const std::int64_t minutes = dayTime ? LatestDayTime(*dayTime, now) : kNoFramedDate;
    CSAData decoded;
    // The time is tested first, so a line without a usable day-time group is not decoded at all.
    // Decoding goes into a fresh record, so the comparison sees nothing of the original but what
    // the line itself states.
    if (minutes != kNoFramedDate && DecodeReportLine(*own, decoded) && SameReportFields(decoded, report)) {
      return ReportText{std::move(*own), minutes, false};
    }
  }
  // The time returned is the one written into the text, so a caller that prints both has them
  // agree.
  return ReportText{ComposeReportText(report, now, typeWord), now, true};
}

}  // namespace nimbulon

#include "core/import/report_decoder.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace nimbulon {
namespace {

constexpr std::int32_t kMaxCloudAlt = 60000;
constexpr double kStandardAltimeter = 29.92;
constexpr std::int32_t kNoVisibilityGroup = 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view s, std::size_t minLen, std::size_t maxLen) {
  if (s.size() < minLen || s.size() > maxLen) return false;
  for (char c : s) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

std::string_view StripLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  }
  return line;
}

// Characters pos to pos + len - 1, as far as the word reaches.
std::string_view Mid(std::string_view s, std::size_t pos, std::size_t len) {
  return pos >= s.size() ? std::string_view() : s.substr(pos, len);
}

// Reads a number the way the report fields always were: blanks and tabs
// skipped, an optional sign, then digits up to the first other character;
// no digits give 0.
std::int32_t ReadNumber(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  std::int64_t value = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    value = value * 10 + (s[i] - '0');
    if (value > INT32_MAX) value = static_cast<std::int64_t>(INT32_MAX) + 1;  // saturate, never overflow
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<std::int32_t>(value);
}

std::int32_t CelsiusToFahrenheit(std::int32_t c) { return static_cast<std::int32_t>(c * 1.8) + 32; }

// Splits a line whose line end is already cut.
void SplitInto(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  const char* p = line.data();
  const char* const end = p + line.size();
  for (;;) {
    while (p != end && IsBlank(*p)) ++p;
    if (p == end) return;
    const char* const start = p;
    while (p != end && !IsBlank(*p)) ++p;
    words.emplace_back(start, static_cast<std::size_t>(p - start));
  }
}

// The words as the groups are matched: the "=" that ends a report is not
// part of the last group, and a corrected report (METAR COR EGLL) names its
// station one word later.
class CReportWords {
 public:
  explicit CReportWords(std::span<const std::string_view> words) : m_words(words) {
    if (!words.empty()) {
      m_last = words.back();
      if (!m_last.empty() && m_last.back() == '=') m_last.remove_suffix(1);
    }
    if (words.size() > 2 && words[1] == "COR") m_station = 2;
  }

  std::size_t size() const { return m_words.size(); }
  std::string_view operator[](std::size_t i) const { return i + 1 == m_words.size() ? m_last : m_words[i]; }
  std::size_t StationIndex() const { return m_station; }
  // Groups after the station.
  std::size_t FirstGroup() const { return m_station + 1; }

 private:
  std::span<const std::string_view> m_words;
  std::string_view m_last;
  std::size_t m_station = 1;
};

// Coverage index of a sky group and its altitude in feet; -1 when the word
// is not one. A vertical visibility (VV002, sky obscured) is an overcast at
// that height.
int MatchSkyGroup(std::string_view w, std::int32_t& alt) {
  if (w.size() == 5 && w[0] == 'V' && w[1] == 'V' && AllDigits(w.substr(2), 3, 3)) {
    alt = ReadNumber(w.substr(2)) * 100;
    return kCoverOVC;
  }
  // The codes once, as views: this runs for every word of every line.
  static const std::array<std::string_view, kCoverCount> codes = [] {
    std::array<std::string_view, kCoverCount> c;
    for (int i = 0; i < kCoverCount; ++i) c[i] = CloudCoverCode(i);
    return c;
  }();
  if (w.size() < 3) return -1;
  switch (w[0]) {  // most words start with none of the codes' letters
    case 'B': case 'C': case 'F': case 'O': case 'S':
      break;
    default:
      return -1;
  }
  const std::string_view head = w.substr(0, 3);
  for (int i = 0; i < kCoverCount; ++i) {
    if (head == codes[i]) {
      alt = ReadNumber(Mid(w, 3, 3)) * 100;
      return i;
    }
  }
  return -1;
}

// Sky condition: the first sky group after the station, and the next one
// after it unless the first says clear. Neither search looks at the station
// itself (SKCG, Cartagena, is not a clear sky) nor into the remarks (SCT V
// BKN there is no layer). False when a layer is too high.
bool DecodeSky(const CReportWords& words, CSAData& record) {
  record.m_lCloud1Cover = record.m_lCloud1Alt = record.m_lCloud2Cover = record.m_lCloud2Alt = 0;
  std::size_t end = words.FirstGroup();
  while (end < words.size() && words[end] != "RMK") ++end;
  std::size_t i = words.FirstGroup();
  std::int32_t alt = 0;
  int cover = -1;
  for (; i < end; ++i) {
    cover = MatchSkyGroup(words[i], alt);
    if (cover >= 0) break;
  }
  if (cover < 0) return true;
  record.m_lCloud1Cover = cover;
  if (cover == kCoverCLR || cover == kCoverSKC) return true;
  record.m_lCloud1Alt = alt;
  if (alt > kMaxCloudAlt) return false;
  for (++i; i < end; ++i) {
    cover = MatchSkyGroup(words[i], alt);
    if (cover < 0) continue;
    record.m_lCloud2Cover = cover;
    if (cover == kCoverCLR || cover == kCoverSKC) return true;
    record.m_lCloud2Alt = alt;
    return alt <= kMaxCloudAlt;
  }
  return true;
}

// One side of TT/DD: two digits, an M before them for below zero.
bool ParseTemperature(std::string_view s, std::int32_t& celsius) {
  const bool below = !s.empty() && s[0] == 'M';
  if (below) s.remove_prefix(1);
  if (!AllDigits(s, 2, 2)) return false;
  celsius = (s[0] - '0') * 10 + (s[1] - '0');
  if (below) celsius = -celsius;
  return true;
}

bool ParseTemperatureGroup(std::string_view w, std::int32_t& temp, std::int32_t& dew) {
  // Each side is two characters, or three with an M.
  if (w.size() < 5 || w.size() > 7) return false;
  const std::size_t slash = w[2] == '/' ? 2 : w[3] == '/' ? 3 : std::string_view::npos;
  if (slash == std::string_view::npos) return false;
  return ParseTemperature(w.substr(0, slash), temp) && ParseTemperature(w.substr(slash + 1), dew);
}

// dddffKT, dddffGggKT, VRBffKT; speeds of two or three digits.
bool ParseWindGroup(std::string_view w, std::int32_t& dir, std::int32_t& speed, std::int32_t& gust) {
  if (w.size() < 7 || !w.ends_with("KT")) return false;
  w.remove_suffix(2);
  const std::string_view direction = w.substr(0, 3);
  if (direction != "VRB" && !AllDigits(direction, 3, 3)) return false;
  w.remove_prefix(3);
  const std::size_t g = w.find('G');
  const std::string_view sustained = w.substr(0, g);
  if (!AllDigits(sustained, 2, 3)) return false;
  std::int32_t gusts = 0;
  if (g != std::string_view::npos) {
    const std::string_view peak = w.substr(g + 1);
    if (!AllDigits(peak, 2, 3)) return false;
    gusts = ReadNumber(peak);
  }
  dir = direction == "VRB" ? 0 : ReadNumber(direction);
  speed = ReadNumber(sustained);
  gust = gusts;
  return true;
}

bool IsPressureGroup(std::string_view w, char unit) {
  return w.size() == 5 && w[0] == unit && AllDigits(w.substr(1), 4, 4);
}

bool ContainsSM(std::string_view w) {
  for (std::size_t i = 1; i < w.size(); ++i) {
    if (w[i] == 'M' && w[i - 1] == 'S') return true;
  }
  return false;
}

// The word that holds SM gives the visibility in whole miles.
std::int32_t VisibilityOf(const CReportWords& words, std::size_t i) {
  const std::string_view w = words[i];
  if (w.find('/') != std::string_view::npos) {
    // A fraction of a mile, perhaps after its whole miles (1 1/2SM).
    const std::string_view whole = words[i - 1];
    return whole.size() == 1 && IsDigit(whole[0]) ? whole[0] - '0' : 0;
  }
  // P6SM: more than six miles.
  return w[0] == 'P' ? ReadNumber(Mid(w, 1, 2)) : ReadNumber(Mid(w, 0, 2));
}

// TS, +TSRA, VCTS, -VCTSRA ...: a thunderstorm in the present weather.
bool IsThunderstormWord(std::string_view w) {
  if (!w.empty() && (w[0] == '+' || w[0] == '-')) w.remove_prefix(1);
  if (w.starts_with("VC")) w.remove_prefix(2);
  if (!w.starts_with("TS")) return false;
  for (char c : w.substr(2)) {
    if (c < 'A' || c > 'Z') return false;
  }
  return true;
}

bool ReportsThunderstorm(const CReportWords& words) {
  for (std::size_t i = words.FirstGroup(); i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (w == "RMK") break;
    if (IsThunderstormWord(w)) return true;
  }
  return false;
}

bool DecodeReportWords(const CReportWords& words, CSAData& record) {
  if (words.size() < 2) return false;

  const std::string_view station = words[words.StationIndex()];
  record.m_strStation.assign(station);
  if (station == "%" || station.size() != 4) return false;

  if (!DecodeSky(words, record)) return false;

  // Each item takes the first word after the station that has its shape;
  // one pass finds them all.
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t temperature = none, visibility = none, wind = none, inches = none, hectopascals = none;
  std::int32_t t = 0, d = 0, dir = 0, speed = 0, gust = 0;
  for (std::size_t i = words.FirstGroup(); i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (w.empty()) continue;
    if (temperature == none && ParseTemperatureGroup(w, t, d)) temperature = i;
    if (visibility == none && ContainsSM(w)) visibility = i;
    if (wind == none && ParseWindGroup(w, dir, speed, gust)) wind = i;
    if (inches == none && IsPressureGroup(w, 'A')) inches = i;
    if (hectopascals == none && IsPressureGroup(w, 'Q')) hectopascals = i;
  }

  if (temperature == none) return false;
  record.m_lTemperature = CelsiusToFahrenheit(t);
  record.m_lDewpoint = CelsiusToFahrenheit(d);

  record.m_lVisibility = visibility == none ? kNoVisibilityGroup : VisibilityOf(words, visibility);

  record.m_lWindDir = dir;
  record.m_lWindSpeed = speed;
  record.m_lWindGust = gust;

  if (inches != none) {
    record.m_dAltimeter = static_cast<double>(ReadNumber(words[inches].substr(1))) * 0.01;
  } else if (hectopascals != none) {
    // Hectopascals to inches of mercury, kept to hundredths like an A group.
    record.m_dAltimeter = std::round(ReadNumber(words[hectopascals].substr(1)) * 2.953) * 0.01;
  } else {
    record.m_dAltimeter = kStandardAltimeter;
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitWords(std::string_view line) {
  std::vector<std::string_view> views;
  SplitInto(StripLineEnd(line), views);
  return std::vector<std::string>(views.begin(), views.end());
}

bool DecodeWords(std::span<const std::string_view> words, CSAData& record) {
  return DecodeReportWords(CReportWords(words), record);
}

bool DecodeWords(const std::vector<std::string>& words, CSAData& record) {
  const std::vector<std::string_view> views(words.begin(), words.end());
  return DecodeWords(views, record);
}

bool DecodeReportLine(std::string_view line, CSAData& record) {
  const std::string_view text = StripLineEnd(line);
  record.m_strReport.assign(text.substr(0, kMaxReportText));

  // The words point into the caller's line; the list is kept between calls
  // so that a long import does not allocate one per line.
  thread_local std::vector<std::string_view> split;
  SplitInto(text, split);
  const CReportWords words(split);

  // "CB" within the first twelve characters is the report type or the
  // station, never a cumulonimbus.
  const std::size_t cb = line.find("CB");
  record.m_lThunder = (cb != std::string_view::npos && cb >= 12) || ReportsThunderstorm(words) ? 1 : 0;

  return DecodeReportWords(words, record);
}

}  // namespace nimbulon

#include "core/import/report_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/weather/report_fields.h"

// The decoder runs for every line of files of millions of lines, so it
// reads a line once: the words are found with byte masks as they are asked
// for, each word is told by its first byte and its length which groups it
// could be, only a word that could be one is looked at closely, and the
// pass stops as soon as nothing later can change the record. A reference
// test holds this to the plain rules, stated one item at a time.

namespace nimbulon {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digit groups of a report are at most four characters long; for those
// the loops below run a fixed four times, which leaves no loop end to guess.
constexpr std::size_t kShortDigits = 4;

bool AllDigits(std::string_view s, std::size_t minLen, std::size_t maxLen) {
  if (s.size() < minLen || s.size() > maxLen) return false;
  if (s.size() <= kShortDigits) {
    bool digits = true;
    for (std::size_t i = 0; i < kShortDigits; ++i) digits &= IsDigit(i < s.size() ? s[i] : '0');
    return digits;
  }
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

// The value of a slice already known to be a few digits (ReadNumber gives
// the same for it).
std::int32_t DigitsValue(std::string_view s) {
  std::int32_t value = 0;
  if (s.size() <= kShortDigits) {
    for (std::size_t i = 0; i < kShortDigits; ++i) value = i < s.size() ? value * 10 + (s[i] - '0') : value;
    return value;
  }
  for (char c : s) value = value * 10 + (c - '0');
  return value;
}

// Reads a number the way the report fields always were: blanks and tabs
// skipped, an optional sign, then digits up to the first other character;
// no digits give 0.
std::int32_t ReadNumber(std::string_view s) {
  // Most slices are digits alone.
  if (s.size() <= 4 && AllDigits(s, 1, 4)) return DigitsValue(s);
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

// ---------------------------------------------------------------------------
// The line and its words

// Bit i set when byte i of p[0..len) is a blank or a tab; len is at most 64
// and every position past it counts as blank. Sixteen bytes at a time where
// the machine can; the last few of a line of at least 16 bytes are read as
// the line's last 16, so nothing is read outside it.
std::uint64_t BlankBits(const char* p, std::size_t len, const char* line) {
  std::uint64_t bits = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  auto blanks = [](const char* at) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')));
    return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hit)));
  };
  for (; i + 16 <= len; i += 16) bits |= blanks(p + i) << i;
  if (i < len && p + len - line >= 16) {
    bits |= (blanks(p + len - 16) >> (16 - (len - i))) << i;
    i = len;
  }
#endif
  for (; i < len; ++i) bits |= static_cast<std::uint64_t>(IsBlank(p[i])) << i;
  if (len < 64) bits |= ~std::uint64_t{0} << len;
  return bits;
}

// The "=" that ends a report is not part of its last group: both sources
// of words cut it from the last.
void CutReportEnd(std::string_view& last) {
  if (!last.empty() && last.back() == '=') last.remove_suffix(1);
}

// The words of a line, one at a time and only as far as they are asked for:
// runs of blanks or tabs separate them. The line is looked at 64 bytes at a
// time; a word begins or ends wherever a byte's blankness differs from the
// one before.
class CLineWords {
 public:
  // As report words, the last word loses the "=" that ends the report.
  CLineWords(std::string_view line, bool reportWords) : m_line(line) {
    std::size_t end = line.size();
    while (end > 0 && IsBlank(line[end - 1])) --end;
    m_lastEnd = reportWords ? end : std::string_view::npos;
    Load(false);
  }

  bool Next(std::string_view& word) {
    // Between words here: the next edge is a start, the one after it its end.
    while (m_edges == 0) {
      if (!Advance(false)) return false;
    }
    const std::size_t start = m_base + static_cast<std::size_t>(std::countr_zero(m_edges));
    m_edges &= m_edges - 1;
    while (m_edges == 0) {
      if (!Advance(true)) {
        // A word that runs to the end of a line of whole blocks.
        word = m_line.substr(start);
        if (m_lastEnd != std::string_view::npos) CutReportEnd(word);
        return true;
      }
    }
    const std::size_t end = m_base + static_cast<std::size_t>(std::countr_zero(m_edges));
    m_edges &= m_edges - 1;
    word = std::string_view(m_line.data() + start, end - start);
    if (end == m_lastEnd) CutReportEnd(word);
    return true;
  }

 private:
  // The next block, whose first byte continues a word or not; false after
  // the last.
  bool Advance(bool inWord) {
    if (m_base + 64 >= m_line.size()) return false;
    m_base += 64;
    Load(inWord);
    return true;
  }
  void Load(bool inWord) {
    const std::size_t len = std::min<std::size_t>(64, m_line.size() - m_base);
    const std::uint64_t wordBits = ~BlankBits(m_line.data() + m_base, len, m_line.data());
    m_edges = len == 0 ? 0 : wordBits ^ ((wordBits << 1) | (inWord ? 1u : 0u));
  }

  std::string_view m_line;
  std::size_t m_lastEnd = 0;  // where the last word ends; npos for plain words
  std::size_t m_base = 0;
  std::uint64_t m_edges = 0;  // the edges of this block not yet taken
};

// The words of a list, one at a time.
class CListWords {
 public:
  explicit CListWords(std::span<const std::string_view> words) : m_words(words) {}
  bool Next(std::string_view& word) {
    if (m_next == m_words.size()) return false;
    word = m_words[m_next++];
    if (m_next == m_words.size()) CutReportEnd(word);
    return true;
  }

 private:
  std::span<const std::string_view> m_words;
  std::size_t m_next = 0;
};

// Position of the first "CB" of a line, or npos.
std::size_t FindCB(std::string_view line) {
  const char* const p = line.data();
  const std::size_t n = line.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  // A C at i with a B at i + 1: two loads a byte apart, the last pair of
  // them overlapping the one before so that no byte is left to the loop.
  auto pairs = [p](std::size_t at) {
    const __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), _mm_set1_epi8('C'));
    const __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 1)), _mm_set1_epi8('B'));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(c, b)));
  };
  for (; i + 17 <= n; i += 16) {
    const unsigned hit = pairs(i);
    if (hit != 0) return i + static_cast<std::size_t>(std::countr_zero(hit));
  }
  if (i < n && n >= 17) {
    const unsigned hit = pairs(n - 17);
    return hit != 0 ? n - 17 + static_cast<std::size_t>(std::countr_zero(hit)) : std::string_view::npos;
  }
#endif
  for (; i + 1 < n; ++i) {
    if (p[i] == 'C' && p[i + 1] == 'B') return i;
  }
  return std::string_view::npos;
}

// ---------------------------------------------------------------------------
// The shapes of the groups

// The first three characters of a word as one number, to compare it with
// the coverage codes at once.
std::uint32_t Head3(std::string_view w) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(w[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(w[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(w[2])) << 16;
}

// Coverage index of a sky group and its altitude in feet; -1 when the word
// is not one. A vertical visibility (VV002, sky obscured) is an overcast at
// that height.
int MatchSkyGroup(std::string_view w, std::int32_t& alt) {
  if (w.size() < 3) return -1;
  if (w.size() == 5 && w[0] == 'V' && w[1] == 'V' && AllDigits(w.substr(2), 3, 3)) {
    alt = DigitsValue(w.substr(2)) * 100;
    return kCoverOVC;
  }
  // The codes once: this runs for most words.
  static const std::array<std::uint32_t, kCoverCount> codes = [] {
    std::array<std::uint32_t, kCoverCount> c;
    for (int i = 0; i < kCoverCount; ++i) c[i] = Head3(CloudCoverCode(i));
    return c;
  }();
  // Compared with all six without branching, from the last, so that the
  // first code that matches is the one taken.
  const std::uint32_t head = Head3(w);
  int cover = -1;
  for (int i = kCoverCount - 1; i >= 0; --i) cover = head == codes[i] ? i : cover;
  if (cover >= 0) alt = ReadNumber(Mid(w, 3, 3)) * 100;
  return cover;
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
  const std::size_t g = static_cast<std::size_t>(std::find(w.begin(), w.end(), 'G') - w.begin());
  const std::string_view sustained = w.substr(0, g);
  if (!AllDigits(sustained, 2, 3)) return false;
  std::int32_t gusts = 0;
  if (g < w.size()) {
    const std::string_view peak = w.substr(g + 1);
    if (!AllDigits(peak, 2, 3)) return false;
    gusts = DigitsValue(peak);
  }
  dir = direction == "VRB" ? 0 : DigitsValue(direction);
  speed = DigitsValue(sustained);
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

// The word that holds SM gives the visibility in whole miles; before is
// the word in front of it.
std::int32_t VisibilityOf(std::string_view w, std::string_view before) {
  if (std::find(w.begin(), w.end(), '/') != w.end()) {
    // A fraction of a mile, perhaps after its whole miles (1 1/2SM).
    const std::string_view whole = before;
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

// ---------------------------------------------------------------------------
// The pass over the words

// What a word can be, told by its first byte.
enum : unsigned {
  kMayThunder = 1,
  kMaySky = 2,
  kMayTemperature = 4,
  kMayWind = 8,
  kMayPressure = 16,
  kMayRemarks = 32,
};

constexpr std::array<std::uint8_t, 256> kShapesByFirstByte = [] {
  std::array<std::uint8_t, 256> t{};
  for (unsigned char c : std::string_view("+-TV")) t[c] |= kMayThunder;  // +TSRA, -VCTSRA, TS, VCTS
  for (unsigned char c : std::string_view("BCFOSV")) t[c] |= kMaySky;    // the coverage codes, VV
  for (unsigned char c : std::string_view("0123456789M")) t[c] |= kMayTemperature;
  for (unsigned char c : std::string_view("0123456789V")) t[c] |= kMayWind;  // dddff, VRB
  for (unsigned char c : std::string_view("AQ")) t[c] |= kMayPressure;
  t['R'] |= kMayRemarks;
  return t;
}();

// What a word can be, told by its length (the last entry for any longer).
constexpr std::array<std::uint8_t, 9> kShapesByLength = {
    0,
    0,
    kMayThunder,                                                // TS
    kMayThunder | kMaySky | kMayRemarks,                        // -TS, CLR, RMK
    kMayThunder | kMaySky,                                      // TSRA, SKC0
    kMayThunder | kMaySky | kMayTemperature | kMayPressure,     // BKN02, 18/12, A2992
    kMayThunder | kMaySky | kMayTemperature,                    // FEW030, M05/12
    kMayThunder | kMaySky | kMayTemperature | kMayWind,         // M05/M10, 27015KT
    kMayThunder | kMaySky | kMayWind,                           // 27015G25KT
};

// What the pass keeps of the words it took: nothing, for the import, or
// the role of every word, for a check. The import's pass is compiled
// without a trace of the second.
struct CNoNotes {
  static constexpr bool kOn = false;
  void Word(std::string_view) {}
  void Note(ReportWordRole) {}
  void NoteBefore(ReportWordRole) {}
  void NoteQGroup() {}
};

class CWordNotes {
 public:
  static constexpr bool kOn = true;
  explicit CWordNotes(ReportWordUse& use) : m_use(&use) {}
  // The next word of the line; the notes go to the last one given.
  void Word(std::string_view w) {
    m_use->words.push_back(w);
    m_use->roles.push_back(ReportWordRole::unread);
  }
  void Note(ReportWordRole role) { m_use->roles.back() = role; }
  void NoteBefore(ReportWordRole role) {
    if (m_use->roles.size() >= 2) m_use->roles[m_use->roles.size() - 2] = role;
  }
  // A Q group counts only for a report without an A group: that is known
  // at the end.
  void NoteQGroup() {
    qGroup = m_use->roles.size() - 1;
    Note(ReportWordRole::pressure);
  }
  ReportWordUse& Use() const { return *m_use; }

  std::size_t qGroup = std::string_view::npos;

 private:
  ReportWordUse* m_use;
};

// The groups after the station, fed in order: for each item the first word
// of its shape. The sky layers and the thunderstorm words are looked for
// only before the remarks (SCT V BKN or TSNO there are no weather); the
// other items anywhere. Each word is first told by its first byte which
// shapes it could have, and only those still looked for are tried.
template <class Notes>
class CGroupScan {
 public:
  explicit CGroupScan(Notes n = Notes()) : notes(n) {}
  static constexpr bool kNotesOn = Notes::kOn;


  // False once nothing later can change the outcome.
  bool Feed(std::string_view w, std::string_view before) {
    const std::size_t len = w.size();
    if (len == 0) return true;
    if (!visibility && HasSM(w)) {
      visibility = VisibilityOf(w, before);
      if constexpr (Notes::kOn) NoteVisibility(w, before);
    }
    unsigned shapes = kShapesByFirstByte[static_cast<unsigned char>(w[0])] &
                      kShapesByLength[std::min<std::size_t>(len, kShapesByLength.size() - 1)] & m_open;
    // The cheapest tests of the two commonest candidates before the call.
    if ((shapes & kMayTemperature) != 0 && w[2] != '/' && w[3] != '/') shapes &= ~kMayTemperature;
    if ((shapes & kMayWind) != 0 && (w[len - 2] != 'K' || w[len - 1] != 'T')) shapes &= ~kMayWind;
    if (shapes != 0) {
      if ((shapes & kMayRemarks) != 0) MatchRemarks(w);
      if ((shapes & kMayThunder) != 0) MatchThunder(w);
      if ((shapes & kMaySky) != 0) MatchSky(w);
      if ((shapes & kMayTemperature) != 0) MatchTemperature(w);
      if ((shapes & kMayWind) != 0) MatchWind(w);
      if ((shapes & kMayPressure) != 0) MatchPressure(w);
    }
    return m_open != 0 || !visibility;
  }

  // The end of the bytes that may be read after a word, when the words lie
  // in one line; with none each word is read to its end only.
  const char* readableEnd = nullptr;

  bool thunder = false;
  int lowerCover = -1;
  std::int32_t lowerAlt = 0;
  int upperCover = -1;
  std::int32_t upperAlt = 0;
  bool temperature = false;
  std::int32_t t = 0, d = 0;  // degrees Celsius
  std::optional<std::int32_t> visibility;
  std::int32_t dir = 0, speed = 0, gust = 0;  // 0 without a wind group
  std::optional<std::int32_t> inches;         // hundredths of an inch of mercury
  std::optional<std::int32_t> hectopascals;
  [[no_unique_address]] Notes notes;

 private:
  bool HasSM(std::string_view w) const {
#if defined(__SSE2__)
    // A word of up to 16 bytes with 16 readable from its start: one load.
    if (w.size() <= 16 && readableEnd != nullptr && readableEnd - w.data() >= 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w.data()));
      const unsigned s = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('S'))));
      const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('M'))));
      // An S at 0 to size - 2 with its M after it.
      return (s & (m >> 1) & ((1u << (w.size() - 1)) - 1)) != 0;
    }
#endif
    return ContainsSM(w);
  }

  // One small function per shape, all but the tiniest out of line: most
  // words never get to one, and the pass over them stays small.
  void MatchRemarks(std::string_view w) {
    if (w == "RMK") m_open &= ~(kMayThunder | kMaySky | kMayRemarks);
  }
  [[gnu::noinline]] void MatchThunder(std::string_view w) {
    if (!IsThunderstormWord(w)) return;
    thunder = true;
    notes.Note(ReportWordRole::thunder);
    Close(kMayThunder);
  }
  // The SM word, and the whole miles before a fraction (1 1/2SM).
  void NoteVisibility(std::string_view w, std::string_view before) {
    notes.Note(ReportWordRole::visibility);
    if (std::find(w.begin(), w.end(), '/') != w.end() && before.size() == 1 && IsDigit(before[0])) {
      notes.NoteBefore(ReportWordRole::visibility);
    }
  }
  [[gnu::noinline]] void MatchSky(std::string_view w) {
    std::int32_t alt = 0;
    const int cover = MatchSkyGroup(w, alt);
    if (cover < 0) return;
    if (lowerCover < 0) {
      lowerCover = cover;
      lowerAlt = alt;
      notes.Note(ReportWordRole::lowerLayer);
      if (cover == kCoverCLR || cover == kCoverSKC || alt > kMaxReportCloudFeet) Close(kMaySky);
    } else {
      upperCover = cover;
      upperAlt = alt;
      notes.Note(ReportWordRole::upperLayer);
      Close(kMaySky);
    }
  }
  [[gnu::noinline]] void MatchTemperature(std::string_view w) {
    if (ParseTemperatureGroup(w, t, d)) {
      temperature = true;
      notes.Note(ReportWordRole::temperature);
      m_open &= ~kMayTemperature;
    }
  }
  [[gnu::noinline]] void MatchWind(std::string_view w) {
    if (ParseWindGroup(w, dir, speed, gust)) {
      notes.Note(ReportWordRole::wind);
      m_open &= ~kMayWind;
    }
  }
  [[gnu::noinline]] void MatchPressure(std::string_view w) {
    // A Q group counts only without an A group, so none is looked for after one.
    if (IsPressureGroup(w, 'A')) {
      inches = DigitsValue(w.substr(1));
      notes.Note(ReportWordRole::pressure);
      m_open &= ~kMayPressure;
    } else if (!hectopascals && IsPressureGroup(w, 'Q')) {
      hectopascals = DigitsValue(w.substr(1));
      notes.NoteQGroup();
    }
  }
  // Past the sky and the thunderstorms the remarks no longer matter.
  void Close(unsigned shape) {
    m_open &= ~shape;
    if ((m_open & (kMayThunder | kMaySky)) == 0) m_open &= ~kMayRemarks;
  }

  unsigned m_open = kMayThunder | kMaySky | kMayTemperature | kMayWind | kMayPressure | kMayRemarks;
};

// ddhhmmZ: the day of the month and the time of the observation.
bool IsDayTimeGroup(std::string_view w) { return w.size() == 7 && w[6] == 'Z' && AllDigits(w.substr(0, 6), 6, 6); }

// A station identifier as the feeds write it: a capital, then capitals or
// digits, four in all.
bool IsStationWord(std::string_view w) {
  auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  return w.size() == 4 && capital(w[0]) && (capital(w[1]) || IsDigit(w[1])) && (capital(w[2]) || IsDigit(w[2])) &&
         (capital(w[3]) || IsDigit(w[3]));
}

// The station word, with the groups after it fed to the scan until it has
// seen enough; none when there are fewer than two words.
template <class Source, class Scan>
std::optional<std::string_view> ScanReportWords(Source& words, Scan& scan) {
  auto& notes = scan.notes;
  std::string_view first, station, w;
  if (!words.Next(first)) return std::nullopt;
  notes.Word(first);
  if (!words.Next(station)) return std::nullopt;
  notes.Word(station);
  if (station.size() == 7 && IsDayTimeGroup(station) && IsStationWord(first)) {
    // A report without its type word (KSFO 220456Z ...), as the feeds of
    // current reports write them: the day and time are its first group.
    w = station;
    station = first;
    notes.NoteBefore(ReportWordRole::station);
    notes.Note(ReportWordRole::dayTime);
  } else {
    notes.NoteBefore(ReportWordRole::type);
    notes.Note(ReportWordRole::station);
    if (!words.Next(w)) return station;
    notes.Word(w);
    // A corrected report (METAR COR EGLL) names its station one word later.
    if (station == "COR") {
      station = w;
      notes.NoteBefore(ReportWordRole::modifier);
      notes.Note(ReportWordRole::station);
      if (!words.Next(w)) return station;
      notes.Word(w);
    }
  }
  std::string_view before = station;
  while (scan.Feed(w, before)) {
    before = w;
    if (!words.Next(w)) return station;
    if constexpr (Scan::kNotesOn) {
      if (!w.empty()) notes.Word(w);
    }
  }
  // Past the last word that counts the notes still want every word.
  if constexpr (Scan::kNotesOn) {
    while (words.Next(w)) {
      if (!w.empty()) notes.Word(w);
    }
  }
  return station;
}

template <class Source, class Notes>
std::optional<std::string_view> ScanReport(Source& source, CGroupScan<Notes>& scan) {
  return ScanReportWords(source, scan);
}

// Fills the record in the order the items are decided, so a rejected line
// leaves the fields of the steps before its rejection set.
template <class Notes>
bool FillRecord(std::optional<std::string_view> station, const CGroupScan<Notes>& scan, CSAData& record) {
  if (!station) return false;
  record.m_strStation.assign(*station);
  if (*station == "%" || station->size() != 4) return false;

  // Sky condition: the first sky group, and the next one unless the first
  // says clear. A layer too high rejects the line.
  record.m_lCloud1Cover = record.m_lCloud1Alt = record.m_lCloud2Cover = record.m_lCloud2Alt = 0;
  if (scan.lowerCover >= 0) {
    record.m_lCloud1Cover = scan.lowerCover;
    if (scan.lowerCover != kCoverCLR && scan.lowerCover != kCoverSKC) {
      record.m_lCloud1Alt = scan.lowerAlt;
      if (scan.lowerAlt > kMaxReportCloudFeet) return false;
      if (scan.upperCover >= 0) {
        record.m_lCloud2Cover = scan.upperCover;
        if (scan.upperCover != kCoverCLR && scan.upperCover != kCoverSKC) {
          record.m_lCloud2Alt = scan.upperAlt;
          if (scan.upperAlt > kMaxReportCloudFeet) return false;
        }
      }
    }
  }

  if (!scan.temperature) return false;
  record.m_lTemperature = FahrenheitOfReportCelsius(scan.t);
  record.m_lDewpoint = FahrenheitOfReportCelsius(scan.d);

  record.m_lVisibility = scan.visibility.value_or(kVisibilityWithoutGroupMiles);

  record.m_lWindDir = scan.dir;
  record.m_lWindSpeed = scan.speed;
  record.m_lWindGust = scan.gust;

  if (scan.inches) {
    record.m_dAltimeter = InchesOfAltimeterHundredths(*scan.inches);
  } else if (scan.hectopascals) {
    // Hectopascals to inches of mercury, kept to hundredths like an A group.
    record.m_dAltimeter = InchesOfAltimeterHundredths(static_cast<std::int32_t>(std::round(*scan.hectopascals * 2.953)));
  } else {
    record.m_dAltimeter = kStandardAltimeterInHg;
  }
  return true;
}

}  // namespace

namespace {

// The day and time of a ddhhmmZ word; none for one that holds no real day
// and time.
std::optional<ReportDayTime> DayTimeOf(std::string_view w) {
  const ReportDayTime t{DigitsValue(w.substr(0, 2)), DigitsValue(w.substr(2, 2)), DigitsValue(w.substr(4, 2))};
  if (t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59) return std::nullopt;
  return t;
}

// The line's decoding with the scan the caller chose. cb: where the CB that
// tells of a thunderstorm stands, npos when no CB does.
template <class Notes>
bool DecodeLine(std::string_view text, CSAData& record, CGroupScan<Notes>& scan, std::size_t& cb) {
  record.m_strReport.assign(text.substr(0, kMaxReportText));

  CLineWords source(text, true);
  scan.readableEnd = text.data() + text.size();
  const std::optional<std::string_view> station = ScanReport(source, scan);

  // "CB" within the first twelve characters is the report type or the
  // station, never a cumulonimbus. The line end holds none.
  bool thunder = scan.thunder;
  cb = std::string_view::npos;
  if (!thunder) {
    cb = FindCB(text);
    thunder = cb != std::string_view::npos && cb >= 12;
    if (!thunder) cb = std::string_view::npos;
  }
  record.m_lThunder = thunder ? 1 : 0;

  return FillRecord(station, scan, record);
}

// What the pass over the groups cannot tell word by word: where the
// remarks begin, the day and time FindReportDayTime takes, the modifiers,
// the CB of a storm, and a Q group that an A group outweighs.
void FinishWordUse(const CGroupScan<CWordNotes>& scan, std::string_view text, std::size_t cb) {
  ReportWordUse& use = scan.notes.Use();
  // A last word that was the report's "=" alone is no word.
  if (!use.words.empty() && use.words.back().empty()) {
    use.words.pop_back();
    use.roles.pop_back();
  }
  const std::size_t n = use.words.size();
  std::size_t rmk = n;
  for (std::size_t i = 1; i < n; ++i) {
    if (use.words[i] == "RMK") {
      rmk = i;
      break;
    }
  }
  use.remarks = rmk;
  if (rmk < n) {
    use.roles[rmk] = ReportWordRole::remarks;
    use.remarks = rmk + 1;
  }
  for (std::size_t i = 1; i < rmk; ++i) {
    const std::string_view w = use.words[i];
    if (!IsDayTimeGroup(w)) continue;
    if (DayTimeOf(w) && use.roles[i] == ReportWordRole::unread) use.roles[i] = ReportWordRole::dayTime;
    break;
  }
  for (std::size_t i = 0; i < rmk; ++i) {
    if ((use.words[i] == "AUTO" || use.words[i] == "COR") && use.roles[i] == ReportWordRole::unread) {
      use.roles[i] = ReportWordRole::modifier;
    }
  }
  if (cb != std::string_view::npos) {
    const char* at = text.data() + cb;
    for (std::size_t i = 0; i < n; ++i) {
      const std::string_view w = use.words[i];
      if (at >= w.data() && at < w.data() + w.size()) {
        if (use.roles[i] == ReportWordRole::unread) use.roles[i] = ReportWordRole::thunder;
        break;
      }
    }
  }
  if (scan.inches && scan.notes.qGroup != std::string_view::npos) use.roles[scan.notes.qGroup] = ReportWordRole::unread;
}

}  // namespace

std::optional<ReportDayTime> FindReportDayTime(std::string_view line) {
  CLineWords words(StripLineEnd(line), true);
  std::string_view w;
  if (!words.Next(w)) return std::nullopt;
  while (words.Next(w) && w != "RMK") {
    if (IsDayTimeGroup(w)) return DayTimeOf(w);
  }
  return std::nullopt;
}

std::vector<std::string> SplitWords(std::string_view line) {
  CLineWords source(StripLineEnd(line), false);
  std::vector<std::string> words;
  std::string_view w;
  while (source.Next(w)) words.emplace_back(w);
  return words;
}

bool DecodeWords(std::span<const std::string_view> words, CSAData& record) {
  CListWords source(words);
  CGroupScan<CNoNotes> scan;
  const std::optional<std::string_view> station = ScanReport(source, scan);
  return FillRecord(station, scan, record);
}

bool DecodeWords(const std::vector<std::string>& words, CSAData& record) {
  const std::vector<std::string_view> views(words.begin(), words.end());
  return DecodeWords(views, record);
}

bool DecodeReportLine(std::string_view line, CSAData& record) {
  CGroupScan<CNoNotes> scan;
  std::size_t cb = 0;
  return DecodeLine(StripLineEnd(line), record, scan, cb);
}

bool DecodeReportLine(std::string_view line, CSAData& record, ReportWordUse& use) {
  use = ReportWordUse();
  const std::string_view text = StripLineEnd(line);
  CGroupScan<CWordNotes> scan{CWordNotes(use)};
  std::size_t cb = 0;
  const bool accepted = DecodeLine(text, record, scan, cb);
  FinishWordUse(scan, text, cb);
  return accepted;
}

int ReportSkyCover(std::string_view word, std::int32_t& feet) {
  std::int32_t alt = 0;
  const int cover = MatchSkyGroup(word, alt);
  if (cover >= 0) feet = alt;
  return cover;
}

}  // namespace nimbulon

// The decoder's single pass against the rules stated one item at a time,
// each as a plain search over a list of word strings, on a large corpus:
// the sample file, generated report lines with and without their type
// word, and mangled copies of them.
// Every field must come out the same, for rejected lines too (the
// command-line tool prints those).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "awx_lines.h"
#include "core/framework/text_line_reader.h"
#include "core/import/report_decoder.h"

namespace nimbulon {
namespace {

// ---------------------------------------------------------------------------
// The reference: slow and literal.

// '9' stands for a digit, every other character for itself.
bool HasShape(const std::string& w, std::string_view shape) {
  if (w.size() != shape.size()) return false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (shape[i] == '9' ? !(w[i] >= '0' && w[i] <= '9') : w[i] != shape[i]) return false;
  }
  return true;
}

bool HasAnyShape(const std::string& w, std::initializer_list<std::string_view> shapes) {
  for (std::string_view s : shapes) {
    if (HasShape(w, s)) return true;
  }
  return false;
}

// Blanks and tabs, a sign, digits.
std::int32_t Number(std::string s) {
  std::size_t i = s.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  int sign = 1;
  if (s[i] == '-' || s[i] == '+') sign = s[i++] == '-' ? -1 : 1;
  std::int64_t v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') v = v * 10 + (s[i++] - '0');
  return static_cast<std::int32_t>(sign * v);
}

std::string Slice(const std::string& s, std::size_t pos, std::size_t len) {
  return pos >= s.size() ? std::string() : s.substr(pos, len);
}

std::int32_t Fahrenheit(std::int32_t c) { return static_cast<std::int32_t>(c * 1.8) + 32; }

std::string WithoutLineEnd(std::string line) {
  if (!line.empty() && line.back() == '\n') {
    line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return line;
}

std::vector<std::string> ReferenceSplit(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text + " ") {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  return words;
}

// Index of the first word in [from, to) that fits, or -1.
int FirstWord(const std::vector<std::string>& w, std::size_t from, std::size_t to,
              const std::function<bool(const std::string&)>& fits) {
  for (std::size_t i = from; i < to && i < w.size(); ++i) {
    if (fits(w[i])) return static_cast<int>(i);
  }
  return -1;
}

int SkyCover(const std::string& w) {
  if (HasShape(w, "VV999")) return kCoverOVC;
  for (int i = 0; i < kCoverCount; ++i) {
    if (w.size() >= 3 && w.compare(0, 3, CloudCoverCode(i)) == 0) return i;
  }
  return -1;
}

std::int32_t SkyAlt(const std::string& w) { return Number(HasShape(w, "VV999") ? w.substr(2) : Slice(w, 3, 3)) * 100; }

bool IsThunder(std::string w) {
  if (!w.empty() && (w[0] == '+' || w[0] == '-')) w.erase(0, 1);
  if (w.rfind("VC", 0) == 0) w.erase(0, 2);
  if (w.rfind("TS", 0) != 0) return false;
  for (std::size_t i = 2; i < w.size(); ++i) {
    if (w[i] < 'A' || w[i] > 'Z') return false;
  }
  return true;
}

bool IsTemperature(const std::string& w) { return HasAnyShape(w, {"99/99", "M99/99", "99/M99", "M99/M99"}); }

bool IsWind(const std::string& w) {
  for (const char* dir : {"999", "VRB"}) {
    for (const char* speed : {"99", "999"}) {
      for (const char* gust : {"", "G99", "G999"}) {
        if (HasShape(w, std::string(dir) + speed + gust + "KT")) return true;
      }
    }
  }
  return false;
}

std::int32_t Side(const std::string& s) { return s[0] == 'M' ? -Number(s.substr(1)) : Number(s); }

// The words as found in the file, the station where it stands.
struct ReferenceWords {
  std::vector<std::string> w;
  std::size_t station = 1;
  std::size_t first = 2;
  std::size_t remarks = 0;  // index of RMK after the station, or the end
};

ReferenceWords Prepare(std::vector<std::string> words) {
  ReferenceWords r;
  if (!words.empty() && !words.back().empty() && words.back().back() == '=') words.back().pop_back();
  auto isStation = [](const std::string& w) {
    if (w.size() != 4 || !(w[0] >= 'A' && w[0] <= 'Z')) return false;
    for (char c : w) {
      if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
  };
  if (words.size() >= 2 && HasShape(words[1], "999999Z") && isStation(words[0])) {
    // Without its type word: the station first, the groups from the time on.
    r.station = 0;
  } else if (words.size() > 2 && words[1] == "COR") {
    r.station = 2;
  }
  r.first = r.station + 1;
  r.w = std::move(words);
  const int rmk = FirstWord(r.w, r.first, r.w.size(), [](const std::string& s) { return s == "RMK"; });
  r.remarks = rmk < 0 ? std::max(r.w.size(), r.first) : static_cast<std::size_t>(rmk);
  return r;
}

bool ReferenceDecodeWords(const ReferenceWords& r, CSAData& out) {
  const auto& w = r.w;
  const std::size_t n = w.size();
  if (n < 2) return false;
  out.m_strStation = w[r.station];
  if (w[r.station] == "%" || w[r.station].size() != 4) return false;

  out.m_lCloud1Cover = out.m_lCloud1Alt = out.m_lCloud2Cover = out.m_lCloud2Alt = 0;
  const int lower = FirstWord(w, r.first, r.remarks, [](const std::string& s) { return SkyCover(s) >= 0; });
  if (lower >= 0) {
    out.m_lCloud1Cover = SkyCover(w[lower]);
    if (out.m_lCloud1Cover > kCoverSKC) {
      out.m_lCloud1Alt = SkyAlt(w[lower]);
      if (out.m_lCloud1Alt > 60000) return false;
      const int upper = FirstWord(w, lower + 1, r.remarks, [](const std::string& s) { return SkyCover(s) >= 0; });
      if (upper >= 0) {
        out.m_lCloud2Cover = SkyCover(w[upper]);
        if (out.m_lCloud2Cover > kCoverSKC) {
          out.m_lCloud2Alt = SkyAlt(w[upper]);
          if (out.m_lCloud2Alt > 60000) return false;
        }
      }
    }
  }

  const int temp = FirstWord(w, r.first, n, IsTemperature);
  if (temp < 0) return false;
  const std::string& tw = w[temp];
  const std::size_t slash = tw.find('/');
  out.m_lTemperature = Fahrenheit(Side(tw.substr(0, slash)));
  out.m_lDewpoint = Fahrenheit(Side(tw.substr(slash + 1)));

  const int vis = FirstWord(w, r.first, n, [](const std::string& s) { return s.find("SM") != std::string::npos; });
  if (vis < 0) {
    out.m_lVisibility = 20;
  } else if (w[vis].find('/') != std::string::npos) {
    out.m_lVisibility = HasShape(w[vis - 1], "9") ? w[vis - 1][0] - '0' : 0;
  } else {
    out.m_lVisibility = w[vis][0] == 'P' ? Number(Slice(w[vis], 1, 2)) : Number(Slice(w[vis], 0, 2));
  }

  out.m_lWindDir = out.m_lWindSpeed = out.m_lWindGust = 0;
  const int wind = FirstWord(w, r.first, n, IsWind);
  if (wind >= 0) {
    const std::string& ww = w[wind];
    const std::size_t g = ww.find('G');
    out.m_lWindDir = ww.compare(0, 3, "VRB") == 0 ? 0 : Number(ww.substr(0, 3));
    out.m_lWindSpeed = Number(ww.substr(3, (g == std::string::npos ? ww.size() - 2 : g) - 3));
    out.m_lWindGust = g == std::string::npos ? 0 : Number(ww.substr(g + 1, ww.size() - 2 - g - 1));
  }

  const int inches = FirstWord(w, r.first, n, [](const std::string& s) { return HasShape(s, "A9999"); });
  const int hpa = FirstWord(w, r.first, n, [](const std::string& s) { return HasShape(s, "Q9999"); });
  if (inches >= 0) {
    out.m_dAltimeter = Number(w[inches].substr(1)) / 100.0;
  } else if (hpa >= 0) {
    out.m_dAltimeter = std::round(Number(w[hpa].substr(1)) * 2.953) / 100.0;
  } else {
    out.m_dAltimeter = 29.92;
  }
  return true;
}

bool ReferenceDecodeLine(const std::string& line, CSAData& out) {
  const std::string text = WithoutLineEnd(line);
  out.m_strReport = text.substr(0, kMaxReportText);
  const ReferenceWords r = Prepare(ReferenceSplit(text));
  const std::size_t cb = line.find("CB");
  const bool thunderWord = FirstWord(r.w, r.first, r.remarks, IsThunder) >= 0;
  out.m_lThunder = (cb != std::string::npos && cb >= 12) || thunderWord ? 1 : 0;
  return ReferenceDecodeWords(r, out);
}

// ---------------------------------------------------------------------------
// The corpus.

std::vector<std::string> SampleLines() {
  std::vector<std::string> lines;
  CTextLineReader reader;
  EXPECT_EQ(reader.Open(NIMBULON_SAMPLES "/eastern-us.awx"), FileError::none);
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_GT(lines.size(), 60u);
  return lines;
}

// A line with a few random edits: blanks doubled or turned into tabs,
// characters dropped, swapped in or duplicated, groups that change what is
// searched (RMK, COR, TS, "="), a cut anywhere.
std::string Mangle(std::string s, std::mt19937& rng) {
  static const std::string kAlphabet = " \t/=+-MSKTGAQVRBCOLFEWPN0123456789\r\n";
  static const char* const kGroups[] = {" RMK", " COR", " TS", "=", " CB", " 9999", " A2992", " Q1013", " M05/M10",
                                        " VV001", " OVC601", " 1", " P6SM", " VRB12G30KT", " SKC", "  "};
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int e = 0; e < edits && !s.empty(); ++e) {
    const std::size_t at = rng() % (s.size() + 1);
    switch (rng() % 6) {
      case 0:
        s.insert(at, 1, kAlphabet[rng() % kAlphabet.size()]);
        break;
      case 1:
        if (at < s.size()) s.erase(at, 1);
        break;
      case 2:
        s.insert(at, kGroups[rng() % (sizeof kGroups / sizeof *kGroups)]);
        break;
      case 3:
        if (at < s.size()) s[at] = kAlphabet[rng() % kAlphabet.size()];
        break;
      case 4:
        s.resize(at);
        break;
      default: {
        const std::size_t blank = s.find(' ', at);
        if (blank != std::string::npos) s.replace(blank, 1, rng() % 2 ? "\t" : "   ");
      }
    }
  }
  return s;
}

std::vector<std::string> Corpus() {
  std::vector<std::string> corpus;
  for (const std::string& line : SampleLines()) {
    corpus.push_back(line);
    corpus.push_back(line + "\n");
    corpus.push_back(line + "\r\n");
  }
  bench::CReportLineGenerator generator(2024);
  std::mt19937 rng(11);
  for (int i = 0; i < 6000; ++i) {
    const std::string line = generator.Line(bench::StationName(i % 300));
    corpus.push_back(line + (i % 3 == 0 ? "\r\n" : "\n"));
    corpus.push_back(Mangle(line, rng));
    corpus.push_back(Mangle(line + "\n", rng));
    // The same report without its type word, as the feeds write it.
    if (const std::size_t blank = line.find(' '); i % 2 == 0 && blank != std::string::npos) {
      const std::string bare = line.substr(blank + 1);
      corpus.push_back(bare + "\n");
      corpus.push_back(Mangle(bare, rng));
    }
  }
  // Short lines of the characters that matter, and lines long enough to
  // pass the room that most lines fit in.
  static const std::string kBits[] = {"CB", "RMK", "COR", "=", "TS", "SM", "KT", "A", "Q", "/", "M", "1", "25",
                                      "300", "OVC", "SKC", "VV", " ", "\t", "KSFO", "%", "10SM", "18/12"};
  for (int i = 0; i < 4000; ++i) {
    std::string line;
    const int parts = static_cast<int>(rng() % 14);
    for (int p = 0; p < parts; ++p) line += kBits[rng() % (sizeof kBits / sizeof *kBits)];
    corpus.push_back(line);
  }
  std::string many = "METAR KSFO 121756Z";
  for (int i = 0; i < 200; ++i) many += i % 50 == 49 ? " 18/12 A3001 RMK" : " AO2";
  corpus.push_back(many);
  corpus.push_back(many + " TSRA=");
  corpus.push_back("METAR KSFO 121756Z" + std::string(300, ' ') + "18/12 A3001");
  return corpus;
}

void ExpectSameRecord(const CSAData& fast, const CSAData& ref, const std::string& line) {
  EXPECT_EQ(fast.m_strStation, ref.m_strStation) << line;
  EXPECT_EQ(fast.m_strReport, ref.m_strReport) << line;
  EXPECT_EQ(fast.m_lCloud1Cover, ref.m_lCloud1Cover) << line;
  EXPECT_EQ(fast.m_lCloud1Alt, ref.m_lCloud1Alt) << line;
  EXPECT_EQ(fast.m_lCloud2Cover, ref.m_lCloud2Cover) << line;
  EXPECT_EQ(fast.m_lCloud2Alt, ref.m_lCloud2Alt) << line;
  EXPECT_EQ(fast.m_lWindDir, ref.m_lWindDir) << line;
  EXPECT_EQ(fast.m_lWindSpeed, ref.m_lWindSpeed) << line;
  EXPECT_EQ(fast.m_lWindGust, ref.m_lWindGust) << line;
  EXPECT_EQ(fast.m_dAltimeter, ref.m_dAltimeter) << line;  // exactly: the same arithmetic
  EXPECT_EQ(fast.m_lTemperature, ref.m_lTemperature) << line;
  EXPECT_EQ(fast.m_lDewpoint, ref.m_lDewpoint) << line;
  EXPECT_EQ(fast.m_lVisibility, ref.m_lVisibility) << line;
  EXPECT_EQ(fast.m_lThunder, ref.m_lThunder) << line;
}

TEST(ReportDecoderReference, EveryFieldOfEveryLineAsTheRulesSay) {
  const std::vector<std::string> corpus = Corpus();
  int accepted = 0;
  int rejectedAfterStation = 0;
  int acceptedWithoutType = 0;
  for (const std::string& line : corpus) {
    // Records that start out alike, and out of defaults, so that a field
    // one path leaves alone shows.
    CSAData fast;
    CSAData ref;
    fast.m_lVisibility = ref.m_lVisibility = -7;
    fast.m_dAltimeter = ref.m_dAltimeter = -1.5;
    const bool f = DecodeReportLine(line, fast);
    const bool r = ReferenceDecodeLine(line, ref);
    ASSERT_EQ(f, r) << line;
    ExpectSameRecord(fast, ref, line);
    if (::testing::Test::HasFailure()) return;  // one line is enough to see
    accepted += f ? 1 : 0;
    rejectedAfterStation += !f && fast.m_strStation.size() == 4 ? 1 : 0;
    acceptedWithoutType += f && line.rfind(fast.m_strStation + " ", 0) == 0 ? 1 : 0;

    EXPECT_EQ(SplitWords(line), ReferenceSplit(WithoutLineEnd(line))) << line;
    CSAData fromWords;
    CSAData refWords;
    EXPECT_EQ(DecodeWords(SplitWords(line), fromWords), ReferenceDecodeWords(Prepare(SplitWords(line)), refWords));
    fromWords.m_strReport = refWords.m_strReport;
    fromWords.m_lThunder = refWords.m_lThunder;
    ExpectSameRecord(fromWords, refWords, line);
    if (::testing::Test::HasFailure()) return;
  }
  // The corpus reaches both outcomes in numbers.
  EXPECT_GT(accepted, 5000);
  EXPECT_GT(rejectedAfterStation, 1000);
  EXPECT_GT(acceptedWithoutType, 1000);
}

}  // namespace
}  // namespace nimbulon

namespace nimbulon {
namespace {

// The decoder's account of the words it used is the decoding itself: with
// it the record comes out the same, and the line with every unread word
// blanked out (so that what is left stays where it was: a CB counts by
// where it stands) decodes to the same fields.
TEST(ReportDecoderReference, TheWordsLeftUnreadChangeNothing) {
  int withUnread = 0;
  for (const std::string& line : Corpus()) {
    CSAData plain, traced;
    ReportWordUse use;
    const bool accepted = DecodeReportLine(line, plain);
    ASSERT_EQ(DecodeReportLine(line, traced, use), accepted) << line;
    ExpectSameRecord(traced, plain, line);
    if (!accepted) continue;
    std::string used = line;
    bool dropped = false;
    for (std::size_t i = 0; i < use.words.size(); ++i) {
      if (use.roles[i] != ReportWordRole::unread) continue;
      dropped = true;
      used.replace(static_cast<std::size_t>(use.words[i].data() - line.data()), use.words[i].size(),
                   use.words[i].size(), ' ');
    }
    withUnread += dropped ? 1 : 0;
    CSAData fromUsed;
    ASSERT_TRUE(DecodeReportLine(used, fromUsed)) << line << "\n" << used;
    fromUsed.m_strReport = plain.m_strReport;
    ExpectSameRecord(fromUsed, plain, line + "\n" + used);
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(withUnread, 5000);
}

}  // namespace
}  // namespace nimbulon

/*
 * Pins down how one line of a weather report becomes a CSAData record. Most tests run a table of
 * lines through DecodeReportLine and compare the fields it fills, together with its verdict: true
 * for a report, false for a heading or a line without a usable station or temperature group.
 * SplitWords, DecodeWords and FindReportDayTime are checked on the same kinds of line, so that
 * cutting a line into words first gives the same result as decoding it directly. Fields are filled
 * even when a line is refused, and several tables check that too.
 */
#include "core/import/report_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nimbulon {
namespace {

// Every field the decoder fills, for tables of lines.
struct Decoded {
  // Rows are brace-initialised by position, so this order is the order of the values in the
  // tables. Swapping two of the integer fields would still compile and compare the wrong values.
  std::string station;
  // Heights are in feet, the group's three digits times 100: FEW008 is 800. A layer that is
  // missing has cover 0 and height 0.
  std::int32_t cloud1Cover, cloud1Alt, cloud2Cover, cloud2Alt;
  std::int32_t windDir, windSpeed, windGust;
  // Inches of mercury; 29.92 when the report has no altimeter group.
  double altimeter;
  // Temperatures are whole degrees Fahrenheit, and the expected values follow C * 9 / 5 cut toward
  // zero, plus 32. So 18 gives 32 + 32 = 64, and M01 gives -1 + 32 = 31 although the exact value
  // is 30.2. Visibility is in whole miles, thunder is 0 or 1.
  std::int32_t temperature, dewpoint, visibility, thunder;
};

// Compares the decoded fields but not m_strReport, which tests check on their own. The checks are
// non-fatal, so one run shows every field that differs.
void ExpectDecoded(const CSAData& r, const Decoded& e) {
  EXPECT_EQ(r.m_strStation, e.station);
  EXPECT_EQ(r.m_lCloud1Cover, e.cloud1Cover);
  EXPECT_EQ(r.m_lCloud1Alt, e.cloud1Alt);
  EXPECT_EQ(r.m_lCloud2Cover, e.cloud2Cover);
  EXPECT_EQ(r.m_lCloud2Alt, e.cloud2Alt);
  EXPECT_EQ(r.m_lWindDir, e.windDir);
  EXPECT_EQ(r.m_lWindSpeed, e.windSpeed);
  EXPECT_EQ(r.m_lWindGust, e.windGust);
  EXPECT_DOUBLE_EQ(r.m_dAltimeter, e.altimeter);
  EXPECT_EQ(r.m_lTemperature, e.temperature);
  EXPECT_EQ(r.m_lDewpoint, e.dewpoint);
  EXPECT_EQ(r.m_lVisibility, e.visibility);
  EXPECT_EQ(r.m_lThunder, e.thunder);
}

// Checks the verdict and returns the record either way, so a caller can look at the fields of a
// refused line by passing false. A wrong verdict is reported with the line, and the test goes on.
CSAData Decode(const std::string& line, bool expectAccepted = true) {
  CSAData r;
  EXPECT_EQ(DecodeReportLine(line, r), expectAccepted) << line;
  return r;
}

TEST(ReportDecoder, WorkedExample) {
  const std::string line = "METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\n";
  const CSAData r = Decode(line);
  // 12 degrees is 21.6 cut to 21, plus 32 = 53; rounding would give 54. The final 0 is the thunder
  // flag, as the line has neither a CB nor a TS word.
  ExpectDecoded(r, {"KSFO", kCoverFEW, 800, kCoverBKN, 25000, 270, 15, 25, 29.92, 64, 53, 10, 0});
  // The stored text is the whole line with its remarks, less only the line feed.
  EXPECT_EQ(r.m_strReport, line.substr(0, line.size() - 1));
}

TEST(ReportDecoder, NegativeTemperaturesAndCumulonimbus) {
  const CSAData r = Decode("METAR CYYZ 121800Z 31010KT 15SM SCT030CB BKN100 M05/M10 A3012\n");
  // The CB after SCT030 sets the thunder flag and leaves the height at 3000. M05 is -9 + 32 = 23,
  // and the missing gust is 0.
  ExpectDecoded(r, {"CYYZ", kCoverSCT, 3000, kCoverBKN, 10000, 310, 10, 0, 30.12, 23, 14, 15, 1});
}

TEST(ReportDecoder, LineEndIsTheOnlyThingCut) {
  const struct {
    std::string line;
    std::string report;
  } cases[] = {
      {"METAR KSFO 121756Z 18/12 A2992\n", "METAR KSFO 121756Z 18/12 A2992"},
      {"METAR KSFO 121756Z 18/12 A2992\r\n", "METAR KSFO 121756Z 18/12 A2992"},
      // The last line of a file without a line feed keeps its last group.
      {"METAR KSFO 121756Z 18/12 A2992", "METAR KSFO 121756Z 18/12 A2992"},
  };
  for (const auto& c : cases) {
    const CSAData r = Decode(c.line);
    EXPECT_EQ(r.m_strReport, c.report);
    EXPECT_DOUBLE_EQ(r.m_dAltimeter, 29.92);
    // 29.92 is also the value of a report without an altimeter group, so it is the last word
    // itself that shows A2992 came through uncut.
    EXPECT_EQ(SplitWords(c.line).back(), "A2992");
  }
  // Without a line feed the last character is still part of the group.
  EXPECT_EQ(Decode("METAR KSFO 121756Z 18/12").m_lDewpoint, 53);
  // One line end is cut, not two: what is left belongs to the last group.
  CSAData r;
  // With the carriage return and one line feed still attached, 18/12 no longer has the shape of a
  // temperature group, and the line is refused for want of one.
  EXPECT_FALSE(DecodeReportLine("METAR KSFO 121756Z 18/12\r\n\n", r));
  EXPECT_EQ(r.m_strReport, "METAR KSFO 121756Z 18/12\r\n");
  EXPECT_EQ(SplitWords("METAR KSFO 121756Z 18/12\r\n\n").back(), "18/12\r\n");
}

TEST(ReportDecoder, SplitsOnRunsOfBlanksAndTabs) {
  const std::vector<std::string> words = {"SA", "KSFO", "1250", "CLR"};
  EXPECT_EQ(SplitWords("SA KSFO  1250 CLR\n"), words);
  EXPECT_EQ(SplitWords("  SA\tKSFO \t 1250 CLR  \r\n"), words);
  EXPECT_TRUE(SplitWords("").empty());
  // Blanks alone give no words at all, not one empty word.
  EXPECT_TRUE(SplitWords(" \t \n").empty());
  EXPECT_EQ(SplitWords("HEADING\n"), std::vector<std::string>{"HEADING"});

  CSAData r;
  EXPECT_FALSE(DecodeReportLine("SA KSFO  1250 CLR\n", r));  // no temperature group
  // The station is stored although the line was refused.
  EXPECT_EQ(r.m_strStation, "KSFO");
  // The record still holds the refused line's values here; decoding into it again must replace
  // them. The blank after A2992 adds no word and does not spoil the group.
  EXPECT_TRUE(DecodeReportLine("METAR\tKSFO   121756Z  18/12\tA2992 ", r));
  EXPECT_DOUBLE_EQ(r.m_dAltimeter, 29.92);
}

TEST(ReportDecoder, WordsDecodeLikeTheLine) {
  const std::string line = "METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2";
  CSAData fromLine;
  CSAData fromWords;
  // Fatal checks, since comparing the two records means nothing unless both were decoded.
  ASSERT_TRUE(DecodeReportLine(line, fromLine));
  ASSERT_TRUE(DecodeWords(SplitWords(line), fromWords));
  EXPECT_EQ(fromWords.m_strStation, "KSFO");
  EXPECT_EQ(fromWords.m_lCloud2Alt, fromLine.m_lCloud2Alt);
  EXPECT_EQ(fromWords.m_lWindGust, fromLine.m_lWindGust);
  EXPECT_EQ(fromWords.m_lTemperature, fromLine.m_lTemperature);
  // Lists too short to hold a station are refused: an empty one, and one with nothing but the type
  // word.
  EXPECT_FALSE(DecodeWords(std::vector<std::string>{}, fromWords));
  EXPECT_FALSE(DecodeWords(std::vector<std::string>{"METAR"}, fromWords));
}

TEST(ReportDecoder, StationWord) {
  const struct {
    std::string line;
    // A station has four characters; one, three or five are refused. KSFO alone has a good station
    // but no temperature group. In each refused row the word found in the station's place is
    // stored all the same.
    bool accepted;
    std::string station;
  } cases[] = {
      {"METAR % 121756Z 18/12", false, "%"},
      {"METAR SFO 121756Z 18/12", false, "SFO"},
      {"METAR KSFOX 121756Z 18/12", false, "KSFOX"},
      {"METAR KSFO", false, "KSFO"},
      // A corrected report names its station after COR.
      {"METAR COR EGLL 121750Z 24012KT 9999 FEW030 12/08 Q1013", true, "EGLL"},
      {"METAR KMYR 111856Z COR 12008KT 10SM 29/24 A3006", true, "KMYR"},
  };
  for (const auto& c : cases) {
    // A fresh record for each case, so that no value left by the row before can pass for a decoded
    // one.
    CSAData r;
    EXPECT_EQ(DecodeReportLine(c.line, r), c.accepted) << c.line;
    EXPECT_EQ(r.m_strStation, c.station) << c.line;
  }
}

TEST(ReportDecoder, AReportWithoutItsTypeWord) {
  // A station, then the day and time: the feeds of current reports leave
  // the type word out.
  const Decoded ksfo{"KSFO", kCoverFEW, 1000, 0, 0, 280, 15, 0, 30.12, 59, 50, 10, 0};
  // The trace lasts to the end of the test, so its text also goes with failures of the checks
  // further down.
  SCOPED_TRACE("without the type word");
  ExpectDecoded(Decode("KSFO 220456Z 28015KT 10SM FEW010 15/10 A3012\n"), ksfo);
  // The same report with its type word decodes the same, as it always did.
  ExpectDecoded(Decode("METAR KSFO 220456Z 28015KT 10SM FEW010 15/10 A3012\n"), ksfo);
  ExpectDecoded(Decode("SPECI KSFO 220456Z 28015KT 10SM FEW010 15/10 A3012"), ksfo);
  // No type word is added to the stored text.
  EXPECT_EQ(Decode("KSFO 220456Z 28015KT 10SM FEW010 15/10 A3012\n").m_strReport,
            "KSFO 220456Z 28015KT 10SM FEW010 15/10 A3012");
  // A CB of the station is still no thunderstorm; one of the groups is.
  EXPECT_EQ(Decode("KCBM 220456Z 28015KT 15/10 A3012").m_lThunder, 0);
  EXPECT_EQ(Decode("KPIT 091955Z COR 22015G25KT OVC010CB 18/16 A2992").m_lThunder, 1);

  const struct {
    std::string line;
    bool accepted;
    // A line that does not open with a station and a ddhhmmZ group has its first word taken for
    // the type word and its second for the station. So "KSF 220456Z" yields the station 220456Z,
    // whose seven characters get it refused. K1A5 passes because digits may follow the leading
    // letter, while 1SFO starts with one.
    std::string station;
  } cases[] = {
      {"K1A5 220456Z 15/10 A3012", true, "K1A5"},
      {"CYYB 070900Z AUTO 00000KT 9SM CLR 07/06 A3027 RMK SLP256=", true, "CYYB"},
      // Only a station's shape and a real ddhhmmZ group make a report of
      // a line that was none before.
      {"ksfo 220456Z 15/10 A3012", false, "220456Z"},
      {"1SFO 220456Z 15/10 A3012", false, "220456Z"},
      {"KSF 220456Z 15/10 A3012", false, "220456Z"},
      {"KSFO 220456 15/10 A3012", false, "220456"},
      {"KSFO 22045Z 15/10 A3012", false, "22045Z"},
      {"KSFO 2204567Z 15/10 A3012", false, "2204567Z"},
      {"KSFO 220456Z", false, "KSFO"},
      {"KSFO 220456Z 28015KT 10SM", false, "KSFO"},
      // A station word where the old rules look for it still wins.
      {"SA KSFO 220456Z 15/10 A3012", true, "KSFO"},
  };
  for (const auto& c : cases) {
    CSAData r;
    EXPECT_EQ(DecodeReportLine(c.line, r), c.accepted) << c.line;
    EXPECT_EQ(r.m_strStation, c.station) << c.line;
    CSAData fromWords;
    // The verdict must be the same when the line has been split into words beforehand.
    EXPECT_EQ(DecodeWords(SplitWords(c.line), fromWords), c.accepted) << c.line;
  }
}

TEST(ReportDecoder, DayAndTimeOfAReport) {
  const struct {
    std::string line;
    // Empty when there is no valid group in its place behind the station: a day above 31, hour 24
    // or minute 60 rules it out, and one in the remarks is not picked up. The rest of the report
    // does not matter, so "KSFO 220456Z=" has a time although it has no temperature.
    std::optional<ReportDayTime> time;
  } cases[] = {
      {"METAR KSFO 220456Z 28015KT 15/10 A3012", ReportDayTime{22, 4, 56}},
      {"KSFO 010000Z 28015KT 15/10 A3012\r\n", ReportDayTime{1, 0, 0}},
      {"METAR COR EGLL 312359Z 24012KT 12/08 Q1013", ReportDayTime{31, 23, 59}},
      {"KSFO 220456Z=", ReportDayTime{22, 4, 56}},
      {"METAR KSFO 28015KT 15/10 A3012 RMK 220456Z", std::nullopt},
      {"METAR KSFO 320456Z 15/10", std::nullopt},
      {"METAR KSFO 002400Z 15/10", std::nullopt},
      {"METAR KSFO 222460Z 15/10", std::nullopt},
      {"220456Z KSFO", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<ReportDayTime> t = FindReportDayTime(c.line);
    // Fatal, because the lines below dereference both optionals: once they are known to agree, a
    // value in t means one in c.time.
    ASSERT_EQ(t.has_value(), c.time.has_value()) << c.line;
    if (!t) continue;
    EXPECT_EQ(t->day, c.time->day) << c.line;
    EXPECT_EQ(t->hour, c.time->hour) << c.line;
    EXPECT_EQ(t->minute, c.time->minute) << c.line;
  }
}

TEST(ReportDecoder, CorrectedReportSearchesAfterItsStation) {
  // The groups come after the station: a station that looks like a weather
  // word is not one.
  const CSAData r = Decode("METAR COR TSRA 121750Z 24012KT 12/08 Q1013");
  // COR moves the station to the third word, so the search for groups has to start at the fourth.
  // Starting any earlier would read TSRA as weather and set the thunder flag.
  EXPECT_EQ(r.m_strStation, "TSRA");
  EXPECT_EQ(r.m_lThunder, 0);
  EXPECT_EQ(r.m_lWindDir, 240);
  EXPECT_DOUBLE_EQ(r.m_dAltimeter, 29.91);
}

TEST(ReportDecoder, SkyCondition) {
  const struct {
    std::string line;
    bool accepted;
    // Only the first two layers are kept, and CLR or SKC ends the search: after "FEW010 CLR" the
    // OVC030 is ignored. VV counts as overcast at its height, so VV002 is 200 feet. A layer may
    // lie at 60000 feet at most; OVC601 gets the report refused, yet its 60100 is stored.
    std::int32_t cover1, alt1, cover2, alt2;
  } cases[] = {
      {"METAR KXYZ 121756Z CLR BKN020 OVC040 15/10", true, kCoverCLR, 0, 0, 0},
      {"METAR KXYZ 121756Z SKC BKN020 15/10", true, kCoverSKC, 0, 0, 0},
      {"METAR KXYZ 121756Z FEW010 CLR OVC030 15/10", true, kCoverFEW, 1000, kCoverCLR, 0},
      {"METAR KXYZ 121756Z OVC600 15/10", true, kCoverOVC, 60000, 0, 0},
      {"METAR KXYZ 121756Z OVC601 15/10", false, kCoverOVC, 60100, 0, 0},
      {"METAR KXYZ 121756Z FEW010 OVC601 15/10", false, kCoverFEW, 1000, kCoverOVC, 60100},
      {"METAR KXYZ 121756Z SCT 15/10", true, kCoverSCT, 0, 0, 0},
      {"METAR KXYZ 121756Z BKN015TCU OVC030CB 15/10", true, kCoverBKN, 1500, kCoverOVC, 3000},
      {"METAR KXYZ 121756Z 1/4SM FG VV002 15/10", true, kCoverOVC, 200, 0, 0},
      {"METAR KXYZ 121756Z FEW001 VV010 15/10", true, kCoverFEW, 100, kCoverOVC, 1000},
      {"METAR KXYZ 121756Z 10SM 15/10", true, 0, 0, 0, 0},
      // The station is not a sky group, nor is anything in the remarks.
      {"METAR SKCG 121800Z 05008KT 9999 BKN018 OVC080 30/24 Q1010", true, kCoverBKN, 1800, kCoverOVC, 8000},
      {"METAR SCTE 121800Z 27010KT 9999 FEW020 12/08 Q1015", true, kCoverFEW, 2000, 0, 0},
      {"METAR KXYZ 121756Z BKN030 15/10 A2992 RMK SCT V BKN", true, kCoverBKN, 3000, 0, 0},
      {"METAR KXYZ 121756Z 10SM 15/10 A2992 RMK FU FEW001", true, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CSAData r;
    EXPECT_EQ(DecodeReportLine(c.line, r), c.accepted) << c.line;
    EXPECT_EQ(r.m_lCloud1Cover, c.cover1) << c.line;
    EXPECT_EQ(r.m_lCloud1Alt, c.alt1) << c.line;
    EXPECT_EQ(r.m_lCloud2Cover, c.cover2) << c.line;
    EXPECT_EQ(r.m_lCloud2Alt, c.alt2) << c.line;
  }
}

TEST(ReportDecoder, TemperatureGroupHasItsOwnShape) {
  const struct {
    std::string groups;
    bool accepted;
    // Each side is two digits with an optional M, and a closing "=" is allowed. Runway groups such
    // as R28L/2400FT also hold a slash and must be passed over. M18 is -162 / 5 = -32, plus 32 =
    // 0.
    std::int32_t temperature, dewpoint;
  } cases[] = {
      {"R28L/2400FT 18/16", true, 64, 60},
      {"1/2SM R01/2800FT M01/M01", true, 31, 31},
      {"M05/M10", true, 23, 14},
      {"00/M00", true, 32, 32},
      {"M18/M23", true, 0, -9},
      {"35/M02", true, 95, 29},
      {"26/", false, 0, 0},
      {"6//// 4/001 PK 06044/1526", false, 0, 0},
      {"18/12/", false, 0, 0},
      {"M5/10", false, 0, 0},
      {"A2992 18/12=", true, 64, 53},
  };
  for (const auto& c : cases) {
    const std::string line = "METAR KXYZ 121756Z 18005KT " + c.groups;
    CSAData r;
    EXPECT_EQ(DecodeReportLine(line, r), c.accepted) << line;
    // Only accepted rows compare temperatures; the zeros in the refused rows are not checked.
    if (c.accepted) {
      EXPECT_EQ(r.m_lTemperature, c.temperature) << line;
      EXPECT_EQ(r.m_lDewpoint, c.dewpoint) << line;
    }
  }
}

TEST(ReportDecoder, Visibility) {
  const struct {
    std::string groups;
    // Fractions are dropped, so 1/2SM is 0 and "1 1/2SM" is 1. Only a single digit joins the
    // fraction after it: "15 1/2SM" gives 0. The first SM group wins, and without one the value is
    // 20, which is why 9999, a visibility in metres, gives 20 too.
    std::int32_t visibility;
  } cases[] = {
      {"10SM", 10}, {"7SM", 7},        {"P6SM", 6},          {"1/2SM", 0},    {"M1/4SM", 0}, {"1 1/2SM", 1},
      {"2 3/4SM", 2}, {"15 1/2SM", 0}, {"9999", 20},        {"", 20},        {"3SM 1/2SM", 3},
  };
  for (const auto& c : cases) {
    const std::string line = "METAR KXYZ 121756Z 18005KT " + c.groups + " 15/10 A3001";
    EXPECT_EQ(Decode(line).m_lVisibility, c.visibility) << line;
  }
}

TEST(ReportDecoder, Wind) {
  const struct {
    std::string groups;
    // The first well-formed KT group counts, and malformed ones before it are skipped. Direction
    // is three digits or VRB, which is stored as 0; speed and gust may have two digits or three. A
    // wind in MPS is not read and leaves all three at 0.
    std::int32_t dir, speed, gust;
  } cases[] = {
      {"27015G25KT", 270, 15, 25},
      {"31010KT", 310, 10, 0},
      {"VRB05KT", 0, 5, 0},
      {"VRB04G15KT", 0, 4, 15},
      {"00000KT", 0, 0, 0},
      {"270105G120KT", 270, 105, 120},
      {"/////KT 23012KT", 230, 12, 0},
      {"5KT 2701KT 27015GKT 18008KT", 180, 8, 0},
      {"05005MPS", 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::string line = "METAR KXYZ 121756Z " + c.groups + " 10SM 15/10 A3001";
    const CSAData r = Decode(line);
    EXPECT_EQ(r.m_lWindDir, c.dir) << line;
    EXPECT_EQ(r.m_lWindSpeed, c.speed) << line;
    EXPECT_EQ(r.m_lWindGust, c.gust) << line;
  }
}

TEST(ReportDecoder, Altimeter) {
  const struct {
    std::string groups;
    // An A group needs exactly four digits, so AMEND and A29921 are passed over. It wins over a Q
    // group even when that comes first. Hectopascals are converted and rounded to hundredths: 985
    // * 0.02953 = 29.087, stored as 29.09.
    double altimeter;
  } cases[] = {
      {"A3012", 30.12},
      {"A3012=", 30.12},
      {"AMEND A2985", 29.85},
      {"A29921 A2", 29.92},
      {"Q1013", 29.91},
      {"Q0985", 29.09},
      {"Q1013 A2990", 29.90},
      {"AUTO", 29.92},
      // Values whose hundredths times 0.01 miss the decimal by a unit in
      // the last place: the record holds the decimal, as a typed value does.
      {"A2999", 29.99},
      {"A3006", 30.06},
      {"A2706", 27.06},
  };
  for (const auto& c : cases) {
    const std::string line = "METAR KXYZ 121756Z 18005KT 10SM 15/10 " + c.groups;
    // Exact equality, where EXPECT_DOUBLE_EQ would let a difference of a few units in the last
    // place pass.
    EXPECT_EQ(Decode(line).m_dAltimeter, c.altimeter) << line;
  }
  // An altimeter from hectopascals is the same value as its A group.
  EXPECT_EQ(Decode("METAR KXYZ 121756Z 15/10 Q1013").m_dAltimeter,
            Decode("METAR KXYZ 121756Z 15/10 A2991").m_dAltimeter);
}

TEST(ReportDecoder, Thunderstorms) {
  const struct {
    std::string line;
    // Two signs set the flag. CB counts anywhere behind the station, even in the remarks. TS
    // counts only as a weather word before RMK, made of letters with an optional sign and VC, so
    // TSB44, TSNO and TS2 do not count.
    std::int32_t thunder;
  } cases[] = {
      {"SA KCBM 121756Z 18005KT 15/10 A3001", 0},
      {"METAR KXYZ 121756Z 18005KT BKN030CB 15/10 A3001", 1},
      {"METAR KXYZ 121756Z 15/10 A3001 RMK CB DSNT NE", 1},
      // A CB in the station hides later ones; the weather word still counts.
      {"SA KCBM 121756Z 18005KT BKN030CB 15/10 A3001", 0},
      {"SA KCBM 121756Z 18005KT TSRA BKN030CB 15/10 A3001", 1},
      {"METAR KXYZ 121756Z 18005KT TS 15/10 A3001", 1},
      {"METAR KXYZ 121756Z 18005KT +TSRA 15/10 A3001", 1},
      {"METAR KXYZ 121756Z 18005KT VCTS 15/10 A3001", 1},
      {"METAR KXYZ 121756Z 18005KT -VCTSRA 15/10 A3001", 1},
      {"METAR KXYZ 121756Z 18005KT 15/10 TSRA=", 1},
      {"METAR KXYZ 121756Z 18005KT -RA 15/10 A3001 RMK TSB44 TSNO", 0},
      {"METAR KXYZ 121756Z 18005KT TS2 TSRA1 15/10 A3001", 0},
      {"METAR TSRA 121756Z 18005KT 15/10 A3001", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.line).m_lThunder, c.thunder) << c.line;
  // Set whatever the outcome.
  EXPECT_EQ(Decode("METAR KXYZ 121756Z TSRA", false).m_lThunder, 1);
}

TEST(ReportDecoder, ReportTextIsCutToWhatAFileHolds) {
  const std::string line = "METAR KSFO 121756Z 18/12 A2992 RMK " + std::string(70000, 'X');
  const CSAData r = Decode(line);
  // Text over the limit is cut at its end and does not get the report refused: Decode expects this
  // line of 70035 characters to be accepted.
  EXPECT_EQ(r.m_strReport.size(), kMaxReportText);
  EXPECT_EQ(r.m_strReport, line.substr(0, kMaxReportText));
}

TEST(ReportDecoder, RealLines) {
  const struct {
    const char* line;
    // Groups a report lacks show up as their defaults: the second KNKT report has no sky or SM
    // group, hence the zeros and visibility 20, and KPOB has a bare M for its altimeter, hence
    // 29.92. KCRW owes its thunder flag to the CB in its remarks, not to TSE18.
    Decoded expected;
  } cases[] = {
      {"METAR KFDY 251450Z 21012G21KT 8SM OVC065 04/M01 A3010 RMK SLP201 57014",
       {"KFDY", kCoverOVC, 6500, 0, 0, 210, 12, 21, 30.10, 39, 31, 8, 0}},
      {"METAR CYYB 070900Z AUTO 00000KT 9SM R08/6000FT/ CLR 07/06 A3027 RMK SLP256=",
       {"CYYB", kCoverCLR, 0, 0, 0, 0, 0, 0, 30.27, 44, 42, 9, 0}},
      {"METAR KHTS 092051Z 00000KT 3/4SM +RA BR FEW055 BKN070 OVC090 22/21 A2980 RMK AO2 SLP086 P0018 60080 "
       "T02170206 57010=",
       {"KHTS", kCoverFEW, 5500, kCoverBKN, 7000, 0, 0, 0, 29.80, 71, 69, 0, 0}},
      {"SPECI KCRW 092124Z 06005KT 2SM -RA BR BKN006 OVC045 22/22 A2982 RMK AO2 LTG DSNT NE AND SW TSE18 CB DSNT "
       "NE-SE-SW P0001 T02170217=",
       {"KCRW", kCoverBKN, 600, kCoverOVC, 4500, 60, 5, 0, 29.82, 71, 71, 2, 1}},
      {"SPECI KEKN 130503Z AUTO 00000KT 1/4SM FG VV002 19/18 A3024 RMK AO2 T01890183 TSNO=",
       {"KEKN", kCoverOVC, 200, 0, 0, 0, 0, 0, 30.24, 66, 64, 0, 0}},
      {"SPECI KNKT 131504Z 03036G49KT 1 1/2SM BR SCT022 BKN028 BKN075 27/26 A2983 RMK AO2 PK WND 03049/1503 P0007 "
       "T02720261=",
       {"KNKT", kCoverSCT, 2200, kCoverBKN, 2800, 30, 36, 49, 29.83, 80, 78, 1, 0}},
      {"METAR KNKT 132354Z 03054G70KT +RA 25/25 A2946 RMK AO2 PK WND 04070/2347 RAE2214B2248B2253B47 SLP974 P0042 "
       "6//// T02500250 10267 20250 $=",
       {"KNKT", 0, 0, 0, 0, 30, 54, 70, 29.46, 77, 77, 20, 0}},
      {"SPECI KPOB 142229Z AUTO 07031G46KT 8SM -RA FEW020 BKN028 BKN038 OVC050 24/21 M RMK AO2 RAE08RAB28 CIG 025 "
       "RWY05 SLPNO $=",
       {"KPOB", kCoverFEW, 2000, kCoverBKN, 2800, 70, 31, 46, 29.92, 75, 69, 8, 0}},
      {"SPECI CYND 212053Z 21018G27KT 180V240 12SM TS FEW043 SCT110 BKN210 27/21 A2949 RMK SC1AC2CI2 CVCTV CLDS "
       "EMBD VIS HIER E SLP987 DENSITY ALT 2200FT=",
       {"CYND", kCoverFEW, 4300, kCoverSCT, 11000, 210, 18, 27, 29.49, 80, 69, 12, 1}},
      {"METAR CYSN 192300Z 07015G22KT 1SM -SN DRSN OVC009 M10/M11 A3003 RMK SN5FU3 SLP178=",
       {"CYSN", kCoverOVC, 900, 0, 0, 70, 15, 22, 30.03, 14, 13, 1, 0}},
      {"METAR KPIT 091955Z COR 22015G25KT 3/4SM R28L/2600FT TSRA OVC010CB 18/16 A2992 RMK SLP045 T01820159",
       {"KPIT", kCoverOVC, 1000, 0, 0, 220, 15, 25, 29.92, 64, 60, 0, 1}},
      {"SPECI CYHM 160907Z 08003KT 1SM R12/P6000FT/U BR SKC 18/18 A3020 RMK FG3 VIS NE 7 SLP226 DENSITY ALT "
       "1100FT=",
       {"CYHM", kCoverSKC, 0, 0, 0, 80, 3, 0, 30.20, 64, 64, 1, 0}},
      {"METAR KATL 070152Z 33003KT 10SM FEW001 FEW150 SCT200 SCT250 13/04 A3020 RMK AO2 SLP228 FU FEW001 "
       "T01280039=",
       {"KATL", kCoverFEW, 100, kCoverFEW, 15000, 330, 3, 0, 30.20, 55, 39, 10, 0}},
  };
  for (const auto& c : cases) {
    // ExpectDecoded reports failures at its own lines, so the trace is what names the report.
    SCOPED_TRACE(c.line);
    ExpectDecoded(Decode(c.line), c.expected);
  }
  // The headings have no four-character word in the station's place. The two real reports have a
  // station but no complete temperature group: 26/ lacks its dewpoint, and KILM has none at all.
  const char* rejected[] = {
      "AVIATION WEATHER  SURFACE OBSERVATIONS",
      "-- CONTINUED --",
      "",
      "END OF REPORTS",
      "SPECI KNKT 132203Z AUTO 05039G55KT 2 1/2SM -RA SCT012 BKN019 OVC043 26/ A2956 RMK AO2 PK WND 04055/2200 "
      "P0001 T0261 $=",
      "METAR KILM 142053Z AUTO A2929 RMK AO2 SLP920 6//// PWINO RVRNO PNO $=",
  };
  for (const char* line : rejected) {
    CSAData r;
    EXPECT_FALSE(DecodeReportLine(line, r)) << line;
  }
}

}  // namespace
}  // namespace nimbulon

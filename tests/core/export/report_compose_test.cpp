#include "core/export/report_compose.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>

#include "core/export/report_cases.h"

namespace nimbulon::testing {
namespace {

const std::int64_t kTime = kComposeTime;

void ExpectRoundTrip(const CSAData& record) {
  for (TypeWord typeWord : {TypeWord::with, TypeWord::without}) {
    const std::string text = ComposeReportText(record, kTime, typeWord);
    ExpectSameFields(Decoded(text), record, text);
  }
}

TEST(ReportCompose, WritesEachGroupAsReportsDo) {
  const struct {
    CSAData record;
    TypeWord typeWord;
    const char* text;
  } cases[] = {
      {ReportBuilder("KSFO").Layer1(kCoverFEW, 800).Layer2(kCoverBKN, 25000).Wind(270, 15, 25).Altimeter(29.92)
           .Temperatures(64, 53).Visibility(10),
       TypeWord::without, "KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992"},
      {ReportBuilder("CYYZ").Layer1(kCoverSKC, 0).Wind(310, 10).Altimeter(30.12).Temperatures(23, 14)
           .Visibility(15).Thunder(),
       TypeWord::with, "METAR CYYZ 121756Z 31010KT 15SM TS SKC M05/M10 A3012"},
      // Calm, and a direction kept for the upper winds it leads to.
      {ReportBuilder("KXYZ").Altimeter(29.92).Temperatures(59, 50).Visibility(3), TypeWord::without,
       "KXYZ 121756Z 00000KT 3SM CLR 15/10 A2992"},
      {ReportBuilder("KXYZ").Wind(270, 0).Altimeter(29.92).Temperatures(32, 31).Visibility(0), TypeWord::without,
       "KXYZ 121756Z 27000KT 0SM CLR 00/M01 A2992"},
      // No report has a layer above a clear one: the upper layer is the
      // only one it states.
      {ReportBuilder("KXYZ").Layer1(kCoverCLR, 3500).Layer2(kCoverBKN, 20000).Altimeter(29.92).Temperatures(59, 50)
           .Visibility(10),
       TypeWord::without, "KXYZ 121756Z 00000KT 10SM BKN200 15/10 A2992"},
      {ReportBuilder("KXYZ").Layer1(-1, 0).Layer2(kCoverSKC, 9000).Altimeter(29.92).Temperatures(59, 50)
           .Visibility(10),
       TypeWord::without, "KXYZ 121756Z 00000KT 10SM CLR 15/10 A2992"},
      // Heights to the nearest hundred feet; past what a report holds, the
      // nearest it can.
      {ReportBuilder("KXYZ").Layer1(kCoverSCT, 2550).Layer2(kCoverOVC, 99999).Wind(400, 1500, 2000)
           .Altimeter(35.0).Temperatures(1000, -1000).Visibility(150),
       TypeWord::without, "KXYZ 121756Z 360999G999KT 99SM SCT026 OVC600 99/M99 A3500"},
  };
  for (const auto& c : cases) EXPECT_EQ(ComposeReportText(c.record, kTime, c.typeWord), c.text);
}

TEST(ReportCompose, TypedReportsDecodeBackExactly) {
  for (const CSAData& record : TypedReports()) ExpectRoundTrip(record);
}

TEST(ReportCompose, FahrenheitTakesTheWholeCelsiusThatReadsBackAsIt) {
  // Every temperature the form takes: back exactly where a whole degree
  // Celsius reads as it, else one degree off, never more.
  int exact = 0;
  for (int f = -100; f <= 100; ++f) {
    const CSAData decoded = Decoded(ComposeReportText(ReportBuilder("KXYZ").Temperatures(f, f), kTime, TypeWord::with));
    ExpectFahrenheitBack(decoded.m_lTemperature, f, "temperature");
    ExpectFahrenheitBack(decoded.m_lDewpoint, f, "dew point");
    exact += HasWholeCelsius(f) ? 1 : 0;
  }
  EXPECT_EQ(exact, 201 - 89);
  // Between two readings one degree off either way, the whole Celsius
  // nearer the true one: 34 F is 1.1 C, -100 F is -73.3 C.
  EXPECT_EQ(ReportCelsiusOf(34), 1);
  EXPECT_EQ(ReportCelsiusOf(-100), -73);
  EXPECT_EQ(ReportCelsiusOf(32), 0);
  EXPECT_EQ(ReportCelsiusOf(31), -1);
}

TEST(ReportCompose, EveryTypedAltimeterReadsBackBitForBit) {
  for (int hundredths = 2700; hundredths <= 3200; ++hundredths) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
    double typed = 0;
    std::from_chars(text, text + std::char_traits<char>::length(text), typed);
    const CSAData decoded =
        Decoded(ComposeReportText(ReportBuilder("KXYZ").Altimeter(typed), kTime, TypeWord::without));
    EXPECT_EQ(decoded.m_dAltimeter, typed) << text;
  }
}

TEST(ReportCompose, ImportedReportsComposeBackToThemselves) {
  // Every report of the samples, from its fields alone.
  const std::vector<CSAData> imported = ImportedSampleReports();
  EXPECT_GT(imported.size(), 60u);
  for (const CSAData& record : imported) ExpectRoundTrip(record);
}

TEST(ReportCompose, RandomWeatherOfEveryLevelDecodesBack) {
  int clearBelow = 0;
  for (const CSAData& r : RandomReports()) {
    CSAData expected = SkyAsReported(r);
    clearBelow += expected.m_lCloud1Cover != r.m_lCloud1Cover ? 1 : 0;
    const std::string text = ComposeReportText(r, kTime, TypeWord::without);
    const CSAData decoded = Decoded(text);
    ExpectFahrenheitBack(decoded.m_lTemperature, r.m_lTemperature, text);
    ExpectFahrenheitBack(decoded.m_lDewpoint, r.m_lDewpoint, text);
    expected.m_lTemperature = decoded.m_lTemperature;
    expected.m_lDewpoint = decoded.m_lDewpoint;
    ExpectSameFields(decoded, expected, text);
  }
  // The visual level's skies are mostly clear below a higher layer.
  EXPECT_GT(clearBelow, 100);
}

TEST(ReportCompose, AnImportedReportKeepsItsOwnLineWhileItReadsAsTheReport) {
  const std::string metar = "METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2";
  const std::string bare = "KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2";
  const struct {
    std::string line;
    TypeWord typeWord;
    std::string text;  // empty: composed
  } cases[] = {
      {metar, TypeWord::without, bare},
      {metar, TypeWord::with, metar},
      {metar + "  ", TypeWord::with, metar},
      // The end marker is no group; readers miss the group it sticks to.
      {metar + "=", TypeWord::without, bare},
      {bare, TypeWord::with, metar},
      {"SPECI " + bare, TypeWord::with, "SPECI " + bare},
      {"SPECI " + bare, TypeWord::without, bare},
      {"SA " + bare, TypeWord::with, metar},
      // No day and time: today's readers want one.
      {"SA KSFO 1250 27015G25KT 10SM FEW008 BKN250 18/12 A2992", TypeWord::with, ""},
      // Not one line of text.
      {"METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992\rX", TypeWord::with, ""},
  };
  for (const auto& c : cases) {
    CSAData record;
    DecodeReportLine(c.line, record);
    record.m_strReport = c.line;
    const std::optional<ReportText> text = ReportTextOf(record, kTime, c.typeWord);
    ASSERT_TRUE(text.has_value()) << c.line;
    EXPECT_EQ(text->composed, c.text.empty()) << c.line;
    if (!c.text.empty()) {
      EXPECT_EQ(text->text, c.text);
    }
    ExpectSameFields(Decoded(text->text), record, text->text);
  }

  // Once the user changes what the line says, the text is composed.
  CSAData changed;
  DecodeReportLine(metar, changed);
  changed.m_lWindSpeed = 20;
  const std::optional<ReportText> text = ReportTextOf(changed, kTime, TypeWord::without);
  ASSERT_TRUE(text.has_value());
  EXPECT_TRUE(text->composed);
  EXPECT_EQ(text->text, "KSFO 121756Z 27020G25KT 10SM FEW008 BKN250 18/12 A2992");
}

TEST(ReportCompose, TheTimeOfTheTextCrossesMonthsAndYears) {
  const std::int64_t newYear = MinutesSinceEpoch(2026, 1, 1, 0, 10);
  CSAData record;
  const std::string line = "KSFO 312350Z 27015KT 10SM CLR 18/12 A2992";
  DecodeReportLine(line, record);
  const std::optional<ReportText> kept = ReportTextOf(record, newYear, TypeWord::without);
  ASSERT_TRUE(kept.has_value());
  EXPECT_FALSE(kept->composed);
  EXPECT_EQ(kept->minutes, MinutesSinceEpoch(2025, 12, 31, 23, 50));

  // An observation is made by now: the 8th seen on the 26th is this
  // month's, though the next month's is nearer; a clock a few hours ahead
  // of the report's is allowed for.
  const std::int64_t late = MinutesSinceEpoch(2026, 12, 26, 2, 0);
  const struct {
    const char* line;
    std::int64_t minutes;
  } placed[] = {{"KSFO 081353Z 27015KT 10SM CLR 18/12 A2992", MinutesSinceEpoch(2026, 12, 8, 13, 53)},
                {"KSFO 261700Z 27015KT 10SM CLR 18/12 A2992", MinutesSinceEpoch(2026, 12, 26, 17, 0)},
                {"KSFO 301700Z 27015KT 10SM CLR 18/12 A2992", MinutesSinceEpoch(2026, 11, 30, 17, 0)}};
  for (const auto& p : placed) {
    CSAData r;
    DecodeReportLine(p.line, r);
    EXPECT_EQ(ReportTextOf(r, late, TypeWord::without)->minutes, p.minutes) << p.line;
  }

  record.m_strReport = "Manual Input";
  const std::optional<ReportText> composed = ReportTextOf(record, newYear, TypeWord::without);
  ASSERT_TRUE(composed.has_value());
  EXPECT_EQ(composed->text, "KSFO 010010Z 27015KT 10SM CLR 18/12 A2992");
  EXPECT_EQ(composed->minutes, newYear);
}

TEST(ReportCompose, StationsNoReportCanNameHaveNoText) {
  for (const char* station : {"KX", "KSFOX", "ksfo", "1ABC", "K SF", ""}) {
    EXPECT_FALSE(ReportTextOf(ReportBuilder(station), kTime, TypeWord::with).has_value()) << station;
  }
  EXPECT_TRUE(ReportTextOf(ReportBuilder("K1A5"), kTime, TypeWord::with).has_value());
}

}  // namespace
}  // namespace nimbulon::testing

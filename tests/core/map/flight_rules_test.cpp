/*
 * Checks how a report's ceiling and visibility are turned into one of four flight rules classes.
 * The first test fills cloud and visibility fields by hand, so the thresholds are tried without
 * the decoder. The second sends METAR text through the decoder and checks the ceiling as well as
 * the class, so a failure there can come from either step. The last covers the class names.
 */
#include "core/map/flight_rules.h"

#include <gtest/gtest.h>

#include "core/import/report_decoder.h"
#include "core/weather/weather_data.h"

namespace nimbulon {
namespace {

struct RulesCase {
  std::int32_t cover1, alt1, cover2, alt2, visibility;
  FlightRules expected;
};

// Sets just the two cloud layers and the visibility; the other fields keep what CSAData's
// constructor gives them.
CSAData Report(const RulesCase& c) {
  CSAData r;
  r.m_lCloud1Cover = c.cover1;
  r.m_lCloud1Alt = c.alt1;
  r.m_lCloud2Cover = c.cover2;
  r.m_lCloud2Alt = c.alt2;
  r.m_lVisibility = c.visibility;
  return r;
}

TEST(FlightRules, BoundariesOfCeilingAndVisibility) {
  // The rows sit on both sides of each limit: a ceiling of 499 is LIFR and 500 is IFR, 999 is IFR
  // and 1000 is MVFR, while 3000 itself still counts as MVFR.
  const RulesCase cases[] = {
      // Ceiling alone, visibility 10.
      {kCoverOVC, 400, kCoverCLR, 0, 10, kRulesLIFR},
      {kCoverOVC, 499, kCoverCLR, 0, 10, kRulesLIFR},
      {kCoverOVC, 500, kCoverCLR, 0, 10, kRulesIFR},
      {kCoverBKN, 900, kCoverCLR, 0, 10, kRulesIFR},
      {kCoverBKN, 999, kCoverCLR, 0, 10, kRulesIFR},
      {kCoverBKN, 1000, kCoverCLR, 0, 10, kRulesMVFR},
      {kCoverOVC, 3000, kCoverCLR, 0, 10, kRulesMVFR},
      {kCoverOVC, 3100, kCoverCLR, 0, 10, kRulesVFR},
      {kCoverOVC, 0, kCoverCLR, 0, 10, kRulesLIFR},
      // Visibility alone, no ceiling.
      {kCoverCLR, 0, kCoverCLR, 0, 0, kRulesLIFR},
      {kCoverCLR, 0, kCoverCLR, 0, 1, kRulesIFR},
      {kCoverSKC, 0, kCoverCLR, 0, 2, kRulesIFR},
      {kCoverCLR, 0, kCoverCLR, 0, 3, kRulesMVFR},
      {kCoverCLR, 0, kCoverCLR, 0, 5, kRulesMVFR},
      {kCoverCLR, 0, kCoverCLR, 0, 6, kRulesVFR},
      // FEW and SCT are no ceiling, however low.
      {kCoverFEW, 200, kCoverSCT, 300, 10, kRulesVFR},
      {kCoverSCT, 200, kCoverCLR, 0, 4, kRulesMVFR},
      // The lowest BKN or OVC layer is the ceiling, whichever layer holds it.
      {kCoverSCT, 800, kCoverBKN, 2500, 10, kRulesMVFR},
      {kCoverOVC, 5000, kCoverBKN, 700, 10, kRulesIFR},
      {kCoverBKN, 2000, kCoverOVC, 400, 10, kRulesLIFR},
      // The worse of the two decides.
      {kCoverOVC, 4000, kCoverCLR, 0, 2, kRulesIFR},
      {kCoverOVC, 700, kCoverCLR, 0, 4, kRulesIFR},
      {kCoverOVC, 2000, kCoverCLR, 0, 0, kRulesLIFR},
      // A layer of a form list without a choice is no ceiling.
      {-1, 300, -1, 300, 10, kRulesVFR},
  };
  for (const RulesCase& c : cases) {
    EXPECT_EQ(ClassifyFlightRules(Report(c)), c.expected)
        << "cover " << c.cover1 << "/" << c.alt1 << " " << c.cover2 << "/" << c.alt2 << " vis " << c.visibility;
  }
}

TEST(FlightRules, CeilingOfDecodedReports) {
  struct Line {
    const char* text;
    // Empty means no ceiling, which differs from a ceiling of 0: an overcast at 0 is LIFR in the
    // table above.
    std::optional<std::int32_t> ceiling;
    FlightRules expected;
  };
  // In the KPIT line BKN012 lies below OVC025, so the ceiling is 1200; that and 4 miles each give
  // MVFR.
  const Line lines[] = {
      // A vertical visibility counts as an overcast at its height.
      {"METAR KBUF 251451Z 24012KT 1/4SM FG VV002 01/01 A3001", 200, kRulesLIFR},
      {"METAR KCLE 251554Z 20015KT 10SM FEW055 OVC070 03/M02 A3011", 7000, kRulesVFR},
      {"METAR KPIT 251451Z 22010KT 4SM BR BKN012 OVC025 05/03 A3005", 1200, kRulesMVFR},
      {"METAR KTOL 251451Z 23016G22KT 8SM CLR 04/00 A3006", std::nullopt, kRulesVFR},
  };
  for (const Line& l : lines) {
    // A fresh report for each line keeps the layers of one from reaching the next.
    CSAData r;
    ASSERT_TRUE(DecodeReportLine(l.text, r)) << l.text;
    EXPECT_EQ(ReportCeiling(r), l.ceiling) << l.text;
    EXPECT_EQ(ClassifyFlightRules(r), l.expected) << l.text;
  }
}

TEST(FlightRules, Names) {
  EXPECT_STREQ(FlightRulesName(kRulesVFR), "VFR");
  EXPECT_STREQ(FlightRulesName(kRulesMVFR), "MVFR");
  EXPECT_STREQ(FlightRulesName(kRulesIFR), "IFR");
  EXPECT_STREQ(FlightRulesName(kRulesLIFR), "LIFR");
  // A number outside the classes gives null, so callers must test the result before using it as
  // text.
  EXPECT_EQ(FlightRulesName(4), nullptr);
}

}  // namespace
}  // namespace nimbulon

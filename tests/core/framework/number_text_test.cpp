/*
 * Checks both directions between doubles and text: formatting with fixed decimals rounds the
 * stored binary value, and parsing takes a text that is wholly one plain decimal or refuses it.
 */
#include "core/framework/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace nimbulon {
namespace {

TEST(NumberText, FixedDecimalsRoundAsPrintfDoes) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // 0.125 and 2.5 are exact in binary, so they are true ties and go to the even digit, 0.12 and 2.
  // No double is exactly -122.305; the stored one lies nearer to -122.31.
  for (const Case c : {Case{29.92, 2, "29.92"}, Case{30.0, 2, "30.00"}, Case{-122.305, 2, "-122.31"},
                       Case{0.125, 2, "0.12"}, Case{2.5, 0, "2"}, Case{47.449999, 6, "47.449999"},
                       Case{1e20, 1, "100000000000000000000.0"}}) {
    EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value;
  }
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2), "inf");
  // The sign, 309 digits, the point and two decimals.
  EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::max(), 2).size(), 313u);
}

TEST(NumberText, DecimalsParseOnlyWhenTheWholeTextIsOne) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  for (const Case c : {Case{"29.92", true, 29.92}, Case{"+1.5", true, 1.5}, Case{"-.5", true, -0.5},
                       Case{"1e3", true, 1000.0}, Case{"7.", true, 7.0}, Case{"1,5", false, 0},
                       Case{"", false, 0}, Case{"+", false, 0}, Case{"++1", false, 0}, Case{"inf", false, 0},
                       Case{"-nan", false, 0}, Case{"0x1p3", false, 0}, Case{" 1", false, 0},
                       Case{"1e999", false, 0}}) {
    // No accepted row gives -1, so finding it afterwards proves that a refused text left the
    // caller's number alone.
    double value = -1.0;
    EXPECT_EQ(ParseDecimal(c.text, value), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -1.0) << c.text;
  }
}

}  // namespace
}  // namespace nimbulon

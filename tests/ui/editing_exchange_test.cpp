// How the forms read numbers from their edit boxes and show decimals.

#include <gtest/gtest.h>

#include <limits>

#include "ui/editing/form_exchange.h"

namespace nimbulon {
namespace {

// The whole text has to be one number. Blanks and a tab around it are skipped, but anything left
// over makes the result nullopt, so "10 kts" does not read as 10 nor "12.5" as 12. 2147483647 is
// the largest std::int32_t; one more gives nullopt instead of wrapping round.
TEST(FormExchange, ReadsWholeIntegersOnly) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> value;
  };
  const Case cases[] = {
      {"42", 42},          {"  -100\t", -100},   {"+7", 7},       {"0", 0},
      {"2147483647", std::numeric_limits<std::int32_t>::max()},
      {"2147483648", std::nullopt},             {"", std::nullopt}, {"  ", std::nullopt},
      {"12.5", std::nullopt}, {"1e3", std::nullopt}, {"10 kts", std::nullopt}, {"+-3", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFormInt(c.text), c.value) << '"' << c.text << '"';
}

// A value that is not finite counts as no value: "1e999" is well formed but too large for a
// double, and is refused as "inf" is.
TEST(FormExchange, ReadsFiniteDecimalsWithAPoint) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"29.92", 29.92}, {" 30 ", 30.0},          {"+27.5", 27.5},        {"-0.5", -0.5},
      {".5", 0.5},      {"29,92", std::nullopt}, {"", std::nullopt},     {"inf", std::nullopt},
      {"nan", std::nullopt}, {"1e999", std::nullopt}, {"29.92in", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFormReal(c.text), c.value) << '"' << c.text << '"';
}

TEST(FormExchange, ShowsDecimalsWithFifteenDigitsAndNoTrailingZeros) {
  EXPECT_EQ(FormatFormReal(29.92), "29.92");
  EXPECT_EQ(FormatFormReal(30.0), "30");
  // This literal has seventeen significant digits. Rounded to fifteen it is 29.9000000000000, and
  // dropping the zeros leaves 29.9.
  EXPECT_EQ(FormatFormReal(29.900000000000002), "29.9");
  EXPECT_EQ(FormatFormReal(1.0 / 3.0), "0.333333333333333");
  // What is shown reads back as the same value, so an untouched altimeter
  // survives Accept.
  EXPECT_EQ(ParseFormReal(FormatFormReal(29.92)), 29.92);
}

}  // namespace
}  // namespace nimbulon

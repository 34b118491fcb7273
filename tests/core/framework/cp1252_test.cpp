#include "core/framework/cp1252.h"

#include <gtest/gtest.h>

namespace nimbulon {
namespace {

TEST(Cp1252, KnownCharactersBothWays) {
  struct Case {
    const char* cp1252;
    const char* utf8;
  };
  const Case cases[] = {
      {"N047\xB0 26.97'", "N047\u00B0 26.97'"},
      {"\x80", "\u20AC"},
      {"\x99", "\u2122"},
      {"Z\xFCrich", "Z\u00FCrich"},
      {"\x9F", "\u0178"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
  }
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, UnmappableAndMalformedInput) {
  EXPECT_EQ(Utf8ToCp1252("\u4E2D\u6587"), "??");
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80!"), "?!");
  // A stray continuation byte and a cut sequence are taken as Latin-1 bytes.
  EXPECT_EQ(Utf8ToCp1252("a\xB0" "b"), "a\xB0" "b");
  EXPECT_EQ(Utf8ToCp1252("\xC3"), "\xC3");
  // An overlong slash is not a slash.
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "\xC0\xAF");
}

TEST(UpperAnsi, WindowsLatinLetters) {
  struct Case {
    unsigned char in, out;
  };
  const Case cases[] = {{'a', 'A'}, {'z', 'Z'}, {'A', 'A'}, {'0', '0'},  {0xE0, 0xC0}, {0xE9, 0xC9},
                        {0xFE, 0xDE}, {0xF7, 0xF7}, {0xDF, 0xDF}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E},
                        {0xFF, 0x9F}, {0xB5, 0xB5}, {0xB0, 0xB0}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<unsigned char>(UpperAnsi(static_cast<char>(c.in))), c.out) << int(c.in);
  }
  EXPECT_EQ(UpperAnsi(std::string("Z\xFCrich-Kloten")), "Z\xDCRICH-KLOTEN");
}

}  // namespace
}  // namespace nimbulon

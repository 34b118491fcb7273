/*
 * Checks the conversion between Windows-1252 bytes and UTF-8 in both directions, and what becomes
 * of input that one side cannot express. Characters the code page lacks turn into question marks,
 * which can be counted or listed, while malformed UTF-8 passes through byte by byte. The last
 * tests cover the validity check for UTF-8 and upper-casing by code page byte.
 */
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

// Covers the bytes Windows-1252 leaves unassigned, such as 0x81, which still need a mapping of
// their own to come back unchanged. The string begins with a zero byte, so a conversion that
// stopped at a terminator would return nothing.
TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, UnmappableAndMalformedInput) {
  EXPECT_EQ(Utf8ToCp1252("\u4E2D\u6587"), "??");
  // The four bytes are one character, so they give one question mark, not four.
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80!"), "?!");
  // A stray continuation byte and a cut sequence are taken as Latin-1 bytes.
  EXPECT_EQ(Utf8ToCp1252("a\xB0" "b"), "a\xB0" "b");
  EXPECT_EQ(Utf8ToCp1252("\xC3"), "\xC3");
  // An overlong slash is not a slash.
  EXPECT_EQ(Utf8ToCp1252("\xC0\xAF"), "\xC0\xAF");
}

TEST(Cp1252, WhatTheCodePageCannotHoldIsCountedAndNamed) {
  // Starts at a value no case expects, so the 0 below proves the count is written even when
  // nothing was replaced.
  std::size_t replaced = 99;
  EXPECT_EQ(Utf8ToCp1252("M\u00fcnchen", &replaced), "M\xFCnchen");
  EXPECT_EQ(replaced, 0u);
  EXPECT_EQ(Utf8ToCp1252("\u041c\u043e\u0441\u043a\u0432\u0430 ?", &replaced), "?????? ?");
  EXPECT_EQ(replaced, 6u) << "a question mark of the text is not a replacement";
  // Each missing character is named once, in order of first appearance: the second U+0430 after
  // the slash adds nothing, and the euro sign and U+00E9 are held by the code page.
  EXPECT_EQ(UnheldCharacters("~/\u0430\u0434\u0432/\u0430 \u20ac \u00e9?"), "\u0430\u0434\u0432");
  EXPECT_EQ(UnheldCharacters("Jos\u00e9 \u20ac"), "");
}

TEST(Cp1252, ValidUtf8) {
  // Among the invalid ones, ED A0 80 would encode the surrogate U+D800, which UTF-8 forbids.
  const std::pair<const char*, bool> cases[] = {
      {"", true},           {"KSEA,5", true},        {"M\xC3\xBCnchen", true}, {"M\xFCnchen", false},
      {"\xC3", false},      {"\xC0\xAF", false},     {"\xED\xA0\x80", false},  {"\xF0\x9F\x98\x80", true},
  };
  for (auto [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << text;
}

TEST(UpperAnsi, WindowsLatinLetters) {
  struct Case {
    unsigned char in, out;
  };
  // Most accented letters drop by 0x20 (0xE9 to 0xC9), but 0x9A, 0x9C and 0x9E drop by 0x10 and
  // 0xFF goes to 0x9F. The division sign 0xF7 lies within the letter range and must stay, as must
  // 0xDF, which has no capital in the code page.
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

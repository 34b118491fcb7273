#include "core/app/window_placement.h"

#include <gtest/gtest.h>

#include "core/app/settings_table.h"

namespace nimbulon {
namespace {

TEST(WindowPlacement, DefaultsRoundTripWithTheTrailingBlank) {
  for (const SettingKey* key : {&settings::kMainFramePosition, &settings::kFramePosition}) {
    const WindowPlacement p = ParsePlacement(key->defaultValue);
    EXPECT_EQ(FormatPlacement(p), std::string(key->defaultValue) + " ");
  }
  const WindowPlacement main = ParsePlacement(settings::kMainFramePosition.defaultValue);
  EXPECT_EQ(main.length, 22);
  EXPECT_EQ(main.showCmd, kShowNormal);
  EXPECT_EQ(main.maxX, -4);
  EXPECT_EQ(main.maxY, -4);
  EXPECT_EQ(main.left, 71);
  EXPECT_EQ(main.top, 18);
  EXPECT_EQ(main.right, 734);
  EXPECT_EQ(main.bottom, 486);
  EXPECT_EQ(main.Width(), 663);
  EXPECT_EQ(main.Height(), 468);
}

TEST(WindowPlacement, ParsesTextsAsTheStoredRecordWouldHoldThem) {
  struct Case {
    const char* text;
    WindowPlacement expected;
  };
  const Case cases[] = {
      // More than eleven numbers: the rest is ignored.
      {"22 0 3 -1 -1 -4 -4 10 20 30 40 99 98", {22, 0, 3, -1, -1, -4, -4, 10, 20, 30, 40}},
      // Missing pieces leave their fields 0.
      {"22 0 1", {22, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Runs of blanks separate; pieces without digits count 0; digits stop
      // at the first other character; an explicit plus sign is accepted.
      {"  22   x 1 -1 -1 -4 -4 +71 18abc 734 486", {22, 0, 1, -1, -1, -4, -4, 71, 18, 734, 486}},
      {"22 0 1 - + -x 5 6 7 8 9", {22, 0, 1, 0, 0, 0, 5, 6, 7, 8, 9}},
      // 16-bit fields wrap as the record would hold them.
      {"65558 0 1 -1 -1 -4 -4 32768 0 99999 -32769", {22, 0, 1, -1, -1, -4, -4, -32768, 0, -31073, 32767}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParsePlacement(c.text), c.expected) << '"' << c.text << '"';
  }
}

TEST(WindowPlacement, FormatsElevenNumbersEachFollowedByABlank) {
  const WindowPlacement p{22, 2, 3, -1, -1, -4, -4, -10, 0, 32767, -32768};
  EXPECT_EQ(FormatPlacement(p), "22 2 3 -1 -1 -4 -4 -10 0 32767 -32768 ");
  EXPECT_EQ(ParsePlacement(FormatPlacement(p)), p);
}

TEST(WindowPlacement, FitBringsTheRectangleInsideTheAreaAtMostItsSize) {
  // A screen of 1280 x 1024 whose work area starts below a panel.
  const PlacementArea screen{0, 24, 1280, 1000};
  struct Case {
    const char* text;
    int left, top, right, bottom;
  };
  const Case cases[] = {
      // Inside: as it was.
      {"22 0 1 -1 -1 -4 -4 71 18 734 486", 71, 24, 734, 492},
      {"22 0 1 -1 -1 -4 -4 100 100 700 500", 100, 100, 700, 500},
      // Hanging off an edge: moved in, its size kept.
      {"22 0 1 -1 -1 -4 -4 1000 900 1600 1300", 680, 624, 1280, 1024},
      {"22 0 1 -1 -1 -4 -4 -500 -300 100 100", 0, 24, 600, 424},
      // Wholly off the screen, far away.
      {"22 0 1 -1 -1 -4 -4 30000 30000 30600 30400", 680, 624, 1280, 1024},
      // Larger than the screen: its size, in place.
      {"22 0 1 -1 -1 -4 -4 0 0 32767 32767", 0, 24, 1280, 1024},
      {"22 0 1 -1 -1 -4 -4 -32768 0 32767 500", 0, 24, 1280, 524},
      // Turned inside out: one pixel wide.
      {"22 0 1 -1 -1 -4 -4 300 100 200 400", 300, 100, 301, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const WindowPlacement in = ParsePlacement(c.text);
    const WindowPlacement out = FitPlacement(in, screen);
    EXPECT_EQ(out.left, c.left);
    EXPECT_EQ(out.top, c.top);
    EXPECT_EQ(out.right, c.right);
    EXPECT_EQ(out.bottom, c.bottom);
    // The rest of the record stays.
    EXPECT_EQ(out.showCmd, in.showCmd);
    EXPECT_EQ(out.maxX, in.maxX);
  }
  // No area known: nothing to fit into.
  const WindowPlacement far = ParsePlacement("22 0 1 -1 -1 -4 -4 30000 30000 30600 30400");
  EXPECT_EQ(FitPlacement(far, PlacementArea{}), far);
}

}  // namespace
}  // namespace nimbulon

/*
 * Decodes short TAF texts and compares what comes out with expected values written as plain
 * strings. Texts that must be readable go through a helper which calls DecodeForecast, records a
 * failure with its reason and hands back the forecast; its periods are then turned into one-line
 * briefs, so a whole forecast is compared as a list of strings. Texts that must be rejected go to
 * DecodeForecast directly, to look at the error and the group it quotes. A TAF names days without
 * month or year, so each decoding also takes a time near which it was read, by default one fixed
 * afternoon. The last tests leave decoding aside and check how single lines are told apart as
 * starting or continuing a forecast.
 */
#include "core/forecast/forecast_decoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/framework/utc_time.h"
#include "forecast_brief.h"

namespace nimbulon {
namespace {

using testing::BriefPeriods;
using testing::BriefTime;

// Gives minutes, the unit of the decoder's time fields, so the two compare directly.
std::int64_t At(int year, int month, int day, int hour, int minute = 0) {
  return MinutesOfUtcDate({year, month, day, hour, minute});
}

// The afternoon the forecasts below were read.
const std::int64_t kReadAt = At(2026, 12, 9, 17, 30);

// The ASSERT macros return without a value and cannot be used in a function that returns one. A
// failed decoding is therefore recorded and the forecast returned as the decoder left it, so check
// the number of periods before indexing them.
Forecast Decode(const std::string& text, std::int64_t near = kReadAt) {
  Forecast f;
  ForecastDecodeError error;
  EXPECT_TRUE(DecodeForecast(text, near, f, &error)) << text << ": " << ForecastErrorText(error);
  return f;
}

TEST(ForecastDecoder, EveryKindOfChangeGroupBecomesAPeriodWithItsTimes) {
  // The last group ends in "=", which closes the forecast: it shows up neither in the INTER
  // period's weather nor in the kept text.
  const Forecast f = Decode(
      "TAF KPIT 091720Z 0918/1024 27015G25KT P6SM BKN030\n"
      "      FM092200 29010KT 5SM -SHRA OVC015\n"
      "      BECMG 1002/1004 31008KT\n"
      "      TEMPO 1004/1008 2SM BR\n"
      "      PROB30 1008/1012 VRB05KT 1/2SM FG VV002\n"
      "      PROB40 TEMPO 1012/1016 TSRA BKN020CB\n"
      "      INTER 1016/1020 3SM RA=\n");
  EXPECT_EQ(f.station, "KPIT");
  EXPECT_EQ(f.amendment, ForecastAmendment::none);
  EXPECT_EQ(f.status, ForecastStatus::normal);
  EXPECT_EQ(f.issueMinutes, At(2026, 12, 9, 17, 20));
  EXPECT_EQ(f.validFromMinutes, At(2026, 12, 9, 18));
  // The validity ends at 1024, hour 24 of the 10th, which is hour 0 of the 11th.
  EXPECT_EQ(f.validToMinutes, At(2026, 12, 11, 0));
  // The FM group cuts the base period short at its own time, 22:00 on the 9th, and itself runs to
  // the end of the validity. The groups after it carry their own from/to times and do not cut it.
  // Each of them holds just the conditions it names, as the BECMG with its wind alone. Cloud
  // heights are written in hundreds of feet: BKN030 becomes 3000, VV002 becomes 200.
  const std::vector<std::string> expected = {
      "base 12-09T18:00 12-09T22:00 wind 270/15G25kt vis P6SM sky BKN3000",
      "FM 12-09T22:00 12-11T00:00 wind 290/10kt vis 5SM wx -SHRA sky OVC1500",
      "BECMG 12-10T02:00 12-10T04:00 wind 310/8kt",
      "TEMPO 12-10T04:00 12-10T08:00 vis 2SM wx BR",
      "PROB30 12-10T08:00 12-10T12:00 wind VRB/5kt vis 1/2SM wx FG sky VV200",
      "PROB40 TEMPO 12-10T12:00 12-10T16:00 wx TSRA sky BKN2000CB",
      "INTER 12-10T16:00 12-10T20:00 vis 3SM wx RA",
  };
  EXPECT_EQ(BriefPeriods(f), expected);
  // Kept as the public feed writes it: each change group on a line of its own.
  EXPECT_EQ(f.text,
            "TAF KPIT 091720Z 0918/1024 27015G25KT P6SM BKN030\n"
            "      FM092200 29010KT 5SM -SHRA OVC015\n"
            "      BECMG 1002/1004 31008KT\n"
            "      TEMPO 1004/1008 2SM BR\n"
            "      PROB30 1008/1012 VRB05KT 1/2SM FG VV002\n"
            "      PROB40 TEMPO 1012/1016 TSRA BKN020CB\n"
            "      INTER 1016/1020 3SM RA");
  // The same groups on one line, without the TAF word, read the same.
  const std::string oneLine =
      "KPIT 091720Z 0918/1024 27015G25KT P6SM BKN030 FM092200 29010KT 5SM -SHRA OVC015 BECMG 1002/1004 31008KT "
      "TEMPO 1004/1008 2SM BR PROB30 1008/1012 VRB05KT 1/2SM FG VV002 PROB40 TEMPO 1012/1016 TSRA BKN020CB "
      "INTER 1016/1020 3SM RA";
  EXPECT_EQ(BriefPeriods(Decode(oneLine)), expected);
  // The kept text is laid out afresh and not copied from the input: the TAF word is put in front
  // and each change group begins a line indented by six blanks, with PROB40 TEMPO staying together
  // as one group.
  EXPECT_EQ(Decode(oneLine).text, f.text);
}

// Each case puts one kind of group into an otherwise bare forecast. Heights of clouds and of wind
// shear are in hundreds of feet, so SCT025TCU gives 2500 and WS020 gives 2000; a vertical
// visibility of unknown height, VV///, is briefed as -1.
TEST(ForecastDecoder, GroupsOfEveryUnitAndForm) {
  const struct {
    std::string groups;  // after "TAF XXXX 091100Z 0912/1018"
    // Speeds are briefed in whole knots, with the speed as written in parentheses when the unit
    // was another. 8 MPS is 15.55 knots and gives 16; a gust of 25 MPS is 48.6 and gives 49; 20
    // KMH is 10.8 and gives 11.
    std::string base;    // the base period's conditions
  } cases[] = {
      // Wind in knots, metres per second and kilometres per hour.
      {"27015G25KT", "wind 270/15G25kt"},
      {"24008MPS", "wind 240/16kt(8MPS)"},
      {"24015G25MPS", "wind 240/29G49kt(15MPS)"},
      {"27020KMH", "wind 270/11kt(20KMH)"},
      {"VRB03KT", "wind VRB/3kt"},
      {"00000KT", "wind 0/0kt"},
      {"200100G150KT", "wind 200/100G150kt"},
      {"20010KT 180V240", "wind 200/10kt 180V240"},
      // Visibility in metres and statute miles, with fractions.
      {"9999", "vis 9999m"},
      {"0800", "vis 800m"},
      {"P6SM", "vis P6SM"},
      {"3SM", "vis 3SM"},
      {"1 1/2SM", "vis 1 1/2SM"},
      {"2 3/4SM", "vis 2 3/4SM"},
      {"1/4SM", "vis 1/4SM"},
      {"M1/4SM", "vis M1/4SM"},
      {"CAVOK", "CAVOK"},
      // Weather: intensity, descriptor, phenomena, NSW.
      {"-SHRA BR", "wx -SHRA,BR"},
      {"+TSRAGR", "wx +TSRAGR"},
      {"VCSH", "wx VCSH"},
      {"-FZDZ FZFG", "wx -FZDZ,FZFG"},
      {"BLSN", "wx BLSN"},
      {"+FC", "wx +FC"},
      {"NSW", "NSW"},
      // Clouds.
      {"FEW008 SCT025TCU BKN040CB OVC100", "sky FEW800 SCT2500TCU BKN4000CB OVC10000"},
      {"VV002", "sky VV200"},
      {"VV///", "sky VV-1"},
      {"NSC", "sky NSC"},
      {"SKC", "sky SKC"},
      {"CLR", "sky CLR"},
      // Low-level wind shear.
      {"WS020/24045KT", "ws 2000/240/45kt"},
  };
  for (const auto& c : cases) {
    const Forecast f = Decode("TAF EDDF 091100Z 0912/1018 " + c.groups);
    // Without a change group the base period is the whole forecast. This has to stop the test on
    // failure, since periods[0] is read next.
    ASSERT_EQ(f.periods.size(), 1u) << c.groups;
    EXPECT_EQ(testing::BriefConditions(f.periods[0].conditions), c.base) << c.groups;
    // Shows that every word was used, also where one condition takes two, as 1 1/2SM or 20010KT
    // 180V240: neither half may be left over as unknown.
    EXPECT_TRUE(f.periods[0].unknownGroups.empty()) << c.groups;
  }
}

TEST(ForecastDecoder, CavokNswAndTemperatures) {
  const Forecast f = Decode(
      "TAF LFPG 091100Z 0912/1018 20010KT CAVOK TX12/0914Z TNM02/1006Z\n"
      "      TEMPO 0914/0918 4000 TSRA SCT030CB\n"
      "      BECMG 0920/0922 NSW");
  // TX and TN do not appear in the base period's brief, as the temperatures belong to the forecast
  // as a whole and are checked further down.
  const std::vector<std::string> expected = {
      "base 12-09T12:00 12-10T18:00 wind 200/10kt CAVOK",
      "TEMPO 12-09T14:00 12-09T18:00 vis 4000m wx TSRA sky SCT3000CB",
      "BECMG 12-09T20:00 12-09T22:00 NSW",
  };
  EXPECT_EQ(BriefPeriods(f), expected);
  // CAVOK gives the visibility, a sky without significant clouds and no weather.
  const ForecastConditions& base = f.periods[0].conditions;
  EXPECT_EQ(base.visibility->kind, ForecastVisibility::Kind::cavok);
  EXPECT_EQ(base.sky->kind, ForecastSky::Kind::noSignificantCloud);
  // Both halves count: weather must be set and its list empty. Weather that is not set would fail
  // here, though it names no phenomenon either.
  EXPECT_TRUE(base.weather && base.weather->empty());
  ASSERT_EQ(f.temperatures.size(), 2u);
  EXPECT_TRUE(f.temperatures[0].maximum);
  EXPECT_EQ(f.temperatures[0].celsius, 12);
  EXPECT_EQ(f.temperatures[0].atMinutes, At(2026, 12, 9, 14));
  // A minimum has no flag of its own; it is a temperature whose maximum is false.
  EXPECT_FALSE(f.temperatures[1].maximum);
  // The M before the digits is the minus sign: TNM02/1006Z is -2 degrees on the 10th at 06:00.
  EXPECT_EQ(f.temperatures[1].celsius, -2);
  EXPECT_EQ(f.temperatures[1].atMinutes, At(2026, 12, 10, 6));
}

// The word after TAF sets the amendment, while NIL and CNL at the end set the status; the two are
// independent, so an amended forecast can also be a cancelled one.
TEST(ForecastDecoder, HeadersOfAmendedCorrectedMissingAndCancelledForecasts) {
  const struct {
    std::string text;
    ForecastAmendment amendment;
    ForecastStatus status;
    std::string validity;  // "from to", or "-" without one
  } cases[] = {
      // Amended after the start of its validity.
      {"TAF AMD KPIT 091845Z 0918/1024 27015KT P6SM BKN030", ForecastAmendment::amended, ForecastStatus::normal,
       "12-09T18:00 12-11T00:00"},
      {"TAF COR EGLL 091058Z 0912/1018 22010KT 9999 SCT030", ForecastAmendment::corrected, ForecastStatus::normal,
       "12-09T12:00 12-10T18:00"},
      {"TAF RTD LFPO 091140Z 0912/1012 22010KT CAVOK", ForecastAmendment::delayed, ForecastStatus::normal,
       "12-09T12:00 12-10T12:00"},
      {"TAF KXXX 091100Z NIL=", ForecastAmendment::none, ForecastStatus::missing, "-"},
      {"TAF KXXX 091100Z 0912/1018 NIL=", ForecastAmendment::none, ForecastStatus::missing,
       "12-09T12:00 12-10T18:00"},
      {"TAF AMD KPIT 091900Z 0918/1024 CNL=", ForecastAmendment::amended, ForecastStatus::cancelled,
       "12-09T18:00 12-11T00:00"},
  };
  for (const auto& c : cases) {
    const Forecast f = Decode(c.text);
    EXPECT_EQ(f.amendment, c.amendment) << c.text;
    EXPECT_EQ(f.status, c.status) << c.text;
    // A NIL forecast may come with or without a validity, so hasValidity has to be asked before
    // the two times mean anything.
    EXPECT_EQ(f.hasValidity ? BriefTime(f.validFromMinutes) + " " + BriefTime(f.validToMinutes) : "-", c.validity)
        << c.text;
    // No conditions without a forecast.
    EXPECT_EQ(f.periods.empty(), c.status != ForecastStatus::normal) << c.text;
  }
  // An issue time later than the start of the validity, 18:45 against 18:00, stays on the same day
  // and is not moved back a month.
  EXPECT_EQ(Decode("TAF AMD KPIT 091845Z 0918/1024 27015KT").issueMinutes, At(2026, 12, 9, 18, 45));
}

// The month and year of the issue day come from the time of reading; the days of the validity and
// of the change groups then follow on from there, so 3018/0124 runs from the 30th to the end of
// the 1st, which is 00:00 on the 2nd.
TEST(ForecastDecoder, DaysArePlacedAcrossTheEndOfAMonthAndAYear) {
  const struct {
    std::string text;
    // Being nearest is not enough to choose the month. Read on 26 December at 02:00, the 9th at
    // 17:20 is more than 16 days back in December but less than 15 days ahead in January; the
    // December date has to win, because a forecast that is read has already been issued.
    std::int64_t near;
    // An FM group ends the base period where it begins, so its time stands twice in a row. With
    // TEMPO and BECMG the base period runs on to the end of the validity.
    std::string periods;  // the first two periods' times
  } cases[] = {
      // Read on the 30th, and on the 1st of the next month by the clock.
      {"TAF KJFK 301720Z 3018/0124 27015KT P6SM BKN030 FM010600 30010KT", At(2026, 11, 30, 17),
       "11-30T18:00 12-01T06:00 12-01T06:00 12-02T00:00"},
      {"TAF KJFK 301720Z 3018/0124 27015KT P6SM BKN030 FM010600 30010KT", At(2026, 12, 1, 2),
       "11-30T18:00 12-01T06:00 12-01T06:00 12-02T00:00"},
      // Read by the clock weeks later: issued in the past, never in a month to come.
      {"TAF KJFK 091720Z 0918/1024 27015KT P6SM BKN030 FM100600 30010KT", At(2026, 12, 26, 2),
       "12-09T18:00 12-10T06:00 12-10T06:00 12-11T00:00"},
      // February of a common year has no 30th: its 28th runs into March.
      {"TAF KJFK 281720Z 2818/0124 27015KT P6SM BKN030 TEMPO 0100/0106 3SM", At(2027, 2, 28, 17),
       "02-28T18:00 03-02T00:00 03-01T00:00 03-01T06:00"},
      // New Year's Eve.
      {"TAF KJFK 311720Z 3118/0124 27015KT P6SM BKN030 BECMG 0102/0104 30010KT", At(2026, 12, 31, 20),
       "12-31T18:00 01-02T00:00 01-01T02:00 01-01T04:00"},
  };
  for (const auto& c : cases) {
    const Forecast f = Decode(c.text, c.near);
    ASSERT_EQ(f.periods.size(), 2u) << c.text;
    EXPECT_EQ(BriefTime(f.periods[0].startMinutes) + " " + BriefTime(f.periods[0].endMinutes) + " " +
                  BriefTime(f.periods[1].startMinutes) + " " + BriefTime(f.periods[1].endMinutes),
              c.periods)
        << c.text;
  }
  // The briefs show no year, so the turn of the year is checked here by itself. The index stands
  // for the New Year's Eve case and has to follow it if the cases are reordered.
  EXPECT_EQ(UtcDateOf(Decode(cases[4].text, cases[4].near).validToMinutes).year, 2027);
}

TEST(ForecastDecoder, UnknownGroupsAreKeptInTheirPeriodAndRemarksApart) {
  const Forecast f = Decode(
      "TAF KNKT 091720Z 0918/1024 03015KT 9999 BKN020 QNH2992INS 620304 510005 WS020/24045KT\n"
      "      TEMPO 0920/0924 4000 XYZ 27015KT 28020KT RMK NXT FCST BY 00Z");
  ASSERT_EQ(f.periods.size(), 2u);
  // QNH2992INS and WS020/24045KT are missing from the list because they were understood; the order
  // is that of the text.
  EXPECT_EQ(f.periods[0].unknownGroups, (std::vector<std::string>{"620304", "510005"}));
  EXPECT_EQ(f.periods[0].conditions.altimeterHundredthsInches, 2992);
  // A second wind in one period is none the period can have.
  EXPECT_EQ(f.periods[1].unknownGroups, (std::vector<std::string>{"XYZ", "28020KT"}));
  // Joins the lists of the periods in the order of the periods.
  EXPECT_EQ(f.UnknownGroups(), (std::vector<std::string>{"620304", "510005", "XYZ", "28020KT"}));
  // From RMK on, the text is kept as one piece, the word itself included, so its words do not turn
  // up as unknown groups of the TEMPO period.
  EXPECT_EQ(f.remarks, "RMK NXT FCST BY 00Z");
  // AMD means an amendment when it follows TAF, but after the conditions it begins a remark that
  // runs to the end.
  EXPECT_EQ(Decode("TAF KPIT 091720Z 0918/1024 27015KT P6SM BKN030 AMD NOT SKED AFT 1800Z").remarks,
            "AMD NOT SKED AFT 1800Z");
}

// The cases follow the order in which a header is read: text, station, issue time, validity, and
// then the change groups. Text after the first "=" does not count, so a forecast behind one leaves
// the text empty.
TEST(ForecastDecoder, DamagedTextIsRejectedWithTheReason) {
  const struct {
    std::string text;
    ForecastError error;
    // The piece of text the error quotes. It is mostly the word at fault, but a bad issue time
    // quotes the station it should follow, and a change group is quoted with the word found in
    // place of its period, if there is one. PROB50 is quoted alone, since the group is refused
    // before its period matters.
    std::string group;
  } cases[] = {
      {"", ForecastError::empty, ""},
      {" \r\n = TAF KPIT", ForecastError::empty, ""},
      {"TAF", ForecastError::noStation, ""},
      {"TAF 27015KT 091720Z", ForecastError::noStation, "27015KT"},
      {"\xff\x01 KPIT 091720Z 0918/1024", ForecastError::noStation, "\xff\x01"},
      {"TAF KPIT", ForecastError::noIssueTime, "KPIT"},
      {"TAF KPIT 0917", ForecastError::noIssueTime, "KPIT"},
      {"TAF KPIT 321720Z 0918/1024", ForecastError::noIssueTime, "KPIT"},
      {"TAF KPIT 091760Z 0918/1024", ForecastError::noIssueTime, "KPIT"},
      {"TAF KPIT 091720Z 27015KT P6SM", ForecastError::noValidity, "27015KT"},
      {"TAF KPIT 091720Z 0925/1024 27015KT", ForecastError::noValidity, "0925/1024"},
      // An end before the start lies a month later.
      {"TAF KPIT 091720Z 0918/0912 27015KT", ForecastError::noValidity, "0918/0912"},
      {"TAF KPIT 091720Z 0918/1024 27015KT BECMG 27020KT", ForecastError::badChangeGroup, "BECMG 27020KT"},
      {"TAF KPIT 091720Z 0918/1024 27015KT TEMPO", ForecastError::badChangeGroup, "TEMPO"},
      {"TAF KPIT 091720Z 0918/1024 27015KT PROB30 TEMPO 0920", ForecastError::badChangeGroup,
       "PROB30 TEMPO 0920"},
      {"TAF KPIT 091720Z 0918/1024 27015KT PROB50 0920/0922 TS", ForecastError::badChangeGroup, "PROB50"},
      {"TAF KPIT 091720Z 0918/1024 27015KT FM1200 27015KT", ForecastError::badChangeGroup, "FM1200"},
      {"TAF KPIT 091720Z 0918/1024 27015KT FM093000 27015KT", ForecastError::badChangeGroup, "FM093000"},
      {"TAF KPIT 091720Z 0918/1024 " + std::string(kMaxForecastText, 'A'), ForecastError::tooLong, ""},
  };
  for (const auto& c : cases) {
    // Both are made anew for each case, so that nothing left by an earlier text can pass for a
    // result.
    Forecast f;
    ForecastDecodeError error;
    EXPECT_FALSE(DecodeForecast(c.text, kReadAt, f, &error)) << c.text;
    EXPECT_EQ(error.error, c.error) << c.text;
    EXPECT_EQ(error.group, c.group) << c.text;
    EXPECT_FALSE(ForecastErrorText(error).empty());
  }
  ForecastDecodeError error;
  Forecast f;
  DecodeForecast("TAF KPIT 091720Z 0918/1024 27015KT BECMG 27020KT", kReadAt, f, &error);
  EXPECT_EQ(ForecastErrorText(error), "the change group BECMG 27020KT has no period that can be read");
}

// Without the TAF word, a station and a time are not enough to start a forecast, as a report
// begins the same way: KPIT 091720Z 0918/1024 starts one by its validity, KPIT 091751Z 27015KT
// does not.
TEST(ForecastDecoder, LinesThatBeginAndContinueAForecast) {
  const struct {
    std::string line;
    bool starts;
    // An indented line or one that begins with a change group continues a forecast, but an
    // indented report or TAF does not. One case is both a start and a continuation, so a caller
    // needs to know whether the header before it is still incomplete.
    bool continues;
  } cases[] = {
      {"TAF KPIT 091720Z 0918/1024 27015KT", true, false},
      {"TAF AMD KPIT 091845Z 0918/1024 27015KT", true, false},
      {"TAF", true, false},
      {"KPIT 091720Z 0918/1024 27015KT", true, false},
      {"      FM092200 29010KT 5SM", false, true},
      {"\tTEMPO 1004/1008 2SM BR", false, true},
      {"BECMG 1002/1004 31008KT", false, true},
      {"PROB30 1008/1012 1/2SM FG", false, true},
      {"      RMK NXT FCST BY 00Z", false, true},
      {"METAR KPIT 091751Z 27015KT 10SM BKN030 12/04 A3001", false, false},
      {"KPIT 091751Z 27015KT 10SM BKN030 12/04 A3001", false, false},
      {"   METAR KPIT 091751Z 27015KT 10SM BKN030 12/04 A3001", false, false},
      {"   TAF KPIT 091720Z 0918/1024", true, false},
      // The rest of a header that began on the line before.
      {"   KPIT 091720Z 0918/1024 27015KT", true, true},
      {"", false, false},
      {"    ", false, false},
      {"2026/12/09 17:20", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StartsForecast(c.line), c.starts) << c.line;
    EXPECT_EQ(ContinuesForecast(c.line), c.continues) << c.line;
    // Checked in one direction, because the quick look may let through a line that turns out to
    // start nothing.
    if (c.starts) {
      EXPECT_TRUE(MayStartForecast(c.line)) << c.line;
    }
  }
}

// The quick look lets through every line that starts a forecast, whatever
// blanks separate its words, and turns away the report lines of a source.
TEST(ForecastDecoder, TheQuickLookMissesNoForecast) {
  // Real parts of a header mixed with near misses, such as a short or lowercase station and TAF2.
  // The empty word makes two separators meet.
  const char* const words[] = {"TAF", "KPIT", "091720Z", "0918/1024", "AMD", "METAR", "K1", "kpit", "TAF2", "", "="};
  const char* const blanks[] = {"", " ", "\t", "\r", "\f", "\v", "\n", "  "};
  // The fixed seed makes the same lines on each run, so a failing line can be produced again.
  std::mt19937 pick(7);
  int starts = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string line = blanks[pick() % std::size(blanks)];
    const int count = static_cast<int>(pick() % 5);
    for (int w = 0; w < count; ++w) {
      // Skips the first entry, the empty one, so that two words are never run together; at the
      // ends of the line it is allowed.
      if (w > 0) line += blanks[1 + pick() % (std::size(blanks) - 1)];
      line += words[pick() % std::size(words)];
    }
    line += blanks[pick() % std::size(blanks)];
    if (!StartsForecast(line)) continue;
    ++starts;
    // PrintToString writes tabs, form feeds and the like as escapes, which would otherwise be
    // invisible in the message.
    EXPECT_TRUE(MayStartForecast(line)) << ::testing::PrintToString(line);
  }
  // Lines that start nothing are skipped above, so without a lower limit the loop could pass
  // having checked next to nothing.
  EXPECT_GT(starts, 500);  // the station form too, not only TAF
  for (const char* report : {"METAR KPIT 091751Z 27015KT 10SM BKN030 12/04 A3001", "SPECI KPIT 091751Z 27015KT",
                             "  METAR KPIT 091751Z", "AVIATION WEATHER  SURFACE OBSERVATIONS", "-- CONTINUED --",
                             "", "   ", "2026/12/09 17:20", "KPITT 091720Z 0918/1024", "kpit 091720Z 0918/1024"}) {
    EXPECT_FALSE(MayStartForecast(report)) << report;
  }
}

}  // namespace
}  // namespace nimbulon

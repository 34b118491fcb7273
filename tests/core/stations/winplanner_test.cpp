/*
 * Checks how WinPlanner text becomes stations, from one comma-separated line up to a whole file.
 * Lines are first split on their own, then read into a CStationData, and then files go through a
 * CStationDoc wired to a fake platform and a view that logs hints. The menu command asks for a
 * file and adds a wait cursor, progress and a summary box, while ImportWinPlannerFile imports
 * without them and hands back ImportCounts. Stations are keyed by identifier, so a repeated one
 * replaces the entry already there and counts as a duplicate.
 */
#include "core/stations/winplanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/resources/string_ids.h"
#include "core/stations/station_data.h"
#include "core/stations/station_doc.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::CTempDir;

using Fields = std::vector<std::string>;

// An empty first field or a missing comma gives no fields at all, not a list with blanks in it:
// ",A,B" yields {} while "A," yields two fields, the second empty. Blanks, tabs and a trailing
// carriage return go from the ends of a field, so "A, ,B" equals "A,,B".
TEST(SplitFields, EveryCommaSeparatesAndBlanksAroundFieldsGo) {
  struct Case {
    const char* line;
    Fields fields;
  };
  const Case cases[] = {
      {"A,,B", {"A", "", "B"}},
      {"A, ,B", {"A", "", "B"}},
      {" A , B \r", {"A", "B"}},
      {"\tA\t,B", {"A", "B"}},
      {"A,B,", {"A", "B", ""}},
      {"A,", {"A", ""}},
      {"", {}},
      {"no comma", {}},
      {",A,B", {}},
  };
  // The quotes in the failure text make leading and trailing blanks visible.
  for (const Case& c : cases) EXPECT_EQ(SplitFields(c.line), c.fields) << '"' << c.line << '"';
}

struct LineCase {
  const char* line;
  bool accepted;
  const char* id = "";
  std::int32_t type = 0;
  const char* name = "";
  // Both coordinates are in minutes of arc, north and east positive. N0472697 reads as 47 degrees
  // 26.97 minutes, so 47 * 60 + 26.97 = 2846.97, and W1221850 gives -(122 * 60 + 18.50) = -7338.5.
  double latitude = 0;
  double longitude = 0;
  std::int32_t altitude = 0;
};

// Six fields are enough, and a missing or non-numeric elevation becomes 0. Numbers are read
// leniently: "+2junk" is type 2, an empty type is 0, and an elevation of 99999999999 stops at
// 2147483647 instead of wrapping. An empty name is accepted, and so is text after the eight
// characters of a coordinate, as in S0472697XYZ.
TEST(ReadWinPlannerLine, AcceptedLines) {
  const LineCase cases[] = {
      {"KSEA,5,x,SEATTLE-TACOMA INTL,N0472697,W1221850,x,429,x", true, "KSEA", 5, "SEATTLE-TACOMA INTL", 2846.97,
       -7338.5, 429},
      // The elevation is there as soon as field 8 is.
      {"KSEA,5,x,SEATTLE,N0472697,W1221850,x,429", true, "KSEA", 5, "SEATTLE", 2846.97, -7338.5, 429},
      {"KSEA,5,x,SEATTLE,N0472697,W1221850,x", true, "KSEA", 5, "SEATTLE", 2846.97, -7338.5, 0},
      {"KSEA,5,x,SEATTLE,N0472697,W1221850\r", true, "KSEA", 5, "SEATTLE", 2846.97, -7338.5, 0},
      {"KSEA,5,,SEATTLE,N0472697,W1221850,,429,", true, "KSEA", 5, "SEATTLE", 2846.97, -7338.5, 429},
      {"  KSEA ,3,x, NAME ,S0472697XYZ,E1221850 ,x,-20", true, "KSEA", 3, "NAME", -2846.97, 7338.5, -20},
      {"SHRT,1,x,,N0000000,E0000000,x,abc", true, "SHRT", 1, "", 0, 0, 0},
      {"ABCDEF,0,x,VOR,N0900000,W1800000,x,99999999999", true, "ABCDEF", 0, "VOR", 5400, -10800, 2147483647},
      // Without a letter the kind decides, a minus sign means S or W.
      {"X,4,x,N,00472697,-1221850,x,1", true, "X", 4, "N", 2846.97, -7338.5, 1},
      {"X,  +2junk,x,N,N0472697,W1221850", true, "X", 2, "N", 2846.97, -7338.5, 0},
      {"X,,x,N,N0472697,W1221850", true, "X", 0, "N", 2846.97, -7338.5, 0},
  };
  for (const LineCase& c : cases) {
    CStationData s;
    // Stops at a refused line, since the field checks after it would only compare leftovers.
    ASSERT_TRUE(s.ReadWinPlannerLine(c.line)) << c.line;
    EXPECT_EQ(s.m_strID, c.id) << c.line;
    EXPECT_EQ(s.m_lType, c.type) << c.line;
    EXPECT_EQ(s.m_strName, c.name) << c.line;
    EXPECT_DOUBLE_EQ(s.m_dLatitude, c.latitude) << c.line;
    EXPECT_DOUBLE_EQ(s.m_dLongitude, c.longitude) << c.line;
    EXPECT_EQ(s.m_lAltitude, c.altitude) << c.line;
  }
}

// Types run from 0 to 5, so 6 and -1 both fail. 65541 is 65536 + 5 and would pass as 5 if cut to
// 16 bits. A coordinate one digit short fails too, and blanks around it do not make up the length.
TEST(ReadWinPlannerLine, RejectedLines) {
  const char* const lines[] = {
      "",
      "KSEA",
      ",5,x,SEATTLE,N0472697,W1221850,x,429",
      " ,5,x,SEATTLE,N0472697,W1221850,x,429",  // no identifier
      "KSEA,5,x,SEATTLE,N0472697",              // 5 fields
      "KSEATAC,5,x,SEATTLE,N0472697,W1221850",  // 7-character ID
      "KSEA,6,x,SEATTLE,N0472697,W1221850",
      "KSEA,-1,x,SEATTLE,N0472697,W1221850",
      "KSEA,65541,x,SEATTLE,N0472697,W1221850",  // no 16-bit wrap into a valid type
      "KSEA,5,x,SEATTLE,N047269,W1221850",
      "KSEA,5,x,SEATTLE,N0472697,W122185",
      "KSEA,5,x,SEATTLE,N0472697, W12218 ",
  };
  for (const char* line : lines) {
    CStationData s;
    EXPECT_FALSE(s.ReadWinPlannerLine(line)) << '"' << line << '"';
  }
}

// Each hint the database sends, in order.
class CHintView : public CView {
 public:
  void OnUpdate(int hint) override { hints.push_back(hint); }
  std::vector<int> hints;
};

// The platform is declared before the document because the document is constructed from it. The
// view is registered in the constructor body, which runs once all members exist.
class WinPlannerImportTest : public ::testing::Test {
 protected:
  WinPlannerImportTest() { doc.AddView(&view); }

  std::unique_ptr<CStationData> Known(const std::string& id) {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    return s;
  }

  const std::string mixed = std::string(NIMBULON_FIXTURES) + "/stations/winplanner_mixed.txt";
  CFakePlatform platform;
  CStationDoc doc{platform};
  CHintView view;
};

TEST_F(WinPlannerImportTest, CommandImportsCountsAndSummarises) {
  auto known = Known("KSEA");
  doc.AddStation(known);
  doc.SelectStation("KSEA");
  // Edit mode and a selected station give the import something to undo. The modified flag and the
  // hints are then reset, so what is checked later comes from the import alone.
  doc.OnCommand(ID_RECORD_EDIT);
  doc.SetModifiedFlag(false);
  view.hints.clear();

  platform.openChoices.push_back(mixed);
  ASSERT_EQ(doc.OnCommand(ID_STATIONS_IMPORT), CommandResult::handled);

  ASSERT_EQ(platform.openFilters.size(), 1u);
  EXPECT_EQ(platform.openFilters[0], "WinPlanner text files (*.txt)|*.txt|All Files(*.*)|*.*|");
  const auto messages = platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  // KSEA is already in the document, so its first line in the file counts as a duplicate: 9 + 3 +
  // 3 makes 15 lines. The text is matched in full, which also proves that no line about replaced
  // characters appears when there are none.
  EXPECT_EQ(messages[0].text, "Import results from " + mixed +
                                  " :\n\nNew locations : 9\nDuplicate locations : 3\nUnknown format : 3\n");
  EXPECT_EQ(messages[0].icon, MsgIcon::information);
  EXPECT_EQ(messages[0].buttons, MsgButtons::ok);

  const CStationTable& t = doc.GetStations();
  // The station added beforehand plus 9 new ones; duplicates replace and do not add.
  EXPECT_EQ(t.GetCount(), 10u);
  EXPECT_EQ(t.Lookup("KSEA")->m_strName, "SEATTLE AGAIN");  // the later line wins
  EXPECT_EQ(t.Lookup("KSEA")->m_lAltitude, 433);
  EXPECT_EQ(t.Lookup("KPDX")->m_strName, "PORTLAND INTL NEW");
  EXPECT_EQ(t.Lookup("KBFI")->m_lAltitude, 21);
  EXPECT_NE(t.Lookup("KJFK"), nullptr);
  EXPECT_EQ(t.Lookup("KLAX")->m_lAltitude, 125);
  EXPECT_DOUBLE_EQ(t.Lookup("LFPG")->m_dLongitude, 2 * 60 + 32.54);
  ASSERT_NE(t.Lookup("KLONG"), nullptr);
  // Long names are kept whole, and the fields after them are still read.
  EXPECT_GT(t.Lookup("KLONG")->m_strName.size(), 254u);
  EXPECT_EQ(t.Lookup("KLONG")->m_lAltitude, 1200);

  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetCurrentStation(), nullptr);
  EXPECT_EQ(doc.GetMode(), kStationModeBrowse);
  EXPECT_EQ(view.hints, (std::vector<int>{HINT_STATION_LIST, HINT_STATION_SHOW}));
  EXPECT_EQ(doc.m_strImportPath, mixed);

  EXPECT_EQ(platform.waitCursorBegins, 1);
  // A depth of 0 means the wait cursor was ended as often as it was begun.
  EXPECT_EQ(platform.waitCursorDepth, 0);
  ASSERT_FALSE(platform.progress.empty());
  // The final 0 resets the progress display. It is taken off so that the remaining values can be
  // checked as strictly rising, sorted with no equal neighbours, up to 100.
  EXPECT_EQ(platform.progress.back(), 0);
  platform.progress.pop_back();
  EXPECT_TRUE(std::is_sorted(platform.progress.begin(), platform.progress.end()));
  EXPECT_EQ(std::adjacent_find(platform.progress.begin(), platform.progress.end()), platform.progress.end());
  EXPECT_EQ(platform.progress.back(), 100);
}

TEST_F(WinPlannerImportTest, CancelOrAnUnopenableFileChangesNothing) {
  // One queued answer for each of the three commands below: a cancelled dialog, a missing file and
  // a folder.
  platform.openChoices.push_back(std::nullopt);
  CTempDir dir;
  platform.openChoices.push_back(dir.File("missing.txt"));
  platform.openChoices.push_back(dir.Path().string());  // a folder
  for (int i = 0; i < 3; ++i) doc.OnCommand(ID_STATIONS_IMPORT);
  EXPECT_EQ(platform.openFilters.size(), 3u);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(view.hints.empty());
  EXPECT_TRUE(doc.m_strImportPath.empty());
  EXPECT_EQ(platform.waitCursorDepth, 0);
}

TEST_F(WinPlannerImportTest, ImportOfNothingStillMarksAndClearsTheCurrentStation) {
  CTempDir dir;
  auto known = Known("KSEA");
  doc.AddStation(known);
  doc.SelectStation("KSEA");
  doc.SetModifiedFlag(false);
  // Two lines, both unknown: the empty one counts, and the newline at the end does not start a
  // third.
  platform.openChoices.push_back(dir.Write("empty.txt", "\r\nnothing here\n"));
  doc.OnCommand(ID_STATIONS_IMPORT);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetCurrentStation(), nullptr);
  // KSEA stays in the table although it is no longer the current station.
  EXPECT_EQ(doc.GetStations().GetCount(), 1u);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("New locations : 0\nDuplicate locations : 0\nUnknown format : 2\n"),
            std::string::npos);
}

TEST_F(WinPlannerImportTest, FileImportUsesNoDialogs) {
  ImportCounts counts;
  CTempDir dir;
  EXPECT_FALSE(doc.ImportWinPlannerFile(dir.File("missing.txt"), counts));
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(view.hints.empty());

  ASSERT_TRUE(doc.ImportWinPlannerFile(mixed, counts));
  // The same file as in the command test, but into an empty document: the first KSEA line is now
  // new, so 9 and 3 become 10 and 2, with the total still 15.
  EXPECT_EQ(counts.newLocations, 10);
  EXPECT_EQ(counts.duplicateLocations, 2);
  EXPECT_EQ(counts.unknownFormat, 3);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.hints, (std::vector<int>{HINT_STATION_LIST, HINT_STATION_SHOW}));
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(platform.progress.empty());
  EXPECT_EQ(platform.waitCursorBegins, 0);
}

TEST_F(WinPlannerImportTest, ALineTooLongToReadIsOneUnknownLine) {
  // A name of 2 MB: the line is not held, and the station after it still comes.
  CTempDir dir;
  const std::string path =
      dir.Write("long.txt", "KSEA,5,US," + std::string(2 << 20, 'N') + ",N0472697,W1221850,US-WA,429,Seattle\r\n"
                            "KPDX,5,US,PORTLAND INTL,N0453519,W1223552,US-OR,31,Portland\r\n");
  ImportCounts counts;
  ASSERT_TRUE(doc.ImportWinPlannerFile(path, counts));
  EXPECT_EQ(counts.newLocations, 1);
  EXPECT_EQ(counts.duplicateLocations, 0);
  EXPECT_EQ(counts.unknownFormat, 1);
  EXPECT_EQ(doc.GetStations().Lookup("KSEA"), nullptr);
  ASSERT_NE(doc.GetStations().Lookup("KPDX"), nullptr);
  EXPECT_EQ(doc.GetStations().Lookup("KPDX")->m_lAltitude, 31);
}

// A file saved as UTF-8 (an editor's byte order mark first) is read as
// UTF-8: names come in the database's code page, what it cannot hold as ?,
// counted in the summary. One byte that is not UTF-8 makes the whole file
// Windows-1252, as the program's own files are.
TEST_F(WinPlannerImportTest, AUtf8FileIsReadAsUtf8) {
  const std::string utf8 = std::string(NIMBULON_FIXTURES) + "/stations/winplanner_utf8.txt";
  platform.openChoices.push_back(utf8);
  doc.OnCommand(ID_STATIONS_IMPORT);
  const auto messages = platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  // All 11 replacements come from the UUEE name, whose characters have no place in the code page.
  // The other accented letters fit in one byte each.
  EXPECT_EQ(messages[0].text, "Import results from " + utf8 +
                                  " :\n\nNew locations : 4\nDuplicate locations : 0\nUnknown format : 0\n"
                                  "Characters replaced by ? : 11\n");
  const std::pair<const char*, const char*> names[] = {{"EDDM", "M\xFCnchen Franz Josef Strau\xDF"},
                                                       {"UUEE", "???????????"},
                                                       {"LSZH", "Z\xFCrich"},
                                                       {"KSEA", "SEATTLE-TACOMA INTL"}};
  for (auto [id, name] : names) {
    const CStationData* station = doc.GetStations().Lookup(id);
    ASSERT_NE(station, nullptr) << id;
    EXPECT_EQ(station->m_strName, name) << id;
  }

  CTempDir dir;
  // The lone FC byte in the second line is not valid UTF-8, so the first line is taken byte by
  // byte as well. Its C3 BC pair stays two characters and replaces the EDDM name stored by the
  // first import.
  const std::string mixed = dir.Write("mixed.txt", "EDDM,5,DE,M\xC3\xBCnchen,N0482114,E0114710,DE-BY,1487,x\r\n"
                                                   "LSZH,5,CH,Z\xFCrich,N0472753,E0083257,CH-ZH,1416,x\r\n");
  ImportCounts counts;
  ASSERT_TRUE(doc.ImportWinPlannerFile(mixed, counts));
  EXPECT_EQ(counts.replacedCharacters, 0);
  EXPECT_EQ(doc.GetStations().Lookup("EDDM")->m_strName, "M\xC3\xBCnchen");
  EXPECT_EQ(doc.GetStations().Lookup("LSZH")->m_strName, "Z\xFCrich");
}

TEST_F(WinPlannerImportTest, SampleAirportsImportFully) {
  ImportCounts counts;
  ASSERT_TRUE(doc.ImportWinPlannerFile(std::string(NIMBULON_SAMPLES) + "/airports.txt", counts));
  // 4995 new and 2 duplicates account for 4997 lines, and the table ends up with one entry per
  // identifier.
  EXPECT_EQ(counts.newLocations, 4995);
  EXPECT_EQ(counts.duplicateLocations, 2);  // HKNY and URMG appear twice
  EXPECT_EQ(counts.unknownFormat, 0);
  EXPECT_EQ(doc.GetStations().GetCount(), 4995u);
  const CStationData* honiara = doc.GetStations().Lookup("AGGH");
  ASSERT_NE(honiara, nullptr);
  EXPECT_EQ(honiara->m_strName, "Honiara International Airport");
  // South is negative: 9 degrees 25.68 minutes becomes -565.68.
  EXPECT_DOUBLE_EQ(honiara->m_dLatitude, -(9 * 60 + 25.68));
  EXPECT_DOUBLE_EQ(honiara->m_dLongitude, 160 * 60 + 3.30);
  EXPECT_EQ(honiara->m_lAltitude, 28);
}

}  // namespace
}  // namespace nimbulon

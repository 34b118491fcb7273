/*
 * Tests the weather document and the records it keeps, down to single bytes of the saved file. The
 * record tests write one record through an archive and compare the result with hand-written hex.
 * The document tests share a fixture that joins a fake platform, a station database, the document
 * and a view. They act on the document, then look at its maps, current records, mode and modified
 * flag, at the hints the view collected and at the messages the platform collected. Hints pile up
 * until they are taken, so a test with setup calls drains the view before an exact check.
 */
#include "core/weather/nimbx_doc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/framework/archive.h"
#include "core/resources/string_ids.h"
#include "core/stations/search.h"
#include "core/stations/station_doc.h"
#include "support/fake_platform.h"
#include "support/report_builder.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::CTempDir;
using testing::Hex;
using testing::ReadAll;
using testing::SearchAnswer;
using testing::ToHex;

// An object of a class the archive has not met yet is preceded by this tag: FF FF, the schema
// number 1 and the name's length 7, both as two bytes with the low one first, then the name
// without a terminator. Later objects of the class carry a two-byte index instead.
const std::string kSAClass = Hex("FF FF 01 00 07 00") + "CSAData";
const std::string kAlClass = Hex("FF FF 01 00 07 00") + "CAlData";

// The record of the byte example: KSFO, SCT 2500, 270 at 15, 29.92, 59/50.
std::unique_ptr<CSAData> Ksfo(const std::string& id = "KSFO") {
  return testing::ReportBuilder(id)
      .Layer1(kCoverSCT, 2500)
      .Wind(270, 15)
      .Altimeter(29.92)
      .Temperatures(59, 50)
      .Visibility(10)
      .Owned();
}

// By default the lower layer's top and the upper layer's bottom meet at 12000. Passing 0 as top1
// gives a record that IsPresent reports as absent while the other fields stay filled.
std::unique_ptr<CAlData> Winds(const std::string& id, std::int32_t top1 = 12000) {
  auto w = std::make_unique<CAlData>();
  w->m_strStation = id;
  w->m_lDir1 = 250, w->m_lSpeed1 = 30, w->m_lTop1 = top1, w->m_lBottom1 = 3000, w->m_lTemp1 = -5;
  w->m_lDir2 = 260, w->m_lSpeed2 = 50, w->m_lTop2 = 30000, w->m_lBottom2 = 12000, w->m_lTemp2 = -30;
  return w;
}

// A record's own bytes, as its class writes them.
std::string Fields(CObject& record) {
  // A default-constructed archive stores, so Serialize writes here; an archive built from bytes
  // makes the same Serialize read. No class tag comes out, because the record is called directly
  // and not written as an object.
  CArchive ar;
  record.Serialize(ar);
  return ar.TakeBytes();
}

// A string as the archive stores it, with a one-byte length in front: KSFO becomes 04 4B 53 46 4F.
// This form holds up to 254 characters; from 255 on the archive uses FF and two length bytes, so
// longer texts must be put together by hand.
std::string Str(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }

// Records every hint with the mode the set was in when it came.
class CRecordingView : public CView {
 public:
  // The two vectors grow together, so modes[i] belongs to hints[i]. Reading the mode during the
  // call is what lets a test tell whether an operation changed it before or after sending the
  // hint.
  void OnUpdate(int hint) override {
    hints.push_back(hint);
    modes.push_back(static_cast<CNimbxDoc*>(GetDocument())->GetMode());
  }
  // Hands out the hints and empties both lists, so that they stay in step and the next check sees
  // only what came after this call.
  std::vector<int> TakeHints() {
    modes.clear();
    return std::exchange(hints, {});
  }
  std::vector<int> hints;
  std::vector<std::int16_t> modes;
};

// Gives each test an empty document with the recording view already attached. Hints from setup
// calls are therefore recorded too.
class WeatherDoc : public ::testing::Test {
 protected:
  WeatherDoc() : stations(platform), doc(platform, stations) { doc.AddView(&view); }

  void AddStation(const std::string& id, const std::string& name, std::int32_t altitude) {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    s->m_strName = name;
    s->m_lType = kTypeAirport;
    s->m_lAltitude = altitude;
    // Positions are in minutes of arc, with west negative: 122 degrees and 18.5 minutes west is
    // -(122 x 60 + 18.5) = -7338.5.
    s->m_dLongitude = -7338.5;
    s->m_dLatitude = 2846.97;
    // A failed ASSERT_EQ leaves this helper only; the test that called it goes on.
    ASSERT_EQ(stations.AddStation(s), 0);
  }
  // The pointer is taken before AddReport, because a successful call leaves r empty. The document
  // owns the record from then on, so the pointer is good only while the record stays in the set.
  CSAData* Add(const std::string& id) {
    auto r = Ksfo(id);
    CSAData* p = r.get();
    EXPECT_EQ(doc.AddReport(r), 0);
    return p;
  }
  std::string Save() {
    CArchive ar;
    doc.Serialize(ar);
    return ar.TakeBytes();
  }
  // The contents are dropped first, so what the document holds afterwards comes from the bytes
  // alone.
  void Load(const std::string& bytes) {
    doc.DeleteContents();
    CArchive ar(bytes);
    doc.Serialize(ar);
  }
  // Gives the keys in the order in which the map walks its buckets, which is neither sorted nor
  // the order of adding.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (auto item : doc.GetReports()) keys.push_back(item.key);
    return keys;
  }

  // The order of these members matters: they are built from top to bottom, and the document's
  // constructor needs the platform and the station database to exist.
  CFakePlatform platform;
  CStationDoc stations;
  CNimbxDoc doc;
  CRecordingView view;
};

TEST(WeatherRecords, KsfoBytes) {
  auto r = Ksfo();
  // After the two strings come cover 3, height 2500 as C4 09 00 00, an empty second layer,
  // direction 270, speed 15 and gust 0, then the altimeter as an eight-byte double, 59, 50,
  // visibility 10 and a last zero. Numbers are stored low byte first.
  EXPECT_EQ(ToHex(Fields(*r)), ToHex(Hex("04 4B 53 46 4F 0C") + "Manual Input" +
                                     Hex("03 00 00 00 C4 09 00 00 00 00 00 00 00 00 00 00 0E 01 00 00 0F 00 00 00"
                                         "00 00 00 00 EC 51 B8 1E 85 EB 3D 40 3B 00 00 00 32 00 00 00"
                                         "0A 00 00 00 00 00 00 00")));
  // 5 is the length byte and KSFO, 13 the length byte and the twelve characters of Manual Input,
  // and 52 the eleven four-byte numbers and the one double: 44 + 8.
  EXPECT_EQ(Fields(*r).size(), 5 + 13 + 52u);

  CSAData back;
  std::string bytes = Fields(*r);
  CArchive ar(bytes);
  back.Serialize(ar);
  // Writing the read-back record again compares all stored fields at once. BytesLeft then shows
  // that reading used up everything that writing had produced.
  EXPECT_EQ(Fields(back), bytes);
  EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST(WeatherRecords, ByteEdgeCases) {
  struct Case {
    const char* what;
    void (*change)(CSAData&);
    std::size_t offset;  // from the end of the report text
    std::string bytes;
  } cases[] = {
      {"no selection", [](CSAData& r) { r.m_lCloud1Cover = -1; }, 0, Hex("FF FF FF FF")},
      {"below zero", [](CSAData& r) { r.m_lTemperature = -4; }, 36, Hex("FC FF FF FF")},
      {"dew point", [](CSAData& r) { r.m_lDewpoint = -40; }, 40, Hex("D8 FF FF FF")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = Ksfo();
    c.change(*r);
    const std::string bytes = Fields(*r);
    // The numbers start after 18 bytes of text. The temperature lies at 36, because seven
    // four-byte numbers take 28 and the altimeter 8 more; the dew point follows at 40. Negative
    // values are in two's complement, so -4 is FC FF FF FF.
    EXPECT_EQ(ToHex(bytes.substr(5 + 13 + c.offset, c.bytes.size())), ToHex(c.bytes));
    CSAData back;
    CArchive ar(bytes);
    back.Serialize(ar);
    EXPECT_EQ(Fields(back), bytes);
  }

  // Text lengths: one byte up to 254, then FF and two bytes.
  auto r = Ksfo();
  r->m_strReport = std::string(254, 'x');
  // The text's length stands at offset 5, behind the five bytes of the station. 254 still fits
  // into one byte as FE. 255 would be FF, which announces the wide form, so it has to be written
  // as FF FF 00.
  EXPECT_EQ(ToHex(Fields(*r).substr(5, 1)), "FE");
  r->m_strReport = std::string(255, 'x');
  EXPECT_EQ(ToHex(Fields(*r).substr(5, 3)), "FF FF 00");
  r->m_strReport = std::string(300, 'x');
  // 300 is 012C in hex, and the low byte goes first.
  EXPECT_EQ(ToHex(Fields(*r).substr(5, 3)), "FF 2C 01");
  EXPECT_EQ(Fields(*r).size(), 5 + 3 + 300 + 52u);
}

TEST(WeatherRecords, WindsAloftBytes) {
  auto w = Winds("KSFO", 0);  // counts as absent, but travels like any other
  const std::string bytes = Fields(*w);
  // The 00 after the station is the empty m_strReport. Each layer then follows as direction,
  // speed, top, bottom and temperature: FA is 250, 1E is 30, the zero is the top, B8 0B is 3000
  // and FB FF FF FF is -5.
  EXPECT_EQ(ToHex(bytes), ToHex(Hex("04") + "KSFO" +
                                Hex("00 FA 00 00 00 1E 00 00 00 00 00 00 00 B8 0B 00 00 FB FF FF FF"
                                    "04 01 00 00 32 00 00 00 30 75 00 00 E0 2E 00 00 E2 FF FF FF")));
  EXPECT_FALSE(w->IsPresent());

  // A file whose second string is not empty is read as it stands.
  std::string withText = Hex("04") + "KSFO" + Str("note") + bytes.substr(6);
  // Offset 6 skipped the five station bytes and the one byte of the empty text, which the new
  // string replaces. If reading took the text for empty, the numbers behind it would shift and
  // m_lTemp2 would not come out as -30.
  CAlData back;
  CArchive ar(withText);
  back.Serialize(ar);
  EXPECT_EQ(back.m_strReport, "note");
  EXPECT_EQ(back.m_lTemp2, -30);
  EXPECT_EQ(ar.BytesLeft(), 0u);
}

TEST_F(WeatherDoc, StartsEmptyInBrowseMode) {
  EXPECT_EQ(doc.GetMode(), kModeBrowse);
  EXPECT_TRUE(doc.GetReports().IsEmpty());
  EXPECT_TRUE(doc.GetWindsAloft().IsEmpty());
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(doc.GetCurrentWinds(), nullptr);
  // The areas are compared as raw memory, so every byte has to match the empty area, not just the
  // fields in use.
  const WeatherArea zero = EmptyWeatherArea();
  EXPECT_EQ(std::memcmp(doc.GetWeatherArea(), &zero, sizeof zero), 0);
  EXPECT_EQ(doc.GetFileFilter(), "Weather Files (*.wx)|*.wx|");
  EXPECT_EQ(doc.GetDefaultExtension(), ".wx");
  // A result of 1, or of true, means that there was no current report to work on. GetReportText
  // then leaves the caller's string alone.
  EXPECT_EQ(doc.ComputeWeatherArea(), 1);
  std::string text = "kept";
  EXPECT_TRUE(doc.GetReportText(text));
  EXPECT_EQ(text, "kept");
}

TEST_F(WeatherDoc, EmptySetIsFourZeroBytes) {
  // These are two counts of two bytes each, one for the reports and one for the winds aloft; both
  // are written even when the maps are empty.
  EXPECT_EQ(ToHex(Save()), "00 00 00 00");
  Add("KSEA");
  Load(Hex("00 00 00 00"));
  EXPECT_TRUE(doc.GetReports().IsEmpty());
}

TEST_F(WeatherDoc, OneReportWithoutWindsAloft) {
  Add("KSFO");
  // The file is the count 1, the key, the class tag, the record's fields and a winds aloft count
  // of 0. The station appears twice, as the map's key and as the first field of the record.
  EXPECT_EQ(ToHex(Save()), ToHex(Hex("01 00") + Str("KSFO") + kSAClass + Fields(*Ksfo()) + Hex("00 00")));
}

TEST_F(WeatherDoc, ThreeReportsAndTwoWindsShareOneRunningIndex) {
  // Buckets 3, 11 and 14, so the file order is the adding order.
  for (const char* id : {"EGLL", "LFPG", "KBFI"}) Add(id);
  // The reports were added as EGLL, LFPG, KBFI but are written as KBFI, LFPG, EGLL, by rising
  // bucket number.
  doc.SetWindsAloft(Winds("KBFI"));
  doc.SetWindsAloft(Winds("EGLL"));
  // Classes and objects draw from one counter that starts at 1 and runs on through both maps.
  // CSAData takes 1 and the three reports 2, 3 and 4, so the second and third report name their
  // class as 01 80, the index with the top bit set. CAlData then takes 5, and its second record is
  // tagged 05 80.
  const std::string expected = Hex("03 00") + Str("KBFI") + kSAClass + Fields(*Ksfo("KBFI")) + Str("LFPG") +
                               Hex("01 80") + Fields(*Ksfo("LFPG")) + Str("EGLL") + Hex("01 80") +
                               Fields(*Ksfo("EGLL")) + Hex("02 00") + Str("KBFI") + kAlClass +
                               Fields(*Winds("KBFI")) + Str("EGLL") + Hex("05 80") + Fields(*Winds("EGLL"));
  const std::string bytes = Save();
  EXPECT_EQ(ToHex(bytes), ToHex(expected));

  CStationDoc otherStations(platform);
  CNimbxDoc other(platform, otherStations);
  CArchive ar(bytes);
  other.Serialize(ar);
  EXPECT_EQ(other.GetReports().GetCount(), 3u);
  ASSERT_NE(other.GetWindsAloft().Lookup("EGLL"), nullptr);
  EXPECT_EQ(other.GetWindsAloft().Lookup("EGLL")->m_lTop2, 30000);
  // The file holds no selection, so a loaded set has no current records until one is selected.
  EXPECT_EQ(other.GetCurrentReport(), nullptr);
  EXPECT_EQ(other.GetCurrentWinds(), nullptr);
}

TEST_F(WeatherDoc, FileFollowsTheBucketOrder) {
  for (const char* id : {"KSEA", "KJFK", "EGLL", "LFPG", "KBFI"}) Add(id);
  // KSEA and KJFK share a bucket, and a new entry goes to its front, so KJFK comes out before KSEA
  // although it was added later.
  const std::vector<std::string> order = {"KBFI", "LFPG", "KJFK", "KSEA", "EGLL"};
  EXPECT_EQ(Keys(), order);
  const std::string bytes = Save();
  std::size_t last = 0;
  for (const std::string& id : order) {
    // The key is searched with its length byte, and the first hit is the map's key, because it
    // stands before the same string inside the record. Starting last at 0 works since the two
    // count bytes push the first key to offset 2.
    const std::size_t at = bytes.find(Str(id));
    ASSERT_NE(at, std::string::npos) << id;
    EXPECT_GT(at, last) << id;
    last = at;
  }
}

TEST_F(WeatherDoc, LongKeyTakesTheWideLength) {
  const std::string id(300, 'K');
  Add(id);
  const std::string bytes = Save();
  // 01 00 is the number of entries. FF announces the wide length and 2C 01 is 300, so the key
  // itself begins at byte 5.
  EXPECT_EQ(ToHex(bytes.substr(0, 5)), "01 00 FF 2C 01");
  EXPECT_EQ(bytes.substr(5, 300), id);
  Load(bytes);
  ASSERT_NE(doc.GetReports().Lookup(id), nullptr);
}

TEST_F(WeatherDoc, ReloadReversesEachBucketAndKeepsEveryRecord) {
  // KSEA and KJFK share bucket 13; KBFI is alone in 3.
  for (const char* id : {"KSEA", "KJFK", "KBFI"}) Add(id);
  doc.GetReports().Lookup("KJFK")->m_lVisibility = 3;
  doc.SetWindsAloft(Winds("KJFK"));
  EXPECT_EQ(Keys(), (std::vector<std::string>{"KBFI", "KJFK", "KSEA"}));
  const std::string first = Save();
  Load(first);
  // The file lists KJFK before KSEA. Loading adds them in that order, each at the front of bucket
  // 13, so KSEA ends up first. KBFI has no neighbour to change places with.
  EXPECT_EQ(Keys(), (std::vector<std::string>{"KBFI", "KSEA", "KJFK"}));
  EXPECT_EQ(doc.GetReports().Lookup("KJFK")->m_lVisibility, 3);
  ASSERT_NE(doc.GetWindsAloft().Lookup("KJFK"), nullptr);
  const std::string second = Save();
  // After one reload only the size can be compared, since two records have changed places in the
  // file.
  EXPECT_EQ(second.size(), first.size());
  Load(second);
  EXPECT_EQ(Save(), first);  // twice reversed is the first order again
}

TEST_F(WeatherDoc, RecordsTakeTheKeyTheyAreFiledUnder) {
  // A file whose key and record disagree: the key is how the set finds the
  // record, so deleting it afterwards must remove that entry.
  Load(Hex("01 00") + Str("KSEA") + kSAClass + Fields(*Ksfo("KJFK")) + Hex("01 00") + Str("KSEA") + kAlClass +
       Fields(*Winds("KPDX")));
  ASSERT_FALSE(doc.SelectReport("KSEA"));
  // The records came in naming KJFK and KPDX; both now carry the key KSEA.
  EXPECT_EQ(doc.GetCurrentReport()->m_strStation, "KSEA");
  EXPECT_EQ(doc.GetCurrentWinds()->m_strStation, "KSEA");
  doc.DeleteCurrent();
  EXPECT_TRUE(doc.GetReports().IsEmpty());
  EXPECT_TRUE(doc.GetWindsAloft().IsEmpty());
}

TEST_F(WeatherDoc, DamagedFilesAreUnexpectedFormat) {
  CTempDir dir;
  const std::string good = Hex("01 00") + Str("KSFO") + kSAClass + Fields(*Ksfo()) + Hex("00 00");
  std::string wrongSchema = good;
  // The offset skips the count, the key with its length byte and FF FF, and lands on the low byte
  // of the schema. For the class name below it is the count, the key, the six bytes before the
  // name and then six letters.
  wrongSchema[2 + 5 + 2] = 2;
  std::string unknownClass = good;
  unknownClass[2 + 5 + 6 + 6] = 'x';  // CSADatx
  // Dropping two bytes removes just the winds aloft count; dropping three also cuts the last byte
  // of the record. With a count of 2, the trailing zeros are taken for the start of a second entry
  // and the bytes run out. A tag of 00 00 means no object. 03 80 refers to a class and 07 00 to an
  // object, though no index has been given out at that point.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"truncated record", good.substr(0, good.size() - 3)},
      {"no winds-aloft count", good.substr(0, good.size() - 2)},
      {"count beyond the entries", Hex("02 00") + good.substr(2)},
      {"empty file", ""},
      {"unknown class", unknownClass},
      {"wrong schema", wrongSchema},
      {"winds aloft among the reports", Hex("01 00") + Str("KSFO") + kAlClass + Fields(*Winds("KSFO")) + Hex("00 00")},
      {"report among the winds aloft",
       Hex("00 00 01 00") + Str("KSFO") + kSAClass + Fields(*Ksfo())},
      {"entry without a record", Hex("01 00") + Str("KSFO") + Hex("00 00 00 00")},
      {"winds entry without a record", Hex("00 00 01 00") + Str("KSFO") + Hex("00 00")},
      {"class index never handed out", Hex("01 00") + Str("KSFO") + Hex("03 80") + Fields(*Ksfo()) + Hex("00 00")},
      {"object index never handed out", Hex("01 00") + Str("KSFO") + Hex("07 00") + Hex("00 00")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNimbxDoc opened(platform, stations);
    const std::string path = dir.Write("damaged.wx", c.bytes);
    platform.messages.clear();
    EXPECT_FALSE(opened.OnOpenDocument(path));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Unexpected file format.");
    // Some cases fail only after a report has been read in full, such as the one without a winds
    // aloft count. The maps must be empty even then, so a failed open keeps nothing of what it had
    // read.
    EXPECT_TRUE(opened.GetReports().IsEmpty());
    EXPECT_TRUE(opened.GetWindsAloft().IsEmpty());
  }
  // The intact file opens, clean, with nothing current.
  const std::string fixture = NIMBULON_FIXTURES "/weather/ksfo.wx";
  // Ties the stored fixture to the bytes built above, so that the damaged cases are variations of
  // a file that does open.
  ASSERT_EQ(ReadAll(fixture), good);
  CNimbxDoc opened(platform, stations);
  platform.messages.clear();
  ASSERT_TRUE(opened.OnOpenDocument(fixture));
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_FALSE(opened.IsModified());
  EXPECT_EQ(opened.GetReports().Lookup("KSFO")->m_lCloud1Alt, 2500);
  EXPECT_EQ(opened.GetCurrentReport(), nullptr);
  EXPECT_EQ(opened.GetMode(), kModeBrowse);
}

TEST_F(WeatherDoc, SavingReplacesTheFileOnlyWhenComplete) {
  CTempDir dir;
  Add("KSFO");
  const std::string path = dir.File("set.wx");
  ASSERT_TRUE(doc.DoSave(path));
  EXPECT_FALSE(doc.IsModified());
  // Save writes the same set again in memory; the file must hold exactly those bytes, with nothing
  // added around them.
  EXPECT_EQ(ReadAll(path), Save());
  // Nothing but the file itself is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);

  // A failed save leaves the old file and the modified flag.
  Add("KSEA");
  // Read permission alone makes the save fail while ReadAll can still fetch the old content for
  // the comparison.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read);
  const std::string old = ReadAll(path);
  platform.messages.clear();
  EXPECT_FALSE(doc.DoSave(path));
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "Unable to write to " + path + ", it is read-only or opened by someone else.");
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_TRUE(doc.IsModified());

  // The folder named gone does not exist. The save has to fail without creating the file, and the
  // changes stay marked as unsaved.
  const std::string missing = dir.File("gone/set.wx");
  EXPECT_FALSE(doc.DoSave(missing));
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(WeatherDoc, SelectReportCopiesTheStationAndDerivesTheArea) {
  AddStation("KSEA", "SEATTLE TACOMA INTL", 433);
  Add("KSEA");
  doc.SetWindsAloft(Winds("KSEA"));
  // Adding has set the flag; it is cleared here so that the check further down can show that
  // selecting leaves it alone.
  doc.SetModifiedFlag(false);
  view.TakeHints();
  EXPECT_FALSE(doc.SelectReport("KSEA"));
  EXPECT_EQ(view.TakeHints(), std::vector<int>{HINT_REFRESH});
  EXPECT_EQ(doc.GetCurrentReport(), doc.GetReports().Lookup("KSEA"));
  EXPECT_EQ(doc.GetCurrentWinds(), doc.GetWindsAloft().Lookup("KSEA"));
  EXPECT_EQ(doc.GetStation().m_strName, "SEATTLE TACOMA INTL");
  EXPECT_EQ(stations.GetCurrentStation(), stations.GetStations().Lookup("KSEA"));
  // 2500 feet above ground at a station 433 feet high gives a base of 2900, counted from sea level
  // in whole hundreds.
  EXPECT_EQ(doc.GetWeatherArea()->lCloud1Base, 2900);
  EXPECT_EQ(doc.GetWeatherArea()->lWind1Top, 12000);  // from the winds aloft
  EXPECT_EQ(doc.GetWeatherArea()->nElevation, 433);
  EXPECT_FALSE(doc.IsModified());  // selecting changes nothing
  std::string text;
  EXPECT_FALSE(doc.GetReportText(text));
  // The first line has 47 characters and CR LF, hence 49.
  EXPECT_EQ(text.substr(0, 49), "Weather report for : KSEA - SEATTLE TACOMA INTL\r\n");
}

TEST_F(WeatherDoc, SelectReportEdgeCases) {
  AddStation("KSEA", "SEATTLE TACOMA INTL", 433);
  Add("KSEA");
  Add("ZZZZ");  // not in the station database
  doc.SetWindsAloft(Winds("KPDX"));  // winds aloft without a report
  doc.SetModifiedFlag(false);

  // Selecting KSEA first gives the next step something to keep: its station copy must still be
  // there after KPDX turns out to have no report.
  ASSERT_FALSE(doc.SelectReport("KSEA"));
  // No report: none current, the winds aloft are, the station copy stays.
  EXPECT_TRUE(doc.SelectReport("KPDX"));
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(doc.GetCurrentWinds(), doc.GetWindsAloft().Lookup("KPDX"));
  EXPECT_EQ(doc.GetStation().m_strID, "KSEA");

  // Unknown station: current, with an empty station copy.
  EXPECT_FALSE(doc.SelectReport("ZZZZ"));
  EXPECT_EQ(doc.GetCurrentReport()->m_strStation, "ZZZZ");
  EXPECT_EQ(doc.GetCurrentWinds(), nullptr);
  EXPECT_EQ(doc.GetStation().m_strID, "");
  EXPECT_EQ(doc.GetStation().m_dLongitude, 0.0);
  // Without a position the area's latitude text is empty, and the report shows Unknow in its
  // place.
  EXPECT_EQ(doc.GetWeatherArea()->szLat1[0], '\0');
  EXPECT_EQ(stations.GetCurrentStation(), nullptr);
  std::string text;
  ASSERT_FALSE(doc.GetReportText(text));
  EXPECT_NE(text.find("Altitude : 0 feet - Coordinates :   Unknow\r\n"), std::string::npos);

  // Empty: nothing current, and the station database is not asked.
  stations.SelectStation("KSEA");
  view.TakeHints();
  EXPECT_TRUE(doc.SelectReport(""));
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(doc.GetCurrentWinds(), nullptr);
  EXPECT_EQ(view.TakeHints(), std::vector<int>{HINT_REFRESH});
  // KSEA was picked in the station database just above. Had the empty ID been passed on, that
  // selection would have been lost, as it was for ZZZZ.
  EXPECT_NE(stations.GetCurrentStation(), nullptr);

  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetMode(), kModeBrowse);
}

TEST_F(WeatherDoc, OperationsSendTheirHintsAndSetTheMode) {
  auto report = Ksfo("KSEA");
  doc.m_nMode = kModeAdd;
  EXPECT_EQ(doc.AddReport(report), 0);
  // A successful add takes the record over and leaves the caller's pointer empty.
  EXPECT_EQ(report, nullptr);
  EXPECT_EQ(view.hints, (std::vector<int>{HINT_RELIST, HINT_REFRESH}));
  // Both hints arrive when the mode is already back to kModeBrowse, so a view that asks for it
  // while updating sees the final state.
  EXPECT_EQ(view.modes, (std::vector<std::int16_t>{kModeBrowse, kModeBrowse}));
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);  // adding does not select
  view.TakeHints();

  // A second report for the station is refused and stays with the caller.
  auto again = Ksfo("KSEA");
  again->m_lVisibility = 1;
  doc.SetModifiedFlag(false);
  doc.m_nMode = kModeAdd;
  EXPECT_EQ(doc.AddReport(again), 1);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(doc.GetReports().Lookup("KSEA")->m_lVisibility, 10);
  EXPECT_TRUE(view.hints.empty());
  EXPECT_FALSE(doc.IsModified());
  // A refused add ends add mode as well, although no hint is sent.
  EXPECT_EQ(doc.GetMode(), kModeBrowse);

  doc.SelectReport("KSEA");
  view.TakeHints();
  doc.m_nMode = kModeEdit;
  doc.GetCurrentReport()->m_lVisibility = 7;
  // The record handed in is the one already stored, so it has to survive being replaced by itself.
  doc.ReplaceReport(doc.GetCurrentReport());
  EXPECT_EQ(view.hints, (std::vector<int>{HINT_REFRESH, HINT_REFRESH}));
  EXPECT_EQ(view.modes, (std::vector<std::int16_t>{kModeBrowse, kModeBrowse}));
  EXPECT_EQ(doc.GetCurrentReport()->m_lVisibility, 7);
  EXPECT_TRUE(doc.IsModified());
  view.TakeHints();

  // Cancel refreshes while the old mode still stands, then browses.
  doc.m_nMode = kModeAdd;
  doc.CancelEdit();
  EXPECT_EQ(view.hints, std::vector<int>{HINT_REFRESH});
  EXPECT_EQ(view.modes, std::vector<std::int16_t>{kModeAdd});
  EXPECT_EQ(doc.GetMode(), kModeBrowse);
  view.TakeHints();

  // Winds aloft: stored and made current without a hint; replaced in place.
  doc.SetModifiedFlag(false);
  doc.SetWindsAloft(Winds("KSEA"));
  auto second = Winds("KSEA");
  second->m_lSpeed1 = 99;
  // Kept because the move below empties second. The check then shows that this very object was
  // stored and made current.
  CAlData* secondPtr = second.get();
  doc.SetWindsAloft(std::move(second));
  EXPECT_EQ(doc.GetCurrentWinds(), secondPtr);
  EXPECT_EQ(doc.GetWindsAloft().GetCount(), 1u);
  EXPECT_EQ(doc.GetWindsAloft().Lookup("KSEA")->m_lSpeed1, 99);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(view.hints.empty());

  doc.SetModifiedFlag(false);
  doc.RemoveWindsAloft("KPDX");  // nothing there
  EXPECT_FALSE(doc.IsModified());
  doc.RemoveWindsAloft("KSEA");
  // The current pointer has to be cleared with the entry, or it would point at a record that no
  // longer exists.
  EXPECT_EQ(doc.GetCurrentWinds(), nullptr);
  EXPECT_TRUE(doc.GetWindsAloft().IsEmpty());
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(view.hints.empty());
}

TEST_F(WeatherDoc, ReplaceMovesARecordWhoseStationChanged) {
  Add("KSEA");
  Add("KPDX");
  doc.SelectReport("KSEA");
  CSAData* current = doc.GetCurrentReport();
  current->m_strStation = "KBFI";
  // At this point the record says KBFI but is still filed under KSEA. Storing it under the new
  // name alone would leave two entries for one object, so the old entry must go without the record
  // being freed.
  doc.ReplaceReport(current);
  EXPECT_EQ(doc.GetReports().GetCount(), 2u);
  EXPECT_EQ(doc.GetReports().Lookup("KSEA"), nullptr);
  EXPECT_EQ(doc.GetReports().Lookup("KBFI"), current);
  EXPECT_EQ(doc.GetCurrentReport(), current);
  // Deleting it afterwards frees it once (the sanitizer build checks).
  doc.DeleteCurrent();
  EXPECT_EQ(Keys(), std::vector<std::string>{"KPDX"});
}

TEST_F(WeatherDoc, DeleteCurrentRemovesTheReportAndItsWindsAloft) {
  Add("KSEA");
  Add("KPDX");
  doc.SetWindsAloft(Winds("KPDX"));
  doc.SetWindsAloft(Winds("KSEA"));

  doc.SelectReport("KPDX");
  doc.SetModifiedFlag(false);
  view.TakeHints();
  doc.m_nMode = kModeEdit;
  doc.DeleteCurrent();
  EXPECT_EQ(Keys(), std::vector<std::string>{"KSEA"});
  EXPECT_EQ(doc.GetWindsAloft().Lookup("KPDX"), nullptr);
  // Only the winds aloft filed under the deleted station go. Those of KSEA were set last, but
  // selecting KPDX has since made its own current.
  EXPECT_NE(doc.GetWindsAloft().Lookup("KSEA"), nullptr);
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(doc.GetCurrentWinds(), nullptr);
  EXPECT_EQ(view.hints, (std::vector<int>{HINT_RELIST, HINT_REFRESH}));
  EXPECT_EQ(doc.GetMode(), kModeBrowse);
  EXPECT_TRUE(doc.IsModified());

  // A station without winds aloft loses only its report.
  Add("KBFI");
  doc.SelectReport("KBFI");
  doc.DeleteCurrent();
  EXPECT_EQ(Keys(), std::vector<std::string>{"KSEA"});
  EXPECT_EQ(doc.GetWindsAloft().GetCount(), 1u);
}

TEST_F(WeatherDoc, CommandEnablingInEveryMode) {
  const unsigned ids[] = {ID_RECORD_ADD,     ID_RECORD_EDIT,      ID_RECORD_DELETE, ID_WEATHER_FIND,
                          ID_WEATHER_IMPORT, ID_WEATHER_DOWNLOAD, ID_FS5_WRITE_STN, ID_FS5_REPORT,
                          ID_FILE_PRINT};
  // In browse mode, find needs at least one report, while edit, delete and the report window need
  // a current one. In edit and add mode only the report window stays enabled, again if a report is
  // current. ID_FILE_PRINT is off in all rows, yet the document still counts it among its
  // commands.
  struct Case {
    std::int16_t mode;
    bool reports, current;
    std::vector<bool> enabled;  // in the order of ids
  } cases[] = {
      {kModeBrowse, false, false, {1, 0, 0, 0, 1, 1, 1, 0, 0}},
      {kModeBrowse, true, false, {1, 0, 0, 1, 1, 1, 1, 0, 0}},
      {kModeBrowse, true, true, {1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {kModeEdit, true, true, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {kModeAdd, true, true, {0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {kModeAdd, false, false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " reports " << c.reports << " current " << c.current);
    doc.DeleteContents();
    if (c.reports) Add("KSEA");
    if (c.current) doc.SelectReport("KSEA");
    // The mode is set last, because adding a report puts it back to kModeBrowse.
    doc.m_nMode = c.mode;
    for (std::size_t i = 0; i < std::size(ids); ++i) {
      EXPECT_TRUE(doc.HandlesCommand(ids[i]));
      EXPECT_EQ(doc.IsCommandEnabled(ids[i]), c.enabled[i]) << ids[i];
    }
  }
  // This command does not belong to the document. The result notHandled sets it apart from a
  // disabled command, which returns handled and does nothing.
  EXPECT_FALSE(doc.HandlesCommand(ID_STATIONS_FIND));
  EXPECT_EQ(doc.OnCommand(ID_STATIONS_FIND), CommandResult::notHandled);
}

TEST_F(WeatherDoc, AddAndEditCommandsEnterTheirModes) {
  Add("KSEA");
  doc.SelectReport("KSEA");
  view.TakeHints();
  EXPECT_EQ(doc.OnCommand(ID_RECORD_ADD), CommandResult::handled);
  EXPECT_EQ(view.hints, std::vector<int>{HINT_ADD});
  EXPECT_EQ(view.modes, std::vector<std::int16_t>{kModeBrowse});  // the hint comes first
  EXPECT_EQ(doc.GetMode(), kModeAdd);
  // Without the return to browse mode the edit command would be disabled.
  doc.CancelEdit();
  view.TakeHints();
  EXPECT_EQ(doc.OnCommand(ID_RECORD_EDIT), CommandResult::handled);
  EXPECT_EQ(view.hints, std::vector<int>{HINT_EDIT});
  EXPECT_EQ(doc.GetMode(), kModeEdit);
}

TEST_F(WeatherDoc, DisabledCommandsDoNothing) {
  Add("KSEA");
  doc.SelectReport("KSEA");
  doc.OnCommand(ID_RECORD_EDIT);
  view.TakeHints();
  // Answers are queued for the search and for the question, so a command that ran by mistake would
  // find one. The search answer still waiting at the end shows that no search took place.
  platform.searchAnswers.push_back({true, "KSEA", kSearchInId});
  platform.answers.push_back(MsgAnswer::yes);
  for (unsigned id : {ID_RECORD_ADD, ID_RECORD_EDIT, ID_RECORD_DELETE, ID_WEATHER_FIND, ID_WEATHER_IMPORT,
                      ID_WEATHER_DOWNLOAD, ID_FS5_WRITE_STN, ID_FILE_PRINT}) {
    EXPECT_EQ(doc.OnCommand(id), CommandResult::handled) << id;
  }
  EXPECT_EQ(doc.GetMode(), kModeEdit);
  EXPECT_TRUE(view.hints.empty());
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(platform.openFilters.empty());
  EXPECT_TRUE(platform.downloadDialogs.empty());
  EXPECT_EQ(platform.searchAnswers.size(), 1u);
  EXPECT_EQ(doc.GetReports().GetCount(), 1u);
  // Still open while editing: the report window.
  EXPECT_EQ(doc.OnCommand(ID_FS5_REPORT), CommandResult::openReportWindow);
}

TEST_F(WeatherDoc, DeleteAsksFirst) {
  Add("KSEA");
  // No comes first, because yes removes the record that the other pass needs.
  for (MsgAnswer answer : {MsgAnswer::no, MsgAnswer::yes}) {
    SCOPED_TRACE(answer == MsgAnswer::yes ? "yes" : "no");
    doc.SelectReport("KSEA");
    doc.SetModifiedFlag(false);
    platform.answers.push_back(answer);
    EXPECT_EQ(doc.OnCommand(ID_RECORD_DELETE), CommandResult::handled);
    const auto messages = platform.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Are you sure you want to delete KSEA ?");
    EXPECT_EQ(messages[0].icon, MsgIcon::question);
    EXPECT_EQ(messages[0].buttons, MsgButtons::yesNo);
    const bool deleted = answer == MsgAnswer::yes;
    EXPECT_EQ(doc.GetReports().IsEmpty(), deleted);
    EXPECT_EQ(doc.GetCurrentReport() == nullptr, deleted);
    EXPECT_EQ(doc.IsModified(), deleted);
  }
}

TEST_F(WeatherDoc, FindSelectsWhatTheSearchFound) {
  AddStation("KSEA", "SEATTLE TACOMA INTL", 433);
  AddStation("KBFI", "BOEING FIELD", 21);
  Add("KSEA");
  Add("KPDX");
  doc.SelectReport("KPDX");
  view.TakeHints();

  // By name, through the station database.
  platform.searchAnswers.push_back({true, "SEATTLE", kSearchInName});
  EXPECT_EQ(doc.OnCommand(ID_WEATHER_FIND), CommandResult::handled);
  EXPECT_EQ(doc.GetCurrentReport(), doc.GetReports().Lookup("KSEA"));
  EXPECT_EQ(doc.GetStation().m_strName, "SEATTLE TACOMA INTL");
  // A hit brings two refreshes and a miss, further down, only one: the miss just clears the
  // selection, while the hit also selects the new report.
  EXPECT_EQ(view.TakeHints(), (std::vector<int>{HINT_REFRESH, HINT_REFRESH}));

  // Nothing found: no current report, the search's message, one refresh.
  platform.searchAnswers.push_back({true, "KBFI", kSearchInId});
  // KBFI is in the station database but has no report, so it counts as not found: the search
  // covers the loaded set.
  doc.OnCommand(ID_WEATHER_FIND);
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);
  const auto messages = platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "There is no such location in the data set !");
  EXPECT_EQ(view.TakeHints(), std::vector<int>{HINT_REFRESH});

  // By ID.
  platform.searchAnswers.push_back({true, "KPDX", kSearchInId});
  doc.OnCommand(ID_WEATHER_FIND);
  EXPECT_EQ(doc.GetCurrentReport(), doc.GetReports().Lookup("KPDX"));

  // Cancel: nothing.
  platform.searchAnswers.push_back({false, "", 0});
  view.TakeHints();
  doc.OnCommand(ID_WEATHER_FIND);
  EXPECT_EQ(doc.GetCurrentReport(), doc.GetReports().Lookup("KPDX"));
  EXPECT_TRUE(view.hints.empty());
  EXPECT_EQ(doc.GetMode(), kModeBrowse);
}

TEST_F(WeatherDoc, WindowAndDialogCommandsAreLeftToTheDesktop) {
  Add("KSEA");
  doc.SelectReport("KSEA");
  // The document only reports which window is wanted; opening it is up to the caller.
  EXPECT_EQ(doc.OnCommand(ID_FS5_WRITE_STN), CommandResult::openSituationDialog);
  EXPECT_EQ(doc.OnCommand(ID_FS5_REPORT), CommandResult::openReportWindow);
  // Printing is disabled here even with a current report, so the command is taken and has no
  // effect.
  EXPECT_EQ(doc.OnCommand(ID_FILE_PRINT), CommandResult::handled);
  EXPECT_TRUE(platform.messages.empty());

  // Import runs the AWX import, which starts with its file dialog.
  EXPECT_EQ(doc.OnCommand(ID_WEATHER_IMPORT), CommandResult::handled);
  EXPECT_EQ(platform.openFilters.size(), 1u);
}

// An import that runs out of memory partway keeps the reports stored before
// it, shows the one message, and leaves no wait cursor behind.
TEST_F(WeatherDoc, AnImportThatRunsOutOfMemoryKeepsWhatItStored) {
  CTempDir dir;
  platform.openChoices.push_back(dir.Write("three.awx",
                                           "METAR KSEA 121756Z 20015G25KT 10SM BKN025 11/04 A3001\r\n"
                                           "METAR KJFK 121751Z 31012KT 10SM FEW250 08/M06 A3012\r\n"
                                           "METAR KBOS 121754Z 04010KT 10SM OVC030 02/M03 A3020\r\n"));
  // The progress after the first line fails.
  platform.onProgress = [this](int percent) {
    if (percent > 40) {
      platform.onProgress = nullptr;
      throw std::bad_alloc();
    }
  };
  EXPECT_EQ(doc.OnCommand(ID_WEATHER_IMPORT), CommandResult::handled);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "Out of memory.");
  EXPECT_EQ(platform.waitCursorDepth, 0);
  // The exception arrives when only the first of the three reports has been stored.
  EXPECT_EQ(Keys(), std::vector<std::string>{"KSEA"});
  EXPECT_TRUE(doc.IsModified());
  // The views are still told, once, because the set did change before the import broke off.
  EXPECT_EQ(view.TakeHints(), (std::vector<int>{HINT_RELIST, HINT_REFRESH}));
}

}  // namespace
}  // namespace nimbulon

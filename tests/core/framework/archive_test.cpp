/*
 * Pins down the archive's byte format for strings, objects and keyed maps, and how reading fails
 * on damaged input. Most tests write with a default-constructed CArchive, compare the bytes or
 * tags, then build a second CArchive on those bytes and read them back in the same order. Classes
 * and objects draw their indexes from one counter starting at 1, so the order of writes decides
 * which tag a later reference gets. Several tests fill the index space up to a boundary to reach
 * the point where a tag changes from its short to its wide form.
 */
#include "core/framework/archive.h"

#include <gtest/gtest.h>

#include <string>

#include "core/weather/weather_data.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::Hex;
using testing::ToHex;

// A record with only the station set, so two records differ just in that text and its length.
std::unique_ptr<CSAData> Report(const std::string& station) {
  auto r = std::make_unique<CSAData>();
  r->m_strStation = station;
  return r;
}

TEST(ArchiveString, LengthFormsAtTheBoundaries) {
  struct Case {
    std::size_t length;
    std::string prefix;
  };
  // FF announces a 16-bit length, low byte first, so 254 is the last length that fits in one byte.
  // 255 already needs the long form, and 256 is written FF 00 01.
  const Case cases[] = {
      {0, Hex("00")}, {254, Hex("FE")}, {255, Hex("FF FF 00")}, {256, Hex("FF 00 01")}, {65535, Hex("FF FF FF")}};
  for (const auto& c : cases) {
    CArchive out;
    const std::string s(c.length, 'x');
    out.WriteString(s);
    EXPECT_EQ(out.GetBytes().substr(0, c.prefix.size()), c.prefix) << c.length;
    EXPECT_EQ(out.GetBytes().size(), c.prefix.size() + c.length);
    CArchive in(out.GetBytes());
    EXPECT_EQ(in.ReadString(), s);
    EXPECT_EQ(in.BytesLeft(), 0u);
  }
}

// The prefix has to hold the cut length too: if it were written from the original 70000, the
// reader would lose its place in whatever follows.
TEST(ArchiveString, TextBeyondTheEncodableLengthIsCut) {
  CArchive out;
  out.WriteString(std::string(70000, 'y'));
  CArchive in(out.GetBytes());
  EXPECT_EQ(in.ReadString().size(), 65535u);
}

TEST(ArchiveObject, SecondObjectOfAClassRefersToTheClassIndex) {
  CArchive out;
  auto a = Report("A");
  auto b = Report("B");
  out.WriteObject(a.get());
  out.WriteObject(b.get());
  const std::string& bytes = out.GetBytes();
  // A class met for the first time is written as the tag FF FF, the schema 1, the name length 7
  // and the name, 13 bytes in all, before the object's own data.
  EXPECT_EQ(bytes.substr(0, 13), Hex("FF FF 01 00 07 00") + "CSAData");
  // The class took index 1, the first object 2.
  const std::size_t second = 13 + 2 + 1 + 52;
  // The skipped bytes are the 13 of the class, 2 for the station "A", 1 for an empty string and 52
  // of fixed fields. The tag found there is 0x8001, the high bit marking a class and the rest its
  // index 1.
  EXPECT_EQ(ToHex(bytes.substr(second, 2)), "01 80");
  // Class 1 and objects 2 and 3 are taken, so 4 comes next.
  EXPECT_EQ(out.NextIndex(), 4u);

  CArchive in(bytes);
  auto ra = in.ReadObject(&CSAData::classCSAData);
  auto rb = in.ReadObject(&CSAData::classCSAData);
  EXPECT_EQ(static_cast<CSAData&>(*ra).m_strStation, "A");
  EXPECT_EQ(static_cast<CSAData&>(*rb).m_strStation, "B");
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(ArchiveObject, SameObjectTwiceIsAReferenceAndReadsBackAsACopy) {
  CArchive out;
  auto a = Report("KSEA");
  out.WriteObject(a.get());
  out.WriteObject(a.get());
  out.WriteObject(nullptr);
  const std::string& bytes = out.GetBytes();
  // The last two tags are 2, the index of the object already written, and 0 for null.
  EXPECT_EQ(ToHex(bytes.substr(bytes.size() - 4)), "02 00 00 00");

  CArchive in(bytes);
  auto first = in.ReadObject();
  auto again = in.ReadObject();
  EXPECT_EQ(in.ReadObject(), nullptr);
  ASSERT_NE(again, nullptr);
  // Each read hands over an object of its own, so a reference cannot return the first pointer
  // again; the caller owns both.
  EXPECT_NE(first.get(), again.get());
  EXPECT_EQ(static_cast<CSAData&>(*again).m_strStation, "KSEA");
}

TEST(ArchiveObject, DamagedTagsAndClassesAreFormatErrors) {
  // The data of an empty record: two zero-length strings and 52 bytes of fixed fields. It lets the
  // first record of a case read properly so that the damage sits in the tag after it.
  const std::string body = std::string(1, '\0') + std::string(1, '\0') + std::string(52, '\0');
  struct Case {
    const char* name;
    std::string bytes;
    CArchiveException::Cause cause;
  };
  // Index 1 is the class and index 2 the first object, so 01 00 asks for an object where a class
  // is, and 02 80 for a class where an object is. The wide tag FF 7F is followed by 0x80000100, a
  // class index of 256 that was not handed out.
  const Case cases[] = {
      {"unknown class", Hex("FF FF 01 00 07 00") + "CSADATA" + body, CArchiveException::badClass},
      {"bad schema", Hex("FF FF 02 00 07 00") + "CSAData" + body, CArchiveException::badSchema},
      {"long class name", Hex("FF FF 01 00 40 00") + std::string(64, 'C'), CArchiveException::badClass},
      {"class index not handed out", Hex("01 80"), CArchiveException::badIndex},
      {"object index not handed out", Hex("05 00"), CArchiveException::badIndex},
      {"object index names a class",
       Hex("FF FF 01 00 07 00") + "CSAData" + body + Hex("01 00"), CArchiveException::badIndex},
      {"class index names an object",
       Hex("FF FF 01 00 07 00") + "CSAData" + body + Hex("02 80"), CArchiveException::badIndex},
      {"wide tag past the end", Hex("FF 7F 00 01 00 80"), CArchiveException::badIndex},
      {"record of another class", Hex("FF FF 01 00 07 00") + "CAlData", CArchiveException::wrongClass},
  };
  for (const auto& c : cases) {
    CArchive in(c.bytes);
    try {
      // Two reads, because in some cases the first record is intact and only the second tag is
      // bad.
      in.ReadObject(&CSAData::classCSAData);
      in.ReadObject(&CSAData::classCSAData);
      ADD_FAILURE() << c.name << ": read without error";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, c.cause) << c.name;
    }
  }
}

TEST(ArchiveMap, EveryTruncationFailsCleanly) {
  CKeyedMap<CSAData> map;
  for (const char* k : {"KSEA", "KJFK", "EGLL"}) {
    auto r = Report(k);
    // At 300 characters the text takes the three-byte length form, so some cuts fall inside a long
    // prefix as well as inside tags, keys and fixed fields.
    r->m_strReport = std::string(300, 'r');
    map.SetAt(k, std::move(r));
  }
  CArchive out;
  SerializeMap(out, map, &CSAData::classCSAData);
  const std::string bytes = out.GetBytes();
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    CArchive in(std::string_view(bytes).substr(0, cut));
    CKeyedMap<CSAData> back;
    EXPECT_THROW(SerializeMap(in, back, &CSAData::classCSAData), CArchiveException) << cut;
  }
}

TEST(ArchiveMap, HugeCountsInAShortFileFailWithoutReadingOn) {
  // The first two claim 0xFFFE and 0x7FFFFFFF entries but hold one empty key; the third claims one
  // entry whose key is 65535 long. The expected cause is the end of the data, not a failed
  // allocation for the claimed size.
  for (const std::string& bytes : {Hex("FE FF 00"), Hex("FF FF FF FF FF 7F 00"), Hex("01 00 FF FF FF")}) {
    CArchive in(bytes);
    CKeyedMap<CSAData> back;
    try {
      SerializeMap(in, back, &CSAData::classCSAData);
      ADD_FAILURE() << ToHex(bytes);
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << ToHex(bytes);
    }
  }
}

TEST(ArchiveMap, KeyMetTwiceKeepsTheLaterRecordAndEarlierReferencesStayValid) {
  // KSEA stored twice, the second time as a reference to the first object;
  // then KJFK as a reference to the first KSEA record, which the map has
  // replaced meanwhile.
  CArchive out;
  auto r1 = Report("one");
  out.WriteCount(3);
  out.WriteString("KSEA");
  out.WriteObject(r1.get());
  out.WriteString("KSEA");
  auto r2 = Report("two");
  // A new object, so it is written in full and takes index 3; r1 has index 2.
  out.WriteObject(r2.get());
  out.WriteString("KJFK");
  // Only the tag for index 2 goes out here. The reader must still be able to copy that record
  // although KSEA now holds the one from index 3.
  out.WriteObject(r1.get());

  CArchive in(out.GetBytes());
  CKeyedMap<CSAData> back;
  SerializeMap(in, back, &CSAData::classCSAData);
  ASSERT_EQ(back.GetCount(), 2u);
  EXPECT_EQ(back.Lookup("KSEA")->m_strStation, "two");
  EXPECT_EQ(back.Lookup("KJFK")->m_strStation, "one");
}

// A few bytes of reference can stand for a large record: a file of
// references to one record with a long text once needed gigabytes. The
// record referred to may be one the map holds, or one it has replaced.
TEST(ArchiveMap, ReferencesMayNotCopyMoreThanTheFileHolds) {
  auto big = Report("KSEA");
  big->m_strReport = std::string(65535, 'r');
  auto later = Report("KSEA");
  for (const bool replaced : {false, true}) {
    constexpr int kReferences = 1000;
    CArchive out;
    // The count also covers the entry that holds the big record, and the one that replaces it when
    // there is one.
    out.WriteCount(kReferences + (replaced ? 2 : 1));
    out.WriteString("KSEA");
    out.WriteObject(big.get());
    // With the same key written again, the reader's map drops the big record, and the references
    // that follow name an object the map no longer holds.
    if (replaced) {
      out.WriteString("KSEA");
      out.WriteObject(later.get());
    }
    for (int i = 0; i < kReferences; ++i) {
      out.WriteString(testing::Numbered("K", i));
      out.WriteObject(big.get());
    }
    // Under 80,000 bytes of input would expand to about 65 MB if each reference were copied.
    ASSERT_LT(out.GetBytes().size(), 80000u);
    CArchive in(out.GetBytes());
    CKeyedMap<CSAData> back;
    try {
      SerializeMap(in, back, &CSAData::classCSAData);
      ADD_FAILURE() << "read " << back.GetCount() << " records without error";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::tooManyCopies) << replaced;
    }
  }
}

// A collection writes its records as WriteObject writes an object met for
// the first time, class tags included: on both sides of the index where the
// wide class tag takes over (the winds-aloft class of a set of 0x7FFD
// reports or more), and for a second class that comes back after a third.
TEST(ArchiveMap, WritesWhatWritingEachEntryInTurnWrites) {
  // The class takes index 1 and the reports the next ones, so the second class lands on reports +
  // 2: 0x7FFE for 0x7FFC reports, still short, and 0x7FFF for 0x7FFD, the first that needs the
  // wide tag.
  for (const std::size_t reports : {std::size_t{3}, std::size_t{0x7FFC}, std::size_t{0x7FFD}}) {
    CKeyedMap<CSAData> first;
    for (std::size_t i = 0; i < reports; ++i) first.SetAt("R" + std::to_string(i), Report("R" + std::to_string(i)));
    CKeyedMap<CAlData> second;
    for (const char* k : {"KSEA", "KJFK", "EGLL"}) {
      auto w = std::make_unique<CAlData>();
      w->m_strStation = k;
      w->m_lSpeed1 = 12;
      second.SetAt(k, std::move(w));
    }
    CArchive collections;
    SerializeMap(collections, first, &CSAData::classCSAData);
    SerializeMap(collections, second, &CAlData::classCAlData);
    SerializeMap(collections, first, &CSAData::classCSAData);

    CArchive entries;
    auto writeEntries = [&entries](const auto& map) {
      entries.WriteCount(map.GetCount());
      for (auto item : map) {
        entries.WriteString(item.key);
        entries.WriteObject(item.value);
      }
    };
    writeEntries(first);
    writeEntries(second);
    // The same records written a second time would be references: the
    // third collection is written from copies.
    std::vector<std::unique_ptr<CSAData>> copies;
    entries.WriteCount(first.GetCount());
    for (auto item : first) {
      // The copies are kept until the end because an object is recognised by its address: a freed
      // copy's address could be reused and the next record written as a reference.
      copies.push_back(std::make_unique<CSAData>(*item.value));
      entries.WriteString(item.key);
      entries.WriteObject(copies.back().get());
    }
    // Compared inside EXPECT_TRUE, since EXPECT_EQ would print megabytes of bytes on a failure.
    EXPECT_TRUE(collections.GetBytes() == entries.GetBytes()) << reports;
  }
}

// Loading from a file goes a window at a time: items cross the windows'
// edges, the longest strings included, and a file cut anywhere fails as
// the bytes in memory do.
TEST(ArchiveFile, LoadsAFileLargerThanItsWindowAsTheBytesWould) {
  testing::CTempDir dir;
  CKeyedMap<CSAData> map;
  for (int i = 0; i < 400; ++i) {
    const std::string key = testing::Numbered("K", i);
    auto r = Report(key);
    // Every seventh text has the longest length, 58 of the 400, which alone brings the file past 3
    // MiB. The letter changes with i, so data taken from the wrong place would show.
    r->m_strReport = std::string(static_cast<std::size_t>(i % 7 == 0 ? 65535 : 40 + i), static_cast<char>('a' + i % 26));
    map.SetAt(key, std::move(r));
  }
  CArchive out;
  SerializeMap(out, map, &CSAData::classCSAData);
  const std::string& bytes = out.GetBytes();
  ASSERT_GT(bytes.size(), std::size_t{3} << 20);
  const std::string path = dir.Write("big.wx", bytes);

  CFileReader file;
  ASSERT_EQ(file.Open(path), FileError::none);
  CArchive in(file);
  CKeyedMap<CSAData> back;
  SerializeMap(in, back, &CSAData::classCSAData);
  EXPECT_EQ(in.BytesLeft(), 0u);
  // Both maps are written out again and the bytes compared, which covers keys, fields and order at
  // once.
  CArchive again;
  SerializeMap(again, back, &CSAData::classCSAData);
  CKeyedMap<CSAData> fromBytes;
  CArchive inBytes(bytes);
  SerializeMap(inBytes, fromBytes, &CSAData::classCSAData);
  CArchive expected;
  SerializeMap(expected, fromBytes, &CSAData::classCSAData);
  EXPECT_TRUE(again.GetBytes() == expected.GetBytes());

  // The cuts leave an empty file, half of the two-byte count, one byte more than 1 MiB, and all
  // but the last byte.
  for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, (std::size_t{1} << 20) + 1, bytes.size() - 1}) {
    const std::string cutPath = dir.Write("cut.wx", std::string_view(bytes).substr(0, cut));
    CFileReader cutFile;
    ASSERT_EQ(cutFile.Open(cutPath), FileError::none);
    CArchive cutIn(cutFile);
    CKeyedMap<CSAData> partial;
    try {
      SerializeMap(cutIn, partial, &CSAData::classCSAData);
      ADD_FAILURE() << cut;
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::endOfFile) << cut;
    }
    // Records read before the cut must not be left in the caller's map.
    EXPECT_EQ(partial.GetCount(), 0u) << cut;
  }
}

// The old encoding stops at 16,381 indexes; past that the wide forms take
// over exactly where the short ones run out.
TEST(ArchiveWideForms, ClassReferenceSwitchesAtIndex0x7FFF) {
  for (const std::uint32_t classIndex : {0x7FFEu, 0x7FFFu}) {
    CArchive out;
    // CSAData takes index 1 and its objects 2 up to just below the index
    // that the CAlData class is to take.
    const std::uint32_t csaObjects = classIndex - 2;
    std::vector<std::unique_ptr<CSAData>> reports;
    for (std::uint32_t i = 0; i < csaObjects; ++i) reports.push_back(Report("R"));
    for (auto& r : reports) out.WriteObject(r.get());
    ASSERT_EQ(out.NextIndex(), classIndex);
    CAlData w1, w2;
    w2.m_strStation = "W2";
    // The first CAlData carries the class name and gives the class its index; only the second one
    // refers back to it, so the tail is measured from there.
    out.WriteObject(&w1);
    const std::size_t at = out.GetBytes().size();
    out.WriteObject(&w2);
    const std::string tail = out.GetBytes().substr(at, classIndex == 0x7FFE ? 2 : 6);
    // Index 0x7FFE with the class bit is 0xFFFE. For 0x7FFF it would be 0xFFFF, the tag for a new
    // class, so the marker FF 7F and the 32-bit value 0x80007FFF are written instead.
    if (classIndex == 0x7FFE) {
      EXPECT_EQ(ToHex(tail), "FE FF");
    } else {
      EXPECT_EQ(ToHex(tail), "FF 7F FF 7F 00 80");
    }

    CArchive in(out.GetBytes());
    for (std::uint32_t i = 0; i < csaObjects; ++i) ASSERT_NE(in.ReadObject(&CSAData::classCSAData), nullptr);
    ASSERT_NE(in.ReadObject(&CAlData::classCAlData), nullptr);
    auto back = in.ReadObject(&CAlData::classCAlData);
    EXPECT_EQ(static_cast<CAlData&>(*back).m_strStation, "W2");
    EXPECT_EQ(in.BytesLeft(), 0u);
  }
}

TEST(ArchiveWideForms, ObjectReferenceSwitchesAtIndex0x7FFF) {
  for (const std::uint32_t objectIndex : {0x7FFEu, 0x7FFFu}) {
    CArchive out;
    std::vector<std::unique_ptr<CSAData>> reports;
    // Counting from 2 leaves 1 for the class, so the last report gets exactly objectIndex.
    for (std::uint32_t i = 2; i <= objectIndex; ++i) reports.push_back(Report("R" + std::to_string(i)));
    for (auto& r : reports) out.WriteObject(r.get());
    const std::size_t at = out.GetBytes().size();
    out.WriteObject(reports.back().get());
    const std::string tail = out.GetBytes().substr(at);
    // An object reference has no class bit, so 0x7FFF itself would read as the wide marker FF 7F.
    // It is therefore written as that marker followed by 32 bits.
    EXPECT_EQ(ToHex(tail), objectIndex == 0x7FFE ? "FE 7F" : "FF 7F FF 7F 00 00");

    CArchive in(out.GetBytes());
    std::vector<std::unique_ptr<CObject>> read;
    for (std::size_t i = 0; i < reports.size(); ++i) read.push_back(in.ReadObject());
    auto again = in.ReadObject();
    EXPECT_EQ(static_cast<CSAData&>(*again).m_strStation, "R" + std::to_string(objectIndex));
  }
}

TEST(ArchiveWideForms, CountSwitchesAt0xFFFF) {
  for (const std::size_t count : {std::size_t{0xFFFE}, std::size_t{0xFFFF}}) {
    CKeyedMap<CSAData> map;
    for (std::size_t i = 0; i < count; ++i) {
      const std::string key = std::to_string(i);
      map.SetAt(key, Report(key));
    }
    CArchive out;
    SerializeMap(out, map, &CSAData::classCSAData);
    const std::string head = out.GetBytes().substr(0, 6);
    // 0xFFFE is the last count that fits in 16 bits, as FF FF announces a 32-bit count: 0xFFFF
    // becomes FF FF, then FF FF 00 00.
    if (count == 0xFFFE) {
      EXPECT_EQ(ToHex(head.substr(0, 2)), "FE FF");
    } else {
      EXPECT_EQ(ToHex(head), "FF FF FF FF 00 00");
    }
    CArchive in(out.GetBytes());
    CKeyedMap<CSAData> back;
    SerializeMap(in, back, &CSAData::classCSAData);
    EXPECT_EQ(back.GetCount(), count);
    EXPECT_EQ(in.BytesLeft(), 0u);
    EXPECT_EQ(back.Lookup("12345")->m_strStation, "12345");
  }
}

}  // namespace
}  // namespace nimbulon

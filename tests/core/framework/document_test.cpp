/*
 * Exercises the document base class through a small document holding a keyed map of weather
 * reports. Opening and saving run through its Serialize, while a fake platform queues the user's
 * answers and records the messages shown. The tests follow the modified flag, the title and the
 * file on disk through successful and failed operations, and check that a failure yields a single
 * message and leaves the old file intact.
 */
#include "core/framework/document.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <new>

#include "core/framework/archive.h"
#include "core/framework/import_summary.h"
#include "core/weather/weather_data.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::CTempDir;
using testing::ReadAll;

class CReportsDoc : public CDocument {
 public:
  using CDocument::CDocument;
  // One function serves both loading and saving. The exception is thrown before the archive is
  // touched, so either direction can be made to run out of memory on demand.
  void Serialize(CArchive& ar) override {
    if (m_bOutOfMemory) throw std::bad_alloc();
    SerializeMap(ar, m_reports, &CSAData::classCSAData);
  }
  void DeleteContents() override { m_reports.RemoveAll(); }
  std::string GetFileFilter() const override { return "Weather Files (*.wx)|*.wx|"; }
  std::string GetDefaultExtension() const override { return ".wx"; }
  // The record is keyed by its own station name. Setting the modified flag here is what later
  // makes SaveModified ask.
  void Add(const std::string& id) {
    auto r = std::make_unique<CSAData>();
    r->m_strStation = id;
    m_reports.SetAt(id, std::move(r));
    SetModifiedFlag();
  }
  CKeyedMap<CSAData> m_reports;
  bool m_bOutOfMemory = false;
};

// Keeps the hints in order of arrival, so a test can see both which updates came and which did
// not.
class CCountingView : public CView {
 public:
  void OnUpdate(int hint) override { hints.push_back(hint); }
  std::vector<int> hints;
};

TEST(Document, ViewsGetEveryHintAndLeaveWhenDestroyed) {
  CFakePlatform platform;
  CReportsDoc doc(platform);
  CCountingView a;
  {
    // The inner scope destroys this view while the document lives on. If the view did not take
    // itself off the document's list, the next UpdateAllViews would call through a dangling
    // pointer.
    CCountingView b;
    doc.AddView(&a);
    doc.AddView(&b);
    doc.UpdateAllViews(3);
    EXPECT_EQ(b.hints, std::vector<int>{3});
    EXPECT_EQ(b.GetDocument(), &doc);
  }
  doc.UpdateAllViews(4);
  EXPECT_EQ(a.hints, (std::vector<int>{3, 4}));
  EXPECT_EQ(doc.GetViews().size(), 1u);
}

TEST(Document, OpenFailuresShowTheFileMessages) {
  CTempDir dir;
  struct Case {
    std::string path;
    std::string message;
  };
  const std::string missing = dir.File("missing.wx");
  const std::string damaged = dir.Write("damaged.wx", testing::Hex("01 00 04") + "KSEA" + testing::Hex("FF FF"));
  const std::string fifo = dir.File("fifo.wx");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A set of 1.1 GB is over the limit of what is read, not out of memory.
  const std::string huge = dir.Write("huge.wx", "");
  // Extends the empty file without writing data: 1100 << 20 is 1,153,433,600 bytes, above the
  // limit of 1024 MB, which is 1,073,741,824.
  ASSERT_EQ(truncate(huge.c_str(), off_t{1100} << 20), 0);
  const Case cases[] = {
      // Neither blocks nor reads without end.
      {fifo, "Unable to read from " + fifo + ", it is opened by someone else."},
      {"/dev/zero", "Unable to read from /dev/zero, it is opened by someone else."},
      {huge, huge + "\nThis file is larger than 1024 MB, the most the program reads."},
      {missing, missing + "\nCannot find this file.\nPlease verify that the correct path and file name are given."},
      {damaged, "Unexpected file format."},
      {dir.Path().string(), "Unable to read from " + dir.Path().string() + ", it is opened by someone else."},
  };
  for (const auto& c : cases) {
    CFakePlatform platform;
    CReportsDoc doc(platform);
    EXPECT_FALSE(doc.OnOpenDocument(c.path));
    // Exactly one message is required, and the assertion also guards the index below.
    ASSERT_EQ(platform.messages.size(), 1u) << c.path;
    EXPECT_EQ(platform.messages[0].text, c.message);
    EXPECT_TRUE(doc.m_reports.IsEmpty());
  }
}

TEST(Document, SaveThenOpenKeepsTheRecordsAndClearsModified) {
  CTempDir dir;
  CFakePlatform platform;
  CReportsDoc doc(platform);
  doc.SetTitle("Weather1");
  doc.Add("KSEA");
  // The document has no path yet, so DoFileSave must ask for one; this queued choice is the
  // answer. The name it offers is the title plus the default extension, and after the save the
  // title becomes the chosen file's name.
  platform.saveChoices.push_back(dir.File("mine.wx"));
  ASSERT_TRUE(doc.DoFileSave());
  EXPECT_EQ(platform.saveRequests.at(0).second, "Weather1.wx");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetPathName(), dir.File("mine.wx"));
  EXPECT_EQ(doc.GetTitle(), "mine.wx");

  // What a save killed midway left beside it goes as the file opens.
  dir.Write(".mine.wx.saving-0123456789~", "half");
  CReportsDoc again(platform);
  ASSERT_TRUE(again.OnOpenDocument(dir.File("mine.wx")));
  EXPECT_NE(again.m_reports.Lookup("KSEA"), nullptr);
  // The leftover is removed silently; the user is told nothing about it.
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File(".mine.wx.saving-0123456789~")));
}

TEST(Document, FailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  CTempDir dir;
  CFakePlatform platform;
  CReportsDoc doc(platform);
  doc.Add("KSEA");
  // The folder "gone" does not exist, so the save fails before there is a file to replace.
  const std::string path = dir.File("gone/set.wx");
  EXPECT_FALSE(doc.DoSave(path));
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text,
            path + "\nCannot find this file.\nPlease verify that the correct path and file name are given.");

  const std::string ro = dir.Write("ro.wx", "old");
  // This call replaces the whole mode by default, leaving the owner's read permission alone.
  std::filesystem::permissions(ro, std::filesystem::perms::owner_read);
  EXPECT_FALSE(doc.DoSave(ro));
  // The fake keeps the message of the first failure too, so the newest one is taken from the back.
  EXPECT_EQ(platform.messages.back().text, "Unable to write to " + ro + ", it is read-only or opened by someone else.");
  EXPECT_EQ(ReadAll(ro), "old");
  EXPECT_TRUE(doc.IsModified());
}

TEST(Document, RunningOutOfMemoryIsOneMessageNeverAnAbort) {
  CTempDir dir;
  CFakePlatform platform;
  CReportsDoc doc(platform);
  // The file has to exist, or the open would fail as not found before Serialize gets to throw.
  const std::string path = dir.Write("set.wx", testing::Hex("00 00"));
  doc.Add("KSEA");
  doc.m_bOutOfMemory = true;
  EXPECT_FALSE(doc.OnOpenDocument(path));
  // The failed open has also dropped the station added before it, which is why one is added again
  // ahead of the save.
  EXPECT_TRUE(doc.m_reports.IsEmpty());
  doc.Add("KSEA");
  EXPECT_FALSE(doc.DoSave(path));
  EXPECT_TRUE(doc.IsModified());
  // The exception came while the new contents were being produced, and the existing file still
  // holds its old bytes.
  EXPECT_EQ(ReadAll(path), testing::Hex("00 00"));
  ASSERT_EQ(platform.messages.size(), 2u);
  for (const auto& m : platform.messages) EXPECT_EQ(m.text, "Out of memory.");
}

TEST(Document, SaveModifiedAsksAndFollowsTheAnswer) {
  CTempDir dir;
  // The field closes is the expected return of SaveModified, whether the caller may go on; saved
  // tells whether the file must exist afterwards. Answering no allows closing without a file, and
  // cancel allows neither.
  struct Case {
    MsgAnswer answer;
    bool closes;
    bool saved;
  };
  for (const Case c : {Case{MsgAnswer::yes, true, true}, Case{MsgAnswer::no, true, false},
                       Case{MsgAnswer::cancel, false, false}}) {
    CFakePlatform platform;
    CReportsDoc doc(platform);
    const std::string path = dir.File("a.wx");
    // The folder is shared by the three cases, so the file written after yes must go, or the case
    // of no would find it and fail.
    std::filesystem::remove(path);
    doc.SetPathName(path);
    // Without this change the document would count as unmodified and SaveModified would return
    // true without asking, as the clean document below does.
    doc.Add("KSEA");
    platform.answers.push_back(c.answer);
    EXPECT_EQ(doc.SaveModified(), c.closes);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Save Changes to " + path + "?");
    EXPECT_EQ(platform.messages[0].buttons, MsgButtons::yesNoCancel);
    EXPECT_EQ(std::filesystem::exists(path), c.saved);
  }
  CFakePlatform platform;
  CReportsDoc clean(platform);
  EXPECT_TRUE(clean.SaveModified());
  EXPECT_TRUE(platform.messages.empty());
}

// Names outside Windows-1252 reach the user as the file system spells them:
// in the file messages, the import summary and the title.
TEST(Document, PathsOutsideTheAnsiCodePageAreShownAsTheyAre) {
  CTempDir dir;
  // The first three names have no form in Windows-1252 and the last one does, so both kinds must
  // come out as the same UTF-8 that went in.
  for (const std::string name : {"\u043f\u043e\u0433\u043e\u0434\u0430.wx", "\u03ba\u03b1\u03b9\u03c1\u03cc\u03c2.wx",
                                 "\u5929\u6c17.wx", "caf\u00e9.wx"}) {
    CFakePlatform platform;
    CReportsDoc doc(platform);
    const std::string path = dir.File(name);
    // Nothing has been saved under this name yet, so the open fails and shows the path in its
    // message. The save further down then creates the file.
    EXPECT_FALSE(doc.OnOpenDocument(path));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              path + "\nCannot find this file.\nPlease verify that the correct path and file name are given.");

    doc.Add("KSEA");
    ASSERT_TRUE(doc.DoSave(path));
    EXPECT_EQ(doc.GetTitle(), name);
    // The save cleared the modified flag; a second station sets it again so that the question with
    // the path appears.
    doc.Add("KBFI");
    platform.answers.push_back(MsgAnswer::no);
    doc.SaveModified();
    EXPECT_EQ(platform.messages.back().text, "Save Changes to " + path + "?");

    ImportCounts counts;
    // Three different numbers, so that a count printed on the wrong line would show.
    counts.newLocations = 1;
    counts.duplicateLocations = 2;
    counts.unknownFormat = 3;
    EXPECT_EQ(FormatImportSummary(path, counts), "Import results from " + path +
                                                     " :\n\nNew locations : 1\nDuplicate locations : 2\n"
                                                     "Unknown format : 3\n");
  }
}

}  // namespace
}  // namespace nimbulon

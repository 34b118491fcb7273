/*
 * Runs report files through the import and checks what ends up in the table of stations, in the
 * counts and on the platform. The first fixture hands an open CTextLineReader straight to the line
 * import and keeps one table for a whole test, so that a second import meets the reports of the
 * first. Threaded runs are held against a run with a thread setting of -1, down to the bytes of
 * the table. The second fixture goes through CNimbxDoc, where a fake platform supplies the file
 * choice and records messages, progress and the wait cursor, and a view records the update hints.
 */
#include "core/import/awx_import.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "awx_lines.h"
#include "report_tables.h"
#include "core/framework/archive.h"
#include "core/framework/text_line_reader.h"
#include "core/import/report_decoder.h"
#include "core/import/report_import.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::CTempDir;
using testing::TableBytes;

// Two reports of one station whose values differ, so a test can tell which one stayed: 18/12 and
// A2992 here, 17/11 and A2990 in the later one.
const char kKsfo1[] = "METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2";
const char kKsfo2[] = "METAR KSFO 121856Z 28012KT 10SM SCT010 17/11 A2990 RMK AO2";

// The table belongs to the fixture and the counts to a single call, so importing twice in one test
// shows how the counts depend on what is already stored.
class AwxImport : public ::testing::Test {
 protected:
  // Imports the file into the table; the counts of this import.
  ImportCounts Import(const std::string& path, bool expectComplete = true) {
    CTextLineReader reader;
    // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns counts.
    EXPECT_EQ(reader.Open(path), FileError::none) << path;
    ImportCounts counts;
    EXPECT_EQ(ImportAwxLines(reader, reports, counts, platform), expectComplete);
    return counts;
  }

  CTempDir dir;
  CFakePlatform platform;
  CKeyedMap<CSAData> reports;
};

void ExpectCounts(const ImportCounts& c, int newLocations, int duplicates, int unknown) {
  EXPECT_EQ(c.newLocations, newLocations);
  EXPECT_EQ(c.duplicateLocations, duplicates);
  EXPECT_EQ(c.unknownFormat, unknown);
}

TEST_F(AwxImport, LaterReportOfAStationReplacesTheEarlier) {
  const std::string path = dir.Write("two.awx", std::string("AVIATION WEATHER\r\n") + kKsfo1 + "\r\n" + kKsfo2 + "\r\n");
  // Three lines, one count each: the first KSFO report is new, the second a duplicate, and the
  // heading is unknown.
  ExpectCounts(Import(path), 1, 1, 1);
  ASSERT_EQ(reports.GetCount(), 1u);
  EXPECT_EQ(reports.Lookup("KSFO")->m_strReport, kKsfo2);
  // 17 C in the second report: 17 * 1.8 = 30.6, cut to 30, plus 32 gives 62. The first report's 18
  // C would give 64.
  EXPECT_EQ(reports.Lookup("KSFO")->m_lTemperature, 62);

  // Again into the same table: every report is a duplicate now.
  ExpectCounts(Import(path), 0, 2, 1);
  EXPECT_EQ(reports.GetCount(), 1u);
}

TEST_F(AwxImport, EmptyFileCountsNothingAndTurnsProgressOff) {
  ExpectCounts(Import(dir.Write("empty.awx", "")), 0, 0, 0);
  EXPECT_TRUE(reports.IsEmpty());
  // A single call with 0: no percentage is shown for a file without bytes, yet the display is
  // still reset.
  EXPECT_EQ(platform.progress, std::vector<int>{0});
}

TEST_F(AwxImport, ProgressIsShownOnlyWhenItChanges) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += std::string(kKsfo1) + "\n";
  Import(dir.Write("many.awx", text));
  const std::vector<int>& p = platform.progress;
  // At least one value on the way, then 100, then the 0 that turns the display off; the checks
  // below rely on these three being there.
  ASSERT_GE(p.size(), 3u);
  EXPECT_EQ(p.back(), 0);
  EXPECT_EQ(p[p.size() - 2], 100);
  EXPECT_GT(p.front(), 0);
  // Stops before the last element, because the closing 0 is lower than the 100 ahead of it.
  // Strictly greater means that no value is shown twice in a row.
  for (std::size_t i = 1; i + 1 < p.size(); ++i) EXPECT_GT(p[i], p[i - 1]) << i;
}

TEST_F(AwxImport, LinesAreReadWholeWhateverTheirLength) {
  // The groups past the first few hundred characters still count, and the
  // line is one report, not several pieces.
  const std::string longLine = "METAR KSFO 121756Z 27015KT 10SM RMK " + std::string(100000, 'X') + " 18/12 A3001";
  const std::string path =
      dir.Write("long.awx", std::string(kKsfo2) + "\n" + longLine + "\r\nMETAR KOAK 121756Z 15/10 A3003");
  // KSFO is new with the short report and a duplicate with the long one, and KOAK is new. Had the
  // long line been cut into pieces, the leftovers would raise the unknown count.
  ExpectCounts(Import(path), 2, 1, 0);
  const CSAData* ksfo = reports.Lookup("KSFO");
  ASSERT_NE(ksfo, nullptr);
  // A3001 stands behind the 100000 filler characters, so this value proves that the decoder saw
  // the end of the line, although the stored text below is cut to kMaxReportText.
  EXPECT_DOUBLE_EQ(ksfo->m_dAltimeter, 30.01);
  EXPECT_EQ(ksfo->m_strReport, longLine.substr(0, kMaxReportText));
  // The last line has no line end and keeps its last character.
  EXPECT_EQ(reports.Lookup("KOAK")->m_strReport, "METAR KOAK 121756Z 15/10 A3003");
  EXPECT_DOUBLE_EQ(reports.Lookup("KOAK")->m_dAltimeter, 30.03);
}

TEST_F(AwxImport, ShippedSampleFile) {
  // 67 reports over 44 stations; 20 headings, separators and blank lines,
  // and two reports without a temperature group.
  ExpectCounts(Import(std::string(NIMBULON_SAMPLES) + "/eastern-us.awx"), 44, 23, 22);
  // KILM's last line has no temperature group: its report before it stays.
  ASSERT_NE(reports.Lookup("KILM"), nullptr);
  EXPECT_EQ(reports.Lookup("KILM")->m_strReport.substr(0, 24), "SPECI KILM 140509Z AUTO ");
}

TEST_F(AwxImport, ReadErrorEndsTheImportCleanly) {
  // Reading the process's own memory from address 0 fails at once.
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
  // Opening succeeds and only the reading fails, so the import itself has to return false; Import
  // checks that through its second argument.
  ExpectCounts(Import("/proc/self/mem", false), 0, 0, 0);
  EXPECT_EQ(platform.progress, std::vector<int>{0});
}

// Large files are decoded on several threads; the outcome must be the one
// of a single pass, to the byte.

// A platform that also notes which thread showed each progress value.
class CThreadNotingPlatform : public CFakePlatform {
 public:
  void SetProgress(int percent) override {
    // The thread is noted in the override itself, since the base class keeps just the values.
    // RunImport compares these ids with its own thread.
    threads.push_back(std::this_thread::get_id());
    CFakePlatform::SetProgress(percent);
  }
  std::vector<std::thread::id> threads;
};

// Report lines of 300 stations, each many times, with headings, blank
// lines, a line far too long to read, lines end in CR LF or LF, the last
// without a line end.
std::string MixedAwxText() {
  // Both generators have fixed seeds, so repeated calls return the same text and separate runs can
  // be compared.
  bench::CReportLineGenerator generator(77);
  std::mt19937 pick(5);
  std::string text;
  for (int i = 0; i < 6000; ++i) {
    // The line has a station and a temperature group and would pass as a report if it were held
    // whole. KTOO turning up in a table would therefore show that the limit was missed.
    if (i == 2500) text += "METAR KTOO 121756Z " + std::string(2 << 20, 'X') + " 18/12 A2992\r\n";
    // True for i = 0, 997, 1994, 2991, 3988, 4985 and 5982: seven blank lines, the 7 in the total
    // that ThreadsChangeNothingButTheTime expects.
    if (i % 997 == 0) text += "\r\n";
    text += generator.Line(bench::StationName(static_cast<int>(pick() % 300)));
    if (i + 1 < 6000) text += i % 3 == 0 ? "\n" : "\r\n";
  }
  return text;
}

struct ImportRun {
  ImportCounts counts;
  bool complete = false;
  std::vector<int> progress;
};

ImportRun RunImport(const std::string& path, const ImportOptions& options, CKeyedMap<CSAData>& reports) {
  CTextLineReader reader;
  EXPECT_EQ(reader.Open(path), FileError::none);
  // A new platform for each run, so the progress list holds the values of this run alone.
  CThreadNotingPlatform platform;
  ImportRun run;
  run.complete = ImportReportLines(reader, &DecodeReportLine, reports, run.counts, platform, options);
  run.progress = platform.progress;
  // Whatever threads do the decoding, progress has to be shown from the thread that called the
  // import.
  for (std::thread::id id : platform.threads) EXPECT_EQ(id, std::this_thread::get_id());
  return run;
}

TEST_F(AwxImport, ThreadsChangeNothingButTheTime) {
  const std::string path = dir.Write("mixed.awx", MixedAwxText());
  // Stations already in the table, some of which the file reports again.
  auto seed = [](CKeyedMap<CSAData>& table) {
    // Stations 250 to 349 are seeded while the file draws from 0 to 299. The 50 in common count as
    // duplicates from their first report on, which leaves 250 new ones.
    for (int i = 250; i < 350; ++i) {
      const std::string key = bench::StationName(i);
      auto r = std::make_unique<CSAData>();
      r->m_strStation = key;
      r->m_strReport = "Manual Input";
      table.SetAt(key, std::move(r));
    }
  };
  CKeyedMap<CSAData> alone;
  seed(alone);
  const ImportRun one = RunImport(path, ImportOptions{-1, 0}, alone);
  EXPECT_TRUE(one.complete);
  EXPECT_EQ(one.counts.newLocations, 250);
  // A line falls into exactly one of the three counts, so the sum is the number of lines: 6000
  // generated, 7 blank and 1 too long.
  EXPECT_EQ(one.counts.newLocations + one.counts.duplicateLocations + one.counts.unknownFormat, 6000 + 7 + 1);
  EXPECT_GT(one.counts.unknownFormat, 100);  // headings, the blank lines and the line too long
  ASSERT_GE(one.progress.size(), 3u);

  // Batches far smaller than the file and more threads than batches in
  // hand, and the automatic choice.
  const ImportOptions parallel[] = {{3, 7}, {8, 1}, {2, 0}, {0, 0}};
  for (const ImportOptions& options : parallel) {
    SCOPED_TRACE(::testing::Message() << options.threads << " threads, batches of " << options.batchLines);
    CKeyedMap<CSAData> table;
    // Seeded afresh for each setting: a table that had been through an import would turn the 250
    // new stations into duplicates.
    seed(table);
    const ImportRun many = RunImport(path, options, table);
    EXPECT_TRUE(many.complete);
    EXPECT_EQ(many.counts.newLocations, one.counts.newLocations);
    EXPECT_EQ(many.counts.duplicateLocations, one.counts.duplicateLocations);
    EXPECT_EQ(many.counts.unknownFormat, one.counts.unknownFormat);
    EXPECT_EQ(many.progress, one.progress);
    // The counts cannot show which report of a station was kept. The bytes can: the one latest in
    // the file has to win, in whatever order the batches are finished.
    EXPECT_EQ(TableBytes(table), TableBytes(alone));
  }
}

TEST_F(AwxImport, ALineTooLongToReadIsOneUnknownLine) {
  const std::string path = dir.Write("long.awx", std::string(kKsfo1) + "\r\nMETAR KTOO 121756Z " +
                                                     std::string(2 << 20, 'X') + " 18/12 A2992\r\n" + kKsfo2 +
                                                     "\r\nMETAR KOAK 121756Z 15/10 A3003\r\n");
  // Batches of one line put the overlong line in a batch without any report, between batches that
  // hold one.
  for (const ImportOptions& options : {ImportOptions{-1, 0}, ImportOptions{3, 1}}) {
    CKeyedMap<CSAData> table;
    const ImportRun run = RunImport(path, options, table);
    EXPECT_TRUE(run.complete);
    // KSFO and KOAK are new, the second KSFO report is the duplicate, and the overlong line adds
    // one to the unknown count however many bytes it has.
    ExpectCounts(run.counts, 2, 1, 1);
    EXPECT_EQ(table.Lookup("KTOO"), nullptr);
    EXPECT_EQ(table.Lookup("KSFO")->m_strReport, kKsfo2);
    EXPECT_DOUBLE_EQ(table.Lookup("KOAK")->m_dAltimeter, 30.03);
  }
}

// A decoder of another source that fails on one line.
bool DecodeOrThrow(std::string_view line, CSAData& record) {
  // The exception is thrown before the record is touched. Other lines go to the normal decoder, so
  // the table shows exactly how far the import came.
  if (line.find("THROW") != std::string_view::npos) throw std::runtime_error("cannot decode");
  return DecodeReportLine(line, record);
}

TEST_F(AwxImport, ADecoderThatThrowsStopsTheImportAtItsLine) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "METAR " + bench::StationName(i) + " 121756Z 18/12 A2992\n";
  text += "THROW\n";
  for (int i = 40; i < 80; ++i) text += "METAR " + bench::StationName(i) + " 121756Z 18/12 A2992\n";
  const std::string path = dir.Write("throw.awx", text);
  for (const ImportOptions& options : {ImportOptions{-1, 6}, ImportOptions{4, 3}}) {
    CTextLineReader reader;
    ASSERT_EQ(reader.Open(path), FileError::none);
    CKeyedMap<CSAData> table;
    ImportCounts counts;
    // With threads the exception has to reach the caller of the import, and the counts, passed by
    // reference, must still describe what was stored before it.
    EXPECT_THROW(ImportReportLines(reader, &DecodeOrThrow, table, counts, platform, options), std::runtime_error);
    // Every line before it is stored, none after it.
    ExpectCounts(counts, 40, 0, 0);
    EXPECT_EQ(table.GetCount(), 40u);
    EXPECT_NE(table.Lookup(bench::StationName(39)), nullptr);
    EXPECT_EQ(table.Lookup(bench::StationName(40)), nullptr);
  }
}

TEST_F(AwxImport, ThreadsStopAtAReadError) {
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
  CKeyedMap<CSAData> table;
  const ImportRun run = RunImport("/proc/self/mem", ImportOptions{4, 2}, table);
  EXPECT_FALSE(run.complete);
  ExpectCounts(run.counts, 0, 0, 0);
  EXPECT_EQ(run.progress, std::vector<int>{0});
}

// The weather set's import command.

class CHintLog : public CView {
 public:
  // The order is kept, since the tests compare the whole sequence of hints and not just their
  // presence.
  void OnUpdate(int hint) override { hints.push_back(hint); }
  std::vector<int> hints;
};

class AwxImportCommand : public ::testing::Test {
 protected:
  AwxImportCommand() { doc.AddView(&view); }
  // The view is declared after the document and so destroyed before it; taking it out here, while
  // both still exist, keeps the document from holding a dead pointer.
  ~AwxImportCommand() override { doc.RemoveView(&view); }

  // A set with a current KSFO report and its winds aloft.
  void AddCurrentReport() {
    auto report = std::make_unique<CSAData>();
    report->m_strStation = "KSFO";
    report->m_strReport = "Manual Input";
    // The raw pointer is taken before the move, which leaves the local pointer null. The table
    // owns the report from then on, and m_pCurrent only points into it.
    doc.m_pCurrent = report.get();
    doc.m_pReports->SetAt("KSFO", std::move(report));
    auto winds = std::make_unique<CAlData>();
    winds->m_strStation = "KSFO";
    winds->m_lTop1 = 9000;
    doc.m_pCurrentWinds = winds.get();
    doc.m_pWindsAloft->SetAt("KSFO", std::move(winds));
  }

  void RunCommand(const std::optional<std::string>& choice) {
    // The answer is queued first because the command asks for a file while it runs. An empty
    // optional stands for a cancelled dialog.
    platform.openChoices.push_back(choice);
    doc.ImportAwxFile();
  }

  CTempDir dir;
  CFakePlatform platform;
  // Members are built from top to bottom: the station document needs the platform, and the weather
  // document needs both, so this order has to stay.
  CStationDoc stations{platform};
  CNimbxDoc doc{platform, stations};
  CHintLog view;
};

TEST_F(AwxImportCommand, ImportsShowsTheSummaryAndRelists) {
  AddCurrentReport();
  // Kept from before the import, to check afterwards that the very same object is still there and
  // still current.
  CAlData* winds = doc.m_pCurrentWinds;
  const std::string path = dir.Write("two.awx", std::string("AVIATION WEATHER\r\n") + kKsfo1 + "\r\n" + kKsfo2 + "\r\n");
  RunCommand(path);

  ASSERT_EQ(platform.openFilters.size(), 1u);
  EXPECT_EQ(platform.openFilters[0],
            "Compuserve AWX files (*.awx)|*.awx|Text Files(*.txt)|*.txt|CSV cache of current reports (*.csv)|*.csv|"
            "Compressed report files (*.gz)|*.gz|All Files(*.*)|*.*|");
  ASSERT_EQ(platform.messages.size(), 1u);
  // The station database is empty, so the one report stored wants a look.
  EXPECT_EQ(platform.messages[0].text, "Import results from " + path +
                                           " :\n\nNew locations : 0\nDuplicate locations : 2\nUnknown format : 1\n"
                                           "\nImported reports with errors : 0, with warnings : 1\n");
  EXPECT_EQ(platform.messages[0].icon, MsgIcon::information);
  EXPECT_EQ(platform.messages[0].buttons, MsgButtons::okFindings);
  EXPECT_EQ(doc.m_strImportPath, path);

  EXPECT_EQ(doc.GetReports().Lookup("KSFO")->m_strReport, kKsfo2);
  EXPECT_TRUE(doc.IsModified());
  // The report that was current has been replaced in the table, so a pointer kept to it would
  // dangle.
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);
  // The winds aloft of a replaced report stay, and so does the current one.
  EXPECT_EQ(doc.GetCurrentWinds(), winds);
  EXPECT_EQ(doc.GetWindsAloft().Lookup("KSFO"), winds);
  EXPECT_EQ(view.hints, (std::vector<int>{HINT_RELIST, HINT_REFRESH}));
  EXPECT_EQ(platform.waitCursorBegins, 1);
  // Back to zero, so the one wait cursor that was begun was also ended.
  EXPECT_EQ(platform.waitCursorDepth, 0);
  EXPECT_EQ(platform.progress.back(), 0);
  EXPECT_EQ(doc.GetMode(), kModeBrowse);
}

TEST_F(AwxImportCommand, EmptyFileStillMarksTheSetModified) {
  AddCurrentReport();
  RunCommand(dir.Write("empty.awx", ""));
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("New locations : 0\nDuplicate locations : 0\nUnknown format : 0\n"),
            std::string::npos);
  EXPECT_TRUE(doc.IsModified());
  // The selection is dropped even though no line replaced the KSFO report, which is still in the
  // table.
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(doc.GetReports().GetCount(), 1u);
}

TEST_F(AwxImportCommand, CancelOrAnUnopenableFileChangesNothingSilently) {
  AddCurrentReport();
  CSAData* current = doc.GetCurrentReport();
  // A cancelled dialog, a path that does not exist, and a directory, which the reader refuses to
  // open.
  const std::optional<std::string> choices[] = {std::nullopt, dir.File("missing.awx"), dir.Path().string()};
  // The same document goes through all three, so a change made by one choice would also show in
  // the checks of the next.
  for (const auto& choice : choices) {
    RunCommand(choice);
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetCurrentReport(), current);
    EXPECT_TRUE(view.hints.empty());
    EXPECT_EQ(platform.waitCursorBegins, 0);
    EXPECT_TRUE(doc.m_strImportPath.empty());
  }
  CTextLineReader reader;
  platform.openChoices.push_back(std::nullopt);
  // The three results: -1 when the dialog is cancelled, 1 when the file does not open, 0 when the
  // reader is left open on it.
  EXPECT_EQ(doc.ChooseAwxFile(reader), -1);
  platform.openChoices.push_back(dir.File("missing.awx"));
  EXPECT_EQ(doc.ChooseAwxFile(reader), 1);
  platform.openChoices.push_back(dir.Write("one.awx", kKsfo1));
  EXPECT_EQ(doc.ChooseAwxFile(reader), 0);
  EXPECT_TRUE(reader.IsOpen());
}

TEST_F(AwxImportCommand, ReadErrorIsReportedAndTheImportStillFinishes) {
  if (!std::filesystem::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
  RunCommand("/proc/self/mem");
  // The error comes first and the usual summary second: a failed read ends the reading, but the
  // steps after it, relisting and marking the set modified, still run.
  ASSERT_EQ(platform.messages.size(), 2u);
  EXPECT_EQ(platform.messages[0].text, "An unexpected error occurred while reading /proc/self/mem.");
  EXPECT_EQ(platform.messages[0].icon, MsgIcon::exclamation);
  EXPECT_EQ(platform.messages[1].icon, MsgIcon::information);
  EXPECT_EQ(platform.waitCursorDepth, 0);
  EXPECT_EQ(platform.progress.back(), 0);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(view.hints, (std::vector<int>{HINT_RELIST, HINT_REFRESH}));
}

TEST_F(AwxImportCommand, ASavedSetIsTheSameWhateverTheThreads) {
  // Large enough for the import to take threads by itself.
  std::string text;
  while (text.size() < (3u << 20)) text += MixedAwxText() + "\n";
  const std::string path = dir.Write("large.awx", text);
  ImportCounts counts;
  ASSERT_TRUE(doc.ImportAwxPath(path, counts));
  ASSERT_TRUE(doc.OnSaveDocument(dir.File("threads.wx")));

  // It shares the platform and the station database with the first set, so a difference between
  // the saved files could only come from the import.
  CNimbxDoc alone{platform, stations};
  CTextLineReader reader;
  ASSERT_EQ(reader.Open(path), FileError::none);
  ImportCounts aloneCounts;
  ASSERT_TRUE(ImportReportLines(reader, &DecodeReportLine, *alone.m_pReports, aloneCounts, platform, {-1, 0}));
  ASSERT_TRUE(alone.OnSaveDocument(dir.File("alone.wx")));
  ExpectCounts(counts, aloneCounts.newLocations, aloneCounts.duplicateLocations, aloneCounts.unknownFormat);
  EXPECT_EQ(testing::ReadAll(dir.File("threads.wx")), testing::ReadAll(dir.File("alone.wx")));
}

TEST_F(AwxImportCommand, ImportPathWithoutDialogs) {
  AddCurrentReport();
  const std::string path = dir.Write("one.awx", std::string(kKsfo1) + "\nMETAR KOAK 121756Z 15/10 A3003\n");
  ImportCounts counts;
  counts.unknownFormat = 7;  // whatever the caller held
  ASSERT_TRUE(doc.ImportAwxPath(path, counts));
  // The 7 is gone: the counts describe this import alone and do not add to what was passed in.
  // KOAK is new, KSFO was already in the set.
  ExpectCounts(counts, 1, 1, 0);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_TRUE(platform.openFilters.empty());
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_EQ(doc.GetReports().GetCount(), 2u);

  // Cleared after the successful import, so that a file that fails to open can be seen to leave
  // the flag alone.
  doc.SetModifiedFlag(false);
  EXPECT_FALSE(doc.ImportAwxPath(dir.File("missing.awx"), counts));
  EXPECT_FALSE(doc.IsModified());
}

}  // namespace
}  // namespace nimbulon

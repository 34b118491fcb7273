// The report sources told apart by their content, and each imported by its
// own rules: AWX files as they always were, cycle files and the CSV cache
// with the newest report of a station, any of them gzip-compressed.

#include "core/import/report_sources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <string>
#include <vector>

#include "awx_lines.h"
#include "core/forecast/forecast_import.h"
#include "core/import/awx_import.h"
#include "core/import/report_decoder.h"
#include "core/import/report_import.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "report_tables.h"
#include "support/fake_platform.h"
#include "support/gzip_bytes.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CFakePlatform;
using testing::CTempDir;
using testing::FirstLines;
using testing::ReadAll;
using testing::TableBytes;
using testing::TableKeys;

const std::string kFixtures = NIMBULON_FIXTURES "/import/";
const std::string kSamples = NIMBULON_SAMPLES "/";

void ExpectCounts(const ImportCounts& c, int newLocations, int duplicates, int unknown) {
  EXPECT_EQ(c.newLocations, newLocations);
  EXPECT_EQ(c.duplicateLocations, duplicates);
  EXPECT_EQ(c.unknownFormat, unknown);
}

TEST(ReportSources, RecognisedByTheirContent) {
  const std::string cycle = "2026/12/22 04:56\nKSFO 220456Z 28015KT 15/10 A3012\n\n2026/12/22 04:53\n"
                            "KOAK 220453Z 29012KT 14/09 A3011\n\n";
  const struct {
    std::string head;
    bool whole;
    ReportSourceKind kind;
  } cases[] = {
      {"", true, ReportSourceKind::awx},
      {ReadAll(kSamples + "eastern-us.awx"), true, ReportSourceKind::awx},
      {ReadAll(kFixtures + "bare-lines.awx"), true, ReportSourceKind::awx},
      // Plain report lines, with or without their type word, are read by
      // the AWX rules.
      {"KSFO 220456Z 28015KT 15/10 A3012\nKOAK 220453Z 29012KT 14/09 A3011\n", true, ReportSourceKind::awx},
      {ReadAll(kSamples + "noaa-cycle.txt"), false, ReportSourceKind::cycle},
      {cycle, true, ReportSourceKind::cycle},
      {"\r\n" + cycle, true, ReportSourceKind::cycle},
      // Cut in the middle of a record by the end of what was looked at.
      {cycle + "2026/12/22 04:58\nKSJC 2204", false, ReportSourceKind::cycle},
      // Anything out of the cycle's place is an AWX file with date lines.
      {"AVIATION WEATHER\n" + cycle, true, ReportSourceKind::awx},
      {"2026/12/22 04:56\nKSFO 220456Z 15/10 A3012\nKOAK 220453Z 14/09 A3011\n", true, ReportSourceKind::awx},
      {"2026/12/22 04:56\n2026/12/22 04:57\nKSFO 220456Z 15/10 A3012\n", true, ReportSourceKind::awx},
      {"2026/12/22 04:56\n\n", true, ReportSourceKind::awx},
      {"2026/13/22 04:56\nKSFO 220456Z 15/10 A3012\n", true, ReportSourceKind::awx},
      {"2026/12/22 04:56 UTC\nKSFO 220456Z 15/10 A3012\n", true, ReportSourceKind::awx},
      {ReadAll(kSamples + "metars-cache.csv"), true, ReportSourceKind::csv},
      {ReadAll(kFixtures + "quoted-columns.csv"), true, ReportSourceKind::csv},
      {"\xEF\xBB\xBFraw_text,station_id\nKSFO 220456Z 15/10 A3012,KSFO\n", true, ReportSourceKind::csv},
      {"station_id,\"raw_text\"\n", true, ReportSourceKind::csv},
      {"raw_texts,station_id\nKSFO 220456Z 15/10 A3012,KSFO\n", true, ReportSourceKind::awx},
      // The header must come among the first lines.
      {std::string(40, '\n') + "raw_text,station_id\n", true, ReportSourceKind::awx},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RecognizeReportSource(c.head, c.whole), c.kind) << c.head.substr(0, 80);
  }
}

class ReportSourceImport : public ::testing::Test {
 protected:
  // Opens and imports the file into the table; the counts.
  ImportCounts Import(const std::string& path, ReportSourceKind kind) { return Import(path, kind, reports); }
  ImportCounts Import(const std::string& path, ReportSourceKind kind, CKeyedMap<CSAData>& table) {
    CReportSourceReader source;
    EXPECT_EQ(source.Open(path), SourceError::none) << path;
    EXPECT_EQ(source.Kind(), kind) << path;
    ImportCounts counts;
    EXPECT_TRUE(ImportReportSource(source, table, counts, platform));
    return counts;
  }
  std::string Report(const std::string& station) const {
    const CSAData* r = reports.Lookup(station);
    return r == nullptr ? "<none>" : r->m_strReport;
  }

  CTempDir dir;
  CFakePlatform platform;
  CKeyedMap<CSAData> reports;
};

TEST_F(ReportSourceImport, AnAwxFileWithBareReportLinesKeepsTheAwxRules) {
  // Headings, a blank line, a date line and a malformed group are unknown;
  // the reports without their type word are reports; the later KSFO line
  // wins although it is the older report.
  ExpectCounts(Import(kFixtures + "bare-lines.awx", ReportSourceKind::awx), 3, 1, 6);
  EXPECT_EQ(Report("KSFO"), "KSFO 220356Z 27010KT 10SM CLR 16/09 A3010");
  EXPECT_EQ(Report("KOAK"), "KOAK 220453Z 29012KT 10SM SCT012 14/09 A3011 RMK AO2");
  EXPECT_EQ(reports.Lookup("KOAK")->m_lCloud1Alt, 1200);
  // In the table's order: buckets 6, 9 and 10.
  EXPECT_EQ(TableKeys(reports), (std::vector<std::string>{"KOAK", "KSFO", "KSJC"}));
}

TEST_F(ReportSourceImport, TheShippedAwxFileImportsExactlyAsTheAwxLoopAlone) {
  // Through the sources as the commands read it, and through the AWX
  // loop as it always ran: the same counts, the same table to the byte.
  const std::string path = kSamples + "eastern-us.awx";
  ExpectCounts(Import(path, ReportSourceKind::awx), 44, 23, 22);
  CTextLineReader reader;
  ASSERT_EQ(reader.Open(path), FileError::none);
  CKeyedMap<CSAData> alone;
  ImportCounts counts;
  ASSERT_TRUE(ImportAwxLines(reader, alone, counts, platform));
  ExpectCounts(counts, 44, 23, 22);
  EXPECT_EQ(TableBytes(reports), TableBytes(alone));
}

TEST_F(ReportSourceImport, ACycleFileKeepsTheNewestReportOfEachStation) {
  // Date lines and blank lines are framing; the older KSFO report after
  // the newer one is a duplicate that stays out; the dates place KLAX's
  // reports on both sides of a month's end.
  ExpectCounts(Import(kFixtures + "cycle-older-after-newer.txt", ReportSourceKind::cycle), 3, 2, 1);
  EXPECT_EQ(Report("KSFO"), "KSFO 220456Z 28015KT 10SM FEW010 15/10 A3012 RMK AO2");
  EXPECT_EQ(Report("KLAX"), "KLAX 010005Z 25006KT 10SM FEW030 17/12 A3002");
  EXPECT_EQ(reports.Lookup("KSJC"), nullptr);  // no temperature group
  EXPECT_EQ(platform.progress.back(), 0);
}

TEST_F(ReportSourceImport, ACsvTableIsReadByItsHeaderWhateverItsQuotes) {
  // raw_text is the third column; quoted commas, doubled quotes and a field
  // over two lines stay in their fields; the row without raw_text is one
  // unknown line.
  for (const char* file : {"quoted-columns.csv", "quoted-columns.csv.gz"}) {
    SCOPED_TRACE(file);
    reports.RemoveAll();
    ExpectCounts(Import(kFixtures + file, ReportSourceKind::csv), 3, 2, 1);
    EXPECT_EQ(Report("KSFO"), "KSFO 220456Z 28015KT 10SM FEW010 15/10 A3012 RMK AO2");
    EXPECT_EQ(Report("KOAK"), "KOAK 220453Z 29012KT 10SM SCT012 14/09 A3011 RMK AO2");
    EXPECT_EQ(Report("KLAX"), "KLAX 010005Z 25006KT 10SM FEW030 17/12 A3002");
    EXPECT_EQ(reports.Lookup("KSJC"), nullptr);
  }
  // The table's other columns are not trusted: a station column that says
  // otherwise changes nothing.
  reports.RemoveAll();
  const std::string path = dir.Write("lies.csv", "raw_text,station_id,temp_c\n"
                                                 "KSFO 220456Z 28015KT 15/10 A3012,KOAK,40\n");
  ExpectCounts(Import(path, ReportSourceKind::csv), 1, 0, 0);
  EXPECT_EQ(reports.Lookup("KSFO")->m_lTemperature, 59);
  EXPECT_EQ(reports.Lookup("KOAK"), nullptr);
}

TEST_F(ReportSourceImport, AFieldKeepsItsLineBreaksAndAQuoteThatNeverClosesOnlyItsRow) {
  const std::string header = "raw_text,station_id,observation_time\n";
  const std::string ksfo = "KSFO 220456Z 28015KT 10SM FEW010 15/10 A3012";
  const std::string koak = "KOAK 220453Z 29012KT 10SM SCT012 14/09 A3011";
  const std::string ksjc = "KSJC 220445Z 12/11 A3013";
  const struct {
    const char* what;
    std::string rows;
    int newLocations, unknown;
    std::vector<std::string> reports;  // as stored
  } cases[] = {
      // A report over two lines is one report, a blank where each break was,
      // whatever the break.
      {"LF", "\"KSFO 220456Z 28015KT 10SM\nFEW010 15/10 A3012\",KSFO,2026-12-22T04:56:00Z\n" + koak + ",KOAK,\n", 2, 0,
       {ksfo, koak}},
      {"CR", "\"KSFO 220456Z 28015KT 10SM\rFEW010 15/10 A3012\",KSFO,2026-12-22T04:56:00Z\n" + koak + ",KOAK,\n", 2, 0,
       {ksfo, koak}},
      {"CR LF", "\"KSFO 220456Z 28015KT 10SM\r\nFEW010 15/10 A3012\",KSFO,\r\n" + koak + ",KOAK,\r\n", 2, 0, {ksfo, koak}},
      {"three lines", "\"KSFO 220456Z\n28015KT 10SM\nFEW010 15/10 A3012\",KSFO,\n" + koak + ",KOAK,\n", 2, 0,
       {ksfo, koak}},
      // A quote that never closes: that row is unreadable, the next rows
      // are read as ever, with quotes of their own or without.
      {"open quote", ksfo + ",KSFO,\n\"" + koak + ",KOAK,\n" + ksjc + ",KSJC,\n", 2, 1, {ksfo, ksjc}},
      {"open quote before a quoted row", "\"" + ksfo + ",KSFO,\n\"" + koak + "\",KOAK,\n" + ksjc + ",KSJC,\n", 2, 1,
       {koak, ksjc}},
      {"open quote in the last column", ksfo + ",KSFO,\"2026\n" + koak + ",KOAK,\n", 1, 1, {koak}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reports.RemoveAll();
    CReportSourceReader source;
    ASSERT_EQ(source.Open(dir.Write("table.csv", header + c.rows)), SourceError::none);
    ImportCounts counts;
    ASSERT_TRUE(ImportReportSource(source, reports, counts, platform));
    ExpectCounts(counts, c.newLocations, 0, c.unknown);
    EXPECT_EQ(source.Wholeness(), SourceError::none);
    for (const std::string& report : c.reports) EXPECT_EQ(Report(report.substr(0, 4)), report);
  }
  // The shipped table with a quote opened and never closed in its third
  // row: only that row is lost, plain or compressed.
  std::string table = ReadAll(kSamples + "metars-cache.csv");
  const std::size_t row = FirstLines(table, 8).size();
  const std::string lost = table.substr(row, 4);
  table.insert(row, "\"");
  for (const std::string& bytes : {table, testing::GzipBytes(table)}) {
    CReportSourceReader source;
    ASSERT_EQ(source.OpenBytes(bytes), SourceError::none);
    CKeyedMap<CSAData> shipped;
    ImportCounts counts;
    ASSERT_TRUE(ImportReportSource(source, shipped, counts, platform));
    ExpectCounts(counts, 42, 0, 2);
    EXPECT_EQ(source.Wholeness(), SourceError::none);
    EXPECT_EQ(shipped.Lookup(lost), nullptr);
  }
}

// The set as a test sees it: its reports, whether it is modified, and its
// current report.
std::string SetState(const CNimbxDoc& doc) {
  return TableBytes(doc.GetReports()) + (doc.IsModified() ? "M" : "-") +
         (doc.GetCurrentReport() != nullptr ? doc.GetCurrentReport()->m_strStation : "");
}

TEST_F(ReportSourceImport, ATableOrCycleFileCutShortChangesNothingAndSaysWhy) {
  const std::string table = ReadAll(kSamples + "metars-cache.csv");
  const std::string cycle = ReadAll(kSamples + "noaa-cycle.txt");
  // Six lines of preamble and header, then a row a line; three lines to a
  // record of the cycle file.
  const std::string twentyRows = FirstLines(table, 26);
  const std::string tenRecords = FirstLines(cycle, 30);
  const std::string cut = "Its last record is cut off: it is incomplete.";
  const struct {
    const char* what;
    std::string text;
    std::string cause;  // empty: whole
  } cases[] = {
      {"table", table, ""},
      {"rows missing", twentyRows, "It announces 44 reports but holds 20: it is incomplete."},
      {"row cut", twentyRows + table.substr(twentyRows.size(), 60), cut},
      {"row cut inside quotes", twentyRows + "\"KCLE 160951Z 27008KT", cut},
      {"no row at all", FirstLines(table, 6), "It announces 44 reports but holds 0: it is incomplete."},
      {"one result", "data source=metars\n1 result\nraw_text,station_id\n",
       "It announces 1 report but holds 0: it is incomplete."},
      {"cycle file", cycle, ""},
      {"date line alone", FirstLines(cycle, 31), cut},
      {"no blank line after the record", FirstLines(cycle, 32), cut},
      {"report cut", FirstLines(cycle, 31) + "KDOV 04", cut},
      {"date line cut", tenRecords + "2026/12/1", cut},
      // The cache's preamble without a raw_text column is no AWX file.
      {"no raw_text column", FirstLines(table, 5) + "station_id,observation_time\nKSFO,2026-12-22T04:56:00Z\n",
       "It is no table of current reports: it has no raw_text column."},
  };
  for (const auto& c : cases) {
    for (bool gzip : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (gzip ? " (gzip)" : ""));
      CStationDoc stations(platform);
      CNimbxDoc doc(platform, stations);
      auto kept = std::make_unique<CSAData>();
      kept->m_strStation = "KSFO";
      kept->m_strReport = "Manual Input";
      doc.m_pReports->SetAt("KSFO", std::move(kept));
      doc.SelectReport("KSFO");
      doc.SetModifiedFlag(false);
      const std::string before = SetState(doc);
      const std::string path = dir.Write(gzip ? "cut.gz" : "cut.txt", gzip ? testing::GzipBytes(c.text) : c.text);
      ImportCounts counts;
      std::string failure;
      const bool imported = doc.ImportAwxPath(path, counts, &failure);
      if (c.cause.empty()) {
        EXPECT_TRUE(imported) << failure;
        EXPECT_GT(counts.newLocations, 40);
        continue;
      }
      EXPECT_FALSE(imported);
      EXPECT_EQ(failure, "Could not import " + path + ":\n" + c.cause);
      EXPECT_EQ(SetState(doc), before);
      ExpectCounts(counts, 0, 0, 0);

      // The import command says the same and nothing else.
      platform.messages.clear();
      platform.openChoices.push_back(path);
      doc.ImportAwxFile();
      ASSERT_EQ(platform.messages.size(), 1u);
      EXPECT_EQ(platform.messages[0].text, failure);
      EXPECT_EQ(platform.messages[0].icon, MsgIcon::exclamation);
      EXPECT_EQ(SetState(doc), before);
      EXPECT_EQ(platform.waitCursorDepth, 0);
    }
  }
}

TEST_F(ReportSourceImport, TheShippedFeedsHoldTheSameNewestReports) {
  CKeyedMap<CSAData> fromCycle;
  ExpectCounts(Import(kSamples + "noaa-cycle.txt", ReportSourceKind::cycle, fromCycle), 44, 23, 2);
  // KILM's newest report has no temperature group: the table, which holds
  // only that one, has none of KILM.
  CKeyedMap<CSAData> fromTable;
  ExpectCounts(Import(kSamples + "metars-cache.csv", ReportSourceKind::csv, fromTable), 43, 0, 1);
  ExpectCounts(Import(kSamples + "metars-cache.csv.gz", ReportSourceKind::csv), 43, 0, 1);
  EXPECT_EQ(TableBytes(reports), TableBytes(fromTable));
  EXPECT_EQ(fromTable.Lookup("KILM"), nullptr);
  EXPECT_NE(fromCycle.Lookup("KILM"), nullptr);
  // The cycle file ends with each station's newest report, which is the
  // one the table holds.
  for (auto item : fromTable) {
    ASSERT_NE(fromCycle.Lookup(item.key), nullptr) << item.key;
    EXPECT_EQ(fromCycle.Lookup(item.key)->m_strReport, item.value->m_strReport) << item.key;
  }
}

TEST_F(ReportSourceImport, DamagedOrTruncatedCompressedFilesAreRefusedWhole) {
  CReportSourceReader source;
  EXPECT_EQ(source.Open(kFixtures + "damaged.csv.gz"), SourceError::gzipDamaged);
  const std::string whole = ReadAll(kFixtures + "quoted-columns.csv.gz");
  for (std::size_t cut = 2; cut < whole.size(); cut += 7) {
    EXPECT_EQ(source.Open(dir.Write("cut.gz", whole.substr(0, cut))), SourceError::gzipTruncated) << cut;
  }
  EXPECT_EQ(source.Open(dir.File("missing.csv")), SourceError::file);
  EXPECT_EQ(source.FileErrorOf(), FileError::notFound);

  // The commands say why and change nothing.
  CStationDoc stations(platform);
  CNimbxDoc doc(platform, stations);
  ImportCounts counts;
  std::string failure;
  EXPECT_FALSE(doc.ImportAwxPath(kFixtures + "damaged.csv.gz", counts, &failure));
  EXPECT_EQ(failure, "Could not import " + kFixtures + "damaged.csv.gz:\nIts compressed data is damaged.");
  EXPECT_FALSE(doc.ImportAwxPath(dir.File("cut.gz"), counts, &failure));
  EXPECT_EQ(failure, "Could not import " + dir.File("cut.gz") + ":\nIts compressed data ends early: it is incomplete.");
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(doc.GetReports().IsEmpty());

  platform.openChoices.push_back(kFixtures + "damaged.csv.gz");
  doc.ImportAwxFile();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "Could not import " + kFixtures + "damaged.csv.gz:\nIts compressed data is damaged.");
  EXPECT_EQ(platform.messages[0].icon, MsgIcon::exclamation);
  EXPECT_EQ(platform.waitCursorDepth, 0);
  EXPECT_FALSE(doc.IsModified());

  // Compressed or not, the import command reads it.
  platform.messages.clear();
  platform.openChoices.push_back(kFixtures + "quoted-columns.csv.gz");
  doc.ImportAwxFile();
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, "Import results from " + kFixtures +
                                           "quoted-columns.csv.gz :\n\nNew locations : 3\nDuplicate locations : "
                                           "2\nUnknown format : 1\n\nImported reports with errors : 0, with warnings : 3\n");
  EXPECT_TRUE(doc.IsModified());
}

// A cycle file and a table of many reports of a few hundred stations in
// no order of time, with a line too long to read; newest gets each
// station's newest report (the later one of two at the same time).
std::string LargeFeed(bool table, std::map<std::string, std::pair<int, std::string>>& newest) {
  bench::CReportLineGenerator generator(31);
  std::mt19937 pick(9);
  std::string text = table ? "No errors\nraw_text,station_id,observation_time\n" : "";
  for (int i = 0; i < 40000; ++i) {
    const int day = 1 + static_cast<int>(pick() % 28), hour = static_cast<int>(pick() % 24);
    const std::string station = bench::StationName(static_cast<int>(pick() % 300));
    std::string line = generator.Line(station);
    const std::size_t time = line.find(' ', line.find(station));
    if (time != std::string::npos && line.size() > time + 8) {
      char group[8];
      std::snprintf(group, sizeof group, "%02d%02d00Z", day, hour);
      line.replace(time + 1, 7, group);
      CSAData decoded;
      auto& [when, report] = newest[station];
      if (DecodeReportLine(line, decoded) && day * 24 + hour >= when) {
        when = day * 24 + hour;
        report = line;
      }
    }
    char date[24];
    if (table) {
      std::snprintf(date, sizeof date, "2026-12-%02dT%02d:00:00Z", day, hour);
      text += "\"" + line + "\"," + station + "," + date + "\n";
    } else {
      std::snprintf(date, sizeof date, "2026/12/%02d %02d:00", day, hour);
      text += std::string(date) + "\n" + line + "\n\n";
    }
    if (i == 20000) text += std::string(2 << 20, 'X') + "\n";
  }
  return text;
}

TEST_F(ReportSourceImport, ThreadsChangeNothingButTheTimeInTheFeedsEither) {
  for (bool table : {false, true}) {
    SCOPED_TRACE(table ? "table" : "cycle file");
    std::map<std::string, std::pair<int, std::string>> newest;
    const std::string path = dir.Write("large.feed", LargeFeed(table, newest));
    auto run = [&](const ImportOptions& options, CKeyedMap<CSAData>& into) {
      CReportSourceReader source;
      EXPECT_EQ(source.Open(path), SourceError::none);
      EXPECT_EQ(source.Kind(), table ? ReportSourceKind::csv : ReportSourceKind::cycle);
      ImportCounts counts;
      EXPECT_TRUE(ImportReportSource(source, into, counts, platform, {}, options));
      return counts;
    };
    CKeyedMap<CSAData> alone;
    const ImportCounts one = run({-1, 0}, alone);
    EXPECT_EQ(one.newLocations, 300);
    EXPECT_GT(one.duplicateLocations, 30000);
    EXPECT_GT(one.unknownFormat, 500);  // headings and the line too long
    for (const auto& [station, kept] : newest) {
      ASSERT_NE(alone.Lookup(station), nullptr) << station;
      EXPECT_EQ(alone.Lookup(station)->m_strReport, kept.second) << station;
    }
    for (const ImportOptions& options : {ImportOptions{3, 7}, ImportOptions{8, 1}, ImportOptions{0, 0}}) {
      CKeyedMap<CSAData> table;
      const ImportCounts many = run(options, table);
      ExpectCounts(many, one.newLocations, one.duplicateLocations, one.unknownFormat);
      EXPECT_EQ(TableBytes(table), TableBytes(alone));
    }
  }
}

// Forecasts among the reports of a large plain file, in every layout the
// collector knows, so that many lie across the edges of batches.
std::string ReportsWithForecasts() {
  std::string text;
  for (int block = 0; block < 400; ++block) {
    std::string own = "K";
    own += static_cast<char>('A' + block % 26);
    own += static_cast<char>('A' + block / 26 % 26);
    own += 'X';
    for (int i = 0; i < 100; ++i) {
      std::string station = "K";
      station += static_cast<char>('A' + (block * 7 + i) % 26);
      station += static_cast<char>('A' + i % 26);
      station += 'Q';
      text += "METAR " + station;
      text += " 0917" + std::to_string(10 + i % 50) + "Z 08015KT 10SM BKN030 16/13 A2995\n";
    }
    switch (block % 5) {
      case 0:
        text += "TAF " + own;
        text += " 091720Z 0918/1024 08015KT P6SM BKN030\n      FM100200 09010KT 5SM -RA OVC015\n";
        text += "TEMPO 1004/1008 2SM TSRA BKN008CB\n\n";
        break;
      case 1:
        text += "TAF AMD\n  " + own;
        text += " 091845Z 0918/1024 20015KT P6SM FEW055 OVC070=\n  METAR " + own;
        text += " 091851Z 20015KT 10SM FEW055 OVC070 03/M02 A3011\n";
        break;
      case 2:
        text += own + " 091720Z 0918/1024 23016G22KT P6SM SKC\n" + own;
        text += " 091751Z 23016G22KT 8SM CLR 04/00 A3006\n";
        break;
      case 3:
        text += "TAF\n" + own;
        text += " 091720Z 0918/1024 21012G21KT P6SM OVC065\nBECMG 1002/1004 31008KT\r\n";
        break;
      default:
        text += "\tTAF " + own + " 0917 0918/1024 21012KT\n";
        break;
    }
  }
  return text;
}

TEST_F(ReportSourceImport, ThreadsChangeNothingOfTheForecastsInAPlainFile) {
  const std::string text = ReportsWithForecasts();
  struct Result {
    ImportCounts counts;
    CKeyedMap<CSAData> reports;
    CForecastTable forecasts;
    std::vector<std::string> found;  // each forecast's text, and whether it was read
  };
  auto run = [&](const ImportOptions& options, Result& into) {
    CReportSourceReader source;
    ASSERT_EQ(source.OpenBytes(text), SourceError::none);
    ASSERT_EQ(source.Kind(), ReportSourceKind::awx);
    CForecastCollector collector(into.forecasts, into.counts, platform.CurrentUtcMinutes());
    collector.SetEachForecast([&into](std::string_view forecast, const Forecast* read, const ForecastDecodeError&) {
      into.found.push_back(std::string(forecast) + (read != nullptr ? " +" : " -"));
    });
    EXPECT_TRUE(ImportReportSource(source, into.reports, into.counts, platform, {}, options, &collector));
  };
  Result alone;
  run({-1, 0}, alone);
  ASSERT_EQ(alone.found.size(), 400u);
  EXPECT_EQ(alone.counts.newForecasts, 320);
  EXPECT_EQ(alone.counts.unreadableForecasts, 80);
  // The report after a forecast without "=" or a blank line is still one.
  EXPECT_EQ(alone.found[2].find("A3006"), std::string::npos);
  EXPECT_NE(alone.reports.Lookup("KCAX"), nullptr);
  EXPECT_NE(alone.found[3].find("BECMG"), std::string::npos);
  for (const ImportOptions& options : {ImportOptions{3, 7}, ImportOptions{8, 1}, ImportOptions{0, 0}}) {
    SCOPED_TRACE(options.threads);
    Result many;
    run(options, many);
    EXPECT_EQ(many.found, alone.found);
    ExpectCounts(many.counts, alone.counts.newLocations, alone.counts.duplicateLocations,
                 alone.counts.unknownFormat);
    EXPECT_EQ(many.counts.newForecasts, alone.counts.newForecasts);
    EXPECT_EQ(many.counts.replacedForecasts, alone.counts.replacedForecasts);
    EXPECT_EQ(many.counts.olderForecasts, alone.counts.olderForecasts);
    EXPECT_EQ(many.counts.unreadableForecasts, alone.counts.unreadableForecasts);
    EXPECT_EQ(many.counts.firstUnreadableForecast, alone.counts.firstUnreadableForecast);
    EXPECT_EQ(TableBytes(many.reports), TableBytes(alone.reports));
  }
}

TEST(ObservationTimes, TheFramingDatePlacesTheDayOfTheReport) {
  const std::int64_t dec22 = MinutesSinceEpoch(2026, 12, 22, 4, 56);
  const struct {
    std::string report;
    std::int64_t date;
    std::int64_t minutes;
  } cases[] = {
      {"KSFO 220456Z 15/10", dec22, dec22},
      {"KSFO 220356Z 15/10", dec22, dec22 - 60},
      // Near a month's end the day belongs to the month it lies nearest.
      {"KLAX 302355Z 18/12", MinutesSinceEpoch(2026, 12, 1, 0, 5), MinutesSinceEpoch(2026, 11, 30, 23, 55)},
      {"KLAX 010005Z 18/12", MinutesSinceEpoch(2026, 11, 30, 23, 55), MinutesSinceEpoch(2026, 12, 1, 0, 5)},
      {"KLAX 312350Z 18/12", MinutesSinceEpoch(2027, 1, 1, 0, 10), MinutesSinceEpoch(2026, 12, 31, 23, 50)},
      // A day the month before lacks is the one after.
      {"KLAX 301200Z 18/12", MinutesSinceEpoch(2027, 3, 1, 0, 0), MinutesSinceEpoch(2027, 3, 30, 12, 0)},
      {"KLAX 291200Z 18/12", MinutesSinceEpoch(2028, 3, 1, 0, 0), MinutesSinceEpoch(2028, 2, 29, 12, 0)},
      {"KLAX 301200Z 18/12", kNoFramedDate, kNoFramedDate},
      {"KLAX 18/12", dec22, kNoFramedDate},
  };
  for (const auto& c : cases) EXPECT_EQ(ObservationTimeOf(c.report, c.date).minutes, c.minutes) << c.report;

  EXPECT_EQ(MinutesSinceEpoch(1970, 1, 1, 0, 0), 0);
  EXPECT_EQ(MinutesSinceEpoch(2000, 3, 1, 0, 0), 11017LL * 1440);
  EXPECT_EQ(MinutesSinceEpoch(1969, 12, 31, 23, 59), -1);

  auto t = [](const char* report, std::int64_t date = kNoFramedDate) { return ObservationTimeOf(report, date); };
  // By date when both have one.
  EXPECT_TRUE(IsOlderObservation(t("KSFO 220356Z", dec22), t("KSFO 220456Z", dec22)));
  EXPECT_FALSE(IsOlderObservation(t("KSFO 220456Z", dec22), t("KSFO 220456Z", dec22)));
  // By the day and time alone, across a month's end.
  EXPECT_TRUE(IsOlderObservation(t("KSFO 220356Z"), t("KSFO 220456Z")));
  EXPECT_TRUE(IsOlderObservation(t("KSFO 312355Z"), t("KSFO 010005Z")));
  EXPECT_FALSE(IsOlderObservation(t("KSFO 010005Z"), t("KSFO 312355Z")));
  // Without a day and time neither is older: the later line wins.
  EXPECT_FALSE(IsOlderObservation(t("KSFO 15/10"), t("KSFO 220456Z")));
  EXPECT_FALSE(IsOlderObservation(t("KSFO 220456Z"), t("KSFO 15/10")));
}

}  // namespace
}  // namespace nimbulon

// The files for simulators and feed readers: their layouts byte for byte,
// each read back by the import into an equal set, and the Export Weather
// command with its dialog, its questions, its messages and its settings.

#include "core/export/weather_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/export/report_cases.h"
#include "core/export/report_compose.h"
#include "core/import/report_sources.h"
#include "core/resources/string_ids.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"
#include "support/test_files.h"

namespace nimbulon::testing {
namespace {

// The expected texts below put this moment at 2026/12/12 17:56, so a report that has no time of
// its own gets the group 121756Z.
const std::int64_t kTime = kComposeTime;

// An imported report (its own line), a typed one and one no report can name.
void FillSmallSet(CKeyedMap<CSAData>& set) {
  // The line is dated the 11th, a day before kTime, so the expected bytes show whether the export
  // used the report's own time or the time of the export.
  auto imported = std::make_unique<CSAData>();
  DecodeReportLine("METAR KSFO 111756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2", *imported);
  set.SetAt("KSFO", std::move(imported));
  set.SetAt("KSEA", ReportBuilder("KSEA").Layer1(kCoverBKN, 2500).Wind(200, 15).Altimeter(30.01)
                        .Temperatures(52, 41).Visibility(10).Owned());
  // Two lower-case letters do not make a station that a report can name. This record has to end up
  // in leftOut while the other two are still written.
  set.SetAt("ab", ReportBuilder("ab").Altimeter(29.92).Owned());
}

// In the cycle layout each report is a date line, the report without its type word, and a blank
// line. The date line follows the report below it and not the export: 111756Z gives 2026/12/11
// 17:56, while the typed KSEA gets the export's own 2026/12/12 17:56.
TEST(WeatherExport, WritesTheCycleLayoutAndReportLines) {
  CKeyedMap<CSAData> set;
  FillSmallSet(set);
  // The set's own order: KSFO, KSEA, ab. The typed report is dated at the
  // export, the imported one keeps its line and its time.
  const WeatherExport cycle = BuildWeatherExport(set, ExportLayout::cycle, kTime);
  // The KSEA line is composed from fields: 52 F is 11.1 C and is written 11, 41 F is exactly 5 C
  // and is written 05, 2500 feet becomes 025 and 30.01 inches becomes A3001.
  EXPECT_EQ(cycle.bytes,
            "2026/12/11 17:56\n"
            "KSFO 111756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\n"
            "\n"
            "2026/12/12 17:56\n"
            "KSEA 121756Z 20015KT 10SM BKN025 11/05 A3001\n"
            "\n");
  // The count covers the reports written, not the records of the set, which holds three.
  EXPECT_EQ(cycle.reports, 2u);
  EXPECT_EQ(cycle.leftOut, std::vector<std::string>{"ab"});
  // X-Plane's file is the same layout.
  EXPECT_EQ(BuildWeatherExport(set, ExportLayout::xplane, kTime).bytes, cycle.bytes);

  // This layout has no date and no blank lines, and it puts the type word in front of typed
  // reports as well as imported ones.
  EXPECT_EQ(BuildWeatherExport(set, ExportLayout::lines, kTime).bytes,
            "METAR KSFO 111756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\n"
            "METAR KSEA 121756Z 20015KT 10SM BKN025 11/05 A3001\n");

  // A year below 1000 is padded to four digits, as the month, day, hour and minute are to two.
  EXPECT_EQ(CycleDateLine(MinutesSinceEpoch(987, 3, 4, 5, 6)), "0987/03/04 05:06");
}

// Writes one large set in each layout, reads the bytes back through the import into an empty set,
// and compares station by station. A change to the writer or to the reader alone that breaks the
// other therefore fails here.
TEST(WeatherExport, EachLayoutImportsBackIntoAnEqualSet) {
  CFakePlatform platform;
  CKeyedMap<CSAData> set;
  // The set is keyed by station, so the checks below compare with set.GetCount() and not with the
  // number of records handed in.
  for (const CSAData& r : ImportedSampleReports()) set.SetAt(r.m_strStation, std::make_unique<CSAData>(r));
  for (const CSAData& r : RandomReports()) set.SetAt(r.m_strStation, std::make_unique<CSAData>(r));
  int n = 0;
  for (CSAData r : TypedReports()) {
    // Each typed record gets a key of its own, KT10, KT11 and so on, whatever station it came
    // with. Counting from 10 keeps the names at four characters for the first 90 records; a fifth
    // would make a station that no report can name.
    r.m_strStation = "KT" + std::to_string(10 + n++);
    set.SetAt(r.m_strStation, std::make_unique<CSAData>(r));
  }
  const struct {
    ExportLayout layout;
    ReportSourceKind kind;
  } layouts[] = {{ExportLayout::xplane, ReportSourceKind::cycle},
                 {ExportLayout::cycle, ReportSourceKind::cycle},
                 {ExportLayout::lines, ReportSourceKind::awx}};
  for (const auto& l : layouts) {
    const WeatherExport written = BuildWeatherExport(set, l.layout, kTime);
    // Every station in this set must be one a report can name. A record left out of the file would
    // otherwise surface later as a failed lookup, far from its cause.
    ASSERT_EQ(written.reports, set.GetCount());
    CReportSourceReader source;
    ASSERT_EQ(source.OpenBytes(written.bytes), SourceError::none);
    // The reader gets bytes without a file name, so the kind is recognised from the content. The
    // two cycle layouts are expected to give the same kind, plain report lines another.
    EXPECT_EQ(source.Kind(), l.kind);
    CKeyedMap<CSAData> back;
    ImportCounts counts;
    ASSERT_TRUE(ImportReportSource(source, back, counts, platform));
    // Zero here means that no line the export wrote, date lines included, was counted as
    // unreadable, and that no station came back twice.
    EXPECT_EQ(counts.unknownFormat, 0);
    EXPECT_EQ(counts.duplicateLocations, 0);
    ASSERT_EQ(back.GetCount(), set.GetCount());
    for (auto item : set) {
      const CSAData* read = back.Lookup(item.key);
      ASSERT_NE(read, nullptr) << item.key;
      // As far as a report states the record: its sky and whole Celsius.
      CSAData expected = SkyAsReported(*item.value);
      // Records hold whole degrees Fahrenheit and reports whole degrees Celsius, so a temperature
      // may come back one degree off. That tolerance is checked first; then the values read are
      // copied into expected, so that ExpectSameFields can compare all the other fields exactly.
      ExpectFahrenheitBack(read->m_lTemperature, expected.m_lTemperature, item.key);
      ExpectFahrenheitBack(read->m_lDewpoint, expected.m_lDewpoint, item.key);
      expected.m_lTemperature = read->m_lTemperature;
      expected.m_lDewpoint = read->m_lDewpoint;
      ExpectSameFields(*read, expected, item.key);
    }
  }
}

// Runs the whole command against a fake platform: a test queues dialog and message answers, calls
// Export, and then looks at the recorded dialogs, messages and settings and at the files in dir.
// Members are built in the order of their declaration, so platform and stations have to stay above
// set, whose constructor receives both.
class ExportCommandTest : public ::testing::Test {
 protected:
  ExportCommandTest() : stations(platform), set(platform, stations) {
    FillSmallSet(set.GetReports());
    // METAR.rwx is written straight into this folder, so it has to exist before the command runs.
    std::filesystem::create_directory(dir.File("X-Plane 12"));
  }

  // Fills in every field, also those the X-Plane layout does not use: its file is METAR.rwx
  // although fileName says weather.txt.
  ExportChoice XPlaneChoice() const {
    ExportChoice c;
    c.layout = ExportLayout::xplane;
    c.xplaneFolder = dir.File("X-Plane 12");
    c.folder = dir.Path().string();
    c.fileName = "weather.txt";
    return c;
  }
  // Keeps the X-Plane folder filled in, which lets a test show that exporting another layout does
  // not store it.
  ExportChoice FileChoice(ExportLayout layout, const std::string& name) const {
    ExportChoice c = XPlaneChoice();
    c.layout = layout;
    c.fileName = name;
    return c;
  }
  // The command returns nothing to the test; its outcome is read from platform and from the files.
  void Export() { set.OnCommand(ID_WEATHER_EXPORT); }

  CTempDir dir;
  CFakePlatform platform;
  CStationDoc stations;
  CNimbxDoc set;
};

TEST_F(ExportCommandTest, WritesXPlanesFileAndRemembersTheChoice) {
  EXPECT_TRUE(set.IsCommandEnabled(ID_WEATHER_EXPORT));
  platform.exportAnswers.push_back(XPlaneChoice());
  // The command reads the real clock, which may pass into the next minute while it runs. The file
  // is therefore accepted if it matches a build for the minute before or the minute after.
  const std::int64_t before = CurrentMinutesUtc();
  Export();
  const std::int64_t after = CurrentMinutesUtc();
  // The first time: X-Plane, no folder of its yet, the home folder for
  // the other files.
  ASSERT_EQ(platform.exportDialogs.size(), 1u);
  EXPECT_EQ(platform.exportDialogs[0].layout, ExportLayout::xplane);
  EXPECT_EQ(platform.exportDialogs[0].xplaneFolder, "");
  EXPECT_EQ(platform.exportDialogs[0].fileName, "weather.txt");
  const std::string path = dir.File("X-Plane 12/METAR.rwx");
  // The typed report is dated at the export.
  const std::string written = ReadAll(path);
  EXPECT_TRUE(written == BuildWeatherExport(set.GetReports(), ExportLayout::xplane, before).bytes ||
              written == BuildWeatherExport(set.GetReports(), ExportLayout::xplane, after).bytes)
      << written;
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].icon, MsgIcon::information);
  EXPECT_EQ(platform.messages[0].text,
            "Reports written to " + path + ": 2.\n\nLeft out, since no report can name their stations: ab.\n\n"
            "X-Plane reads the file when its real weather is turned on: turn it off and on again to fly in this "
            "weather.");
  EXPECT_FALSE(set.IsModified());

  // The next export starts where this one ended; the file is replaced
  // without a question, as the simulator's own download replaces it.
  platform.exportAnswers.push_back(XPlaneChoice());
  Export();
  ASSERT_EQ(platform.exportDialogs.size(), 2u);
  EXPECT_EQ(platform.exportDialogs[1].xplaneFolder, dir.File("X-Plane 12"));
  EXPECT_EQ(platform.messages.size(), 2u);
  // No answer to a message was queued, so together with the single new message this shows that
  // replacing METAR.rwx asked nothing.
  EXPECT_EQ(platform.unanswered, 0);
}

// One Export call uses up all six answers: each refused choice gives one message and opens the
// dialog again, until the empty answer cancels it. The messages must come in the order of the
// answers.
TEST_F(ExportCommandTest, AChoiceThatCannotBeWrittenKeepsTheDialogOpen) {
  // A directory bearing the name of the file makes the write itself fail, after the choice has
  // passed the checks on folder and name.
  std::filesystem::create_directory(dir.File("taken"));
  ExportChoice noFolder = XPlaneChoice();
  noFolder.xplaneFolder.clear();
  ExportChoice missing = FileChoice(ExportLayout::cycle, "w.txt");
  missing.folder = dir.File("nowhere");
  const std::optional<ExportChoice> answers[] = {noFolder, missing, FileChoice(ExportLayout::lines, ""),
                                                 FileChoice(ExportLayout::lines, "../w.txt"),
                                                 FileChoice(ExportLayout::lines, "taken"), std::nullopt};
  for (const auto& a : answers) platform.exportAnswers.push_back(a);
  Export();
  std::vector<std::string> texts;
  for (const RecordedMessage& m : platform.messages) texts.push_back(m.text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Choose X-Plane's main folder: the one that holds the X-Plane program and its Resources "
                       "folder.",
                       "The folder " + dir.File("nowhere") + " does not exist.",
                       "Type the name of the file to write.",
                       "Type the name of the file to write.",
                       CDocument::FileErrorMessage(FileError::accessDenied, dir.File("taken"), true),
                   }));
  // Cancelled in the end: nothing remembered.
  EXPECT_TRUE(platform.settings.empty());
}

TEST_F(ExportCommandTest, AFileOfTheUsersOwnIsReplacedOnlyWhenTheUserSaysSo) {
  const std::string path = dir.Write("weather.txt", "keep me");
  platform.exportAnswers.push_back(FileChoice(ExportLayout::cycle, "weather.txt"));
  platform.exportAnswers.push_back(std::nullopt);
  // Refusing to replace the file leads back to the dialog, not out of the command, so the empty
  // dialog answer queued above is needed to end it.
  platform.answers.push_back(MsgAnswer::no);
  Export();
  EXPECT_EQ(ReadAll(path), "keep me");
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, path + " already exists.\nDo you want to replace it?");

  platform.exportAnswers.push_back(FileChoice(ExportLayout::lines, "weather.txt"));
  platform.answers.push_back(MsgAnswer::yes);
  Export();
  const std::string lines = ReadAll(path);
  EXPECT_EQ(lines.substr(0, 11), "METAR KSFO ");
  // Two line ends for two reports also tell the layouts apart: the cycle layout would have three
  // for each report, six in all.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2);
  // The layout and the file are remembered, X-Plane's folder untouched.
  EXPECT_EQ((platform.settings[{"Export", "Layout"}]), "2");
  EXPECT_EQ((platform.settings[{"Export", "Folder"}]), dir.Path().string());
  EXPECT_EQ((platform.settings[{"Export", "File Name"}]), "weather.txt");
  // Asked with count, since reading a missing key with [] would create it.
  EXPECT_EQ(platform.settings.count({"Export", "X-Plane Folder"}), 0u);
}

TEST_F(ExportCommandTest, NeedsReportsAndNoReportBeingTyped) {
  set.SelectReport("KSFO");
  set.OnCommand(ID_RECORD_EDIT);
  EXPECT_FALSE(set.IsCommandEnabled(ID_WEATHER_EXPORT));
  // The command is sent although it is disabled, and still no dialog may open: OnCommand itself
  // has to hold back, whatever the menu shows.
  Export();
  EXPECT_TRUE(platform.exportDialogs.empty());
  set.CancelEdit();
  EXPECT_TRUE(set.IsCommandEnabled(ID_WEATHER_EXPORT));
  set.DeleteContents();
  EXPECT_FALSE(set.IsCommandEnabled(ID_WEATHER_EXPORT));
}

}  // namespace
}  // namespace nimbulon::testing

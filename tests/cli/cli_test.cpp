// The command-line tool run as a user runs it: as a program, with files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QColor>
#include <QDate>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli_fixture.h"
#include "support/pdf_text.h"
#include "core/app/version.h"
#include "core/framework/archive.h"
#include "core/framework/cp1252.h"
#include "core/framework/file_io.h"
#include "core/map/map_projection.h"
#include "core/stations/station_data.h"
#include "core/weather/weather_data.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CliTest;
using testing::Quote;
using testing::Result;
using testing::CTempDir;
using testing::ReadAll;

// Checks the line between status 2 and the rest: no command, an unknown one, a missing option or
// argument and a level outside the range all end with 2, while asking for help is a success and
// prints to standard output. A new command belongs in the list below, or its help goes untested.
TEST_F(CliTest, UsageErrorsExitTwoAndEveryCommandHasHelp) {
  EXPECT_EQ(Run({}).code, 2);
  const Result unknown = Run({"frobnicate"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("unknown command"), std::string::npos);
  EXPECT_EQ(Run({"coord", "format", "100"}).code, 2);
  EXPECT_EQ(Run({"random", "--level", "3", "--elevation", "0"}).code, 2);
  EXPECT_EQ(Run({"stations", "find", "x.loc"}).code, 2);
  EXPECT_EQ(Run({"report", "--stations"}).code, 2);
  for (const char* command :
       {"decode", "coord", "dump", "import-awx", "fetch", "report", "area", "stations", "random", "map"}) {
    const Result help = Run({command, "--help"});
    EXPECT_EQ(help.code, 0) << command;
    // rfind with start position 0 can match only at the very beginning, so comparing its result
    // with 0 tests for a prefix. The same form is used for other outputs in these tests.
    EXPECT_EQ(help.out.rfind("usage: nimbulon-cli " + std::string(command), 0), 0u) << command;
  }
}

TEST_F(CliTest, VersionIsTheProjectsOwn) {
  const Result r = Run({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, std::string("nimbulon-cli ") + kVersion + "\n");
}

// Qt and the libraries it brings are loaded only by the commands that draw,
// print or use the network, from the module beside the tool. Without the
// module those commands fail with a message naming it; the others work.
TEST_F(CliTest, OnlyMapsPrintoutsAndTheNetworkNeedTheQtModule) {
  // With this variable set the dynamic loader lists the libraries the program would load and does
  // not run it, as ldd does. The output is therefore that list and not the version.
  const Result loaded = Run({"--version"}, {}, "LD_TRACE_LOADED_OBJECTS=1");
  ASSERT_EQ(loaded.code, 0);
  // Proves that there is a list at all. Without this check an empty output would satisfy the next
  // line, which only asks that Qt is absent.
  EXPECT_NE(loaded.out.find("libstdc++"), std::string::npos) << loaded.out;
  EXPECT_EQ(loaded.out.find("libQt6"), std::string::npos) << loaded.out;

  MakeSeattle();
  const std::string alone = dir.File("alone");
  std::filesystem::create_directory(alone);
  std::filesystem::copy_file(NIMBULON_CLI, alone + "/nimbulon-cli");
  std::filesystem::permissions(alone + "/nimbulon-cli", std::filesystem::perms::owner_all);
  // Run() starts whatever program names, so from here on the copy is tested. It stands in a folder
  // without the Qt module, while the tool in the build tree may have the module beside it.
  program = alone + "/nimbulon-cli";
  const std::string set = dir.File("set.wx");
  const std::string stations = dir.File("stations.loc");
  const Result report = Run({"report", set, "KSEA", "--stations", stations});
  EXPECT_EQ(report.code, 0) << report.err;
  EXPECT_NE(report.out.find("KSEA"), std::string::npos);
  const std::vector<std::vector<std::string>> needingQt = {
      {"report", set, "KSEA", "--stations", stations, "--pdf", dir.File("r.pdf")},
      {"print", set, "--stations", stations, "--departure", "KSEA", "--enroute", "KSEA", "--arrival", "KSEA", "--pdf",
       dir.File("p.pdf")},
      {"map", set, "--stations", stations, "--png", dir.File("m.png")},
      {"fetch", dir.File("fetched.wx"), "--url", "http://127.0.0.1:9/metars.cache.csv"},
      {"serve", set, "--port", "0"},
  };
  for (const auto& args : needingQt) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 1) << args[0];
    // The message has to give the full path beside the copy, which shows that the module is looked
    // for next to the running program and not in the build tree.
    EXPECT_NE(r.err.find(alone + "/nimbulon-cli-qt.so"), std::string::npos) << args[0] << ": " << r.err;
  }
  for (const char* file : {"r.pdf", "p.pdf", "m.png", "fetched.wx"}) {
    EXPECT_FALSE(std::filesystem::exists(dir.File(file))) << file;
  }
  // A file of that name that is no module of the tool is refused, not run.
  dir.Write("alone/nimbulon-cli-qt.so", "not a module\n");
  // The module's file now exists, so the search succeeds and the loading fails; that is a
  // different message from the one for a missing module.
  const Result damaged = Run(needingQt[0]);
  EXPECT_EQ(damaged.code, 1);
  EXPECT_NE(damaged.err.find("cannot load"), std::string::npos) << damaged.err;
}

// Without --stations the desktop program's database is used: the one
// beside the tool, else the one in the user's data folder.
TEST_F(CliTest, ReportFindsTheDesktopProgramsStationDatabase) {
  MakeSeattle();
  // A copy of the tool in a folder of its own, so no database of the
  // build tree is beside it.
  std::filesystem::create_directories(dir.Path() / "bin");
  program = dir.File("bin/nimbulon-cli");
  std::filesystem::copy_file(NIMBULON_CLI, program);
  // Points the user's data folder into the temporary directory, so a station database installed on
  // the machine cannot change the result. The text is put in front of the command line and needs
  // its closing blank to keep it apart from the program.
  environment = "XDG_DATA_HOME=" + Quote(dir.File("data")) + " ";
  const std::string header = "Weather report for : KSEA - SEATTLE TACOMA INTL\r\n";

  const Result bare = Run({"report", dir.File("set.wx"), "KSEA"});
  // A missing database is no error: the report is still printed, only without the station's name
  // in its heading.
  ASSERT_EQ(bare.code, 0) << bare.err;
  EXPECT_EQ(bare.out.find(header), std::string::npos) << bare.out;

  std::filesystem::create_directories(dir.Path() / "data/nimbulon");
  std::filesystem::copy_file(dir.File("stations.loc"), dir.File("data/nimbulon/stations.loc"));
  const Result fromData = Run({"report", dir.File("set.wx"), "KSEA"});
  EXPECT_EQ(fromData.out.rfind(header, 0), 0u) << fromData.out;

  // One beside the tool comes first: this one does not know KSEA.
  dir.Write("bin/stations.loc", testing::Hex("00 00"));
  // The database beside the tool is empty, its two bytes being a count of zero. The name is then
  // missing although the data folder still has it, so the first database found is the only one
  // asked and the two are not merged.
  const Result beside = Run({"report", dir.File("set.wx"), "KSEA"});
  ASSERT_EQ(beside.code, 0) << beside.err;
  EXPECT_EQ(beside.out.find(header), std::string::npos) << beside.out;
}

TEST_F(CliTest, DecodePrintsOneObjectPerLine) {
  const Result r = Run({"decode"},
                       "METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\r\n"
                       "AVIATION WEATHER HEADING\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = JsonLines(r.out);
  // A line that is no report still gets its object, with accepted set to false, so the output has
  // one line for each line of input and can be matched up with it.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["accepted"], true);
  EXPECT_EQ(lines[0]["m_strStation"], "KSFO");
  EXPECT_EQ(lines[0]["m_strReport"], "METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2");
  EXPECT_EQ(lines[0]["m_lWindGust"], 25);
  // A2992 gives the altimeter setting in hundredths of an inch of mercury: 2992 / 100 = 29.92.
  EXPECT_EQ(lines[0]["m_dAltimeter"], 29.92);
  EXPECT_EQ(lines[1]["accepted"], false);

  const Result file = Run({"decode", NIMBULON_SAMPLES "/eastern-us.awx"});
  ASSERT_EQ(file.code, 0);
  int accepted = 0;
  for (const auto& j : JsonLines(file.out)) accepted += j["accepted"].get<bool>() ? 1 : 0;
  EXPECT_GT(accepted, 60);

  const Result missing = Run({"decode", dir.File("none.awx")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("Cannot find this file."), std::string::npos);
}

TEST_F(CliTest, DecodeReadsAPipeButNoFileThatIsNotOne) {
  // Standard input from a pipe is read as it comes.
  dir.Write("lines.txt", "METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\n");
  // The command passes through a shell, so both paths are quoted. The tool stands last in the
  // pipeline because the shell returns the status of the last command, and that is what pclose
  // hands back below.
  const std::string cmd = "cat " + Quote(dir.File("lines.txt")) + " | " + Quote(NIMBULON_CLI) + " decode";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  ASSERT_EQ(pclose(p), 0);
  const auto lines = JsonLines(out);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["m_strStation"], "KSFO");

  // A FIFO named as a file is refused at once rather than waited on.
  const std::string fifo = dir.File("fifo.awx");
  // Nobody opens this FIFO for writing, so a plain open for reading would block for good.
  // /dev/zero in the loop is the opposite case: it opens at once but has no end.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    const Result r = Run({"decode", path});
    EXPECT_EQ(r.code, 1) << path;
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << path;
  }
}

TEST_F(CliTest, CoordinateConversions) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  // Coordinates are minutes of arc, with south and west negative. 2846.97 is 47 * 60 + 26.97, "s45
  // 30" is -(45 * 60 + 30) = -2730, and W122 18.50 is -(122 * 60 + 18.5) = -7338.5. The degrees
  // command divides by 60 and cuts after two decimals: 2846.97 gives 47.4495, so 47.44 and the
  // hundredths 44; -90.5 gives -1.508, so -1.50 and -50, both with the sign.
  const Case cases[] = {
      {{"coord", "format", "--lat", "2846.97"}, "N047\u00B0 26.97'\n"},
      {{"coord", "format", "--lon", "-7338.5"}, "W122\u00B0 18.50'\n"},
      {{"coord", "parse", "--lat", "s45 30"}, "-2730\n"},
      {{"coord", "parse", "--lon", "120 30"}, "7230\n"},
      {{"coord", "parse", "--lon", "W122\u00B0 18.50'"}, "-7338.5\n"},
      {{"coord", "compact", "W005\u00B0 03.10'"}, "W0050310\n"},
      {{"coord", "degrees", "2846.97"}, "47.44 44\n"},
      {{"coord", "degrees", "-90.5"}, "-1.50 -50\n"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, 0) << c.args[1] << " " << c.args.back() << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[1] << " " << c.args.back();
  }
}

TEST_F(CliTest, ImportThenDumpAndReimportCountsDuplicates) {
  const std::string set = dir.File("set.wx");
  const Result first = Run({"import-awx", set, NIMBULON_SAMPLES "/eastern-us.awx"});
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out.rfind("Import results from " NIMBULON_SAMPLES "/eastern-us.awx :\n\nNew locations : ", 0), 0u);

  const Result dump = Run({"dump", set});
  ASSERT_EQ(dump.code, 0) << dump.err;
  const auto entries = JsonLines(dump.out);
  ASSERT_FALSE(entries.empty());
  for (const auto& e : entries) {
    EXPECT_EQ(e["collection"], "reports");
    // A set stores each report under its station, and the dump shows the key and the record's own
    // field separately, so a record filed under the wrong key would be noticed here.
    EXPECT_EQ(e["key"], e["m_strStation"]);
  }

  const Result again = Run({"import-awx", set, NIMBULON_SAMPLES "/eastern-us.awx"});
  EXPECT_NE(again.out.find("New locations : 0\n"), std::string::npos) << again.out;
  // The second import finds each of its stations already in the set, so the number of entries has
  // to stay the same.
  EXPECT_EQ(JsonLines(Run({"dump", set}).out).size(), entries.size());
}

TEST_F(CliTest, DamagedFilesAreRefusedAndLeftAlone) {
  // The file announces one entry and gives its key, KSEA, then breaks off inside the record. An
  // import has to read the old set before it can add to it, so it meets the same error as the dump
  // and must stop before it writes.
  const std::string damaged = dir.Write("damaged.wx", testing::Hex("01 00 04") + "KSEA" + testing::Hex("FF FF 01"));
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"dump", damaged}, {"import-awx", damaged, NIMBULON_SAMPLES "/eastern-us.awx"}}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_EQ(r.err, "Unexpected file format.\n") << args[0];
  }
  EXPECT_EQ(ReadAll(damaged), testing::Hex("01 00 04") + "KSEA" + testing::Hex("FF FF 01"));
  // Announces five stations and then ends.
  const std::string badLoc = dir.Write("stations.loc", testing::Hex("05 00"));
  EXPECT_EQ(Run({"dump", badLoc}).code, 1);
  EXPECT_EQ(Run({"stations", "list", badLoc}).code, 1);
}

// Inputs that never end or would not fit in memory once ended in an abort
// (exit 134) or a hang; now each is refused with its message.
TEST_F(CliTest, InputsThatNeverEndOrAreTooLargeAreRefused) {
  const std::string fifo = dir.File("fifo.wx");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = dir.Write("huge.wx", "");
  const std::string hugeLoc = dir.Write("huge.loc", "");
  // truncate only sets the length, so the 4 GB files take up next to no disk space. The shift is
  // done in off_t because 4 << 30 does not fit in an int.
  for (const auto& sparse : {huge, hugeLoc}) ASSERT_EQ(truncate(sparse.c_str(), off_t{4} << 30), 0);
  const std::string awx = dir.Write("ksea.awx", "METAR KSEA 121756Z 20015G25KT 10SM BKN025 11/04 A3001\r\n");
  const std::string txt = dir.Write("ksea.txt", "KSEA,5,US,SEATTLE TACOMA INTL,N0472697,W1221850,x,429,Seattle\r\n");
  const std::string busy = ", it is opened by someone else.\n";
  const auto tooLarge = [](const std::string& path) {
    return path + "\nThis file is larger than 1024 MB, the most the program reads.\n";
  };
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Each message is compared in full. The row with both a FIFO as the set and a huge database
  // expects only the complaint about the database, which fixes the order: report reads the
  // stations before the weather. The import into a FIFO complains about writing, because an import
  // has to be able to change its file.
  const Case cases[] = {
      {{"dump", "/dev/zero"}, "Unable to read from /dev/zero" + busy},
      {{"dump", fifo}, "Unable to read from " + fifo + busy},
      {{"dump", huge}, tooLarge(huge)},
      {{"dump", hugeLoc}, tooLarge(hugeLoc)},
      {{"report", huge, "KSEA"}, tooLarge(huge)},
      {{"report", fifo, "KSEA", "--stations", hugeLoc}, tooLarge(hugeLoc)},
      {{"area", "/dev/zero", "KSEA"}, "Unable to read from /dev/zero" + busy},
      {{"stations", "list", hugeLoc}, tooLarge(hugeLoc)},
      {{"import-awx", huge, awx}, tooLarge(huge)},
      {{"import-awx", fifo, awx}, "Unable to write to " + fifo + ", it is read-only or opened by someone else.\n"},
      {{"stations", "import", hugeLoc, txt}, tooLarge(hugeLoc)},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, 1) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
  }
  // The refused imports must not have put an ordinary file in the FIFO's place.
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(std::filesystem::file_size(huge), std::uintmax_t{4} << 30);
}

// A reference to a record read earlier loads as a copy: a file of a few
// bytes per reference to one record with a long text once needed
// gigabytes, and a station database built so stopped the program at every
// start.
TEST_F(CliTest, ReferencesThatCopyMoreThanTheFileAreAFormatError) {
  // The first entry holds the record and the 5000 others refer to it. Loaded as copies, 5001 texts
  // of 65535 characters come to about 328 MB, from a file that holds the long text once.
  constexpr int kReferences = 5000;
  CSAData report;
  report.m_strStation = "KSEA";
  report.m_strReport = std::string(65535, 'r');
  CStationData station;
  station.m_strID = "KSEA";
  station.m_strName = std::string(65535, 'n');
  auto write = [&](const std::string& name, const CObject& record, bool weather) {
    CArchive out;
    out.WriteCount(kReferences + 1);
    for (int i = 0; i <= kReferences; ++i) {
      out.WriteString(i == 0 ? std::string("KSEA") : testing::Numbered("K", i));
      // The same address is passed each time, and that is what makes the archive write a reference
      // after the first turn. A fresh copy of the record in each turn would be written in full and
      // the file would no longer test anything.
      out.WriteObject(&record);
    }
    // A weather set has a second collection after the reports, here an empty one. A station
    // database ends after its stations, and an extra count there would make it wrong for another
    // reason than the one tested.
    if (weather) out.WriteCount(0);
    return dir.Write(name, out.GetBytes());
  };
  const std::string set = write("refs.wx", report, true);
  const std::string loc = write("refs.loc", station, false);
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"dump", set}, {"report", set, "KSEA"}, {"dump", loc}, {"stations", "list", loc}}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 1) << args[0] << " " << args[1];
    EXPECT_EQ(r.err, "Unexpected file format.\n") << args[0] << " " << args[1];
    EXPECT_TRUE(r.out.empty());
  }
}

// The listing writes its lines without building JSON objects: each must be
// byte for byte what the JSON library's dump of the station's object gives,
// for every kind of text and number a database can hold. The objects are
// those the dump command prints (so a field added there shows here too),
// and their values are also checked against the records.
TEST_F(CliTest, StationListingWritesWhatTheJsonDumpWould) {
  using namespace std::string_literals;
  const double inf = std::numeric_limits<double>::infinity();
  struct Station {
    std::string id;
    std::int32_t type;
    std::string name;
    double lon, lat;
    std::int32_t alt;
  };
  // The texts cover quotes, backslashes, control characters and bytes above 0x7F, and the s suffix
  // keeps the characters behind the \0 that a plain literal would lose. The numbers cover minus
  // zero, the largest and smallest doubles, values around the change to exponent notation, and 0.1
  // + 0.2, which needs 17 digits. NaN and the infinities have no form in JSON; the library writes
  // them as null.
  const std::vector<Station> stations = {
      {"KSEA", 5, "Seattle \"Tacoma\" \\ Intl/Field", -7338.5, 2846.97, 429},
      {"CTRL", -1, "a\0\b\t\n\f\r\x01\x1f\x7f z"s, 0.0, -0.0, std::numeric_limits<std::int32_t>::min()},
      {"\xe9\x80", std::numeric_limits<std::int32_t>::max(), "Z\xfcrich \x80 \x81 \x9f \xa0 \xff", 1e20, 1e-5, 0},
      {"NUM", 3, "", 123456789012345.0, 0.1 + 0.2, 7},
      {"NAN", 0, "n", std::nan(""), inf, -1},
      {"INF", 0, "i", -inf, 5e-324, 1},
      {"BIG", 1, "b", 1.7976931348623157e308, 1e16, 1},
      {"E15", 4, "e", 1e15, -1e-7, 1},
      {"FRAC", 4, "f", -1234.5678, 0.0001, 1},
  };
  CArchive out;
  out.WriteCount(stations.size());
  std::vector<std::string> written;
  for (const Station& s : stations) {
    CStationData record;
    record.m_strID = s.id;
    record.m_lType = s.type;
    record.m_strName = s.name;
    record.m_dLongitude = s.lon;
    record.m_dLatitude = s.lat;
    record.m_lAltitude = s.alt;
    out.WriteString(s.id);
    // The record is local to the loop, so the next one may well lie at the same address.
    // WriteObject could then take it for the record already written and store a reference; this
    // call writes each one in full.
    out.WriteOwnedObject(record);
    // ordered_json keeps the fields in the order they are added, while the plain json type sorts
    // them by name. The comparison is byte for byte, so the order here has to follow the tool's.
    nlohmann::ordered_json j;
    // Records hold Windows-1252 text and JSON has to be UTF-8; dump() throws on bytes that are not
    // valid UTF-8, such as a lone 0xFC.
    j["m_strID"] = Cp1252ToUtf8(s.id);
    j["m_lType"] = s.type;
    j["m_strName"] = Cp1252ToUtf8(s.name);
    j["m_dLongitude"] = s.lon;
    j["m_dLatitude"] = s.lat;
    j["m_lAltitude"] = s.alt;
    written.push_back(j.dump());
  }
  const std::string file = dir.Write("odd.loc", out.GetBytes());
  const Result dumped = Run({"dump", file});
  ASSERT_EQ(dumped.code, 0) << dumped.err;
  std::vector<std::string> expected;
  std::istringstream dumpText(dumped.out);
  for (std::string line; std::getline(dumpText, line);) {
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line);
    // The dump command adds the key under which a station is filed, which the listing does not
    // print. Without it the two lines should be equal.
    j.erase("key");
    expected.push_back(j.dump());
  }
  // Stations come out in the order of the database's buckets, not in the order they were written,
  // so both sides are sorted before they are compared. The dump is checked against the records
  // first, and the listing against the dump after that.
  std::sort(written.begin(), written.end());
  std::vector<std::string> fromDump = expected;
  std::sort(fromDump.begin(), fromDump.end());
  EXPECT_EQ(fromDump, written);
  const Result r = Run({"stations", "list", file});
  ASSERT_EQ(r.code, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream text(r.out);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  // getline returns a last line with or without its newline, so the closing newline needs a check
  // of its own.
  EXPECT_EQ(r.out.back(), '\n');
  std::sort(lines.begin(), lines.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(lines, expected);
}

// An import whose only file cannot be opened once still rewrote the set
// (the same records, each bucket's order reversed) or made an empty one.
TEST_F(CliTest, AnImportThatStoresNothingWritesNothing) {
  // KSEA and KJFK share a bucket, so a rewrite would change the bytes.
  const std::string awx = dir.Write("two.awx",
                                    "METAR KSEA 121756Z 20015G25KT 10SM BKN025 11/04 A3001\r\n"
                                    "METAR KJFK 121751Z 31012KT 10SM FEW250 08/M06 A3012\r\n");
  const std::string txt = dir.Write("two.txt",
                                    "KSEA,5,US,SEATTLE TACOMA INTL,N0472697,W1221850,x,429,Seattle\r\n"
                                    "KJFK,5,US,JOHN F KENNEDY INTL,N0403823,W0734644,x,13,New York\r\n");
  const std::string junk = dir.Write("junk.txt", "no report here\r\n");
  const std::string missing = dir.File("missing.awx");
  const std::string set = dir.File("set.wx");
  const std::string loc = dir.File("stations.loc");
  ASSERT_EQ(Run({"import-awx", set, awx}).code, 0);
  ASSERT_EQ(Run({"stations", "import", loc, txt}).code, 0);
  const std::string setBytes = ReadAll(set);
  const std::string locBytes = ReadAll(loc);
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  // A file that cannot be opened gives status 1, while one that is read but holds no report or
  // station gives 0. In both cases an existing file has to keep its bytes, and with a missing
  // input no new file may appear.
  const Case cases[] = {
      {{"import-awx", set, missing}, 1},
      {{"import-awx", set, junk}, 0},
      {{"stations", "import", loc, missing}, 1},
      {{"stations", "import", loc, junk}, 0},
      {{"import-awx", dir.File("new.wx"), missing}, 1},
      {{"stations", "import", dir.File("new.loc"), missing}, 1},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args.back() << r.err;
  }
  // Compares bytes and not records: a rewrite would keep both reports and only swap them, which a
  // comparison of the dumps could miss.
  EXPECT_EQ(ReadAll(set), setBytes);
  EXPECT_EQ(ReadAll(loc), locBytes);
  EXPECT_FALSE(std::filesystem::exists(dir.File("new.wx")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("new.loc")));
  // A run that reads every file still makes a new set, as before.
  EXPECT_EQ(Run({"import-awx", dir.File("new.wx"), junk}).code, 0);
  // Four zero bytes are an empty set, a count of zero for each of its two collections. Reading an
  // input successfully is enough to create the set, even if nothing in the input could be used.
  EXPECT_EQ(ReadAll(dir.File("new.wx")), testing::Hex("00 00 00 00"));
}

// Two commands changing one file at once once lost one of the changes; they
// now take turns, on a file that exists and on one they create.
TEST_F(CliTest, TwoImportsIntoOneFileAtOnceKeepBothChanges) {
  const std::string set = dir.File("set.wx");
  const std::string loc = dir.File("stations.loc");
  const std::string one = dir.Write("one.awx", "METAR KZZZ 121756Z 20015KT 10SM BKN025 11/04 A3001\r\n");
  const std::string ones = dir.Write("one.txt", "KZZZ,5,US,ZED,N0472697,W1221850,x,429,Zed\r\n");
  // Even rounds start without the files, so both imports want to create them; odd rounds start
  // with empty ones. Repeating the race gives the two processes several chances to overlap.
  for (int round = 0; round < 4; ++round) {
    std::filesystem::remove(set);
    std::filesystem::remove(loc);
    if (round % 2 == 1) {
      dir.Write("set.wx", testing::Hex("00 00 00 00"));
      dir.Write("stations.loc", testing::Hex("00 00"));
    }
    EXPECT_EQ(RunTogether({"import-awx", set, NIMBULON_SAMPLES "/eastern-us.awx"}, {"import-awx", set, one}),
              std::make_pair(0, 0));
    EXPECT_EQ(RunTogether({"stations", "import", loc, NIMBULON_SAMPLES "/airports.txt"},
                          {"stations", "import", loc, ones}),
              std::make_pair(0, 0));
    const Result reports = Run({"dump", set});
    // KZZZ comes from the one-line file and KCLE stands for the large sample. If one import had
    // read the file before the other wrote it and then saved its own version, one of the two would
    // be missing.
    EXPECT_NE(reports.out.find("\"key\":\"KZZZ\""), std::string::npos) << round;
    EXPECT_NE(reports.out.find("\"key\":\"KCLE\""), std::string::npos) << round;
    const Result stations = Run({"dump", loc});
    EXPECT_NE(stations.out.find("\"key\":\"KZZZ\""), std::string::npos) << round;
    EXPECT_NE(stations.out.find("\"key\":\"KCLE\""), std::string::npos) << round;
  }
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
  // No file whose name starts with a dot may be left in the folder, so whatever hidden helper
  // files the imports use while taking turns have to be gone when both have ended.
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }), 0);
}

TEST_F(CliTest, ReportPrintsTheDecodedTextWithCrLf) {
  MakeSeattle();
  const Result r = Run({"report", dir.File("set.wx"), "KSEA", "--stations", dir.File("stations.loc")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out.rfind("Weather report for : KSEA - SEATTLE TACOMA INTL\r\n"
                        "Altitude : 429 feet - Coordinates :   W122\u00B0 18.50'  N047\u00B0 26.97'\r\n\r\n"
                        "METAR KSEA 121756Z 20015G25KT 10SM BKN025 OVC080CB 11/04 A3001\r\n\r\n"
                        "Clouds : BKN from 2500 feet above ground to 5000 feet, Deviation : 833 feet\r\n",
                        0),
            0u)
      << r.out;
  EXPECT_NE(r.out.find("Thunderstorms in area\r\n"), std::string::npos);
  // 11 degrees Celsius are 51 degrees Fahrenheit.
  const std::string last = "\r\n\r\nTemperature : ISA-8, Altimeter setting : 30.01\r\n";
  // Without this check a shorter output would make the subtraction below wrap around to a huge
  // position, and substr would throw instead of giving a readable failure. The -8 in the expected
  // line is in Fahrenheit: 11 degrees Celsius are 51.8, cut to 51, and the standard 15 degrees are
  // 59, so 51 - 59 = -8.
  ASSERT_GE(r.out.size(), last.size());
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);

  const Result ansi = Run({"report", dir.File("set.wx"), "KSEA", "--stations", dir.File("stations.loc"), "--ansi"});
  // With --ansi the degree sign is the single byte B0. In UTF-8 it is C2 B0, and the extra byte
  // after W122 would keep this text from being found.
  EXPECT_NE(ansi.out.find("W122\xB0 18.50'"), std::string::npos);

  const Result none = Run({"report", dir.File("set.wx"), "KJFK", "--stations", dir.File("stations.loc")});
  // The misspelt message is the program's own text and is compared in full, so correcting the
  // spelling in one place only would break this test and the others that look for it.
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "No Report Avalaible\n");
  EXPECT_TRUE(none.out.empty());
}

TEST_F(CliTest, AreaPrintsEveryFieldAndTheBytes) {
  MakeSeattle();
  const Result r = Run({"area", dir.File("set.wx"), "KSEA", "--stations", dir.File("stations.loc")});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["lCloud1Top"], 5000);
  EXPECT_EQ(j["lCloud2Icing"], 1);
  EXPECT_EQ(j["szLat1"], "N0472697");
  EXPECT_EQ(j["szLon1"], "W1221850");
  EXPECT_EQ(j["szLat2"], "");
  EXPECT_EQ(j["lStorm"], nlohmann::json::parse("[25000, 2000, -1, 0, 1, 7]"));
  EXPECT_EQ(j["nElevation"], 429);
  // Two hexadecimal digits a byte make 236 bytes, the size of one area in a situation file. 5000
  // is 0x1388, stored with the low byte first.
  EXPECT_EQ(j["hex"].get<std::string>().size(), 472u);
  // lCloud1Top 5000 is the first field: 88 13 00 00.
  EXPECT_EQ(j["hex"].get<std::string>().substr(0, 8), "88130000");
  EXPECT_EQ(Run({"area", dir.File("set.wx"), "EGLL", "--stations", dir.File("stations.loc")}).code, 1);
}

TEST_F(CliTest, StationCommands) {
  const std::string loc = dir.File("stations.loc");
  const Result import = Run({"stations", "import", loc, NIMBULON_SAMPLES "/airports.txt"});
  ASSERT_EQ(import.code, 0) << import.err;
  EXPECT_NE(import.out.find("Unknown format : 0\n"), std::string::npos);

  const auto all = JsonLines(Run({"stations", "list", loc}).out);
  // The four edges are west, east, south and north in minutes: -5500 is about 91.7 degrees west
  // and 3000 is 50 degrees north. The test needs a smaller but not empty result, or the checks in
  // the loop would prove nothing.
  const auto listed = JsonLines(Run({"stations", "list", loc, "--area", "-5500,-4500,2000,3000"}).out);
  EXPECT_GT(all.size(), 4000u);
  ASSERT_FALSE(listed.empty());
  EXPECT_LT(listed.size(), all.size());
  for (const auto& s : listed) {
    EXPECT_GT(s["m_dLongitude"].get<double>(), -5500);
    EXPECT_LT(s["m_dLatitude"].get<double>(), 3000);
  }
  EXPECT_EQ(Run({"stations", "list", loc, "--area", "1,2,3"}).code, 2);

  const Result byName = Run({"stations", "find", loc, "--name", "cleveland hopkins"});
  // Part of a name in lower case is enough for --name, and --id takes lower case as well.
  ASSERT_EQ(byName.code, 0) << byName.err;
  EXPECT_EQ(nlohmann::json::parse(byName.out)["m_strID"], "KCLE");
  const Result byId = Run({"stations", "find", loc, "--id", "kcle"});
  EXPECT_EQ(nlohmann::json::parse(byId.out)["m_strName"], "Cleveland Hopkins International Airport");
  const Result none = Run({"stations", "find", loc, "--id", "QQQQ"});
  EXPECT_EQ(none.code, 1);
  EXPECT_EQ(none.err, "There is no such location in the data set !\n");

  const std::string set = dir.File("set.wx");
  ASSERT_EQ(Run({"import-awx", set, NIMBULON_SAMPLES "/eastern-us.awx"}).code, 0);
  const Result inSet = Run({"stations", "find", loc, "--name", "cleveland", "--in", set});
  ASSERT_EQ(inSet.code, 0) << inSet.err;
  // With --in the search goes through the weather set, and the object printed is the report, which
  // has m_strStation where a station has m_strID.
  EXPECT_EQ(nlohmann::json::parse(inSet.out)["m_strStation"], "KCLE");

  // From Cleveland's own position the nearest station with a report is KCLE.
  const auto kcle = nlohmann::json::parse(byId.out);
  // The position is longitude first, then latitude, in the minutes the database uses. It is taken
  // from the station itself, so the distance to KCLE is practically zero and no other station can
  // be nearer.
  const Result nearest = Run({"stations", "nearest", loc, set, std::to_string(kcle["m_dLongitude"].get<double>()),
                              std::to_string(kcle["m_dLatitude"].get<double>())});
  EXPECT_EQ(nearest.out, "KCLE\n") << nearest.err;
  const std::string empty = dir.File("empty.wx");
  dir.Write("empty.wx", testing::Hex("00 00 00 00"));
  // A set without reports has no nearest station, which is a failure with status 1 and not an
  // empty success.
  EXPECT_EQ(Run({"stations", "nearest", loc, empty, "0", "0"}).code, 1);
}

TEST_F(CliTest, RandomIsRepeatableWithASeed) {
  const Result a = Run({"random", "--level", "2", "--elevation", "5000", "--seed", "1234"});
  const Result b = Run({"random", "--level", "2", "--elevation", "5000", "--seed", "1234"});
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  const auto j = nlohmann::json::parse(a.out);
  // The bounds are 1200 and 3700 feet above the given elevation: 5000 + 1200 = 6200 and 5000 +
  // 3700 = 8700. A cloud base that left the elevation out would fall below them.
  EXPECT_GE(j["m_lBottom1"].get<int>(), 6200);
  EXPECT_LE(j["m_lBottom1"].get<int>(), 8700);
  EXPECT_GE(j["m_lCloud1Cover"].get<int>(), 4);
  EXPECT_LE(j["m_lCloud2Cover"].get<int>(), 5);
  EXPECT_NE(j["m_lTop1"], 0);
}

// The map of a small set: five reports (one of each flight rule, a storm,
// calm and a 55-knot wind), a station without a report, the Virginia and
// Carolina coast. No text, so fonts cannot change the picture.
class MapCommandTest : public CliTest {
 protected:
  // Builds the database and the set with the tool itself. A fatal failure in SetUp keeps the
  // test's body from running, so a broken import shows up here and not as a wrong picture.
  void SetUp() override {
    ASSERT_EQ(Run({"stations", "import", dir.File("map.loc"), NIMBULON_FIXTURES "/map/stations.txt"}).code, 0);
    ASSERT_EQ(Run({"import-awx", dir.File("map.wx"), NIMBULON_FIXTURES "/map/reports.awx"}).code, 0);
  }
  Result Map(std::vector<std::string> extra) {
    std::vector<std::string> args = {"map", dir.File("map.wx"), "--stations", dir.File("map.loc")};
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  }
};

TEST_F(MapCommandTest, DrawsTheGoldenPicture) {
  const std::string png = dir.File("map.png");
  const Result r = Map({"--png", png, "--size", "320x240", "--area", "-4800,-4440,2040,2340", "--current", "KAAA",
                        "--no-labels"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const QImage drawn(QString::fromStdString(png));
  const char* golden = NIMBULON_FIXTURES "/map/map-golden.png";
  // NIMBULON_UPDATE_GOLDEN=1 writes a new golden picture after a wanted change.
  if (qEnvironmentVariableIsSet("NIMBULON_UPDATE_GOLDEN")) drawn.save(golden);
  // Loaded only after a possible update, so an updating run compares the new picture with itself.
  // The checks of single dots further down still judge it then.
  const QImage expected(golden);
  ASSERT_EQ(drawn.size(), QSize(320, 240));
  // The loops below read both pictures at the same positions, so their sizes have to agree. A
  // golden file that cannot be read gives an image of size 0 x 0 and is caught here as well.
  ASSERT_EQ(expected.size(), drawn.size());
  // Antialiasing may differ by a shade here and there; the picture may not.
  int differing = 0;
  long long total = 0;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor a = drawn.pixelColor(x, y), b = expected.pixelColor(x, y);
      // The difference of a pixel is that of its worst colour channel, from 0 to 255.
      const int d = std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
      total += d;
      if (d > 40) ++differing;
    }
  }
  // At most 384 of the 76800 pixels, half a percent, may differ by more than 40. The mean below
  // catches the other kind of change, a slight shift of colour over the whole picture that no
  // single pixel would show.
  EXPECT_LE(differing, 320 * 240 / 200) << "pixels that differ clearly";
  EXPECT_LE(double(total) / (320 * 240), 1.5) << "mean difference";
  // The dots stand where the stations are, in their colours: KCCC (IFR)
  // red, KDDD (LIFR) magenta, KBBB (MVFR) blue; the sea at the right edge.
  const CMapProjection p = CMapProjection::Fit(GeoRect{-4800, -4440, 2040, 2340}, 320, 240);
  auto at = [&](double lon, double lat) {
    return drawn.pixelColor(int(std::lround(p.ViewX(lon))), int(std::lround(p.ViewY(lat))));
  };
  EXPECT_EQ(at(-4610, 2280), QColor(220, 30, 30));
  EXPECT_EQ(at(-4740, 2100), QColor(200, 30, 200));
  EXPECT_EQ(at(-4620, 2160), QColor(30, 90, 220));
  EXPECT_EQ(drawn.pixelColor(319, 120), QColor(214, 230, 244));
}

TEST_F(MapCommandTest, DefaultsAndMistakes) {
  // Defaults: 1024 x 768 over the listed station area's defaults.
  const std::string png = dir.File("default.png");
  Result r = Map({"--png", png});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(QImage(QString::fromStdString(png)).size(), QSize(1024, 768));

  // Bad usage: no --png, a size or an area that makes no picture.
  EXPECT_EQ(Map({}).code, 2);
  // In turn: no width, a single number, a missing height, a width beyond the limit, and no numbers
  // at all.
  for (const char* size : {"0x100", "100", "100x", "9000x100", "axb"}) {
    r = Map({"--png", png, "--size", size});
    EXPECT_EQ(r.code, 2) << size;
    EXPECT_NE(r.err.find("--size"), std::string::npos) << size;
  }
  // In turn: three edges, west and east exchanged, south equal to north so that the height is
  // zero, an edge that is no number, and an edge of 40000 minutes where 180 degrees are only
  // 10800.
  for (const char* area : {"1,2,3", "-4440,-4800,2040,2340", "-4800,-4440,2340,2340", "1,2,3,x", "0,40000,0,10"}) {
    EXPECT_EQ(Map({"--png", png, "--area", area}).code, 2) << area;
  }
  // Bad input: a station without a report, a target that cannot be written
  // (and nothing left behind), a set that is no set.
  r = Map({"--png", png, "--current", "KFFF"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("No Report Avalaible"), std::string::npos);
  const std::string blocked = dir.File("no-such-folder/map.png");
  r = Map({"--png", blocked});
  EXPECT_EQ(r.code, 1);
  // The folder does not exist either, and the tool must not create it to make room for the
  // picture.
  EXPECT_FALSE(std::filesystem::exists(blocked));
  dir.Write("bad.wx", "not a weather set");
  EXPECT_EQ(Run({"map", dir.File("bad.wx"), "--stations", dir.File("map.loc"), "--png", png}).code, 1);
}

// The base map in the picture, at places the land used to be painted over
// the sea: PNG as drawn, SVG as the desktop's SVG library renders it.
TEST_F(MapCommandTest, SeaLakesLandAndBordersAreWhereTheyAre) {
  struct View {
    const char* area;
    struct Point {
      const char* name;
      // Places are given in degrees for easy checking on a map, while the projection and the views
      // above use minutes; the factor 60 is applied where the pixel is looked up.
      double lonDeg, latDeg;
      bool water;
    };
    std::vector<Point> points;
  };
  const View views[] = {
      {"-4200,1200,3600,4500",
       {{"Norwegian Sea", 2.0, 67.0, true},
        {"Norwegian Sea, north", 5.0, 68.8, true},
        {"Davis Strait", -58.0, 67.0, true},
        {"Denmark Strait", -27.0, 66.5, true},
        {"Greenland", -40.0, 72.0, false},
        {"Greenland, south", -45.0, 66.0, false},
        {"Sweden", 17.0, 66.0, false}}},
      {"-5400,-4800,2400,2880",
       {{"Lake Michigan", -87.0, 43.8, true},
        {"Lake Erie", -81.5, 42.2, true},
        {"Lake Superior", -87.5, 47.5, true},
        {"Ohio", -82.9, 40.3, false},
        {"Michigan", -84.6, 43.5, false}}},
      {"-10800,10800,-5400,5400",
       {{"Norwegian Sea", 2.0, 67.0, true}, {"Chukchi Sea", -168.0, 71.0, true}, {"Siberia", 100.0, 66.5, false}}},
  };
  // Where rsvg-convert is not installed only the PNG is checked, and the test still passes. Such a
  // run says nothing about the SVG.
  const bool haveSvgReader = std::system("command -v rsvg-convert >/dev/null 2>&1") == 0;
  for (const View& v : views) {
    const std::string png = dir.File("base.png"), svg = dir.File("base.svg"), rendered = dir.File("svg.png");
    const Result r = Map({"--png", png, "--svg", svg, "--size", "900x600", "--area", v.area, "--no-labels"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::pair<std::string, QImage>> pictures = {{"png", QImage(QString::fromStdString(png))}};
    if (haveSvgReader) {
      ASSERT_EQ(std::system(("rsvg-convert -o '" + rendered + "' '" + svg + "'").c_str()), 0);
      pictures.emplace_back("svg", QImage(QString::fromStdString(rendered)));
    }
    int a[4];
    // The edges are read from the same text that went to --area, so the projection used for the
    // lookup cannot drift away from the one in the picture.
    ASSERT_EQ(std::sscanf(v.area, "%d,%d,%d,%d", &a[0], &a[1], &a[2], &a[3]), 4);
    const CMapProjection p = CMapProjection::Fit(GeoRect{double(a[0]), double(a[1]), double(a[2]), double(a[3])}, 900, 600);
    for (const auto& [kind, image] : pictures) {
      ASSERT_EQ(image.size(), QSize(900, 600)) << kind;
      for (const auto& point : v.points) {
        const QColor c = image.pixelColor(int(std::lround(p.ViewX(point.lonDeg * 60))),
                                          int(std::lround(p.ViewY(point.latDeg * 60))));
        // Sea and lakes are blue, land is cream: blue above red, or not.
        EXPECT_EQ(c.blue() > c.red() + 15, point.water)
            << kind << " " << point.name << ": " << c.name().toStdString();
      }
    }
  }
  // Minnesota to Manitoba: the border line is drawn somewhere on the way.
  const std::string png = dir.File("border.png");
  ASSERT_EQ(Map({"--png", png, "--size", "600x600", "--area", "-5760,-5580,2800,3040", "--no-labels"}).code, 0);
  const QImage image(QString::fromStdString(png));
  const CMapProjection p = CMapProjection::Fit(GeoRect{-5760, -5580, 2800, 3040}, 600, 600);
  int bordered = 0;
  // Walks north along 95.7 degrees west. A step of 0.005 degrees is 0.3 minutes, and with 240
  // minutes of latitude over 600 pixels that is about three quarters of a pixel, so a thin line is
  // not jumped over.
  for (double lat = 48.0; lat <= 50.0; lat += 0.005) {
    const QColor c = image.pixelColor(int(std::lround(p.ViewX(-95.7 * 60))), int(std::lround(p.ViewY(lat * 60))));
    // The border is purple, with red and blue both well above green. The sea has less red than
    // green and does not count. One matching pixel is enough, as the line is crossed only once or
    // so.
    if (c.red() > c.green() + 25 && c.blue() > c.green() + 10) ++bordered;
  }
  EXPECT_GT(bordered, 0);
}

TEST_F(MapCommandTest, PlotsAloftAndCelsiusReachEveryKindOfFile) {
  const std::string svg = dir.File("plots.svg"), pdf = dir.File("plots.pdf");
  const std::vector<std::string> common = {"--size", "1000x700", "--area", "-4800,-4440,2040,2340", "--plots"};
  auto map = [&](std::vector<std::string> extra) {
    // The shared options are added after those of the case, so each call has its own copy of the
    // list and common stays as it is.
    extra.insert(extra.end(), common.begin(), common.end());
    return Map(extra);
  };
  Result r = map({"--svg", svg, "--pdf", pdf});
  ASSERT_EQ(r.code, 0) << r.err;
  std::string text;
  ASSERT_EQ(ReadFileBytes(svg, text), FileError::none);
  // KCCC: 18/16 (64 and 61 F), A2980, 2 miles, a storm; the legend in F.
  EXPECT_NE(text.find(">KCCC<"), std::string::npos);
  // 18 degrees Celsius are 64.4 Fahrenheit, shown as 64, and A2980 is plotted as its last three
  // digits, 980. The angle brackets tie the search to the whole text of an element; a bare 64
  // could also turn up in a coordinate.
  EXPECT_NE(text.find(">64<"), std::string::npos);
  EXPECT_NE(text.find(">980<"), std::string::npos);
  EXPECT_NE(text.find("T, Td: \u00B0F"), std::string::npos);
  const std::vector<std::string> pages = testing::PdfPages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find("map - " + QDate::currentDate().toString(Qt::ISODate).toStdString()), std::string::npos)
      << pages[0];
  EXPECT_NE(pages[0].find("KCCC"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("980"), std::string::npos) << pages[0];
  // The same in Celsius, with the first winds-aloft layer named.
  r = map({"--svg", svg, "--celsius", "--aloft", "1"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(ReadFileBytes(svg, text), FileError::none);
  EXPECT_NE(text.find(">18<"), std::string::npos);
  // The Fahrenheit value has to be gone, not just joined by the Celsius one. text was read anew
  // from the same file, which the second run has overwritten.
  EXPECT_EQ(text.find(">64<"), std::string::npos);
  EXPECT_NE(text.find("winds aloft, layer 1"), std::string::npos);
  // Mistakes: a layer the dialog does not have, no output at all.
  for (const char* level : {"0", "3", "first", ""}) {
    r = map({"--svg", svg, "--aloft", level});
    EXPECT_EQ(r.code, 2) << level;
    EXPECT_NE(r.err.find("--aloft"), std::string::npos) << level;
  }
  // The size, area and plots are all given here, so the missing output is the only mistake, and
  // the message has to offer the three options that would name one.
  r = map({});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--png FILE, --svg FILE or --pdf FILE"), std::string::npos);
  r = Map({"--pdf", dir.File("no-such-folder/map.pdf")});
  EXPECT_EQ(r.code, 1);
}

TEST_F(CliTest, StationListAreaOutOfRangeIsAUsageError) {
  MakeSeattle();
  // 16-bit fields: a larger number used to come out as another one.
  const Result r = Run({"stations", "list", dir.File("stations.loc"), "--area", "-40000,0,0,3000"});
  // A signed 16-bit field ends at -32768. Cut to 16 bits, -40000 would become -40000 + 65536 =
  // 25536, a valid-looking edge on the wrong side of the map, so the range has to be checked
  // before the number is stored.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("--area is out of range"), std::string::npos);
}

}  // namespace
}  // namespace nimbulon

// The command-line tool run as a user runs it: as a program, with files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CTempDir;
using testing::ReadAll;

struct Result {
  int code;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& arg) {
  std::string q = "'";
  for (char c : arg) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q.push_back(c);
    }
  }
  return q + "'";
}

class CliTest : public ::testing::Test {
 protected:
  Result Run(const std::vector<std::string>& args, const std::string& input = {}) {
    std::string cmd = Quote(NIMBULON_CLI);
    for (const auto& a : args) cmd += " " + Quote(a);
    const std::string in = dir.Write("stdin.txt", input);
    cmd += " <" + Quote(in) + " 2>" + Quote(dir.File("stderr.txt"));
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = ReadAll(dir.File("stderr.txt"));
    return r;
  }

  static std::vector<nlohmann::json> JsonLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }

  // KSEA of the worked report example, and a station file that knows it.
  void MakeSeattle() {
    dir.Write("ksea.awx", "METAR KSEA 121756Z 20015G25KT 10SM BKN025 OVC080CB 11/04 A3001\r\n");
    dir.Write("ksea.txt", "KSEA,5,US,SEATTLE TACOMA INTL,N0472697,W1221850,x,429,Seattle\r\n");
    ASSERT_EQ(Run({"stations", "import", dir.File("stations.loc"), dir.File("ksea.txt")}).code, 0);
    ASSERT_EQ(Run({"import-awx", dir.File("set.wx"), dir.File("ksea.awx")}).code, 0);
  }

  CTempDir dir;
};

TEST_F(CliTest, UsageErrorsExitTwoAndEveryCommandHasHelp) {
  EXPECT_EQ(Run({}).code, 2);
  const Result unknown = Run({"frobnicate"});
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("unknown command"), std::string::npos);
  EXPECT_EQ(Run({"coord", "format", "100"}).code, 2);
  EXPECT_EQ(Run({"random", "--level", "3", "--elevation", "0"}).code, 2);
  EXPECT_EQ(Run({"stations", "find", "x.loc"}).code, 2);
  EXPECT_EQ(Run({"report", "--stations"}).code, 2);
  for (const char* command : {"decode", "coord", "dump", "import-awx", "report", "area", "stations", "random"}) {
    const Result help = Run({command, "--help"});
    EXPECT_EQ(help.code, 0) << command;
    EXPECT_EQ(help.out.rfind("usage: nimbulon-cli " + std::string(command), 0), 0u) << command;
  }
}

TEST_F(CliTest, DecodePrintsOneObjectPerLine) {
  const Result r = Run({"decode"},
                       "METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\r\n"
                       "AVIATION WEATHER HEADING\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = JsonLines(r.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["accepted"], true);
  EXPECT_EQ(lines[0]["m_strStation"], "KSFO");
  EXPECT_EQ(lines[0]["m_strReport"], "METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2");
  EXPECT_EQ(lines[0]["m_lWindGust"], 25);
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
    EXPECT_EQ(e["key"], e["m_strStation"]);
  }

  const Result again = Run({"import-awx", set, NIMBULON_SAMPLES "/eastern-us.awx"});
  EXPECT_NE(again.out.find("New locations : 0\n"), std::string::npos) << again.out;
  EXPECT_EQ(JsonLines(Run({"dump", set}).out).size(), entries.size());
}

TEST_F(CliTest, DamagedFilesAreRefusedAndLeftAlone) {
  const std::string damaged = dir.Write("damaged.wx", testing::Hex("01 00 04") + "KSEA" + testing::Hex("FF FF 01"));
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"dump", damaged}, {"import-awx", damaged, NIMBULON_SAMPLES "/eastern-us.awx"}}) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 1) << args[0];
    EXPECT_EQ(r.err, "Unexpected file format.\n") << args[0];
  }
  EXPECT_EQ(ReadAll(damaged), testing::Hex("01 00 04") + "KSEA" + testing::Hex("FF FF 01"));
  const std::string badLoc = dir.Write("stations.loc", testing::Hex("05 00"));
  EXPECT_EQ(Run({"dump", badLoc}).code, 1);
  EXPECT_EQ(Run({"stations", "list", badLoc}).code, 1);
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
  ASSERT_GE(r.out.size(), last.size());
  EXPECT_EQ(r.out.substr(r.out.size() - last.size()), last);

  const Result ansi = Run({"report", dir.File("set.wx"), "KSEA", "--stations", dir.File("stations.loc"), "--ansi"});
  EXPECT_NE(ansi.out.find("W122\xB0 18.50'"), std::string::npos);

  const Result none = Run({"report", dir.File("set.wx"), "KJFK", "--stations", dir.File("stations.loc")});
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
  EXPECT_EQ(nlohmann::json::parse(inSet.out)["m_strStation"], "KCLE");

  // From Cleveland's own position the nearest station with a report is KCLE.
  const auto kcle = nlohmann::json::parse(byId.out);
  const Result nearest = Run({"stations", "nearest", loc, set, std::to_string(kcle["m_dLongitude"].get<double>()),
                              std::to_string(kcle["m_dLatitude"].get<double>())});
  EXPECT_EQ(nearest.out, "KCLE\n") << nearest.err;
  const std::string empty = dir.File("empty.wx");
  dir.Write("empty.wx", testing::Hex("00 00 00 00"));
  EXPECT_EQ(Run({"stations", "nearest", loc, empty, "0", "0"}).code, 1);
}

TEST_F(CliTest, RandomIsRepeatableWithASeed) {
  const Result a = Run({"random", "--level", "2", "--elevation", "5000", "--seed", "1234"});
  const Result b = Run({"random", "--level", "2", "--elevation", "5000", "--seed", "1234"});
  ASSERT_EQ(a.code, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  const auto j = nlohmann::json::parse(a.out);
  EXPECT_GE(j["m_lBottom1"].get<int>(), 6200);
  EXPECT_LE(j["m_lBottom1"].get<int>(), 8700);
  EXPECT_GE(j["m_lCloud1Cover"].get<int>(), 4);
  EXPECT_LE(j["m_lCloud2Cover"].get<int>(), 5);
  EXPECT_NE(j["m_lTop1"], 0);
}

}  // namespace
}  // namespace nimbulon

/*
 * Runs the check command on small weather sets and compares its exit code, its text and its JSON
 * output. Set() builds the station database and imports the given report lines into a set; Check()
 * then runs the command on that set with this database and a fixed time, so the results do not
 * depend on the clock. The expected exit codes are 0 for no findings or information only, 3 for
 * warnings without errors, 1 for errors or a set that cannot be read, and 2 for bad usage.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"

namespace nimbulon::testing {
namespace {

class CheckCommand : public CliTest {
 protected:
  // A station file that knows KSEA and KBFI, and a set made of these lines.
  std::string Set(const std::string& name, const std::string& lines) {
    dir.Write("stations.txt",
              "KSEA,5,US,SEATTLE TACOMA INTL,N0472697,W1221850,x,429,Seattle\r\n"
              "KBFI,5,US,BOEING FIELD,N0473200,W1221800,x,21,Seattle\r\n");
    // A test may call Set() more than once in its folder; the database is imported the first time
    // and shared afterwards.
    if (!std::filesystem::exists(dir.File("stations.loc"))) {
      // EXPECT and not ASSERT, since a fatal assertion can only stand in a function that returns
      // void.
      EXPECT_EQ(Run({"stations", "import", dir.File("stations.loc"), dir.File("stations.txt")}).code, 0);
    }
    const std::string set = dir.File(name + ".wx");
    EXPECT_EQ(Run({"import-awx", set, dir.Write(name + ".awx", lines)}).code, 0);
    return set;
  }
  // The further arguments go after the fixed ones, so a test can add options such as --json or
  // --max-age.
  Result Check(const std::string& set, std::vector<std::string> more = {}) {
    std::vector<std::string> args{"check", set, "--stations", dir.File("stations.loc"), "--time", "121800Z"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }
};

constexpr const char* kClean = "METAR KSEA 121756Z 18010KT 10SM SCT025 BKN080 13/09 A2992\r\n";
// A dew point above the temperature.
constexpr const char* kWrong = "METAR KBFI 121753Z 18010KT 10SM SCT025 BKN080 11/14 A2992\r\n";
// Four hours older than the newest.
constexpr const char* kOld = "METAR KBFI 121353Z 18010KT 10SM SCT025 BKN080 13/09 A2992\r\n";

TEST_F(CheckCommand, ExitCodesTellErrorsFromWarningsOnly) {
  // An error outranks a warning: "both" has a wrong dew point and an unknown station, and exits
  // with 1 rather than 3.
  const struct {
    const char* name;
    std::string lines;
    int code;
  } cases[] = {
      {"clean", kClean, 0},
      // Unread groups are information: still nothing to see to.
      {"unread", "METAR KSEA 121756Z 18010KT 10SM -RA SCT025 BKN080 13/09 A2992 RMK AO2\r\n", 0},
      {"old", std::string(kClean) + kOld, 3},
      {"unknown", "METAR KXYZ 121756Z 18010KT 10SM SCT025 BKN080 13/09 A2992\r\n", 3},
      {"wrong", std::string(kClean) + kWrong, 1},
      {"both", std::string(kWrong) + "METAR KXYZ 121756Z 18010KT 10SM SCT025 BKN080 13/09 A2992\r\n", 1},
  };
  for (const auto& c : cases) {
    const Result r = Check(Set(c.name, c.lines));
    EXPECT_EQ(r.code, c.code) << c.name << "\n" << r.out << r.err;
  }
}

TEST_F(CheckCommand, PrintsEachFindingAsTextOrJson) {
  const std::string set =
      Set("mixed", std::string(kWrong) + "METAR KSEA 121756Z 18010KT 10SM -RA SCT025 BKN080 13/09 A2992 RMK AO2\r\n");
  const Result text = Check(set);
  EXPECT_EQ(text.code, 1);
  // The report's 11/14 is 51.8 and 57.2 degrees Fahrenheit, and the message drops the fractions:
  // 51 and 57. The literal is split before the F because F is a hexadecimal digit and would
  // otherwise join the \xB0 escape.
  EXPECT_EQ(text.out,
            "KBFI  error        Dew point 57 \xC2\xB0"
            "F is above the temperature 51 \xC2\xB0"
            "F\n"
            "KSEA  information  Unread groups: -RA; remarks AO2\n"
            "Checked 2 reports: 1 with errors, 0 with warnings, 1 information\n");
  const Result json = Check(set, {"--json"});
  EXPECT_EQ(json.code, 1);
  const auto lines = JsonLines(json.out);
  // One object for each finding. The text output's closing "Checked 2 reports" line has no
  // counterpart here.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["station"], "KBFI");
  EXPECT_EQ(lines[0]["severity"], "error");
  EXPECT_EQ(lines[0]["kind"], "dew-point-above-temperature");
  EXPECT_EQ(lines[0]["text"],
            "Dew point 57 \xC2\xB0"
            "F is above the temperature 51 \xC2\xB0"
            "F");
  // Groups belong to the unread-groups finding; the dew point finding leaves the key out instead
  // of giving an empty list.
  EXPECT_FALSE(lines[0].contains("groups"));
  EXPECT_EQ(lines[1]["kind"], "unread-groups");
  EXPECT_EQ(lines[1]["groups"], nlohmann::json::array({"-RA"}));
  EXPECT_EQ(lines[1]["remarks"], nlohmann::json::array({"AO2"}));
}

TEST_F(CheckCommand, TheAgeLimitAndTheDatabaseAreTheCallersToChoose) {
  const std::string set = Set("old", std::string(kClean) + kOld);
  EXPECT_EQ(Check(set).code, 3);
  // The old report is 4 h 3 min behind the newest (121353Z to 121756Z), so a limit of 5 hours
  // accepts it and the limit of 3 below reports it.
  EXPECT_EQ(Check(set, {"--max-age", "5"}).code, 0);
  const Result three = Check(set, {"--max-age", "3", "--json"});
  ASSERT_EQ(JsonLines(three.out).size(), 1u);
  EXPECT_EQ(JsonLines(three.out)[0]["text"],
            "Observed 121353Z, 4 h 3 min before the newest report of the set (121756Z)");

  // Without a database nothing says which stations exist, and it says so.
  const std::string unknown = Set("unknown", "METAR KXYZ 121756Z 18010KT 10SM SCT025 BKN080 13/09 A2992\r\n");
  EXPECT_EQ(Check(unknown).code, 3);
  // Both variables name folders this test never creates, so a station database in the user's own
  // data folder cannot affect the result.
  environment = "XDG_DATA_HOME=" + dir.File("no-data") + " HOME=" + dir.File("no-home") + " ";
  // Calls Run directly, as Check() would pass --stations.
  const Result alone = Run({"check", unknown, "--time", "121800Z"});
  EXPECT_EQ(alone.code, 0) << alone.out << alone.err;
  EXPECT_EQ(alone.err, "No station database: the stations were not checked.\n");
}

TEST_F(CheckCommand, BadUsageAndUnreadableFiles) {
  const std::string set = Set("clean", kClean);
  // One kind of mistake in each: no set, two sets, an option without its value, a negative limit,
  // a limit with a unit, a time without its day, an unknown option.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"check"},
           {"check", set, set},
           {"check", set, "--max-age"},
           {"check", set, "--max-age", "-1"},
           {"check", set, "--max-age", "3h"},
           {"check", set, "--time", "1218Z"},
           {"check", set, "--verbose"},
       }) {
    const Result r = Run(args);
    EXPECT_EQ(r.code, 2) << args.back() << "\n" << r.err;
    EXPECT_NE(r.err.find("usage: nimbulon-cli"), std::string::npos);
  }
  const Result missing = Run({"check", dir.File("none.wx"), "--stations", dir.File("stations.loc")});
  // A missing set is a failure and not bad usage, so it gives 1 and a message that names the file.
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("none.wx"), std::string::npos);
  const Result help = Run({"check", "--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("usage: nimbulon-cli check SET.wx", 0), 0u);
}

}  // namespace
}  // namespace nimbulon::testing

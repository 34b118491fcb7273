// The adventure writer: the generated source byte for byte, the WinPlanner
// routine, the files it makes and leaves, the compiler run and its messages.

#include "core/simout/adventure_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/simout/situation.h"
#include "situation_fixture.h"
#include "support/decimal_comma_locale.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CTempDir;
using testing::ReadAll;

// The fixture folder plays the program's folder, so it holds the templates as well as the expected
// results.
const std::string kTemplates = std::string(NIMBULON_FIXTURES) + "/adventure/";
// Stands alone when no compiler folder is set, and comes before the details when a run fails.
const char kCannotCompile[] =
    "Unable to compile the adventure.\nCheck that you've set the correct path in the preferences dialog and that "
    "FSFS adventure compiler is installed.";

// The worked example's flight: aircraft and departure at KSEA, en route
// KBFI, arrival KPAE, which has no report and so takes the en-route weather.
class AdventureWriter : public testing::SituationTest {
 protected:
  // Templates are read from the fixture folder, while everything written goes to the temporary
  // one, so the fixtures stay unchanged.
  AdventureWriter() {
    m_platform.programDirectory = kTemplates;
    m_platform.settings[{"Preferences", "Adventure Compiler Dir"}] = m_dir.Path().string();
  }

  // Returns the member itself, so a test can go on to change its fields or type an ID again before
  // writing.
  CSituation& Flight() {
    m_situation.Initialize();
    Type(m_situation, IDC_AIRCRAFT_ID, "KSEA");
    Type(m_situation, IDC_DEPARTURE_ID, "KSEA");
    Type(m_situation, IDC_ENROUTE_ID, "KBFI");
    Type(m_situation, IDC_ARRIVAL_ID, "KPAE");
    return m_situation;
  }

  // Takes the waiting messages away and ends each with a bar. An expected text with a single bar
  // at its end therefore also proves that there was just one message.
  std::string Messages() {
    std::string all;
    for (const auto& m : m_platform.TakeMessages()) all += m.text + "|";
    return all;
  }

  CTempDir m_dir;
  CSituation m_situation{m_doc};
};

TEST_F(AdventureWriter, TheWorkedExampleGivesTheGoldenSourceAndStartsTheCompiler) {
  CSituation& s = Flight();
  // False builds nb.txt from the template nb1.txt and runs the compiler on it; true builds nb.wpa
  // from nb2.txt and runs nothing.
  EXPECT_TRUE(s.WriteAdventure(false));
  const std::string output = m_dir.File("nb.txt");
  EXPECT_EQ(ReadAll(output), ReadAll(kTemplates + "expected-nb.txt"));
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("tmp.txt"))) << "the scratch file goes";

  ASSERT_EQ(m_platform.ran.size(), 1u);
  // No compiler file lies in the temporary folder, so the upper-case name is what is asked for. A
  // later test puts aplc.exe there and gets that name instead.
  EXPECT_EQ(m_platform.ran[0].program, m_dir.File("APLC.EXE"));
  EXPECT_EQ(m_platform.ran[0].arguments, std::vector<std::string>{output});
  EXPECT_EQ(m_platform.ran[0].workingDirectory, "");
  const auto messages = m_platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text,
            "The adventure has been successfully compiled.\nTo use it with FS for Windows 95, use the Microsoft "
            "Converter Application.");
  EXPECT_EQ(messages[0].icon, MsgIcon::information);

  // The empty arrival area kept its copy of the en-route weather, which a
  // situation file written next receives too.
  EXPECT_EQ(std::memcmp(&s.m_arrArea, &s.m_enrArea, sizeof(WeatherArea)), 0);
  // Has to come after WriteAdventure, which filled the arrival area; KPAE has no report of its own
  // to give it weather.
  ASSERT_EQ(s.WriteStn(), 0);
  EXPECT_TRUE(m_platform.situationCalls[0].arrival.has_value());
}

TEST_F(AdventureWriter, TheWinPlannerRoutineHasNoTitleAndStartsNothing) {
  CSituation& s = Flight();
  EXPECT_TRUE(s.WriteAdventure(true));
  EXPECT_EQ(ReadAll(m_dir.File("nb.wpa")), ReadAll(kTemplates + "expected-nb.wpa"));
  EXPECT_TRUE(m_platform.ran.empty());
  EXPECT_EQ(Messages(),
            "The WinPlanner custom adventure file has been successfully created.\nTo use it, include it in a "
            "WinPlanner adventure as a custom routine.|");
  // A second run replaces the file and leaves no scratch file.
  m_doc.GetReports().Lookup("KBFI")->m_lVisibility = 3;
  // Typing the ID again after the edit brings the changed report into the en-route area, so that
  // its 3 reaches the VISIBILITY line.
  Type(s, IDC_ENROUTE_ID, "KBFI");
  EXPECT_TRUE(s.WriteAdventure(true));
  EXPECT_NE(ReadAll(m_dir.File("nb.wpa")).find("  VISIBILITY 3\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(m_dir.File("tmp.txt")));
}

TEST_F(AdventureWriter, CloudLinesFollowTheCoverageCodes) {
  struct Case {
    std::int32_t lower, upper;
    const char* lowerLine;  // nullptr: the fixed clear line
    const char* upperLine;  // nullptr: none
  };
  const char* clearLine = "CLOUDS 1, 4500, 5000, userdefined, clear, 0, 0, 0\n";
  // Codes 3 and 8 give a cloud line of their own here, while 0, 2 and 9 do not. The lower layer
  // then falls back to the fixed clear line, but the upper one is left out: {2, 3} gives the clear
  // line and a scattered layer from 6000 to 9200, {0, 2} the clear line alone.
  const Case cases[] = {
      {2, 3, nullptr, "  CLOUDS 2, FTOM(6000), FTOM(9200),userdefined, scattered3, 2,  640,  0\n"},
      {0, 2, nullptr, nullptr},
      {8, 0, "  CLOUDS 1, FTOM(2900), FTOM(4000),userdefined, overcast, 1,  100,  0\n", nullptr},
      {9, 9, nullptr, nullptr},
  };
  CSituation& s = Flight();
  for (const Case& c : cases) {
    // A fresh copy for each case, so only the two cover codes differ between them.
    WeatherArea a = s.m_depArea;
    a.lCloud1Cover = c.lower;
    a.lCloud2Cover = c.upper;
    const std::string routine = WeatherRoutine(a, "WxDepart", "Nimbulon Departure");
    // The routine's own lines end in a bare line feed; the carriage returns appear in the files
    // that WriteAdventure writes.
    EXPECT_NE(routine.find(c.lowerLine != nullptr ? c.lowerLine : clearLine), std::string::npos) << routine;
    if (c.upperLine != nullptr) {
      EXPECT_NE(routine.find(c.upperLine), std::string::npos) << routine;
    } else {
      EXPECT_EQ(routine.find("CLOUDS 2"), std::string::npos) << routine;
    }
  }
}

TEST_F(AdventureWriter, QuotesInThePilotNameAndALastLineWithoutLineFeed) {
  m_platform.settings[{"Preferences", "Pilot Name"}] = "Jo \"Ace\" O'Hara";
  CTempDir program;
  // Without a line end of its own, the template's last line would run into the generated banner,
  // so the writer has to add one.
  program.Write("nb1.txt", "GOTO Start");
  m_platform.programDirectory = program.Path().string() + "/";
  CSituation& s = Flight();
  ASSERT_TRUE(s.WriteAdventure(false));
  const std::string text = ReadAll(m_dir.File("nb.txt"));
  // The 73 characters are 12 for the template line with its added line end and 61 for the banner
  // line.
  EXPECT_EQ(text.substr(0, 73), "GOTO Start\r\n; --------------------------------------- Generated from nb\r\n");
  // Both kinds of quote become backquotes, since a double quote kept as typed would fall inside
  // the quoted DESCRIPTION.
  EXPECT_NE(text.find("DESCRIPTION \"Generated by Jo `Ace` O`Hara\"\r\n"), std::string::npos) << text;
}

TEST_F(AdventureWriter, WithoutAnAircraftThereIsNoSetPositionAndEmptyEditsAreZero) {
  m_situation.Initialize();
  Type(m_situation, IDC_ENROUTE_ID, "KBFI");
  // Text that is no number counts as 0, while the arrival width keeps the 80 it has after
  // Initialize. Neither departure nor arrival is typed, so their coordinates are 0 too.
  m_situation.m_strDepWidth = "wide";
  const std::string init = InitRoutine(m_situation);
  // The whole routine is compared, which also proves that it has no SETPOSITION line.
  EXPECT_EQ(init,
            "wxInitVars:\n\tdepartLon  = 0.000000\n\tarrivalLon = 0.000000\n\tdepartLat  = 0.000000\n"
            "\tarrivalLat = 0.000000\n\tdepartWidth = 0\n\tarrivalWidth = 80\nreturn\n");
}

TEST_F(AdventureWriter, FailuresSayWhichFileAndKeepTheDialogOpen) {
  CSituation& s = Flight();
  // No folder: the scratch file cannot be created.
  m_platform.settings[{"Preferences", "Adventure Compiler Dir"}] = m_dir.File("missing");
  // The three failures follow the order of the work: scratch file, template, output. Each one
  // leaves behind what the steps before it made.
  EXPECT_FALSE(s.WriteAdventure(false));
  EXPECT_EQ(Messages(), "Unable to create the file : " + m_dir.File("missing/tmp.txt") +
                            ".\nCheck that you've set the correct path in the preferences dialog.|");

  // No template: the empty scratch file stays.
  m_platform.settings[{"Preferences", "Adventure Compiler Dir"}] = m_dir.Path().string();
  CTempDir empty;
  m_platform.programDirectory = empty.Path().string() + "/";
  EXPECT_FALSE(s.WriteAdventure(true));
  EXPECT_EQ(Messages(), "Unable to open the file : " + empty.File("nb2.txt") +
                            ".\nCheck that you've set the correct path in the preferences dialog|");
  // The scratch file is created before the template is opened, so it exists but has nothing in it.
  EXPECT_EQ(ReadAll(m_dir.File("tmp.txt")), "");

  // The output cannot be written: the full scratch file stays.
  m_platform.programDirectory = kTemplates;
  // A folder with the output's name makes creating the file fail without relying on permissions,
  // which would not stop a test run as root.
  std::filesystem::create_directory(m_dir.File("nb.txt"));
  EXPECT_FALSE(s.WriteAdventure(false));
  EXPECT_EQ(Messages(), "Unable to create the file : " + m_dir.File("nb.txt") +
                            ".\nCheck that you've set the correct path in the preferences dialog.|");
  // The title in the scratch file shows that the source was generated before the output was
  // touched.
  EXPECT_NE(ReadAll(m_dir.File("tmp.txt")).find("TITLE '!!Nimbulon Adventure'\r\n"), std::string::npos);
  EXPECT_TRUE(m_platform.ran.empty());
}

TEST_F(AdventureWriter, OnlyAnExitStatusOfZeroIsASuccessfulCompile) {
  // The run is the result the fake platform hands back; the detail is the text expected straight
  // after the general failure message.
  struct Case {
    ProgramRun run;
    const char* detail;
  };
  // The compiler's output loses its last line feed in the message. The notStarted detail stops at
  // the colon because only the beginning of a message is compared. The crashed case's fourth value
  // is the signal number, and the 300 seconds come from the limit set below.
  const Case cases[] = {
      {{ProgramRun::End::exited, 1, "line 1\nline 2\nerror: no WxArrival\n"},
       "\n\nThe compiler ended with exit status 1.\n\nline 1\nline 2\nerror: no WxArrival"},
      {{ProgramRun::End::notStarted, 0, "No such file or directory"},
       "\n\nThe compiler could not be started: "},
      {{ProgramRun::End::crashed, 0, "", 11}, "\n\nThe compiler stopped unexpectedly (signal 11)."},
      {{ProgramRun::End::timedOut, 0, "pass 1\n"},
       "\n\nThe compiler had not finished after 300 seconds, so it was stopped with everything it had "
       "started.\n\npass 1"},
  };
  const std::string failed = kCannotCompile;
  CSituation& s = Flight();
  // Only the time limit is set; the rest of the target keeps its defaults.
  AdventureTarget limited;
  limited.compileTimeLimitSeconds = 300;
  for (const Case& c : cases) {
    m_platform.runResults = {c.run};
    EXPECT_FALSE(s.WriteAdventure(false, limited));
    // The limit is passed on to the platform with the run. The list of runs grows with every case,
    // so the latest is at the back.
    EXPECT_EQ(m_platform.ran.back().timeLimitSeconds, 300);
    const auto messages = m_platform.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MsgIcon::stop);
    // A search backwards from position 0 can only match at the start, so this tests a prefix and
    // lets the message go on after it.
    EXPECT_EQ(messages[0].text.rfind(failed + c.detail, 0), 0u) << messages[0].text;
  }
  // Cancelling is the user's choice, not a failure: said so, as news.
  m_platform.runResults = {{ProgramRun::End::cancelled, 0, "pass 1\n"}};
  EXPECT_FALSE(s.WriteAdventure(false));
  const auto cancelled = m_platform.TakeMessages();
  ASSERT_EQ(cancelled.size(), 1u);
  // The whole text is compared, so the output "pass 1" must not appear in it.
  EXPECT_EQ(cancelled[0].text, "The compilation was cancelled.");
  EXPECT_EQ(cancelled[0].icon, MsgIcon::information);
  // Only the last lines of a long output are shown.
  std::string longOutput;
  for (int i = 1; i <= 40; ++i) longOutput += "line " + std::to_string(i) + "\n";
  m_platform.runResults = {{ProgramRun::End::exited, 2, longOutput}};
  EXPECT_FALSE(s.WriteAdventure(false));
  const std::string text = m_platform.TakeMessages().at(0).text;
  EXPECT_EQ(text.find("line 28\n"), std::string::npos);
  EXPECT_NE(text.find("\n\nline 29\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 8), "\nline 40");
}

TEST_F(AdventureWriter, CompilerAndTemplatesAreFoundWhateverTheirCase) {
  CTempDir program;
  program.Write("NB1.TXT", "; upper-case template\r\n");
  m_dir.Write("aplc.exe", "");
  // One folder is given without a separator at its end and the other with one; both must lead to
  // well-formed paths.
  m_platform.programDirectory = program.Path().string();  // no separator at the end
  m_platform.settings[{"Preferences", "Adventure Compiler Dir"}] = m_dir.Path().string() + "/";
  CSituation& s = Flight();
  // The streamed Messages() is evaluated only when the assertion fails, so on success the messages
  // are still waiting.
  ASSERT_TRUE(s.WriteAdventure(false)) << Messages();
  EXPECT_EQ(ReadAll(m_dir.File("nb.txt")).rfind("; upper-case template\r\n", 0), 0u);
  ASSERT_EQ(m_platform.ran.size(), 1u);
  EXPECT_EQ(m_platform.ran[0].program, m_dir.File("aplc.exe"));
  EXPECT_EQ(m_platform.ran[0].arguments[0], m_dir.File("nb.txt")) << "one separator, not two";
}

// The compiler is started by an absolute path in the folder chosen, never
// looked up by its bare name: an empty folder starts nothing and writes
// nothing anywhere, and a relative one is taken from the current folder.
TEST_F(AdventureWriter, TheCompilerComesOnlyFromTheFolderChosen) {
  CSituation& s = Flight();
  const std::filesystem::path here = std::filesystem::current_path();
  // A folder of nothing but spaces counts as empty too.
  for (const char* empty : {"", "  "}) {
    m_platform.settings[{"Preferences", "Adventure Compiler Dir"}] = empty;
    EXPECT_FALSE(s.WriteAdventure(false));
    EXPECT_FALSE(s.WriteAdventure(true));
    const auto messages = m_platform.TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    // The first message comes from the adventure, which needs the compiler, and the second from
    // the WinPlanner routine, which does not and so names the file it could not create.
    EXPECT_EQ(messages[0].text, kCannotCompile);
    EXPECT_EQ(messages[0].icon, MsgIcon::stop);
    EXPECT_EQ(messages[1].text,
              "Unable to create the file : nb.wpa.\nCheck that you've set the correct path in the preferences dialog.");
  }
  EXPECT_TRUE(m_platform.ran.empty());
  // A bare file name would end up in the current folder, so that is where to look for strays.
  for (const char* name : {"tmp.txt", "nb.txt", "nb.wpa"}) EXPECT_FALSE(std::filesystem::exists(here / name)) << name;

  // The same temporary folder as seen from the current one; the paths expected below are still the
  // full ones.
  m_platform.settings[{"Preferences", "Adventure Compiler Dir"}] =
      std::filesystem::relative(m_dir.Path(), here).string();
  ASSERT_TRUE(s.WriteAdventure(false)) << Messages();
  ASSERT_EQ(m_platform.ran.size(), 1u);
  EXPECT_EQ(m_platform.ran[0].program, m_dir.File("APLC.EXE"));
  EXPECT_EQ(m_platform.ran[0].arguments, std::vector<std::string>({m_dir.File("nb.txt")}));
}

// HOME for the length of a test.
class CHomeFolder {
 public:
  // Changes the environment of the whole process, so it must not overlap with other code that
  // relies on HOME.
  explicit CHomeFolder(const std::string& home) {
    // The value is copied before setenv, which may invalidate the pointer that getenv returned.
    if (const char* saved = std::getenv("HOME")) m_saved = saved;
    ::setenv("HOME", home.c_str(), 1);
  }
  // Runs even when a failed ASSERT leaves the test early, so later tests find HOME as it was.
  ~CHomeFolder() {
    if (m_saved) {
      ::setenv("HOME", m_saved->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }

 private:
  // Empty when HOME was not set at all, which is not the same as set to an empty string; the
  // destructor then removes the variable.
  std::optional<std::string> m_saved;
};

// The folder and the pilot name are kept as typed (UTF-8); only the name,
// which goes into the adventure, takes the simulator's Windows-1252.
TEST_F(AdventureWriter, TheFolderAndPilotNameAreAsTypedAndTheNameIsConvertedForTheAdventure) {
  CTempDir home;
  // Needs a name: an unnamed object would put HOME back at the end of this statement.
  const CHomeFolder at(home.Path().string());
  // These letters do not exist in Windows-1252, so the path works only if it is left unconverted.
  const std::string folder = home.File("\u0430\u0434\u0432");
  std::filesystem::create_directory(folder);
  // The tilde stands for HOME, so this setting must lead to the folder just created.
  m_platform.settings[{"Preferences", "Adventure Compiler Dir"}] = "~/\u0430\u0434\u0432";
  m_platform.settings[{"Preferences", "Pilot Name"}] = "Jos\u00e9 M\u00fcller";
  CSituation& s = Flight();
  ASSERT_TRUE(s.WriteAdventure(false)) << Messages();
  // Each accented letter is one byte in Windows-1252 but two in UTF-8. A hex escape swallows any
  // hex digits after it, so another name may need its literal split at that point.
  EXPECT_NE(ReadAll(folder + "/nb.txt").find("DESCRIPTION \"Generated by Jos\xE9 M\xFCller\"\r\n"), std::string::npos);
  ASSERT_EQ(m_platform.ran.size(), 1u);
  EXPECT_EQ(m_platform.ran[0].arguments.at(0), folder + "/nb.txt");
  // Clears the success message, so that the refusal below is the only one counted.
  Messages();

  // A name those files cannot hold is refused before anything is written.
  std::filesystem::remove(folder + "/nb.txt");
  m_platform.settings[{"Preferences", "Pilot Name"}] = "\u0418\u0432\u0430\u043d \u0418\u0432\u0430\u043d\u043e\u0432";
  EXPECT_FALSE(s.WriteAdventure(false));
  const auto messages = m_platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  // The characters that do not fit are listed once each, in the order they are first met: the
  // eleven characters of this name give five, and the space is not among them.
  EXPECT_EQ(messages[0].text,
            "The pilot name \"\u0418\u0432\u0430\u043d \u0418\u0432\u0430\u043d\u043e\u0432\" cannot go into the "
            "adventure: the simulator's files cannot hold \u0418\u0432\u0430\u043d\u043e.\nPlease change it in the "
            "preferences dialog.");
  EXPECT_EQ(messages[0].icon, MsgIcon::exclamation);
  // The earlier nb.txt was removed above, so an empty folder proves that not even a scratch file
  // was made.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  // The WinPlanner routine names no pilot.
  EXPECT_TRUE(s.WriteAdventure(true)) << Messages();
  EXPECT_TRUE(std::filesystem::exists(folder + "/nb.wpa"));
}

// The locale fixture serves as the test base, and SituationWorld adds the document. Protected
// inheritance is enough, because a test body is a member of a class derived from this one.
class AdventureDecimalComma : public testing::DecimalCommaLocaleTest, protected testing::SituationWorld {};

// Commas separate the values in the source, so a decimal comma would change their number: 29.92,0
// is two values, but 29,92,0 would read as three.
TEST_F(AdventureDecimalComma, TheNumbersOfTheSourceStillHavePoints) {
  CSituation s(m_doc);
  s.Initialize();
  Type(s, IDC_AIRCRAFT_ID, "KSEA");
  Type(s, IDC_DEPARTURE_ID, "KSEA");
  EXPECT_NE(WeatherRoutine(s.m_depArea, "WxDepart", "Nimbulon Departure").find("  BARO_PRESSURE 29.92,0\n"),
            std::string::npos);
  const std::string init = InitRoutine(s);
  EXPECT_NE(init.find("   SETPOSITION 47.440000 ,122.300000 ,-9999\n"), std::string::npos) << init;
  EXPECT_NE(init.find("\tdepartLat  = 47.445000\n"), std::string::npos) << init;
}

}  // namespace
}  // namespace nimbulon

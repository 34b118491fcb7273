// The command-line tool's simulator output: the situation dialog's writers
// and the printouts, run as a user runs them.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/pdf_text.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CliTest;
using testing::PdfPages;
using testing::PdfPageSize;
using testing::ReadAll;
using testing::Result;

// Fixture for the situation and print commands. SetUp makes the Seattle weather set and its
// station database, Situation() runs the tool on them with the same three stations and the options
// a test adds, and FakeCompiler() puts a shell script in the compiler's place. The script leaves
// its arguments in args.txt, so a test can tell from that file whether the tool started it and
// with what. The folder must exist before FakeCompiler() is called.
class CliSituation : public CliTest {
 protected:
  void SetUp() override { MakeSeattle(); }

  Result Situation(std::vector<std::string> more) {
    // The en-route station is in lower case, so every run through this helper also depends on the
    // tool taking station names in either case; the first test finds it resolved to the same name
    // as KSEA.
    std::vector<std::string> args = {"situation", dir.File("set.wx"), "--stations", dir.File("stations.loc"),
                                     "--departure", "KSEA", "--enroute", "ksea", "--arrival", "KSEA"};
    args.insert(args.end(), more.begin(), more.end());
    return Run(args);
  }

  // A compiler that notes its arguments and exits with the given status.
  void FakeCompiler(const std::string& folder, int status) {
    const std::string path = folder + "/APLC.EXE";
    std::FILE* f = std::fopen(path.c_str(), "w");
    // fprintf turns %% into % and leaves \\n as a backslash and an n, so the script reads printf
    // '%s\n' "$@" and writes one argument per line. The folder stands between single quotes in the
    // script and must not contain one itself. The word "compiling" goes to standard output, where
    // the tests look for it in the tool's error message.
    std::fprintf(f, "#!/bin/sh\nprintf '%%s\\n' \"$@\" > '%s/args.txt'\necho compiling\nexit %d\n", folder.c_str(),
                 status);
    std::fclose(f);
    ::chmod(path.c_str(), 0755);
  }
};

TEST_F(CliSituation, TheAdventureIsWrittenAndCompiledOnlyWhenAsked) {
  const std::string folder = dir.File("adv");
  std::filesystem::create_directory(folder);
  FakeCompiler(folder, 0);
  const Result plain = Situation({"--aircraft", "KSEA", "--dep-width", "60", "--adventure", folder});
  ASSERT_EQ(plain.code, 0) << plain.err;
  const auto j = nlohmann::json::parse(plain.out);
  EXPECT_EQ(j["aircraft"], "SEATTLE TACOMA INTL");
  EXPECT_EQ(j["enRoute"], "SEATTLE TACOMA INTL");
  EXPECT_EQ(j["file"], folder + "/nb.txt");
  const std::string source = ReadAll(folder + "/nb.txt");
  // The program's own template comes first, then the routines.
  EXPECT_NE(source.find("  CALL WxDepart\r\n"), std::string::npos);
  // The position is 2846.97 minutes north and 7338.5 minutes west. Divided by 60 that is 47.4495
  // and 122.308 degrees; the routine holds 47.44 and 122.30, cut to two decimals rather than
  // rounded, and the west longitude stands without a minus sign.
  EXPECT_NE(source.find("   SETPOSITION 47.440000 ,122.300000 ,-9999\r\n\tdepartLon  = 122.300000\r\n"),
            std::string::npos);
  EXPECT_NE(source.find("\tdepartWidth = 60\r\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder + "/args.txt")) << "nothing compiled without --compile";

  const Result compiled = Situation({"--adventure", folder, "--compile"});
  ASSERT_EQ(compiled.code, 0) << compiled.err;
  // The script prints a line for each argument, so comparing the whole file shows that the source
  // path was the only one.
  EXPECT_EQ(ReadAll(folder + "/args.txt"), folder + "/nb.txt\n");
  EXPECT_NE(compiled.err.find("successfully compiled"), std::string::npos);

  FakeCompiler(folder, 3);
  const Result failed = Situation({"--adventure", folder, "--compile"});
  // The tool reports its own status 1 for a failed compile, not the compiler's 3; that number
  // appears only in the message, followed by a blank line and what the compiler printed.
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("Unable to compile the adventure."), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("exit status 3.\n\ncompiling"), std::string::npos) << failed.err;
}

// The compile waits for the compiler itself: a child it leaves behind
// does not hold the tool, and a compiler that hangs is stopped, with what it
// started, once --timeout has passed.
TEST_F(CliSituation, TheCompileEndsWithTheCompilerOrItsTimeLimit) {
  const std::string folder = dir.File("adv");
  std::filesystem::create_directory(folder);
  // Each script starts a 60-second sleep in the background and leaves its process number in
  // child.pid beside itself. The sleep inherits the script's standard output, so a reader that
  // waited for the end of that output would wait for the sleep too. The body then decides whether
  // the script itself ends at once or hangs.
  auto compiler = [&](const std::string& body) {
    dir.Write("adv/APLC.EXE", "#!/bin/sh\necho compiling\nsleep 60 &\necho $! > \"$(dirname \"$0\")/child.pid\"\n" + body);
    ::chmod((folder + "/APLC.EXE").c_str(), 0755);
  };
  // std::stoi throws on an empty text, so this may be called only once the script has written the
  // number.
  auto child = [&] { return static_cast<pid_t>(std::stoi(ReadAll(folder + "/child.pid"))); };
  // Gone within five seconds (a zombie left for its new parent counts).
  auto goneWithin = [](pid_t pid) {
    for (int i = 0; i < 100; ++i) {
      // Signal 0 delivers nothing and only asks whether the process exists. A killed process still
      // exists as a zombie until its parent collects it, so the state letter behind the bracketed
      // name in /proc is looked at as well. The loop makes 100 tries 50 ms apart, which is the
      // five seconds.
      if (::kill(pid, 0) != 0 || ReadAll("/proc/" + std::to_string(pid) + "/stat").find(") Z ") != std::string::npos) {
        return true;
      }
      ::usleep(50 * 1000);
    }
    return false;
  };
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); };

  compiler("exit 0\n");
  auto start = Clock::now();
  const Result left = Situation({"--adventure", folder, "--compile"});
  // The limit of 20 seconds leaves a slow machine plenty of room and is still far below the 60
  // seconds of the sleep.
  EXPECT_LT(seconds(start), 20.0) << "the child's 60 seconds were waited for";
  EXPECT_EQ(left.code, 0) << left.err;
  ::kill(child(), SIGKILL);

  // With "wait" the script stays until its sleep ends, so only the time limit of one second can
  // end this run early.
  compiler("wait\n");
  start = Clock::now();
  const Result hung = Situation({"--adventure", folder, "--compile", "--timeout", "1"});
  EXPECT_LT(seconds(start), 20.0);
  EXPECT_EQ(hung.code, 1);
  EXPECT_NE(hung.err.find("Unable to compile the adventure."), std::string::npos) << hung.err;
  EXPECT_NE(hung.err.find("The compiler had not finished after 1 seconds, so it was stopped with everything it "
                          "had started.\n\ncompiling"),
            std::string::npos)
      << hung.err;
  EXPECT_TRUE(goneWithin(child())) << "the compiler's child outlived the time limit";

  // Ctrl+C reaches the tool, not the compiler's own group: the tool ends
  // that group before it goes.
  std::filesystem::remove(folder + "/child.pid");
  const pid_t tool = Spawn({"situation", dir.File("set.wx"), "--stations", dir.File("stations.loc"), "--departure",
                            "KSEA", "--enroute", "KSEA", "--arrival", "KSEA", "--adventure", folder, "--compile"});
  // Waits at most 200 times 50 ms, or 10 seconds. The shell creates child.pid before echo fills
  // it, so the loop asks for content and not just for the file. The copy left by the run before
  // was removed above; otherwise the loop would end at once with the number of a process already
  // gone.
  for (int i = 0; i < 200 && ReadAll(folder + "/child.pid").empty(); ++i) ::usleep(50 * 1000);
  ASSERT_FALSE(ReadAll(folder + "/child.pid").empty());
  ::kill(tool, SIGINT);
  int status = 0;
  ASSERT_EQ(::waitpid(tool, &status, 0), tool);
  // The tool has to die of SIGINT itself, not catch it and exit with a code, because a calling
  // shell tells the two apart to decide whether its script should stop as well.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(goneWithin(child())) << "Ctrl+C left the compiler's child running";

  EXPECT_EQ(Situation({"--adventure", folder, "--timeout", "5"}).code, 2) << "--timeout is for the compile";
  EXPECT_EQ(Situation({"--adventure", folder, "--compile", "--timeout", "0"}).code, 2);
}

TEST_F(CliSituation, WinPlannerRoutineAndSituationFile) {
  const Result wpa = Situation({"--winplanner", dir.Path().string()});
  ASSERT_EQ(wpa.code, 0) << wpa.err;
  const std::string routine = ReadAll(dir.File("nb.wpa"));
  EXPECT_EQ(routine.find("TITLE"), std::string::npos);
  EXPECT_NE(routine.find("WxEnRoute:\r\n"), std::string::npos);

  const std::string stn = dir.File("flight.stn");
  const Result written = Situation({"--aircraft", "KSEA", "--stn", stn});
  ASSERT_EQ(written.code, 0) << written.err;
  const std::string bytes = ReadAll(stn);
  // A header of 24 bytes and three areas of 236 bytes each: 24 + 3 * 236 = 732. The area command
  // prints the same 236 bytes as 472 hexadecimal digits.
  ASSERT_EQ(bytes.size(), 732u);
  EXPECT_EQ(bytes.substr(0, 5), "NBSTN");
  EXPECT_EQ(bytes.substr(20, 4), testing::Hex("02 00 07 00")) << "95 without settings, and all three areas";
  // The en-route area comes directly after the 24-byte header, and its latitude text starts 146
  // bytes into it. N0472697 is north, 047 degrees, 26.97 minutes.
  EXPECT_EQ(bytes.substr(24 + 146, 8), "N0472697") << "the aircraft position in the en-route area";

  // A file larger than any situation file is refused for what it is, and
  // kept as it was.
  const std::string huge = dir.File("huge.stn");
  {
    // The file begins with the bytes of a real situation file, so its size is what sets it apart.
    // The inner scope closes the stream before the file is stretched to 70 MB; otherwise buffered
    // bytes could still be written afterwards.
    std::ofstream out(huge, std::ios::binary);
    out << bytes;
  }
  std::filesystem::resize_file(huge, 70u << 20);
  const Result refused = Situation({"--stn", huge});
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find(huge + " is larger than 64 MB, more than any situation file holds. It was left as it was."),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(std::filesystem::file_size(huge), 70u << 20);
}

TEST_F(CliSituation, BadStationsAndOptionsAreRefused) {
  const Result noReport = Run({"situation", dir.File("set.wx"), "--stations", dir.File("stations.loc"),
                               "--departure", "KSEA", "--enroute", "KBFI", "--arrival", "KSEA", "--stn",
                               dir.File("x.stn")});
  EXPECT_EQ(noReport.code, 1);
  EXPECT_NE(noReport.err.find("KBFI: No Report Avalaible"), std::string::npos) << noReport.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("x.stn")));
  // Exit status 2 stands for a command line that makes no sense, here no output, two outputs at
  // once, a station name that is too long, or --compile without an adventure. Status 1 is for a
  // request that was understood but could not be carried out, like the missing report above and
  // the missing folder below.
  EXPECT_EQ(Situation({}).code, 2) << "no output named";
  EXPECT_EQ(Situation({"--stn", "a", "--winplanner", "b"}).code, 2);
  EXPECT_EQ(Situation({"--aircraft", "KSEAXYZ", "--stn", "a"}).code, 2);
  EXPECT_EQ(Situation({"--winplanner", "b", "--compile"}).code, 2);
  const Result missing = Situation({"--adventure", dir.File("missing")});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("Unable to create the file : " + dir.File("missing/tmp.txt")), std::string::npos);
}

TEST_F(CliSituation, PrintPutsTheThreeReportsIntoAPdf) {
  const std::string pdf = dir.File("reports.pdf");
  const Result r = Run({"print", dir.File("set.wx"), "--stations", dir.File("stations.loc"), "--departure", "KSEA",
                        "--enroute", "KBFI", "--arrival", "ksea", "--pdf", pdf, "--page-size", "a4"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // A4 is 210 x 297 mm, which at 72 points to the inch gives 595 x 842.
  EXPECT_NE(PdfPageSize(pdf).find("595 x 842"), std::string::npos) << PdfPageSize(pdf);
  const auto pages = PdfPages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  const std::string& page = pages[0];
  const std::size_t first = page.find("Weather report for : KSEA");
  // The missing report and the hyphens that follow it are one line, too
  // long for the page: it is broken at its blank, as the dialog prints it.
  const std::size_t missing = page.find("No Report\n");
  EXPECT_NE(page.find("Avalaible" + std::string(60, '-')), std::string::npos) << page;
  // The search starts one character after the first heading, or it would find that heading again.
  const std::size_t second = page.find("Weather report for : KSEA", first + 1);
  EXPECT_EQ(first, 0u) << page;
  EXPECT_LT(first, missing);
  EXPECT_LT(missing, second);
  // npos is the largest value of its type, so the comparison above fails when the missing report
  // is not found but would pass when the second heading is not. That case needs this check of its
  // own.
  EXPECT_NE(second, std::string::npos);

  // A small page goes on to further pages.
  ASSERT_EQ(Run({"print", dir.File("set.wx"), "--stations", dir.File("stations.loc"), "--departure", "KSEA",
                 "--enroute", "KSEA", "--arrival", "KSEA", "--pdf", pdf, "--page-size", "A7"})
                .code,
            0);
  EXPECT_GE(PdfPages(pdf).size(), 3u);
  EXPECT_EQ(Run({"print", dir.File("set.wx"), "--departure", "KSEA", "--enroute", "KSEA", "--arrival", "KSEA",
                 "--pdf", pdf, "--page-size", "B5"})
                .code,
            2);
  // Empty station names pass the command-line checks, so the run gets as far as writing the PDF
  // and fails there with status 1 and the path in its message.
  const Result unwritable = Run({"print", dir.File("set.wx"), "--departure", "", "--enroute", "", "--arrival", "",
                                 "--pdf", dir.File("no/such/folder/x.pdf")});
  EXPECT_EQ(unwritable.code, 1);
  EXPECT_NE(unwritable.err.find("no/such/folder/x.pdf"), std::string::npos) << unwritable.err;
}

TEST_F(CliSituation, ReportPdfWrapsLongLinesAndThePageSizeFollowsTheLocale) {
  const std::string pdf = dir.File("report.pdf");
  const std::vector<std::string> args = {"report", dir.File("set.wx"), "KSEA", "--stations", dir.File("stations.loc"),
                                         "--pdf", pdf};
  // An empty LC_ALL counts as unset, so LANG is heard even when the tests run in an environment
  // that sets LC_ALL. No --page-size is given, which leaves the choice to the locale: Letter, 8.5
  // x 11 inches or 612 x 792 points, for Canada and A4 for Germany.
  const Result canada = Run(args, {}, "LC_ALL= LANG=en_CA.UTF-8");
  ASSERT_EQ(canada.code, 0) << canada.err;
  EXPECT_NE(PdfPageSize(pdf).find("612 x 792"), std::string::npos) << PdfPageSize(pdf);
  ASSERT_EQ(Run(args, {}, "LC_ALL= LANG=de_DE.UTF-8").code, 0);
  EXPECT_NE(PdfPageSize(pdf).find("595 x 842"), std::string::npos) << PdfPageSize(pdf);

  std::vector<std::string> small = args;
  small.insert(small.end(), {"--page-size", "A7"});
  ASSERT_EQ(Run(small).code, 0);
  std::string text;
  for (const std::string& page : PdfPages(pdf)) text += page;
  // The report line is wider than the page: its end comes on a line of its own.
  EXPECT_NE(text.find("Weather report for :"), std::string::npos) << text;
  // A3001 is the last group of the report line, so it would be missing if the line were cut off at
  // the page edge instead of wrapped.
  EXPECT_NE(text.find("A3001"), std::string::npos) << text;
}

}  // namespace
}  // namespace nimbulon

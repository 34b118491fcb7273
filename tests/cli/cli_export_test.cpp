// nimbulon-cli metar, export and serve as a user runs them: the report
// text of a set, its files read back by the import into an equal set, the
// safe save of the output, and the live feed answering a client until the
// tool is interrupted.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/http_test_client.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CliTest;
using testing::ExchangeHttp;
using testing::HttpGet;
using testing::ReadAll;
using testing::Result;

const std::string kKsfo = "METAR KSFO 251756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2";
// An old report without its day and time: its text is composed.
const std::string kOld = "SA KXYZ 1250 27015KT 7SM SCT030 M02/M05 A3001";

class ExportCliTest : public CliTest {
 protected:
  // Each test starts from a set of two reports: one with its day and time, and one without, whose
  // text the tool has to compose.
  void SetUp() override {
    dir.Write("today.awx", kKsfo + "\n" + kOld + "\n");
    set = dir.File("today.wx");
    ASSERT_EQ(Run({"import-awx", set, dir.File("today.awx")}).code, 0);
  }

  // Every report of a set as the dump shows it, without its source text.
  std::vector<nlohmann::json> Reports(const std::string& path) {
    std::vector<nlohmann::json> reports;
    for (nlohmann::json j : JsonLines(Run({"dump", path}).out)) {
      if (j["collection"] != "reports") continue;
      // The KXYZ report is exported as composed text and not as the line it was imported from, so
      // the source text differs after a round trip while the decoded fields must not.
      j.erase("m_strReport");
      reports.push_back(j);
    }
    return reports;
  }

  std::string set;
};

TEST_F(ExportCliTest, MetarPrintsTheReportTextOfTheSet) {
  // --time fills in only what a report lacks: KXYZ gets 251200Z, while KSFO keeps its own 251756Z.
  const Result all = Run({"metar", set, "--time", "251200Z"});
  ASSERT_EQ(all.code, 0) << all.err;
  EXPECT_EQ(all.out,
            "KXYZ 251200Z 27015KT 7SM SCT030 M02/M05 A3001\n"
            "KSFO 251756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\n");

  // Identifiers match in either case. One station without a report makes the exit code 1, but the
  // report that was found is still printed.
  const Result named = Run({"metar", set, "ksfo", "KNONE"});
  EXPECT_EQ(named.code, 1);
  EXPECT_EQ(named.out, "KSFO 251756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\n");
  EXPECT_EQ(named.err, "KNONE: No Report Avalaible\n");

  // Day 99, minute 60, too few digits, and no closing Z.
  for (const char* bad : {"991200Z", "251260Z", "2512Z", "251200"}) {
    EXPECT_EQ(Run({"metar", set, "--time", bad}).code, 2) << bad;
  }
  EXPECT_EQ(Run({"metar", dir.File("none.wx")}).code, 1);
}

TEST_F(ExportCliTest, EachFormatImportsBackIntoAnEqualSet) {
  const std::vector<nlohmann::json> original = Reports(set);
  ASSERT_EQ(original.size(), 2u);
  for (const char* format : {"xplane", "cycle", "lines"}) {
    const std::string file = dir.File(std::string(format) + ".txt");
    const Result r = Run({"export", set, "--format", format, "-o", file});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Reports written to " + file + ": 2.\n");
    const std::string back = dir.File(std::string(format) + ".wx");
    const Result imported = Run({"import-awx", back, file});
    ASSERT_EQ(imported.code, 0) << imported.err;
    // Two new locations and nothing unknown: the import recognized the format by itself, since it
    // is given only the file.
    EXPECT_NE(imported.out.find("New locations : 2\nDuplicate locations : 0\nUnknown format : 0"), std::string::npos)
        << imported.out;
    EXPECT_EQ(Reports(back), original) << format;
  }
  // The first slash at offset 4 fits a line that opens with a four-digit year.
  EXPECT_EQ(ReadAll(dir.File("xplane.txt")).substr(0, 17).find('/'), 4u);
  EXPECT_EQ(ReadAll(dir.File("lines.txt")).substr(0, 6), "METAR ");
}

TEST_F(ExportCliTest, TheOutputIsReplacedOnlyThroughTheSafeSave) {
  const std::string file = dir.Write("METAR.rwx", "old weather");
  // Mode 0640 differs from the 0644 that a new file commonly gets, so the check below would notice
  // a replacement that lost the permissions of the old file.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(Run({"export", set, "--format", "xplane", "-o", file}).code, 0);
  EXPECT_NE(ReadAll(file), "old weather");
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);

  // A folder in the way is left alone, and so is the file before a failure.
  ASSERT_EQ(::mkdir(dir.File("taken").c_str(), 0755), 0);
  const Result refused = Run({"export", set, "--format", "cycle", "-o", dir.File("taken")});
  EXPECT_EQ(refused.code, 1);
  EXPECT_FALSE(refused.err.empty());
  // The folder of the output has to exist already; the export fails instead of creating it.
  EXPECT_EQ(Run({"export", set, "--format", "cycle", "-o", dir.File("missing/out.txt")}).code, 1);

  // Standard output, with the summary apart from the reports.
  const Result out = Run({"export", set, "--format", "lines", "-o", "-"});
  ASSERT_EQ(out.code, 0);
  EXPECT_EQ(out.out.substr(0, 10), "METAR KXYZ");
  // With a file as output the summary goes to standard output; here it moves to standard error, so
  // that a pipe receives nothing but reports.
  EXPECT_EQ(out.err, "Reports written to standard output: 2.\n");

  EXPECT_EQ(Run({"export", set, "--format", "xml", "-o", file}).code, 2);
  EXPECT_EQ(Run({"export", set, "--format", "lines"}).code, 2);
}

// The tool running in the background with its standard output in a pipe.
class CBackground {
 public:
  // Forks and runs the tool in the child, with its standard output in the pipe and its standard
  // error discarded. If the tool cannot be started, the child leaves through _exit with 127, so it
  // never returns into the test program it is a copy of.
  explicit CBackground(const std::vector<std::string>& args) {
    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(out[1], 1);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      ::close(out[0]);
      std::vector<char*> argv{const_cast<char*>(NIMBULON_CLI)};
      // By reference: the pointers have to stay valid until execv, and a copy would be gone after
      // its turn of the loop.
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(NIMBULON_CLI, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // The parent has closed its write end by now; otherwise a read would never see the end of the
    // output after the tool exits.
    m_out = out[0];
  }
  ~CBackground() {
    // Skipped after an earlier Stop(), and when the fork failed.
    if (m_pid > 0) Stop();
    ::close(m_out);
  }

  // Output until the pattern's first group shows, or a few seconds pass.
  std::string WaitFor(const std::regex& pattern) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::smatch m;
    // m_text keeps everything read so far, so a later call also finds output that arrived during
    // an earlier one.
    while (!std::regex_search(m_text, m, pattern) && std::chrono::steady_clock::now() < until) {
      pollfd p{m_out, POLLIN, 0};
      // Waits 100 ms at most, so that the deadline is looked at again even while the tool prints
      // nothing.
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[1024];
      const ssize_t n = ::read(m_out, buffer, sizeof buffer);
      if (n <= 0) break;
      m_text.append(buffer, static_cast<std::size_t>(n));
    }
    return std::regex_search(m_text, m, pattern) ? m[1].str() : std::string();
  }
  // Interrupts it as Ctrl+C would; its exit code.
  int Stop() {
    ::kill(m_pid, SIGINT);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    // The process is gone, and its number may be given to another. The destructor tests for this
    // value, because kill with -1 would signal every process the user may signal.
    m_pid = -1;
    // A tool that the signal itself ended gives -1, so an exit code of 0 shows that it handled the
    // interrupt and finished normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_text;
};

TEST_F(ExportCliTest, ServeAnswersFlightGearUntilInterrupted) {
  // Port 0 lets the system pick a free port; the real one is read from the address the tool
  // prints.
  CBackground serve({"serve", set, "--port", "0"});
  const std::string port = serve.WaitFor(std::regex(R"(metar-url=http://127\.0\.0\.1:(\d+)/\[station\]\.TXT)"));
  ASSERT_FALSE(port.empty());
  const auto p = static_cast<std::uint16_t>(std::stoi(port));

  const auto known = ExchangeHttp(p, {HttpGet("/KSFO.TXT")});
  EXPECT_EQ(known.Status(), 200) << known.received;
  // The first 16 characters, the length of YYYY/MM/DD HH:MM, are left unchecked; the report
  // follows on a line of its own.
  EXPECT_EQ(known.Body().substr(16), "\nKSFO 251756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\n");
  EXPECT_EQ(ExchangeHttp(p, {HttpGet("/kabc")}).Status(), 404);
  // The pattern is one whole group, since WaitFor returns the first group of the match.
  EXPECT_EQ(serve.WaitFor(std::regex(R"((GET /kabc 404))")), "GET /kabc 404");

  // A save of the set shows at the next request.
  dir.Write("more.awx", "METAR KABC 251753Z 20008KT 10SM OVC012 09/07 A3001\n");
  // The import runs while the server is up, and the address that gave 404 above has to give 200
  // without a restart.
  ASSERT_EQ(Run({"import-awx", set, dir.File("more.awx")}).code, 0);
  EXPECT_EQ(ExchangeHttp(p, {HttpGet("/kabc")}).Status(), 200);

  EXPECT_EQ(serve.Stop(), 0);
  // Once the tool has exited, nothing listens on the port any more.
  EXPECT_FALSE(ExchangeHttp(p, {HttpGet("/KSFO.TXT")}).connected);
}

TEST_F(ExportCliTest, ServeOnAPortInUseSaysSo) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  // The port stays zero, so bind picks a free one, and getsockname reads back which. The socket
  // has to stay open until the tool has run, or the port would be free again.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string port = std::to_string(ntohs(address.sin_port));
  const Result r = Run({"serve", set, "--port", port});
  ::close(fd);
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Port " + port + " on this computer is in use by another program: choose another with --port.\n");
  // One more than the largest port number, 65535: bad usage and not a port in use.
  EXPECT_EQ(Run({"serve", set, "--port", "65536"}).code, 2);
}

}  // namespace
}  // namespace nimbulon

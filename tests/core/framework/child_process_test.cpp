// Programs run and waited for: the run ends with the program itself, a
// time limit or a stop ends its whole process group, and only the path
// given is ever started.

#include "core/framework/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CTempDir;
using Clock = std::chrono::steady_clock;

std::string Script(const CTempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.Write(name, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
  return path;
}

// A process is gone once it no longer runs (a zombie waiting for its new
// parent counts as gone).
bool Gone(pid_t pid) {
  if (::kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close == std::string::npos || line.substr(close + 2, 1) == "Z";
}

bool GoneWithin(pid_t pid, std::chrono::seconds limit) {
  const auto until = Clock::now() + limit;
  while (!Gone(pid)) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

pid_t PidIn(const std::string& file) {
  for (int i = 0; i < 250 && testing::ReadAll(file).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return static_cast<pid_t>(std::atoi(testing::ReadAll(file).c_str()));
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Once the program waited for everything that held its output, so a
// compiler that left a child behind kept the run going as long as the child.
TEST(ChildProcess, TheRunEndsWithTheProgramNotWithAChildHoldingItsOutput) {
  CTempDir dir;
  const std::string program =
      Script(dir, "APLC.EXE", "echo compiled\nsleep 30 &\necho $! > \"$(dirname \"$0\")/child.pid\"\nexit 0\n");
  const auto start = Clock::now();
  const ProgramRun run = RunChildProcess(program, {}, {}, 0);
  EXPECT_LT(SecondsSince(start), 10.0);
  EXPECT_EQ(run.end, ProgramRun::End::exited);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, "compiled\n");
  const pid_t child = PidIn(dir.File("child.pid"));
  ASSERT_GT(child, 0);
  EXPECT_FALSE(Gone(child)) << "a child left behind after a normal end is the program's own business";
  ::kill(child, SIGKILL);
}

TEST(ChildProcess, EachEndIsToldApart) {
  CTempDir dir;
  const std::string failing = Script(dir, "failing", "echo 'line 12: no WxArrival' >&2\nexit 3\n");
  const std::string crashing = Script(dir, "crashing", "kill -SEGV $$\n");
  const std::string plain = dir.Write("plain", "not a program\n");
  // A program of the name on the search path is never the one started.
  const std::string onPath = Script(dir, "APLC.EXE", "touch \"$(dirname \"$0\")/ran\"\n");
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", (dir.Path().string() + ":" + path).c_str(), 1);

  ProgramRun run = RunChildProcess(failing, {}, dir.Path().string(), 0);
  EXPECT_EQ(run.end, ProgramRun::End::exited);
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_EQ(run.output, "line 12: no WxArrival\n");

  run = RunChildProcess(crashing, {}, {}, 0);
  EXPECT_EQ(run.end, ProgramRun::End::crashed);
  EXPECT_EQ(run.termSignal, SIGSEGV);

  for (const std::string& program : {plain, dir.File("missing"), std::string("APLC.EXE"), std::string()}) {
    run = RunChildProcess(program, {}, {}, 0);
    EXPECT_EQ(run.end, ProgramRun::End::notStarted) << program;
    EXPECT_FALSE(run.output.empty()) << program;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("ran")));
  ::setenv("PATH", path.c_str(), 1);
}

// A program that does not end in time, or is stopped, goes with everything
// it started, even what ignores the request to end.
TEST(ChildProcess, ATimeLimitOrAStopEndsTheWholeGroup) {
  CTempDir dir;
  const std::string program = Script(
      dir, "hanging",
      "trap '' TERM\necho working\nsleep 60 &\necho $! > \"$(dirname \"$0\")/child.pid\"\nwait\n");
  const auto start = Clock::now();
  ProgramRun run = RunChildProcess(program, {}, {}, 1);
  EXPECT_LT(SecondsSince(start), 10.0);
  EXPECT_EQ(run.end, ProgramRun::End::timedOut);
  EXPECT_EQ(run.output, "working\n");
  pid_t child = PidIn(dir.File("child.pid"));
  ASSERT_GT(child, 0);
  EXPECT_TRUE(GoneWithin(child, std::chrono::seconds(5)));

  std::filesystem::remove(dir.File("child.pid"));
  CChildProcess stopped;
  ASSERT_TRUE(stopped.Start(program, {}, {}));
  child = PidIn(dir.File("child.pid"));
  ASSERT_GT(child, 0);
  EXPECT_FALSE(stopped.Poll(100));
  stopped.BeginStop();
  while (!stopped.Poll(100)) {
  }
  EXPECT_EQ(stopped.Result().end, ProgramRun::End::cancelled);
  EXPECT_TRUE(GoneWithin(child, std::chrono::seconds(5)));
}

}  // namespace
}  // namespace nimbulon

#pragma once
// The command-line tool run as a user runs it: as a program, with files,
// its output and exit code collected.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/test_files.h"

namespace nimbulon::testing {

struct Result {
  int code;
  std::string out;
  std::string err;
};

inline std::string Quote(const std::string& arg) {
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
  // env: variable assignments for the tool's environment ("LANG=C").
  Result Run(const std::vector<std::string>& args, const std::string& input = {}, const std::string& env = {}) {
    std::string cmd = environment;
    if (!env.empty()) cmd += "env " + env + " ";
    cmd += Quote(program);
    for (const auto& a : args) {
      cmd += ' ';
      cmd += Quote(a);
    }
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

  // Starts the tool with these arguments in the environment Run gives it,
  // its output thrown away, without waiting for it. The shell hands its
  // process to the tool, so the process is the tool's.
  pid_t Spawn(const std::vector<std::string>& args) {
    std::string cmd = environment + "exec " + Quote(program);
    for (const auto& arg : args) {
      cmd += ' ';
      cmd += Quote(arg);
    }
    cmd += " >/dev/null 2>&1";
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    return pid;
  }

  // Starts the two command lines at once and waits for both; their exit
  // codes.
  std::pair<int, int> RunTogether(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const pid_t pa = Spawn(a);
    const pid_t pb = Spawn(b);
    auto code = [](pid_t pid) {
      int status = 0;
      waitpid(pid, &status, 0);
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const int ca = code(pa);
    return {ca, code(pb)};
  }

  CTempDir dir;
  std::string program = NIMBULON_CLI;
  std::string environment;  // "NAME=value " words before the program
};

}  // namespace nimbulon::testing

#pragma once
// A program run to its end with its output collected, for the platforms'
// RunProgramAndWait. The program runs in a process group of its own, so
// that stopping it stops whatever it started too. Its end is the end of the
// program itself: a child it leaves behind holding the output does not keep
// the run going; its output is read until the program ends and for a
// moment after, never longer.
//
// The program is started by the path given, which must be absolute: no
// search path is ever consulted. Its input is /dev/null, its two output
// streams one pipe.

#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "core/framework/platform.h"

namespace nimbulon {

class CChildProcess {
 public:
  // How long output is still read after the program ended, and how long a
  // program asked to stop has before it is killed.
  static constexpr std::chrono::milliseconds kOutputGrace{300};
  static constexpr std::chrono::milliseconds kStopGrace{1500};
  // The end of the output that is kept.
  static constexpr std::size_t kOutputKept = 16 * 1024;

  CChildProcess() = default;
  // A program still running is stopped, with its group.
  ~CChildProcess();
  CChildProcess(const CChildProcess&) = delete;
  CChildProcess& operator=(const CChildProcess&) = delete;

  // Starts the program; false (the reason in Result().output) when it
  // could not be started. An empty working directory keeps this one's.
  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             const std::string& workingDirectory);

  // Reads what has come and looks whether the run is over, waiting at most
  // timeoutMs for something to happen. True once it is over.
  bool Poll(int timeoutMs);

  // Asks the program and its group to end (SIGTERM), and kills the group
  // once the program ended or kStopGrace passed; Poll goes on until then.
  // The run then ends as cancelled, or as timedOut with timedOut set.
  void BeginStop(bool timedOut = false);

  bool Finished() const { return m_bFinished; }
  pid_t Pid() const { return m_pid; }
  // How the run ended, once Finished (the output so far before).
  const ProgramRun& Result() const { return m_result; }

 private:
  using Clock = std::chrono::steady_clock;

  void ReadOutput();
  // Whether the program has ended, without reaping it: while it is not
  // reaped its process id, and so its group's id, stays taken.
  bool ProgramEnded();
  void Finish();

  pid_t m_pid = -1;
  int m_nOutput = -1;  // the read end of the output pipe
  bool m_bOutputClosed = false;
  bool m_bEnded = false;
  bool m_bStopping = false;
  bool m_bTimedOut = false;
  bool m_bFinished = false;
  Clock::time_point m_endedAt;
  Clock::time_point m_stopAt;
  ProgramRun m_result;
};

// Runs a program to its end without a window: a time limit of 0 waits as
// long as it takes; past the limit the program's group is stopped and the
// run ends as timedOut. When stopWanted (asked often) says so, the group is
// stopped too and the run ends as cancelled.
ProgramRun RunChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingDirectory, int timeLimitSeconds,
                           const std::function<bool()>& stopWanted = {});

}  // namespace nimbulon

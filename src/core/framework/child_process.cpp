/*
 * Runs an external program as a child process whose standard output and error are collected
 * together in one pipe. Start spawns it, and repeated Poll calls then do all the work: they drain
 * the pipe, notice the program's end and carry out a stop that BeginStop asked for. The child
 * stays unreaped until Finish, so its process id stays valid as the group id that signals go to.
 * RunChildProcess drives this cycle to the end for callers that can block.
 */
#include "core/framework/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

extern char** environ;

namespace nimbulon {
namespace {

void KeepTail(std::string& output) {
  if (output.size() > CChildProcess::kOutputKept) output.erase(0, output.size() - CChildProcess::kOutputKept);
}

}  // namespace

CChildProcess::~CChildProcess() {
  // A child still running is asked to stop and then waited for, so destruction can block for the
  // stop grace until the kill takes effect.
  if (m_pid > 0 && !m_bFinished) {
    if (!m_bStopping) BeginStop();
    while (!Poll(50)) {
    }
  }
  if (m_nOutput >= 0) ::close(m_nOutput);
}

bool CChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingDirectory) {
  m_result = {};
  if (program.empty() || program.front() != '/') {
    m_result.output = "not an absolute path: " + program;
    m_bFinished = true;
    return false;
  }
  int fds[2];
  // Both ends close on exec: the program keeps only the copies made on its output and error
  // descriptors, and another program started meanwhile cannot hold the pipe open.
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    m_result.output = std::system_category().message(errno);
    m_bFinished = true;
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());

  // A group of its own, and the signals a program expects: what this
  // program blocks or ignores (a broken pipe, in a window system) is not
  // passed on.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Group 0 means a new group whose id is the child's own process id, which is why signals go to
  // -m_pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> args;
  args.push_back(program);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into args, so args must be complete before they are taken.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // posix_spawn, not posix_spawnp: the path is taken as it is.
  const int spawned = ::posix_spawn(&m_pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    ::close(fds[0]);
    m_pid = -1;
    // posix_spawn returns its error number and does not report it through errno.
    m_result.output = std::system_category().message(spawned);
    m_bFinished = true;
    return false;
  }
  m_nOutput = fds[0];
  ::fcntl(m_nOutput, F_SETFL, ::fcntl(m_nOutput, F_GETFL) | O_NONBLOCK);
  return true;
}

void CChildProcess::ReadOutput() {
  if (m_bOutputClosed) return;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(m_nOutput, chunk, sizeof chunk);
    if (n > 0) {
      m_result.output.append(chunk, static_cast<std::size_t>(n));
      // Cutting only past twice the limit keeps a chatty program from shifting the whole text at
      // every chunk; Finish makes the last cut.
      if (m_result.output.size() > 2 * kOutputKept) KeepTail(m_result.output);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The end, or an error that will not go away.
    if (n == 0 || errno != EAGAIN) m_bOutputClosed = true;
    return;
  }
}

bool CChildProcess::ProgramEnded() {
  if (m_bEnded) return true;
  siginfo_t info{};
  // WNOWAIT leaves the child to be reaped later, and with WNOHANG a zero si_pid means it is still
  // running.
  if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) {
    return false;
  }
  m_bEnded = true;
  m_endedAt = Clock::now();
  if (info.si_code == CLD_EXITED) {
    m_result.end = ProgramRun::End::exited;
    m_result.exitStatus = info.si_status;
  } else {
    m_result.end = ProgramRun::End::crashed;
    m_result.termSignal = info.si_status;
  }
  return true;
}

void CChildProcess::BeginStop(bool timedOut) {
  // The first stop decides the result: a cancel after a timeout still ends as timedOut.
  if (m_pid <= 0 || m_bFinished || m_bStopping) return;
  m_bStopping = true;
  m_bTimedOut = timedOut;
  m_stopAt = Clock::now() + kStopGrace;
  // The program is not reaped yet, so the group's id is still its own.
  ::kill(-m_pid, SIGTERM);
}

void CChildProcess::Finish() {
  if (m_bStopping) {
    // Whatever of the group is left: children that outlived the program or
    // ignored the request.
    ::kill(-m_pid, SIGKILL);
    m_result.end = m_bTimedOut ? ProgramRun::End::timedOut : ProgramRun::End::cancelled;
  }
  int status = 0;
  // Reaping comes after the group kill, since it frees the process id for reuse.
  while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  KeepTail(m_result.output);
  ::close(m_nOutput);
  m_nOutput = -1;
  m_bFinished = true;
}

bool CChildProcess::Poll(int timeoutMs) {
  if (m_bFinished) return true;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    ReadOutput();
    const bool ended = ProgramEnded();
    const Clock::time_point now = Clock::now();
    if (m_bStopping) {
      if (now >= m_stopAt) {
        // Not gone in time: killed, with its group.
        ::kill(-m_pid, SIGKILL);
        // Moves the deadline out of reach, so the kill is sent once.
        m_stopAt = Clock::time_point::max();
      }
      if (ended) {
        Finish();
        return true;
      }
    } else if (ended && (m_bOutputClosed || now >= m_endedAt + kOutputGrace)) {
      Finish();
      return true;
    }
    if (now >= until) return false;
    // The program's end is looked for often even while nothing is written:
    // a child it left behind may hold the output open.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
    // Once the output is closed, poll gets no descriptors and merely sleeps; a closed pipe would
    // wake it at once each time. With 100 ms left it waits at most 20 before looking again.
    pollfd p{m_nOutput, POLLIN, 0};
    ::poll(&p, m_bOutputClosed ? 0 : 1, static_cast<int>(std::min<long long>(left, 20)));
  }
}

ProgramRun RunChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingDirectory, int timeLimitSeconds,
                           const std::function<bool()>& stopWanted) {
  CChildProcess child;
  if (!child.Start(program, arguments, workingDirectory)) return child.Result();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
  while (!child.Poll(100)) {
    // A limit of zero or less means none. After a stop begins, the loop goes on until Poll reports
    // the end.
    if (timeLimitSeconds > 0 && std::chrono::steady_clock::now() >= deadline) child.BeginStop(true);
    if (stopWanted && stopWanted()) child.BeginStop();
  }
  return child.Result();
}

}  // namespace nimbulon

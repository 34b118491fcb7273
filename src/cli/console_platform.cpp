/*
 * Provides the platform services for a run with nobody at the screen: messages are printed and
 * counted, questions get a declining answer, dialogs count as cancelled and settings read as their
 * defaults. Components and the weather library are opened through CLibrary for the length of one
 * call. Downloads and the feed server go to one CCliQtParts object, which LoadCliQtParts loads on
 * first use and hands out again later, so starting, serving and stopping all reach the same
 * server.
 */
#include "console_platform.h"

#include <dlfcn.h>
#include <signal.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "core/app/program_files.h"
#include "core/app/version.h"
#include "core/framework/child_process.h"
#include "core/simout/situation_library.h"
#include "qt_parts.h"

namespace nimbulon {

// The answer never agrees to anything: no to a yes-or-no question, cancel to any other choice, and
// ok only where the message offers nothing else to decide. Each call adds to the count that
// MessageCount reports.
MsgAnswer CConsolePlatform::MessageBox(const std::string& text, MsgIcon, MsgButtons buttons) {
  ++m_messages;
  std::fprintf(stderr, "%s\n", text.c_str());
  switch (buttons) {
    case MsgButtons::ok:
    case MsgButtons::okFindings:
      return MsgAnswer::ok;
    case MsgButtons::yesNo:
      return MsgAnswer::no;
    default:
      return MsgAnswer::cancel;
  }
}

std::optional<std::string> CConsolePlatform::ChooseFileToOpen(const std::string&) { return std::nullopt; }

std::optional<std::string> CConsolePlatform::ChooseFileToSave(const std::string&, const std::string&) {
  return std::nullopt;
}

std::string CConsolePlatform::GetProfileString(const std::string&, const std::string&,
                                               const std::string& defaultValue) {
  return defaultValue;
}

// The value is dropped, so a read after a write in the same run still gives the caller's default.
void CConsolePlatform::WriteProfileString(const std::string&, const std::string&, const std::string&) {}

std::string CConsolePlatform::GetProfileText(const std::string&, const std::string&,
                                             const std::string& defaultValue) {
  return defaultValue;
}

void CConsolePlatform::WriteProfileText(const std::string&, const std::string&, const std::string&) {}

int CConsolePlatform::GetProfileInt(const std::string&, const std::string&, int defaultValue) { return defaultValue; }

void CConsolePlatform::WriteProfileInt(const std::string&, const std::string&, int) {}

void CConsolePlatform::SetProgress(int) {}
void CConsolePlatform::BeginWaitCursor() {}
void CConsolePlatform::EndWaitCursor() {}

// The link names the executable itself, so the folder is right also when the tool was started
// through PATH or a symbolic link: /opt/x/nimbulon-cli gives /opt/x/. When the link cannot be read
// the result is relative, and CLibrary loads nothing from a relative path.
std::string CConsolePlatform::ProgramDirectory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  return exe.parent_path().string() + "/";
}

std::string CConsolePlatform::UserDataDirectory() const {
  // As the desktop program finds it: only an absolute XDG_DATA_HOME counts.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // With XDG_DATA_HOME set to /data the result is /data/nimbulon/; a relative value is passed over
  // and HOME decides.
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/nimbulon/";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + "/.local/share/nimbulon/";
}

namespace {

// A library loaded from exactly this path (never a search path), unloaded
// when it goes.
class CLibrary {
 public:
  // A failure leaves the handle null and does not throw, so callers ask Loaded or test what
  // Resolve gives.
  explicit CLibrary(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::path(path).is_absolute() && std::filesystem::is_regular_file(path, ec)) {
      // RTLD_NOW makes a library with an unresolved symbol fail here and not in the middle of a
      // later call; RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
      m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
  }
  ~CLibrary() {
    if (m_handle != nullptr) ::dlclose(m_handle);
  }
  // A copy would close the same handle a second time.
  CLibrary(const CLibrary&) = delete;
  CLibrary& operator=(const CLibrary&) = delete;
  bool Loaded() const { return m_handle != nullptr; }
  // Null means either that the library is not loaded or that it lacks the name, so one test covers
  // both. The caller vouches for the signature F, which nothing checks, and may use the pointer
  // only while this object lives.
  template <class F>
  F Resolve(const char* name) const {
    return m_handle != nullptr ? reinterpret_cast<F>(::dlsym(m_handle, name)) : nullptr;
  }

 private:
  void* m_handle = nullptr;
};

}  // namespace

// There are three outcomes: nullopt when the library does not load, an empty string when it loads
// but gives no version, and otherwise its text.
std::optional<std::string> CConsolePlatform::LoadComponentVersion(const std::string& path) {
  CLibrary library(path);
  if (!library.Loaded()) return std::nullopt;
  std::string version;
  if (auto fn = library.Resolve<const char* (*)()>(kComponentVersionExport)) {
    // The text is copied here because it may lie inside the library, which is unloaded on return.
    if (const char* text = fn()) version = text;
  }
  return version;
}

bool CConsolePlatform::StartProgram(const std::string&, const std::vector<std::string>&, const std::string&) {
  return false;
}

namespace {

// The number of the last stop signal, 0 for none. This is the type the language lets a signal
// handler write, and volatile makes the polling code read it anew each time.
volatile std::sig_atomic_t g_nStopSignal = 0;

extern "C" void NoteStopSignal(int signal) { g_nStopSignal = signal; }

}  // namespace

ProgramRun CConsolePlatform::RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                                               const std::string& workingDirectory, int timeLimitSeconds) {
  // The program runs in a process group of its own, which Ctrl+C in the
  // terminal does not reach: the tool takes the signal, ends the program's
  // group, and then ends as the signal asked.
  const int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction note {};
  // No flags are set, so SA_RESTART is off and a blocking system call that one of these signals
  // interrupts can return early, which lets the wait notice the stop.
  note.sa_handler = NoteStopSignal;
  sigemptyset(&note.sa_mask);
  struct sigaction before[3];
  // Cleared before the handlers go in: a value left from an earlier run would stop this program at
  // once, and clearing it afterwards could lose a signal that had just come.
  g_nStopSignal = 0;
  for (int i = 0; i < 3; ++i) ::sigaction(stopSignals[i], &note, &before[i]);
  const ProgramRun run =
      RunChildProcess(program, arguments, workingDirectory, timeLimitSeconds, [] { return g_nStopSignal != 0; });
  // The earlier handlers go back before the signal is raised again; with NoteStopSignal still in
  // place the raise would only be noted once more.
  for (int i = 0; i < 3; ++i) ::sigaction(stopSignals[i], &before[i], nullptr);
  // Under the default handling the process ends here. Where the signal was ignored before, the
  // raise does nothing and the caller gets the run's result.
  if (g_nStopSignal != 0) ::raise(g_nStopSignal);
  return run;
}

// Nullopt means the library did not load or lacks the function; any other result is the library's
// own code. An empty situationFile selects the function that takes no file.
std::optional<int> CConsolePlatform::WriteSituationWeather(const std::string& libraryPath, const WeatherArea* enRoute,
                                                           const WeatherArea* departure, const WeatherArea* arrival,
                                                           std::int16_t fsVersion, const std::string& situationFile) {
  CLibrary library(libraryPath);
  // Zeroed, so that it reads as an empty text if the library writes nothing into it.
  char buffer[kSituationBufferSize] = {};
  if (situationFile.empty()) {
    auto write = library.Resolve<WriteWeatherFunction>(kWriteWeatherExport);
    if (write == nullptr) return std::nullopt;
    return write(buffer, enRoute, departure, arrival, fsVersion);
  }
  auto write = library.Resolve<WriteWeatherFileFunction>(kWriteWeatherFileExport);
  if (write == nullptr) return std::nullopt;
  const int result = write(situationFile.c_str(), buffer, enRoute, departure, arrival, fsVersion);
  // A batch run has no window to show the library's account in.
  if (result != kSituationDone) MessageBox(buffer, MsgIcon::exclamation, MsgButtons::ok);
  return result;
}

bool CConsolePlatform::RunSearchDialog(const std::function<void(const std::string&, int)>&) { return false; }

bool CConsolePlatform::RunDownloadDialog(DownloadChoice&, const std::function<bool(const DownloadChoice&)>&) {
  return false;
}

bool CConsolePlatform::RunForecastDialog(ForecastChoice&, const std::function<bool(const ForecastChoice&)>&) {
  return false;
}

// A module that cannot be loaded is reported as a failed download with the reason as its error, so
// the caller has one path for both.
DownloadResult CConsolePlatform::Download(const DownloadRequest& request) {
  std::string failure;
  CCliQtParts* parts = LoadCliQtParts(failure);
  if (parts == nullptr) {
    DownloadResult result;
    result.end = DownloadResult::End::failed;
    result.error = failure;
    return result;
  }
  return parts->Download(request);
}

bool CConsolePlatform::RunExportDialog(ExportChoice&, const std::function<bool(const ExportChoice&)>&) { return false; }

FeedServerStart CConsolePlatform::StartFeedServer(std::uint16_t port,
                                                  std::function<FeedAnswer(const FeedRequest&)> answer) {
  std::string failure;
  CCliQtParts* parts = LoadCliQtParts(failure);
  if (parts == nullptr) return FeedServerStart{FeedServerStart::End::failed, 0, failure};
  return parts->StartFeedServer(port, std::move(answer));
}

// Returns at once when the module is not loaded; StartFeedServer has then already handed back the
// same reason.
void CConsolePlatform::ServeUntilStopped() {
  std::string failure;
  if (CCliQtParts* parts = LoadCliQtParts(failure)) parts->RunUntilStopSignal();
}

void CConsolePlatform::StopFeedServer() {
  std::string failure;
  if (CCliQtParts* parts = LoadCliQtParts(failure)) parts->StopFeedServer();
}

// Gives the shared object, or null with the reason in failure; after a success failure is empty.
CCliQtParts* LoadCliQtParts(std::string& failure) {
  // Loaded once and never unloaded: Qt keeps threads and handlers of its
  // own to the end of the process.
  static CCliQtParts* parts = nullptr;
  // A failure is remembered as well as a success, so later calls repeat the first reason and do
  // not try the load again.
  static std::string loadFailure;
  if (parts != nullptr || !loadFailure.empty()) {
    failure = loadFailure;
    return parts;
  }
  CConsolePlatform platform;
  const std::string path = FindProgramFile(platform.ProgramDirectory(), kCliQtModuleName);
  void* handle = nullptr;
  std::string reason = "there is no such file";
  std::error_code ec;
  if (std::filesystem::path(path).is_absolute() && std::filesystem::is_regular_file(path, ec)) {
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The error is fetched right after the failed load, before another call of the loader can
    // replace it. When the file test failed, the reason set above stands.
    if (const char* error = handle == nullptr ? ::dlerror() : nullptr) reason = error;
  }
  if (handle == nullptr) {
    loadFailure = "nimbulon-cli cannot load its module for maps, printouts and the network, " + path + ": " +
                  reason + ".";
  } else if (auto get = reinterpret_cast<CliQtPartsFunction>(::dlsym(handle, kCliQtPartsExport));
             get == nullptr || (parts = get(kVersion)) == nullptr) {
    // The module is given this tool's version and may answer null to refuse it, so a module
    // without the entry point and one that declines get the same message.
    loadFailure = path + " is not the module of nimbulon-cli " + kVersion + ".";
  }
  failure = loadFailure;
  return parts;
}

}  // namespace nimbulon

#pragma once
// Everything the core needs from the world outside it. The desktop program
// implements this on Qt, the command-line tool on the console, and the
// tests with a scripted fake that records every message and answers every
// question in order.
//
// Message texts are UTF-8, as the user reads them: the string table's
// Windows-1252 texts and record text go in through Cp1252ToUtf8 (LoadMessage
// does it for a whole string), paths go in as the file system spells them.
// Settings texts the user types (names, folders) are UTF-8 as the settings
// file holds them (GetProfileText). Everything else a method takes or gives
// (the other settings, the search text) is Windows-1252; paths are native
// file-system strings.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/framework/utc_time.h"

namespace nimbulon {

struct WeatherArea;

// The export a component offers for its version:
//   extern "C" const char* NimbulonComponentVersion(void);
// returning Windows-1252 text. A library without it reports an empty text.
inline constexpr const char* kComponentVersionExport = "NimbulonComponentVersion";

// How a program run with RunProgramAndWait ended.
struct ProgramRun {
  enum class End { notStarted, exited, crashed, cancelled, timedOut };
  End end = End::notStarted;
  int exitStatus = 0;  // of a program that exited
  std::string output;  // the end of what it wrote (both streams), UTF-8
  int termSignal = 0;  // the signal that ended a program that crashed
};

// One download: the body of an http or https address, within limits.
struct DownloadRequest {
  std::string url;
  std::uint64_t maxBytes = 0;  // a larger body is refused (tooLarge), compressed or not
  int idleTimeoutMs = 0;       // this long without a byte ends it (timedOut)
  int overallTimeoutMs = 0;    // this long in all ends it (tookTooLong)
};

// How a download ended; the body only when it is done.
struct DownloadResult {
  enum class End {
    done,                 // status 200 and the whole body
    cancelled,            // the user stopped it
    failed,               // no connection, the name not found, TLS ... (error says what)
    timedOut,             // no byte for idleTimeoutMs
    tookTooLong,          // not done within overallTimeoutMs
    tooLarge,             // more than maxBytes
    httpStatus,           // the server answered with another status than 200
    incomplete,           // the connection ended in order before the body it announced
    reset,                // the connection was broken off before the body ended
    badAnswer,            // the answer is no HTTP that can be read
    headTooLong,          // header lines without end
    badEncoding,          // a coding of the body that is not read (error names it)
    compressedDamaged,    // the body's gzip encoding is damaged
    compressedTruncated,  // ... ends early
    unpacksTooLarge,      // ... unpacks to more than maxBytes
  };
  End end = End::failed;
  int status = 0;          // httpStatus: the status and its reason phrase
  std::string reason;
  std::string error;       // failed: the network's own account, UTF-8; badEncoding: the coding
  std::string body;
};

// What the download dialog asks: the address (UTF-8, as typed) and whether
// only the stations of the listed area are kept.
struct DownloadChoice {
  std::string url;
  bool areaOnly = true;
  // The forecasts too, from their own address (UTF-8, as typed).
  bool forecasts = false;
  std::string forecastUrl;
};

// The files Export Weather writes: X-Plane's real-weather file METAR.rwx
// and a cycle file of the public feed (the same layout, the one under its
// fixed name in the simulator's folder), or plain report lines.
enum class ExportLayout { xplane, cycle, lines };

// What the Export Weather dialog asks: the layout, X-Plane's main folder,
// and the folder and file name of the other layouts (native paths).
struct ExportChoice {
  ExportLayout layout = ExportLayout::xplane;
  std::string xplaneFolder;
  std::string folder;
  std::string fileName;
};

// One request to the weather feed: its method and its target as it came
// (path and query, still percent-encoded).
struct FeedRequest {
  std::string method;
  std::string target;
};

// The answer to it: a status and a text/plain body.
struct FeedAnswer {
  int status = 200;
  std::string body;
};

// How starting the feed's server ended.
struct FeedServerStart {
  enum class End { started, portInUse, failed };
  End end = End::failed;
  std::uint16_t port = 0;  // started: the port it listens on
  std::string error;       // failed: the network's own account, UTF-8
};

// What the Forecast Weather dialog asks: the UTC hour (minutes since
// 1970) and whether temporary and probable conditions count (worst case),
// within the time the forecasts cover.
struct ForecastChoice {
  std::int64_t atMinutes = 0;
  bool worstCase = false;
  std::int64_t firstMinutes = 0;  // the earliest start of a validity
  std::int64_t lastMinutes = 0;   // the latest end of one
};

enum class MsgIcon { none, information, exclamation, question, stop };
// okFindings: OK and a button that shows the check of a set (its label
// is the Check Set command's), answered with findings.
enum class MsgButtons { ok, okCancel, yesNo, yesNoCancel, okFindings };
enum class MsgAnswer { ok, cancel, yes, no, findings };

class CPlatformServices {
 public:
  virtual ~CPlatformServices() = default;

  // A message box under the application title; the text is UTF-8.
  virtual MsgAnswer MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons) = 0;

  // The Open dialog. The filter is the program's own form, pairs of a
  // description and a pattern list, each followed by '|':
  // "Weather Files (*.wx)|*.wx|". Nothing chosen gives nullopt.
  virtual std::optional<std::string> ChooseFileToOpen(const std::string& filter) = 0;
  // The Save As dialog, starting from a suggested path or name.
  virtual std::optional<std::string> ChooseFileToSave(const std::string& filter, const std::string& suggested) = 0;

  // Settings by section and key, with the caller's default.
  virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) = 0;
  virtual void WriteProfileString(const std::string& section, const std::string& key,
                                  const std::string& value) = 0;
  virtual int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) = 0;
  virtual void WriteProfileInt(const std::string& section, const std::string& key, int value) = 0;
  // The same for text kept as the user typed it: UTF-8 both ways, exactly
  // as the settings file holds it.
  virtual std::string GetProfileText(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) = 0;
  virtual void WriteProfileText(const std::string& section, const std::string& key, const std::string& value) = 0;

  // The progress cloud in the status bar; 0 turns it off.
  virtual void SetProgress(int percent) = 0;
  virtual void BeginWaitCursor() = 0;
  virtual void EndWaitCursor() = 0;

  // The directory of the program file, with its trailing separator.
  virtual std::string ProgramDirectory() = 0;

  // Loads a component (a shared library) and reads its version text from
  // its export kComponentVersionExport; nullopt when it cannot be loaded.
  // An empty text means it has none.
  virtual std::optional<std::string> LoadComponentVersion(const std::string& path) = 0;

  // Starts a program with these arguments in that directory and does not
  // wait for it. The arguments go to the program as they are, never through
  // a shell. False when it could not be started.
  virtual bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::string& workingDirectory) = 0;

  // Runs a program, given by its absolute path, with these arguments (never
  // through a shell) and waits for the program itself to end without
  // freezing the windows: the progress cloud moves and the user may cancel,
  // which stops the program and everything it started. A time limit above 0
  // does the same once that many seconds have passed (timedOut). An empty
  // working directory keeps the program's own.
  virtual ProgramRun RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                                       const std::string& workingDirectory, int timeLimitSeconds) = 0;

  // Hands the weather areas to the situation-file library at this path:
  // with an empty situation file through its WPSETWEATHER5A, which asks the
  // user for the file; else through its export that takes the file's path.
  // Departure and arrival may be null. The library's result, or nullopt
  // when the library or the export cannot be loaded.
  virtual std::optional<int> WriteSituationWeather(const std::string& libraryPath, const WeatherArea* enRoute,
                                                   const WeatherArea* departure, const WeatherArea* arrival,
                                                   std::int16_t fsVersion, const std::string& situationFile) = 0;

  // The Search dialog: runs modally; on OK it calls onOk with the text to
  // find and where to look (0 in ID, 1 in Name) before it closes, and
  // returns true. Cancel returns false and calls nothing.
  virtual bool RunSearchDialog(const std::function<void(const std::string& find, int where)>& onOk) = 0;

  // The download dialog: runs modally with the choice filled in; OK calls
  // onOk with what the user chose, and the dialog closes (true, the choice
  // updated) only when onOk returns true. Cancel returns false.
  virtual bool RunDownloadDialog(DownloadChoice& choice, const std::function<bool(const DownloadChoice&)>& onOk) = 0;

  // The Forecast Weather dialog: runs modally with the choice filled in;
  // OK calls onOk with what the user chose, and the dialog closes (true,
  // the choice updated) only when onOk returns true. Cancel returns false.
  virtual bool RunForecastDialog(ForecastChoice& choice, const std::function<bool(const ForecastChoice&)>& onOk) = 0;

  // Downloads the body of the address without freezing the windows: the
  // progress cloud moves with the bytes received and the user may cancel.
  virtual DownloadResult Download(const DownloadRequest& request) = 0;

  // The Export Weather dialog, as the download dialog: OK calls onOk with
  // the choice and the dialog closes (true, the choice updated) only when
  // onOk returns true. Cancel returns false.
  virtual bool RunExportDialog(ExportChoice& choice, const std::function<bool(const ExportChoice&)>& onOk) = 0;

  // Starts the weather feed's web server on the loopback address only, at
  // that port (0: any free one), replacing one already running; answer
  // gives what each request gets. The server answers between events, on
  // this thread, within limits of its own on requests and connections.
  virtual FeedServerStart StartFeedServer(std::uint16_t port, std::function<FeedAnswer(const FeedRequest&)> answer) = 0;
  // Stops it; nothing when none runs.
  virtual void StopFeedServer() = 0;

  // The present time, whole minutes since 1970-01-01 00:00 UTC: it places
  // the days of forecasts read without a date, suggests the hour of
  // Forecast Weather and reckons the age of a report. The system clock
  // unless a platform knows better.
  virtual std::int64_t CurrentUtcMinutes() { return SystemUtcMinutes(); }
};

}  // namespace nimbulon

#pragma once
// What the tool does with Qt: the map and the PDF printouts (Qt Gui, off
// screen), downloads (Qt Network) and the FlightGear feed server (Qt's HTTP
// server). They live in a module of their own, nimbulon-cli-qt.so, which the
// tool loads the first time a command needs one of them. Every other command
// starts without Qt and the dozens of libraries it brings, whose loading
// would otherwise be a large share of a short command's time.
//
// The module is found as the situation-file library is: beside the tool,
// else in the install's library folder, and loaded by that absolute path
// only. It is built with the tool from the same sources and refuses a tool
// of another version.

#include <cstdint>
#include <functional>
#include <string>

#include "core/framework/file_io.h"
#include "core/framework/platform.h"

namespace nimbulon {

class CConsolePlatform;

// The font of a PDF printout: the report window's, or the plain one of
// the three-station printout.
enum class PdfFont { report, printer };
// The page of a PDF printout: the locale's (Letter in the United States
// and Canada, else A4) or the one named.
enum class PdfPage { locale, a4, letter, a5, a7 };

class CCliQtParts {
 public:
  // The whole map command; argv[1] is "map".
  virtual int RunMap(int argc, char** argv, CConsolePlatform& platform) = 0;
  // A Windows-1252 text printed into a PDF file and saved safely; with
  // wrap, long lines are broken to the page width.
  virtual FileError WriteTextPdf(const std::string& path, const std::string& text, PdfPage page, PdfFont font,
                                 bool wrap) = 0;
  virtual DownloadResult Download(const DownloadRequest& request) = 0;
  // The server answers while RunUntilStopSignal runs.
  virtual FeedServerStart StartFeedServer(std::uint16_t port, std::function<FeedAnswer(const FeedRequest&)> answer) = 0;
  // Answers requests until SIGINT or SIGTERM comes; those signals then
  // have their default handling again.
  virtual void RunUntilStopSignal() = 0;
  virtual void StopFeedServer() = 0;

 protected:
  ~CCliQtParts() = default;
};

inline constexpr char kCliQtModuleName[] = "nimbulon-cli-qt.so";
// extern "C" CCliQtParts* NimbulonCliQtParts(const char* version): the
// module's parts, or nullptr when the version is not the module's own.
inline constexpr char kCliQtPartsExport[] = "NimbulonCliQtParts";
using CliQtPartsFunction = CCliQtParts* (*)(const char* version);

// The module's parts, loaded on the first call and kept to the end of the
// process; nullptr when the module cannot be loaded, with the reason, a
// whole sentence, in failure.
CCliQtParts* LoadCliQtParts(std::string& failure);

}  // namespace nimbulon

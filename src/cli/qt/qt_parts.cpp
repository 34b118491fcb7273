// The tool's module: what it does with Qt (qt_parts.h), behind the one
// export the tool looks up.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTimer>

#include "core/app/version.h"
#include "map_command.h"
#include "net/http_download.h"
#include "net/weather_feed_server.h"
#include "paint/text_pages.h"
#include "painting.h"
#include "qt_parts.h"

namespace nimbulon {

std::unique_ptr<QGuiApplication> StartPainting() {
  // Set before the application is constructed, because Qt picks its platform plugin then. A value
  // already in the environment wins.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // This handler is process-wide and remains after the application is gone. It lets critical and
  // fatal messages through and drops debug, info and warning text.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
  });
  // Static because Qt keeps a reference to argc and the argv pointer for as long as the
  // application lives, which is longer than this call.
  static int argc = 1;
  static char name[] = "nimbulon-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

namespace {

volatile std::sig_atomic_t g_stop = 0;

extern "C" void OnStopSignal(int) { g_stop = 1; }

// Qt Network runs in an application's event loop: one for as long as the
// caller needs it, unless there is one already.
std::unique_ptr<QCoreApplication> StartNetwork() {
  // Null means another application already serves, so the caller owns nothing and must not take it
  // for a failure.
  if (QCoreApplication::instance() != nullptr) return nullptr;
  static int argc = 1;
  static char name[] = "nimbulon-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}

QPageSize PageSizeOf(PdfPage page) {
  switch (page) {
    case PdfPage::a4:
      return QPageSize(QPageSize::A4);
    case PdfPage::letter:
      return QPageSize(QPageSize::Letter);
    case PdfPage::a5:
      return QPageSize(QPageSize::A5);
    case PdfPage::a7:
      return QPageSize(QPageSize::A7);
    case PdfPage::locale:
      break;
  }
  return DefaultPageSize(QLocale());
}

class CQtParts final : public CCliQtParts {
 public:
  int RunMap(int argc, char** argv, CConsolePlatform& platform) override {
    return RunMapCommand(argc, argv, platform);
  }

  FileError WriteTextPdf(const std::string& path, const std::string& text, PdfPage page, PdfFont font,
                         bool wrap) override {
    std::unique_ptr<QGuiApplication> painting;
    if (QCoreApplication::instance() == nullptr) painting = StartPainting();
    // The qualified name reaches the free function; unqualified, the member of the same name would
    // hide it.
    return nimbulon::WriteTextPdf(path, text, PageSizeOf(page), font == PdfFont::report ? ReportFont() : PrinterFont(),
                                  wrap);
  }

  DownloadResult Download(const DownloadRequest& request) override {
    const std::unique_ptr<QCoreApplication> network = StartNetwork();
    CHttpDownload download;
    return download.Run(request);
  }

  FeedServerStart StartFeedServer(std::uint16_t port, std::function<FeedAnswer(const FeedRequest&)> answer) override {
    if (m_pServerApplication == nullptr) m_pServerApplication = StartNetwork();
    if (m_pFeedServer == nullptr) m_pFeedServer = std::make_unique<CWeatherFeedServer>();
    return m_pFeedServer->Start(port, std::move(answer));
  }

  void RunUntilStopSignal() override {
    if (QCoreApplication::instance() == nullptr) return;
    // Cleared first, or a stop signal from an earlier run would end this one at the first tick.
    g_stop = 0;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    QTimer watch;
    // The signal handler only sets the flag. This check, ten times a second, does the quitting
    // inside the event loop, where calling Qt is allowed.
    QObject::connect(&watch, &QTimer::timeout, [] {
      if (g_stop != 0) QCoreApplication::quit();
    });
    watch.start(100);
    QCoreApplication::exec();
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }

  // The server goes before the application it runs in.
  void StopFeedServer() override {
    if (m_pFeedServer != nullptr) m_pFeedServer->Stop();
    m_pFeedServer.reset();
    m_pServerApplication.reset();
  }

 private:
  // Stays null when another application was already running as the server started.
  std::unique_ptr<QCoreApplication> m_pServerApplication;
  std::unique_ptr<CWeatherFeedServer> m_pFeedServer;
};

}  // namespace
}  // namespace nimbulon

extern "C" __attribute__((visibility("default"))) nimbulon::CCliQtParts* NimbulonCliQtParts(const char* version) {
  // Held to the end of the process, as the module is.
  static nimbulon::CQtParts* parts = new nimbulon::CQtParts;
  // The caller must pass exactly this module's version; a null or different one gets null instead
  // of an interface that may not match its own. The pointer stays the module's, so the caller must
  // not delete it.
  if (version == nullptr || std::strcmp(version, nimbulon::kVersion) != 0) return nullptr;
  return parts;
}

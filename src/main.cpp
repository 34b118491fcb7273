// The desktop program.
//
//   nimbulon [--settings FILE] [--quit-after-start] [FILE.wx ...]
//
// --settings names the settings file (else NIMBULON_SETTINGS, else
// nimbulon.ini in the user's configuration folder). --quit-after-start ends
// the program once it has started and painted, for timing the start-up.

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <string_view>

#include "core/app/version.h"
#include "ui/app/nimbx_app.h"
#include "ui/app/qt_platform.h"

namespace {

struct CommandLine {
  QCommandLineOption settings{"settings", "Use this settings file.", "FILE"};
  QCommandLineOption quit{"quit-after-start", "End once started (for timing the start-up)."};
};

void Describe(QCommandLineParser& parser, const CommandLine& options) {
  parser.setApplicationDescription("Weather editor for flight simulators");
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(options.settings);
  parser.addOption(options.quit);
  parser.addPositionalArgument("files", "Weather sets to open.", "[FILE.wx ...]");
}

// --help and --version only print: they are answered before a window
// system is needed, so they work without a display too.
bool OnlyPrints(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--") break;
    if (a == "-h" || a == "-?" || a == "--help" || a == "--help-all" || a == "-v" || a == "--version") return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication::setApplicationName("nimbulon");
  QCoreApplication::setApplicationVersion(nimbulon::kVersion);
  const CommandLine commandLine;
  if (OnlyPrints(argc, argv)) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    Describe(parser, commandLine);
    parser.process(app);  // prints and ends
    return 0;
  }
  QApplication app(argc, argv);
  // Ties the windows to the installed desktop entry (its icon and name).
  QGuiApplication::setDesktopFileName(nimbulon::kAppId);

  QCommandLineParser parser;
  Describe(parser, commandLine);
  parser.process(app);

  nimbulon::AppOptions options;
  options.settingsFile = nimbulon::ResolveSettingsFile(parser.value(commandLine.settings));
  options.documents = parser.positionalArguments();
  options.singleInstance = !parser.isSet(commandLine.quit);
  nimbulon::CNimbxApp nimbx(options);
  if (!nimbx.InitInstance()) return nimbx.ExitCode();
  if (parser.isSet(commandLine.quit)) {
    QTimer::singleShot(0, &app, [] { QApplication::quit(); });
  }
  app.exec();
  // Once running, the exit code is 0 however the windows closed.
  return 0;
}

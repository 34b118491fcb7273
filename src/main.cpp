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

#include "core/app/version.h"
#include "ui/app/nimbx_app.h"
#include "ui/app/qt_platform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("nimbulon");
  QApplication::setApplicationVersion(nimbulon::kVersion);
  // Ties the windows to the installed desktop entry (its icon and name).
  QGuiApplication::setDesktopFileName(nimbulon::kAppId);

  QCommandLineParser parser;
  parser.setApplicationDescription("Weather editor for flight simulators");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption settingsOption("settings", "Use this settings file.", "FILE");
  const QCommandLineOption quitOption("quit-after-start", "End once started (for timing the start-up).");
  parser.addOption(settingsOption);
  parser.addOption(quitOption);
  parser.addPositionalArgument("files", "Weather sets to open.", "[FILE.wx ...]");
  parser.process(app);

  nimbulon::AppOptions options;
  options.settingsFile = nimbulon::ResolveSettingsFile(parser.value(settingsOption));
  options.documents = parser.positionalArguments();
  options.singleInstance = !parser.isSet(quitOption);
  nimbulon::CNimbxApp nimbx(options);
  if (!nimbx.InitInstance()) return 0;
  if (parser.isSet(quitOption)) {
    QTimer::singleShot(0, &app, [] { QApplication::quit(); });
  }
  app.exec();
  // The exit code is 0 however the windows closed.
  return 0;
}

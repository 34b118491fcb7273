#include "cli_documents.h"

#include <cstdio>

#include "console_platform.h"
#include "core/app/program_files.h"
#include "core/stations/station_doc.h"

namespace nimbulon {

bool LoadStations(CStationDoc& stations, const std::optional<std::string>& path, CConsolePlatform& platform) {
  const std::string file = path ? *path : FindStationsFile(platform.ProgramDirectory(), platform.UserDataDirectory());
  if (file.empty()) return true;
  return stations.OnOpenDocument(file);
}

std::unique_ptr<QGuiApplication> StartPainting() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
  });
  static int argc = 1;
  static char name[] = "nimbulon-cli";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace nimbulon

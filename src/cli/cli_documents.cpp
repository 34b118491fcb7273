/*
 * Opens the station database a command names, else the one FindStationsFile finds; finding none
 * counts as success and leaves the document as it was passed in.
 */
#include "cli_documents.h"

#include "console_platform.h"
#include "core/app/program_files.h"
#include "core/stations/station_doc.h"

namespace nimbulon {

bool LoadStations(CStationDoc& stations, const std::optional<std::string>& path, CConsolePlatform& platform) {
  const std::string file = path ? *path : FindStationsFile(platform.ProgramDirectory(), platform.UserDataDirectory());
  if (file.empty()) return true;
  return stations.OnOpenDocument(file);
}

}  // namespace nimbulon

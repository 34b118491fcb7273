#pragma once
// What several commands of the tool share: opening the station database as
// the desktop program finds it, and the off-screen painting that the map
// and the printouts need.

#include <QGuiApplication>

#include <memory>
#include <optional>
#include <string>

namespace nimbulon {

class CConsolePlatform;
class CStationDoc;

// Opens a station database; nullopt path means none was named, and the
// desktop program's is used when there is one (beside the program, else in
// the user's data folder). False when a file was there and could not be
// read (the message was shown).
bool LoadStations(CStationDoc& stations, const std::optional<std::string>& path, CConsolePlatform& platform);

// A Qt application for painting without a screen, for as long as it lives.
// Qt's notes about the desktop it does not use are no output of this tool;
// its errors still are.
std::unique_ptr<QGuiApplication> StartPainting();

}  // namespace nimbulon

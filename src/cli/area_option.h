#pragma once
// The --area option of the command-line tool: MINLON,MAXLON,MINLAT,MAXLAT
// in whole minutes of arc.

#include <string>

#include "core/stations/station_area.h"

namespace nimbulon {

// False with the usage message when the text is not four whole numbers
// that fit the area's 16-bit fields.
bool ParseAreaOption(const std::string& text, StationArea& area, std::string& error);

}  // namespace nimbulon

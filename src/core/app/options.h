#pragma once
// The preferences of the Options dialog: what it shows when it opens and
// what OK writes back. The listed station area is kept in whole minutes of
// arc, each pair stored minimum first whatever boxes it was typed into.

#include <string>

#include "core/stations/station_data.h"

namespace nimbulon {

class CPlatformServices;

// The simulator versions of the list, in the order of their index.
inline constexpr int kFsVersionCount = 3;
// "MS Flight Simulator 5a", "MS Flight Simulator 5.1", "MS Flight Simulator 95".
const char* FsVersionText(int version);
// The list entry a stored version stands for: a value outside the list
// reads as the last entry, in the dialog and in the situation-file writer
// alike, so OK never writes a version no simulator has.
int ListedFsVersion(int stored);

struct OptionsValues {
  // As typed (UTF-8): what goes into an adventure is converted there.
  std::string strPilotName;
  std::string strAdvDir;
  int nVersion = 2;  // index in the list, -1 for none
  // Coordinate texts as the boxes show them.
  std::string strMaxLat;
  std::string strMinLat;
  std::string strMaxLon;
  std::string strMinLon;
};

// Every value from the settings with the dialog's defaults.
OptionsValues ReadOptions(CPlatformServices& platform);

// Writes pilot name, version, compiler directory, then both pairs of the
// area, each truncated to whole minutes and the smaller as the minimum.
void WriteOptions(CPlatformServices& platform, const OptionsValues& values);

// A loosely typed area box as it reads once the user leaves it: "45" in a
// latitude box is N045\260 00.00'. The box's kind decides a text without a
// hemisphere letter.
std::string NormaliseCoordinateText(const std::string& text, CoordKind kind);

}  // namespace nimbulon

#pragma once
// Where the program finds the files it ships and keeps the ones it makes.
// A program folder of its own (the build tree, or a copy of its bin/: a
// portable install) holds everything beside the program, the samples in
// samples/. An installed program (bin/ beside share/nimbulon/) reads what it
// ships from the install's folders and never writes there: the station
// database and the sample weather set it makes go to the user's data folder
// (~/.local/share/nimbulon/). Folders are given and returned with their
// trailing separator, as ProgramDirectory gives its own.

#include <string>

namespace nimbulon {

class CForecastStore;
class CPlatformServices;
class CStationDoc;

// The install's shared data folder (share/nimbulon/ beside bin/); empty when
// the program does not sit in an install.
std::string InstalledDataDirectory(const std::string& programDir);

// A file the program ships (BGLDEC.DLL, nb1.txt, nb2.txt): beside the
// program, else in the install's library folder (lib/<multiarch>/nimbulon/),
// else in its shared data folder, whatever the letter case of its name on
// disk. In none of them: the path beside the program, so a message names
// the usual place.
std::string FindProgramFile(const std::string& programDir, const std::string& name);

// The path of a file in a folder whatever the letter case of its name on
// disk: the name as given when that file is there, else the first entry (in
// name order) that differs from it only in case, else the name as given.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name);

// A folder as the user typed it, with a leading "~" (alone or before a
// slash) standing for the home folder ($HOME); anything else as it is.
std::string ExpandHomeFolder(const std::string& folder);

// The bundled samples: samples/ beside the program, else the installed data
// folder's samples/; empty when there are none.
std::string FindSamplesDirectory(const std::string& programDir);

// The station database to open: stations.loc beside the program, else the
// one in the user's data folder; empty when there is neither.
std::string FindStationsFile(const std::string& programDir, const std::string& userDataDir);

// Where a new station database goes: beside the program when the program
// folder is its own and writable (or no user's data folder is known), else
// in the user's data folder.
std::string NewStationsFile(const std::string& programDir, const std::string& userDataDir, bool programDirWritable);

// Start-up: opens the database FindStationsFile finds (one that cannot be
// read is reported and left empty under its path). Without one, a new
// database under NewStationsFile's path, filled from the bundled airports
// and saved there, or empty and unsaved when there are no samples. A failed
// save is shown and leaves the database modified, so leaving offers it again.
void OpenStartupStations(CStationDoc& stations, const std::string& programDir, const std::string& userDataDir,
                         bool programDirWritable);

// The weather set a first start opens: the bundled AWX sample imported into
// eastern-us.wx in the user's data folder. A set already there is the
// user's and is kept as it is. Empty when there is no sample or the set
// could not be made (a failed save is shown).
std::string MakeSampleWeatherSet(CPlatformServices& platform, CStationDoc& stations, const std::string& programDir,
                                 const std::string& userDataDir);

// The forecasts a first start shows with the sample set: the bundled
// forecasts of the sample stations, stored and saved in the forecasts'
// file. Nothing when the store already holds forecasts or has its file,
// or there are no samples; false then. A failed save is shown.
bool MakeSampleForecasts(CPlatformServices& platform, CForecastStore& forecasts, const std::string& programDir);

}  // namespace nimbulon

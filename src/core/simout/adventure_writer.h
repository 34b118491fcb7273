#pragma once
// The adventure source generated from the situation's three weather areas:
// a template adventure from beside the program, then a weather routine per
// area (WxDepart, WxEnRoute, WxArrival) and wxInitVars, which sets
// departLon, arrivalLon, departLat, arrivalLat, departWidth and
// arrivalWidth for the template's code. The source is built with
// apostrophes as string quotes; every apostrophe becomes a double quote in
// the file. The writer itself is CSituation::WriteAdventure.
//
// Texts here end their lines with a line feed; the files get CR LF.

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbulon {

class CSituation;
struct WeatherArea;

inline constexpr const char* kAdventureTemplate = "nb1.txt";
inline constexpr const char* kWinPlannerTemplate = "nb2.txt";
inline constexpr const char* kAdventureScratch = "tmp.txt";
inline constexpr const char* kAdventureOutput = "nb.txt";
inline constexpr const char* kWinPlannerOutput = "nb.wpa";
inline constexpr const char* kAdventureCompiler = "APLC.EXE";

// "clear", "scattered1" ... "overcast" for the coverage codes 0 to 8;
// nullptr for any other.
const char* CoverageName(std::int32_t code);

// Lines W1-W15 of one area's routine.
std::string WeatherRoutine(const WeatherArea& area, std::string_view label, std::string_view areaName);

// The header lines: H1, and for an adventure H2-H5 naming the pilot. Quotes
// in the name become backquotes, so the generated strings stay whole.
std::string AdventureHeader(bool winPlanner, std::string_view pilotName);

// Lines I1-I9 of the situation's initialisation routine.
std::string InitRoutine(const CSituation& situation);

// Everything that follows the template.
std::string GeneratedRoutines(const CSituation& situation, bool winPlanner, std::string_view pilotName);

// A template as the source starts with it: its lines with line feeds, the
// last one ended too.
std::string TemplateLines(std::string_view bytes);

// Line feeds into CR LF, as a text file holds them.
std::string CrLfLines(std::string_view text);
// The same with every apostrophe turned into a double quote.
std::string QuotedSource(std::string_view text);

// A file name in a folder, with one platform separator between them.
std::string JoinPath(const std::string& folder, const std::string& name);

// The folder of the adventure files and the compiler from the setting (or
// the command line): absolute, a relative one taken from the current
// folder; empty when the text names no folder.
std::string AdventureFolder(const std::string& setting);

}  // namespace nimbulon

#pragma once
// nimbulon-cli metar, export and serve: a set's report text, its files for
// today's simulators and feed readers, and its live feed for FlightGear.

#include <cstdint>
#include <string>

namespace nimbulon {

class CArgs;
class CConsolePlatform;

extern const char kMetarHelp[];
extern const char kExportHelp[];
extern const char kServeHelp[];

// Each returns the tool's exit code (cli_args.h).
int RunMetarCommand(const CArgs& args, CConsolePlatform& platform);
int RunExportCommand(const CArgs& args, CConsolePlatform& platform);
int RunServeCommand(const CArgs& args, CConsolePlatform& platform);

// The time --time gives (ddhhmmZ, UTC, placed in the month nearest to
// now), else now; minutes since 1970. Throws a UsageError for a bad one.
std::int64_t ReportTimeOption(const CArgs& args);

}  // namespace nimbulon

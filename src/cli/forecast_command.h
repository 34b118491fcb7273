#pragma once
// nimbulon-cli taf: forecasts decoded as JSON; nimbulon-cli forecast: a
// weather set given its stations' forecast weather at an hour, as Forecast
// Weather does.

namespace nimbulon {

class CConsolePlatform;

extern const char kTafHelp[];
extern const char kForecastHelp[];

// argv[1] is "taf" or "forecast". Return the tool's exit code (0, 1 bad
// input, 2 bad usage, with the message on standard error).
int RunTafCommand(int argc, char** argv, CConsolePlatform& platform);
int RunForecastCommand(int argc, char** argv, CConsolePlatform& platform);

}  // namespace nimbulon

#pragma once
// nimbulon-cli map: the weather map of a set drawn into a PNG file.

namespace nimbulon {

class CConsolePlatform;

extern const char kMapHelp[];

// argv[1] is "map". Returns the tool's exit code (0, 1 bad input, 2 bad
// usage, with the message on standard error).
int RunMapCommand(int argc, char** argv, CConsolePlatform& platform);

}  // namespace nimbulon

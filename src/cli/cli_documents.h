#pragma once
// What several commands of the tool share: opening the station database as
// the desktop program finds it, and leaving large documents to the exit.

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

// The end of the help of every command that opens the stations through
// LoadStations: where they come from without --stations.
inline constexpr char kDefaultStationsHelp[] =
    "Without --stations the station database is the desktop program's, found as\n"
    "it finds it: stations.loc beside this tool when there is one, else the one\n"
    "in the user's data folder ($XDG_DATA_HOME/nimbulon when XDG_DATA_HOME is an\n"
    "absolute path, else ~/.local/share/nimbulon); with neither, no station is\n"
    "known.\n";

// The tool ends when its command does. Freeing a table of millions of
// records one at a time, right before the system takes back all of the
// process's memory anyway, costs a large share of a short command, so a
// Release build leaves a document the command is done with to the exit.
// Debug and sanitizer builds free it, so that LeakSanitizer (and valgrind,
// which runs a Debug build) still check everything.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIMBULON_CLI_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__) && !defined(NIMBULON_CLI_ADDRESS_SANITIZER)
inline constexpr bool kFreeDocumentsAtExit = false;
#else
inline constexpr bool kFreeDocumentsAtExit = true;
#endif

template <class T>
void LeaveToExit(std::unique_ptr<T> document) {
  if constexpr (kFreeDocumentsAtExit) {
    document.reset();
  } else {
    static_cast<void>(document.release());
  }
}

}  // namespace nimbulon

#pragma once
// The situation-file library, BGLDEC.DLL beside the program (built from
// src/bgldec): what the program and the command-line tool call in it. The
// library writes weather areas into a situation file; docs/situation-file.md
// describes the file.
//
// Every export is extern "C". The weather areas are the packed 236-byte
// blocks of weather_area.h; departure and arrival may be null (an area that
// holds no weather), en route never is.

#include <cstddef>
#include <cstdint>

namespace nimbulon {

struct WeatherArea;

inline constexpr const char* kSituationLibraryFile = "BGLDEC.DLL";
// The version the program expects, the leading number of the library's
// version text (kComponentVersionExport).
inline constexpr int kSituationLibraryVersion = 6;
// The text buffer handed to the library; it leaves a NUL-terminated
// account of what it did there.
inline constexpr std::size_t kSituationBufferSize = 1000;

// Asks the user for the situation file, then writes the areas into it.
//   std::int16_t WPSETWEATHER5A(char* buffer, const WeatherArea* enRoute,
//       const WeatherArea* departure, const WeatherArea* arrival, std::int16_t fsVersion)
inline constexpr const char* kWriteWeatherExport = "WPSETWEATHER5A";
using WriteWeatherFunction = std::int16_t (*)(char* buffer, const WeatherArea* enRoute,
                                              const WeatherArea* departure, const WeatherArea* arrival,
                                              std::int16_t fsVersion);

// The same into the file at this path (UTF-8), without asking.
inline constexpr const char* kWriteWeatherFileExport = "NimbulonWriteSituationFile";
using WriteWeatherFileFunction = std::int16_t (*)(const char* path, char* buffer, const WeatherArea* enRoute,
                                                  const WeatherArea* departure, const WeatherArea* arrival,
                                                  std::int16_t fsVersion);

// Reads the weather of a situation file back: the areas it holds (absent
// ones zero-filled), the version code, and in present the bits
// kSituationHasEnRoute, kSituationHasDeparture and kSituationHasArrival.
inline constexpr const char* kReadWeatherFileExport = "NimbulonReadSituationFile";
using ReadWeatherFileFunction = std::int16_t (*)(const char* path, WeatherArea* enRoute, WeatherArea* departure,
                                                 WeatherArea* arrival, std::int16_t* fsVersion,
                                                 std::int32_t* present);

enum : std::int32_t { kSituationHasEnRoute = 1, kSituationHasDeparture = 2, kSituationHasArrival = 4 };

// Results of the exports.
enum : std::int16_t {
  kSituationDone = 0,
  kSituationCancelled = 1,     // the user chose no file
  kSituationNotOurs = 2,       // the file exists but is no situation file, or is damaged
  kSituationReadFailed = 3,    // the existing file could not be read
  kSituationWriteFailed = 4,   // the file could not be written; the old one is as it was
  kSituationNoWindow = 5,      // asking needs the desktop program
  kSituationBadArguments = 6,  // a null path or en-route area
  kSituationNoWeather = 7,     // reading: the file holds no weather
};

}  // namespace nimbulon

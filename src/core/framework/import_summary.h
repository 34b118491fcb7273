#pragma once
// Counters of one import and the summary message both imports show.

#include <cstdint>
#include <string>

namespace nimbulon {

class CPlatformServices;

struct ImportCounts {
  std::int32_t newLocations = 0;
  std::int32_t duplicateLocations = 0;
  std::int32_t unknownFormat = 0;
  // Characters of a UTF-8 file that the records cannot hold (stored as ?).
  std::int32_t replacedCharacters = 0;
  // The forecasts of the source, by what each did to the table of
  // forecasts: a station it had none for, one it replaced, one left out
  // because the table kept a newer issue, and those that could not be read.
  std::int32_t newForecasts = 0;
  std::int32_t replacedForecasts = 0;
  std::int32_t olderForecasts = 0;
  std::int32_t unreadableForecasts = 0;
  std::string firstUnreadableForecast;  // its station or first words, and why (UTF-8)

  bool HasForecasts() const { return newForecasts + replacedForecasts + olderForecasts + unreadableForecasts > 0; }
  bool StoredForecasts() const { return newForecasts + replacedForecasts > 0; }
};

// The progress cloud of an import: the percentage of the file read, sent
// to the platform only when it changes (a repaint per line would cost more
// than the import), and turned off at the end. Without a platform it shows
// nothing. The end always turns it off, once.
class CImportProgress {
 public:
  CImportProgress(CPlatformServices* platform, std::uint64_t total) : m_platform(platform), m_total(total) {}
  ~CImportProgress() { Finish(); }
  CImportProgress(const CImportProgress&) = delete;
  CImportProgress& operator=(const CImportProgress&) = delete;

  // 64-bit and capped at 100: the file may be larger than 42 MB, or grow
  // while it is read.
  void Update(std::uint64_t position);
  void Finish();

 private:
  CPlatformServices* m_platform;
  std::uint64_t m_total;
  int m_shown = 0;
  // Positions known to give the last percentage worked out; none at first.
  std::uint64_t m_sameFrom = 0;
  std::uint64_t m_sameTo = 0;
  bool m_finished = false;
};

// "Import results from <path> :\n\nNew locations : ...", UTF-8 with the
// path as the file system spells it; a line more for characters replaced,
// and the forecasts' counts when the source held forecasts.
std::string FormatImportSummary(const std::string& path, const ImportCounts& counts);
// The forecasts' lines of it alone ("\nNew forecasts : ...").
std::string FormatForecastCounts(const ImportCounts& counts);

}  // namespace nimbulon

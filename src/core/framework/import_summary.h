#pragma once
// Counters of one import and the summary message both imports show.

#include <cstdint>
#include <string>

namespace nimbulon {

struct ImportCounts {
  std::int32_t newLocations = 0;
  std::int32_t duplicateLocations = 0;
  std::int32_t unknownFormat = 0;
};

// "Import results from <path> :\n\nNew locations : ..." (the path shown as
// Windows-1252 text).
std::string FormatImportSummary(const std::string& path, const ImportCounts& counts);

}  // namespace nimbulon

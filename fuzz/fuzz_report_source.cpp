// Arbitrary bytes as a report source, the way a file or a download is read:
// recognised, decompressed when gzip, framed and imported. Never a crash or
// a hang; every stored report has a station of four characters, the table
// holds one report per new location, and the bytes held stay within the
// limit.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/import/report_import.h"
#include "core/import/report_sources.h"
#include "silent_platform.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace nimbulon;
  fuzzing::CSilentPlatform platform;
  CReportSourceReader source;
  if (source.OpenBytes(std::string(reinterpret_cast<const char*>(data), size)) != SourceError::none) return 0;
  if (source.Reader().Size() > kMaxReportSourceBytes) __builtin_trap();
  CKeyedMap<CSAData> reports;
  ImportCounts counts;
  if (!ImportReportSource(source, reports, counts, platform)) __builtin_trap();
  if (counts.newLocations < 0 || counts.duplicateLocations < 0 || counts.unknownFormat < 0) __builtin_trap();
  if (reports.GetCount() != static_cast<std::size_t>(counts.newLocations)) __builtin_trap();
  for (auto item : reports) {
    if (item.value->m_strStation != item.key || item.key.size() != 4) __builtin_trap();
    ObservationTimeOf(item.value->m_strReport, 0);
  }
  return 0;
}

// Arbitrary bytes as one line of an AWX file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/import/report_decoder.h"

using namespace nimbulon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  CSAData record;
  const bool accepted = DecodeReportLine(line, record);

  // The report text is the start of the line, never more than a file holds.
  if (record.m_strReport.size() > kMaxReportText || line.substr(0, record.m_strReport.size()) != record.m_strReport) {
    __builtin_trap();
  }
  if (accepted && (record.m_strStation.size() != 4 || record.m_lCloud1Alt > 60000 || record.m_lCloud2Alt > 60000)) {
    __builtin_trap();
  }
  // The words are what the line decodes from, none empty or holding a blank.
  const auto words = SplitWords(line);
  for (const auto& w : words) {
    if (w.empty() || w.find_first_of(" \t") != std::string::npos) __builtin_trap();
  }
  CSAData fromWords;
  if (DecodeWords(words, fromWords) != accepted) __builtin_trap();
  return 0;
}

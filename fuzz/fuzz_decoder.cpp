// Arbitrary bytes as one line of an AWX file, decoded plainly and with the
// account of its words, and the set's check of what came out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/check/report_check.h"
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

  // The account of the words changes nothing, and every word it names is
  // a piece of the line.
  CSAData traced;
  ReportWordUse use;
  if (DecodeReportLine(line, traced, use) != accepted || traced.m_strStation != record.m_strStation ||
      traced.m_lThunder != record.m_lThunder || traced.m_lVisibility != record.m_lVisibility) {
    __builtin_trap();
  }
  if (use.roles.size() != use.words.size() || use.remarks > use.words.size()) __builtin_trap();
  for (const std::string_view w : use.words) {
    if (w.empty() || w.data() < line.data() || w.data() + w.size() > line.data() + line.size()) __builtin_trap();
  }
  if (accepted) {
    const CheckContext context;
    for (const CheckFinding& f : CheckReport(record, kNoFramedDate, context)) {
      if (f.text.empty()) __builtin_trap();
    }
  }
  return 0;
}

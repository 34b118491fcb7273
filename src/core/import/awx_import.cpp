#include "core/import/awx_import.h"

#include <memory>
#include <string>

#include "core/framework/file_io.h"
#include "core/framework/platform.h"
#include "core/import/report_decoder.h"

namespace nimbulon {

bool ImportAwxLines(CTextLineReader& reader, CKeyedMap<CSAData>& reports, ImportCounts& counts,
                    CPlatformServices& platform) {
  const std::uint64_t total = reader.Size();
  int shown = 0;  // the progress is off before the import
  std::string line;
  // A rejected line's record, or the one a duplicate replaced, serves the
  // next line, so a large import allocates per station rather than per line.
  std::unique_ptr<CSAData> record;
  while (reader.ReadLine(line)) {
    // 64-bit and capped: the file may be larger than 42 MB, or grow while
    // it is read.
    const std::uint64_t position = reader.Position();
    const int percent = total == 0 || position >= total ? 100 : static_cast<int>(position * 100 / total);
    if (percent != shown) {
      platform.SetProgress(percent);
      shown = percent;
    }

    if (record == nullptr) {
      record = std::make_unique<CSAData>();
    } else {
      *record = CSAData();
    }
    if (!DecodeReportLine(line, *record)) {
      ++counts.unknownFormat;
      continue;
    }
    CSAData* stored = record.get();
    record = reports.SetAt(stored->m_strStation, std::move(record));
    if (record != nullptr) {
      ++counts.duplicateLocations;
    } else {
      ++counts.newLocations;
    }
  }
  platform.SetProgress(0);
  return !reader.Failed();
}

}  // namespace nimbulon

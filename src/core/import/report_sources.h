#pragma once
// The sources of report lines the import reads, told apart by their
// content and never by a file's name:
//   - AWX files, and plain report text one report per line (with or without
//     the METAR or SPECI word): the AWX rules, the later line of a station
//     wins;
//   - the hourly cycle files of the public feed: a date line
//     "YYYY/MM/DD HH:MM", the report (a forecast over several lines, its
//     change groups indented), a blank line;
//   - the CSV cache of current reports: preamble lines (one of them the
//     count of rows, "44 results"), a header row with a raw_text column,
//     one row per station (RFC 4180 quoting).
// A source is taken for a cycle file or a CSV cache only when its framing
// says so beyond doubt; anything else goes by the AWX rules, except that
// the cache's preamble without a raw_text column is refused. In the last
// two the newest observation of a station wins, and their framing tells
// whether they arrived whole: a table with fewer rows than it announces, or
// either of them with its last record cut off, is incomplete. Any of them
// may come gzip-compressed. Forecasts may stand in any of them, beside
// the reports or alone (forecast_import.h).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "core/framework/file_io.h"
#include "core/framework/import_summary.h"
#include "core/framework/keyed_map.h"
#include "core/framework/text_line_reader.h"
#include "core/import/report_import.h"
#include "core/weather/weather_data.h"

namespace nimbulon {

class CForecastCollector;
class CPlatformServices;

enum class ReportSourceKind { awx, cycle, csv };

// The most a compressed source or a download holds, and the most it may
// decompress to.
inline constexpr std::uint64_t kMaxReportSourceBytes = std::uint64_t{64} << 20;

// What the first bytes of a source's text say it is. whole: head is all of
// it (else its last line may be cut and is not looked at).
ReportSourceKind RecognizeReportSource(std::string_view head, bool whole);

enum class SourceError {
  none,
  file,            // the file could not be opened or read (FileErrorOf tells why)
  gzipDamaged,     // its compressed data is damaged
  gzipTruncated,   // its compressed data ends early
  gzipTooLarge,    // its compressed data unpacks to more than kMaxReportSourceBytes
  tooLarge,        // more than kMaxReportSourceBytes
  noReportColumn,  // the CSV cache's preamble, but no raw_text column
  rowsMissing,     // a table with fewer rows than its preamble announces
  recordCut,       // a table or cycle file whose last record is cut off
};

// A source opened for the import: its reader at the first line and what
// the content is.
class CReportSourceReader {
 public:
  CReportSourceReader() = default;
  CReportSourceReader(const CReportSourceReader&) = delete;
  CReportSourceReader& operator=(const CReportSourceReader&) = delete;

  // A file: text is read from it as it comes; gzip data is read whole and
  // decompressed first.
  SourceError Open(const std::string& path);
  // The same for a reader the caller opened on the file at path; it is
  // read from there unless the file is compressed.
  SourceError Adopt(CTextLineReader& reader, const std::string& path);
  // Bytes in memory (a downloaded body), gzip or not.
  SourceError OpenBytes(std::string bytes);

  FileError FileErrorOf() const { return m_fileError; }
  ReportSourceKind Kind() const { return m_kind; }
  CTextLineReader& Reader() { return *m_pReader; }
  // Once imported: whether the source was whole (none), rowsMissing or
  // recordCut. AWX files are always whole.
  SourceError Wholeness() const { return m_wholeness; }

  // The cause of one of this source's errors as the user reads it (UTF-8),
  // for a message that names the file or the address; empty for file,
  // whose message is the file's own.
  std::string ErrorCause(SourceError error) const;

 private:
  friend bool ImportReportSource(CReportSourceReader&, CKeyedMap<CSAData>&, ImportCounts&, CPlatformServices&,
                                 const std::function<bool(const CSAData&)>&, const ImportOptions&,
                                 CForecastCollector*);

  SourceError FromMemory();
  SourceError Recognize();

  CTextLineReader m_own;
  CTextLineReader* m_pReader = &m_own;
  std::string m_bytes;  // what m_own reads when the source is in memory
  ReportSourceKind m_kind = ReportSourceKind::awx;
  FileError m_fileError = FileError::none;
  SourceError m_wholeness = SourceError::none;
  std::uint64_t m_announcedRows = 0;  // rowsMissing: what the table announced and held
  std::uint64_t m_rows = 0;
};

// Imports the opened source into the table by the rules of its kind (see
// report_import.h for the counts); keep, when given, chooses the reports
// that are stored. With a collector the forecasts of the source go to it
// (forecast_import.h) and never to the reports. False when a read error
// ended it early. Whether the source was whole shows in its Wholeness()
// afterwards.
bool ImportReportSource(CReportSourceReader& source, CKeyedMap<CSAData>& reports, ImportCounts& counts,
                        CPlatformServices& platform, const std::function<bool(const CSAData&)>& keep = {},
                        const ImportOptions& options = {}, CForecastCollector* forecasts = nullptr);

// Moves every report of the scratch table into the table reports as
// storing them one by one in the order they first came would have: the
// order comes out as that of an import straight into reports. Counts that
// the scratch import counted as new turn into duplicates for stations
// reports held.
void MergeReportTable(CKeyedMap<CSAData>& scratch, CKeyedMap<CSAData>& reports, ImportCounts& counts);

// All or nothing: imports the source into a table of its own and, only when
// it was read to the end and is whole, runs beforeMerge, merges that table
// into reports and adds to the counts. none then; else reports and counts
// are as they were and the result says why (file for a read error). The
// forecasts go to the collector as they come: the caller keeps them only
// when the result is none. stored, when given, receives the stations of
// the reports merged.
SourceError ImportWholeReportSource(CReportSourceReader& source, CKeyedMap<CSAData>& reports, ImportCounts& counts,
                                    CPlatformServices& platform, const std::function<bool(const CSAData&)>& keep = {},
                                    const std::function<void()>& beforeMerge = {},
                                    CForecastCollector* forecasts = nullptr,
                                    std::unordered_set<std::string>* stored = nullptr);

}  // namespace nimbulon

#include "core/import/awx_import.h"

#include <new>
#include <string>

#include "core/forecast/forecast_import.h"
#include "core/forecast/forecast_store.h"
#include "core/framework/platform.h"
#include "core/framework/text_line_reader.h"
#include "core/import/report_decoder.h"
#include "core/import/report_import.h"
#include "core/import/report_sources.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {

bool ImportAwxLines(CTextLineReader& reader, CKeyedMap<CSAData>& reports, ImportCounts& counts,
                    CPlatformServices& platform) {
  return ImportReportLines(reader, &DecodeReportLine, reports, counts, platform);
}

namespace {

// Whether a failed import changed the set: only an AWX file keeps what it
// read before the failure.
bool ChangedBy(const CReportSourceReader& source) { return source.Kind() == ReportSourceKind::awx; }

// Imports the open source into the set, and its forecasts into the
// program's. The current report may be among the records replaced, so it
// is let go before the first one is stored. A cycle file or a table is
// read whole first and stored only when it is whole, its forecasts with
// it; an AWX file goes straight in, and after a read error (file) what was
// read stays, forecasts too. reportLines is false for a source of
// forecasts alone, which leaves the set as it was; forecastFailure says why
// the forecasts could not be saved. stored, when given, receives the
// stations of the reports stored.
SourceError ImportIntoSet(CNimbxDoc& doc, CReportSourceReader& source, ImportCounts& counts, bool& reportLines,
                          std::string& forecastFailure, std::unordered_set<std::string>* stored = nullptr) {
  counts = ImportCounts();
  CPlatformServices& platform = doc.Platform();
  CSAData* const current = doc.m_pCurrent;
  CForecastTable forecasts;
  CForecastCollector collector(forecasts, counts, platform.CurrentUtcMinutes());
  SourceError result = SourceError::none;
  if (source.Kind() == ReportSourceKind::awx && stored == nullptr) {
    doc.m_pCurrent = nullptr;
    if (!ImportReportSource(source, *doc.m_pReports, counts, platform, {}, {}, &collector)) {
      result = SourceError::file;
    }
  } else if (source.Kind() == ReportSourceKind::awx) {
    // Into a table of its own first, whose stations are what the import
    // stored; the merge gives the set and the counts a straight import
    // would, and keeps what was read before a read error, or before memory
    // ran out, as it does.
    doc.m_pCurrent = nullptr;
    CKeyedMap<CSAData> scratch;
    auto merge = [&] {
      for (const auto& item : scratch) stored->insert(item.key);
      MergeReportTable(scratch, *doc.m_pReports, counts);
    };
    try {
      if (!ImportReportSource(source, scratch, counts, platform, {}, {}, &collector)) result = SourceError::file;
    } catch (const std::bad_alloc&) {
      merge();
      throw;
    }
    merge();
  } else {
    result = ImportWholeReportSource(source, *doc.m_pReports, counts, platform, {},
                                     [&doc] { doc.m_pCurrent = nullptr; }, &collector, stored);
  }
  source.Reader().Close();
  reportLines = counts.newLocations + counts.duplicateLocations + counts.unknownFormat > 0 || collector.Found() == 0;
  // Nothing of the set was replaced: its current report still is one.
  if (!reportLines) doc.m_pCurrent = current;
  if (collector.Found() > 0 && (result == SourceError::none || ChangedBy(source))) {
    forecastFailure = doc.StoreForecasts(forecasts, counts);
  }
  return result;
}

// Why the source cannot be read, or why it ended early, as a message.
std::string SourceFailure(const CReportSourceReader& source, SourceError error, const std::string& path) {
  if (error == SourceError::file) {
    const FileError file = source.FileErrorOf();
    return CDocument::FileErrorMessage(file == FileError::none ? FileError::ioError : file, path, false);
  }
  return FormatMessage2(LoadMessage(IDS_IMPORT_FAILED), path, source.ErrorCause(error));
}

void ShowImportedSet(CNimbxDoc& doc, bool reportLines) {
  if (!reportLines) return;
  doc.SetModifiedFlag();
  doc.UpdateAllViews(HINT_RELIST);
  doc.UpdateAllViews(HINT_REFRESH);
}

}  // namespace

int CNimbxDoc::ChooseAwxFile(CTextLineReader& reader) {
  const std::string filter = LoadResourceString(IDS_FILTER_AWX);
  if (filter.empty()) return -1;
  const std::optional<std::string> path = Platform().ChooseFileToOpen(filter);
  if (!path) return -1;
  if (reader.Open(*path) != FileError::none) return 1;
  m_strImportPath = *path;
  return 0;
}

bool CNimbxDoc::ImportAwxFile() {
  CTextLineReader reader;
  if (ChooseAwxFile(reader) != 0) return false;
  CPlatformServices& platform = Platform();
  platform.BeginWaitCursor();
  // A compressed file is read and decompressed whole before anything is
  // stored: one that cannot be is reported and changes nothing.
  CReportSourceReader source;
  if (const SourceError error = source.Adopt(reader, m_strImportPath); error != SourceError::none) {
    platform.EndWaitCursor();
    platform.MessageBox(SourceFailure(source, error, m_strImportPath), MsgIcon::exclamation, MsgButtons::ok);
    return false;
  }
  ImportCounts counts;
  bool reportLines = true;
  std::string forecastFailure;
  std::unordered_set<std::string> stored;
  const SourceError imported = ImportIntoSet(*this, source, counts, reportLines, forecastFailure, &stored);
  platform.EndWaitCursor();
  if (imported != SourceError::none) {
    platform.MessageBox(SourceFailure(source, imported, m_strImportPath), MsgIcon::exclamation, MsgButtons::ok);
    if (!ChangedBy(source)) return false;
  }
  if (!forecastFailure.empty()) platform.MessageBox(forecastFailure, MsgIcon::exclamation, MsgButtons::ok);
  const bool showFindings = ShowImportSummary(FormatImportSummary(m_strImportPath, counts), stored);
  ShowImportedSet(*this, reportLines);
  return showFindings;
}

bool CNimbxDoc::ImportAwxPath(const std::string& path, ImportCounts& counts, std::string* failure) {
  CReportSourceReader source;
  if (const SourceError error = source.Open(path); error != SourceError::none) {
    if (failure != nullptr) *failure = SourceFailure(source, error, path);
    return false;
  }
  m_strImportPath = path;
  bool reportLines = true;
  std::string forecastFailure;
  const SourceError imported = ImportIntoSet(*this, source, counts, reportLines, forecastFailure);
  if (imported == SourceError::none || ChangedBy(source)) ShowImportedSet(*this, reportLines);
  if (imported != SourceError::none) {
    if (failure != nullptr) *failure = SourceFailure(source, imported, path);
    return false;
  }
  if (failure != nullptr) *failure = forecastFailure;
  return forecastFailure.empty();
}

}  // namespace nimbulon

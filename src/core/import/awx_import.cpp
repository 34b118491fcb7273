#include "core/import/awx_import.h"

#include <string>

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

// Imports the open source into the set. The current report may be among
// the records replaced, so it is let go before the first one is stored. A
// cycle file or a table is read whole first and stored only when it is
// whole; an AWX file goes straight in, and after a read error (file) what
// was read stays.
SourceError ImportIntoSet(CNimbxDoc& doc, CReportSourceReader& source, ImportCounts& counts) {
  counts = ImportCounts();
  SourceError result = SourceError::none;
  if (source.Kind() == ReportSourceKind::awx) {
    doc.m_pCurrent = nullptr;
    if (!ImportReportSource(source, *doc.m_pReports, counts, doc.Platform())) result = SourceError::file;
  } else {
    result = ImportWholeReportSource(source, *doc.m_pReports, counts, doc.Platform(), {},
                                     [&doc] { doc.m_pCurrent = nullptr; });
  }
  source.Reader().Close();
  return result;
}

// Whether a failed import changed the set: only an AWX file keeps what it
// read before the failure.
bool ChangedBy(const CReportSourceReader& source) { return source.Kind() == ReportSourceKind::awx; }

// Why the source cannot be read, or why it ended early, as a message.
std::string SourceFailure(const CReportSourceReader& source, SourceError error, const std::string& path) {
  if (error == SourceError::file) {
    const FileError file = source.FileErrorOf();
    return CDocument::FileErrorMessage(file == FileError::none ? FileError::ioError : file, path, false);
  }
  return FormatMessage2(LoadMessage(IDS_IMPORT_FAILED), path, source.ErrorCause(error));
}

void ShowImportedSet(CNimbxDoc& doc) {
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

void CNimbxDoc::ImportAwxFile() {
  CTextLineReader reader;
  if (ChooseAwxFile(reader) != 0) return;
  CPlatformServices& platform = Platform();
  platform.BeginWaitCursor();
  // A compressed file is read and decompressed whole before anything is
  // stored: one that cannot be is reported and changes nothing.
  CReportSourceReader source;
  if (const SourceError error = source.Adopt(reader, m_strImportPath); error != SourceError::none) {
    platform.EndWaitCursor();
    platform.MessageBox(SourceFailure(source, error, m_strImportPath), MsgIcon::exclamation, MsgButtons::ok);
    return;
  }
  ImportCounts counts;
  const SourceError imported = ImportIntoSet(*this, source, counts);
  platform.EndWaitCursor();
  if (imported != SourceError::none) {
    platform.MessageBox(SourceFailure(source, imported, m_strImportPath), MsgIcon::exclamation, MsgButtons::ok);
    if (!ChangedBy(source)) return;
  }
  platform.MessageBox(FormatImportSummary(m_strImportPath, counts), MsgIcon::information, MsgButtons::ok);
  ShowImportedSet(*this);
}

bool CNimbxDoc::ImportAwxPath(const std::string& path, ImportCounts& counts, std::string* failure) {
  CReportSourceReader source;
  if (const SourceError error = source.Open(path); error != SourceError::none) {
    if (failure != nullptr) *failure = SourceFailure(source, error, path);
    return false;
  }
  m_strImportPath = path;
  const SourceError imported = ImportIntoSet(*this, source, counts);
  if (imported == SourceError::none || ChangedBy(source)) ShowImportedSet(*this);
  if (imported != SourceError::none && failure != nullptr) *failure = SourceFailure(source, imported, path);
  return imported == SourceError::none;
}

}  // namespace nimbulon

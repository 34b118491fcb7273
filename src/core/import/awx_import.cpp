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
// the records replaced, so it is let go before the first line is stored.
bool ImportIntoSet(CNimbxDoc& doc, CReportSourceReader& source, ImportCounts& counts) {
  counts = ImportCounts();
  doc.m_pCurrent = nullptr;
  const bool complete = ImportReportSource(source, *doc.m_pReports, counts, doc.Platform());
  source.Reader().Close();
  return complete;
}

// Why the source cannot be read, or why it ended early, as a message.
std::string SourceFailure(const CReportSourceReader& source, SourceError error, const std::string& path) {
  if (error == SourceError::file) return CDocument::FileErrorMessage(source.FileErrorOf(), path, false);
  if (error == SourceError::none) return CDocument::FileErrorMessage(FileError::ioError, path, false);
  return FormatMessage2(LoadMessage(IDS_IMPORT_FAILED), path, SourceErrorCause(error));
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
  const bool complete = ImportIntoSet(*this, source, counts);
  platform.EndWaitCursor();
  if (!complete) {
    platform.MessageBox(FileErrorMessage(FileError::ioError, m_strImportPath, false), MsgIcon::exclamation,
                        MsgButtons::ok);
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
  const bool complete = ImportIntoSet(*this, source, counts);
  ShowImportedSet(*this);
  if (!complete && failure != nullptr) *failure = SourceFailure(source, SourceError::none, path);
  return complete;
}

}  // namespace nimbulon

#include "core/import/awx_import.h"

#include <string>

#include "core/framework/platform.h"
#include "core/framework/text_line_reader.h"
#include "core/import/report_decoder.h"
#include "core/import/report_import.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {

bool ImportAwxLines(CTextLineReader& reader, CKeyedMap<CSAData>& reports, ImportCounts& counts,
                    CPlatformServices& platform) {
  return ImportReportLines(reader, &DecodeReportLine, reports, counts, platform);
}

namespace {

// Imports the open file into the set. The current report may be among the
// records replaced, so it is let go before the first line is stored.
bool ImportIntoSet(CNimbxDoc& doc, CTextLineReader& reader, ImportCounts& counts) {
  counts = ImportCounts();
  doc.m_pCurrent = nullptr;
  const bool complete = ImportAwxLines(reader, *doc.m_pReports, counts, doc.Platform());
  reader.Close();
  return complete;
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
  ImportCounts counts;
  const bool complete = ImportIntoSet(*this, reader, counts);
  platform.EndWaitCursor();
  if (!complete) {
    platform.MessageBox(FileErrorMessage(FileError::ioError, m_strImportPath, false), MsgIcon::exclamation,
                        MsgButtons::ok);
  }
  platform.MessageBox(FormatImportSummary(m_strImportPath, counts), MsgIcon::information, MsgButtons::ok);
  ShowImportedSet(*this);
}

bool CNimbxDoc::ImportAwxPath(const std::string& path, ImportCounts& counts) {
  CTextLineReader reader;
  if (reader.Open(path) != FileError::none) return false;
  m_strImportPath = path;
  const bool complete = ImportIntoSet(*this, reader, counts);
  ShowImportedSet(*this);
  return complete;
}

}  // namespace nimbulon

// The WinPlanner text import: one location per line, comma-separated,
// coordinates in the compact form.

#include "core/stations/winplanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/framework/cp1252.h"
#include "core/framework/platform.h"
#include "core/framework/text_line_reader.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_data.h"
#include "core/stations/station_doc.h"

namespace nimbulon {
namespace {

constexpr std::size_t kCompactLength = 8;
// What an editor may put before the first line of a UTF-8 file.
constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Leading blanks and tabs, a sign, digits up to the first other character;
// no digits read as 0. Saturates instead of wrapping, so an absurd number
// never turns into a valid one.
long long ReadInteger(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  long long value = 0;
  constexpr long long kCap = 1LL << 40;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    if (value < kCap) value = value * 10 + (s[i] - '0');
  }
  return negative ? -value : value;
}

// N0472697 -> N047 26.97, the text box form of the same coordinate.
double ReadCompact(std::string_view field, CoordKind kind) {
  const char text[] = {field[0], field[1], field[2], field[3], ' ', field[4], field[5], '.', field[6], field[7]};
  return CStationData::ParseCoordinate(std::string_view(text, sizeof text), kind);
}

// Calls field(text) for every field of the line, in order (SplitFields).
template <class F>
void EachField(std::string_view line, F&& field) {
  const std::size_t first = line.find(',');
  if (first == std::string_view::npos || first == 0) return;
  for (;;) {
    const std::size_t comma = line.find(',');
    field(Trim(line.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
}

// How many characters of what a record keeps of a UTF-8 line (its ID and
// name) the database's code page cannot hold. Commas are the same byte in
// both, so the fields are the same.
std::int32_t UnheldInRecord(std::string_view utf8Line) {
  const std::vector<std::string> fields = SplitFields(utf8Line);
  std::size_t unheld = 0;
  for (const std::size_t kept : {std::size_t{0}, std::size_t{3}}) {
    std::size_t replaced = 0;
    if (kept < fields.size()) Utf8ToCp1252(fields[kept], &replaced);
    unheld += replaced;
  }
  return static_cast<std::int32_t>(unheld);
}

}  // namespace

std::vector<std::string> SplitFields(std::string_view line) {
  std::vector<std::string> fields;
  EachField(line, [&fields](std::string_view field) { fields.emplace_back(field); });
  return fields;
}

WinPlannerFields SplitFieldViews(std::string_view line) {
  WinPlannerFields fields;
  EachField(line, [&fields](std::string_view field) {
    if (fields.count < WinPlannerFields::kRead) fields.first[fields.count] = field;
    ++fields.count;
  });
  return fields;
}

bool ReadFields(const WinPlannerFields& line, CStationData& record) {
  const auto& fields = line.first;
  if (line.count < 6) return false;
  // A line without an identifier cannot be stored as a location.
  if (fields[0].empty() || fields[0].size() > kLongestStationId) return false;
  record.m_strID = fields[0];
  const long long type = ReadInteger(fields[1]);
  if (type < 0 || type >= kStationTypeCount) return false;
  record.m_lType = static_cast<std::int32_t>(type);
  record.m_strName = fields[3];
  if (fields[4].size() < kCompactLength) return false;
  record.m_dLatitude = ReadCompact(fields[4], CoordKind::latitude);
  if (fields[5].size() < kCompactLength) return false;
  record.m_dLongitude = ReadCompact(fields[5], CoordKind::longitude);
  record.m_lAltitude = 0;
  if (line.count >= 8) {
    const long long altitude = std::clamp<long long>(ReadInteger(fields[7]), std::numeric_limits<std::int32_t>::min(),
                                                     std::numeric_limits<std::int32_t>::max());
    record.m_lAltitude = static_cast<std::int32_t>(altitude);
  }
  return true;
}

bool CStationData::ReadWinPlannerLine(const std::string& line) { return ReadFields(SplitFieldViews(line), *this); }

CStationDoc::ImportRead CStationDoc::ReadImportFile(const std::string& path, ImportCounts& counts,
                                                    bool showProgress) {
  CTextLineReader reader;
  if (reader.Open(path) != FileError::none) return ImportRead::notOpened;
  m_strImportPath = path;
  // Records are replaced below; nothing may point at them meanwhile.
  m_pCurrent = nullptr;
  // A file saved as UTF-8 is read as such; what the database's code page
  // cannot hold becomes ? and is counted.
  const bool utf8 = IsUtf8TextFile(path);
  CImportProgress progress(showProgress ? &Platform() : nullptr, reader.Size());
  // The stations go into the index together at the end, in the order of
  // its slots: one by one, a large file would wait on memory at every line.
  CStationTable::CBulkStore store(*m_pStations);
  std::int32_t stored = 0;
  const auto finish = [&] {
    const auto replaced = static_cast<std::int32_t>(store.Finish().size());
    counts.duplicateLocations += replaced;
    counts.newLocations += stored - replaced;
  };
  try {
    std::string line;
    for (bool first = true; reader.ReadLine(line); first = false) {
      progress.Update(reader.Position());
      if (first && line.starts_with(kUtf8ByteOrderMark)) line.erase(0, std::strlen(kUtf8ByteOrderMark));
      std::int32_t replaced = 0;
      if (utf8) {
        replaced = UnheldInRecord(line);
        line = Utf8ToCp1252(line);
      }
      auto record = std::make_unique<CStationData>();
      if (reader.LineTooLong() || !record->ReadWinPlannerLine(line)) {
        ++counts.unknownFormat;
        continue;
      }
      counts.replacedCharacters += replaced;
      std::string id = record->m_strID;
      store.Add(std::move(id), std::move(record));
      ++stored;
    }
  } catch (...) {
    // What was read before the failure stays.
    finish();
    throw;
  }
  finish();
  progress.Finish();
  return reader.Failed() ? ImportRead::readError : ImportRead::complete;
}

void CStationDoc::FinishImport() {
  m_pCurrent = nullptr;
  ListChanged();
}

bool CStationDoc::ImportWinPlannerFile(const std::string& path, ImportCounts& counts) {
  const ImportRead read = ReadImportFile(path, counts, false);
  if (read == ImportRead::notOpened) return false;
  FinishImport();
  return read == ImportRead::complete;
}

void CStationDoc::ImportWinPlanner() {
  const char* filter = FindResourceString(IDS_FILTER_WINPLANNER);
  if (filter == nullptr) return;
  const std::optional<std::string> path = Platform().ChooseFileToOpen(filter);
  if (!path || path->empty()) return;
  ImportCounts counts;
  Platform().BeginWaitCursor();
  const ImportRead read = ReadImportFile(*path, counts, true);
  Platform().EndWaitCursor();
  if (read == ImportRead::notOpened) return;
  if (read == ImportRead::complete) {
    Platform().MessageBox(FormatImportSummary(*path, counts), MsgIcon::information, MsgButtons::ok);
  } else {
    // The stations read before the error stay, and so must be saved.
    Platform().MessageBox(FileErrorMessage(FileError::ioError, *path, false), MsgIcon::exclamation, MsgButtons::ok);
  }
  FinishImport();
}

}  // namespace nimbulon

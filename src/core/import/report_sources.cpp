#include "core/import/report_sources.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "core/forecast/forecast_decoder.h"
#include "core/forecast/forecast_import.h"
#include "core/framework/gzip_data.h"
#include "core/import/report_decoder.h"
#include "core/import/report_import.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"

namespace nimbulon {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlankLine(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The number of the digits at s[pos, pos + n); -1 unless all are digits.
int Digits(std::string_view s, std::size_t pos, std::size_t n) {
  if (pos + n > s.size()) return -1;
  int v = 0;
  for (std::size_t i = pos; i < pos + n; ++i) {
    if (!IsDigit(s[i])) return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

// YYYY?MM?DD?HH:MM with the given separators, a real date and time; its
// minutes since 1970.
bool ParseDateTime(std::string_view s, char dateSeparator, std::string_view timeSeparators, std::int64_t& minutes) {
  if (s.size() < 16 || s[4] != dateSeparator || s[7] != dateSeparator || s[13] != ':' ||
      timeSeparators.find(s[10]) == std::string_view::npos) {
    return false;
  }
  const int year = Digits(s, 0, 4), month = Digits(s, 5, 2), day = Digits(s, 8, 2);
  const int hour = Digits(s, 11, 2), minute = Digits(s, 14, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59) {
    return false;
  }
  minutes = MinutesSinceEpoch(year, month, day, hour, minute);
  return true;
}

// "2026/12/04 05:58": the date line of a cycle file, nothing after it.
bool ParseCycleDate(std::string_view line, std::int64_t& minutes) {
  line = TrimEnd(line);
  return line.size() == 16 && ParseDateTime(line, '/', " ", minutes);
}

// "2026-12-16T09:07:00Z", the observation time of a table row: the date
// and the minute; what follows them is not looked at.
bool ParseRowDate(std::string_view field, std::int64_t& minutes) {
  return ParseDateTime(field, '-', "T ", minutes);
}

// The fields of one record of a table (RFC 4180): commas separate them, a
// field in double quotes may hold commas, line feeds and "" for a quote;
// what stands after a closing quote belongs to the field. False when the
// record ends inside quotes (it goes on in the next line); the fields are
// then those of the record as if the quote had closed. strict, when given,
// tells whether every closing quote stood before a comma or the end.
bool ParseCsvRecord(std::string_view record, std::vector<std::string>& fields, bool* strict = nullptr) {
  fields.clear();
  fields.emplace_back();
  bool quoted = false;
  if (strict != nullptr) *strict = true;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const char c = record[i];
    if (quoted) {
      if (c != '"') {
        fields.back().push_back(c);
      } else if (i + 1 < record.size() && record[i + 1] == '"') {
        fields.back().push_back('"');
        ++i;
      } else {
        quoted = false;
        if (strict != nullptr && i + 1 < record.size() && record[i + 1] != ',') *strict = false;
      }
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '"' && fields.back().empty()) {
      quoted = true;
    } else {
      fields.back().push_back(c);
    }
  }
  return !quoted;
}

constexpr std::string_view kRawTextColumn = "raw_text";
constexpr std::string_view kObservationTimeColumn = "observation_time";
// The CSV cache of forecasts dates its rows by their issue.
constexpr std::string_view kIssueTimeColumn = "issue_time";
// Lines before the header row that a table may have.
constexpr int kMaxPreambleLines = 32;
// The most lines one record of a table may span: a quote still open after
// them never closes.
constexpr int kMaxRecordLines = 64;

std::string_view TrimField(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return TrimEnd(s);
}

// The column of this name in a header row, or -1.
int ColumnOf(const std::vector<std::string>& fields, std::string_view name) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (TrimField(fields[i]) == name) return static_cast<int>(i);
  }
  return -1;
}

std::string_view WithoutByteOrderMark(std::string_view s) {
  return s.starts_with("\xEF\xBB\xBF") ? s.substr(3) : s;
}

// "44 results" (or "1 result"): the rows the table announces.
bool ParseRowCount(std::string_view line, std::uint64_t& rows) {
  line = TrimField(line);
  if (line.ends_with('s')) line.remove_suffix(1);
  constexpr std::string_view kResult = " result";
  if (!line.ends_with(kResult)) return false;
  const std::string_view number = line.substr(0, line.size() - kResult.size());
  if (number.empty() || number.size() > 18 || !std::all_of(number.begin(), number.end(), IsDigit)) return false;
  rows = 0;
  for (char c : number) rows = rows * 10 + static_cast<std::uint64_t>(c - '0');
  return true;
}

// A report is one line: each line break inside its field (LF, CR LF or a
// CR alone) is one blank.
void JoinReportLines(std::string& report) {
  std::string joined;
  joined.reserve(report.size());
  for (std::size_t i = 0; i < report.size(); ++i) {
    const char c = report[i];
    if (c != '\r' && c != '\n') {
      joined.push_back(c);
    } else if (c == '\n' || i + 1 >= report.size() || report[i + 1] != '\n') {
      joined.push_back(' ');
    }
  }
  report = std::move(joined);
}

// The lines of a cycle file: a date line gives the date of the report
// lines after it, up to the next blank line. Each record ends with its
// blank line; one that the end of the file cuts off is incomplete.
class CCycleFraming : public CReportFraming {
 public:
  Role Frame(std::string_view line, std::string_view& report, std::int64_t& date) override {
    std::int64_t minutes = 0;
    if (ParseCycleDate(line, minutes)) {
      m_date = minutes;
      m_bOpen = true;
      return Role::framing;
    }
    if (IsBlankLine(line)) {
      m_date = kNoFramedDate;
      m_bOpen = false;
      return Role::framing;
    }
    report = line;
    date = m_date;
    return Role::report;
  }

  // After the last line: whether a record was still open.
  bool LastRecordOpen() const { return m_bOpen; }

 private:
  std::int64_t m_date = kNoFramedDate;
  bool m_bOpen = false;  // a date line came, and no blank line after it yet
};

// The rows of the CSV cache: the lines before the header row and the
// header are framing, then each row's raw_text field is its report, dated
// by its observation_time field (a forecast by its issue_time) when that
// holds a date. A quoted field may go on over several lines; a quote that
// never closes takes only its own row: a later line that cannot continue
// it, or that is a row of its own while it does not close it, starts the
// next row.
class CCsvFraming : public CReportFraming {
 public:
  Role Frame(std::string_view line, std::string_view& report, std::int64_t& date) override {
    if (m_rawColumn < 0) return Preamble(line);
    if (m_bPending) {
      // The line goes on with the open field when that makes a row: its
      // quote closes where a field ends, and no more fields than the
      // header has.
      std::string joined = m_record + '\n';
      joined.append(line);
      bool strict = true;
      const bool closed = ParseCsvRecord(joined, m_fields, &strict);
      if (closed && strict && m_fields.size() <= m_headerFields) {
        m_record = std::move(joined);
        m_bPending = false;
        return Row(report, date);
      }
      ++m_pendingLines;
      if (!closed && !StartsRow(line) && m_pendingLines < kMaxRecordLines &&
          joined.size() <= CTextLineReader::kMaxLineLength) {
        m_record = std::move(joined);
        return Role::pending;
      }
      // The open quote never closes: its row is unreadable, and the line,
      // unless the row took it, starts afresh.
      m_bPending = false;
      ++m_brokenRows;
      if (m_pendingLines >= kMaxRecordLines && !StartsRow(line)) return Role::framing;
    }
    m_record.assign(line);
    if (!ParseCsvRecord(m_record, m_fields)) {
      m_bPending = true;
      m_pendingLines = 1;
      return Role::pending;
    }
    return Row(report, date);
  }

  // Rows found so far: reports, rows without one and rows given up.
  std::uint64_t Rows() const { return m_rows + m_brokenRows; }
  // Rows given up because their quote never closed; they count as unknown.
  std::uint64_t BrokenRows() const { return m_brokenRows; }
  // The rows the preamble announced, if it did.
  bool Announced(std::uint64_t& rows) const {
    rows = m_announced;
    return m_bAnnounced;
  }
  // After the last line: a row whose quote was still open.
  bool RowOpen() const { return m_bPending; }

 private:
  Role Preamble(std::string_view line) {
    if (m_lines++ == 0) line = WithoutByteOrderMark(line);
    std::uint64_t rows = 0;
    if (!m_bAnnounced && ParseRowCount(line, rows)) {
      m_bAnnounced = true;
      m_announced = rows;
      return Role::framing;
    }
    // A quote in the preamble opens no field.
    if (ParseCsvRecord(line, m_fields)) {
      m_rawColumn = ColumnOf(m_fields, kRawTextColumn);
      m_timeColumn = ColumnOf(m_fields, kObservationTimeColumn);
      if (m_timeColumn < 0) m_timeColumn = ColumnOf(m_fields, kIssueTimeColumn);
      m_headerFields = m_fields.size();
    }
    return Role::framing;
  }

  // Whether the line, on its own, is a whole row of as many fields as the
  // header.
  bool StartsRow(std::string_view line) {
    return ParseCsvRecord(line, m_lineFields) && m_lineFields.size() == m_headerFields;
  }

  Role Row(std::string_view& report, std::int64_t& date) {
    if (IsBlankLine(m_record)) return Role::framing;
    ++m_rows;
    const auto raw = static_cast<std::size_t>(m_rawColumn);
    m_report = raw < m_fields.size() ? m_fields[raw] : std::string();
    JoinReportLines(m_report);
    report = m_report;
    std::int64_t minutes = 0;
    const auto time = static_cast<std::size_t>(m_timeColumn);
    if (m_timeColumn >= 0 && time < m_fields.size() && ParseRowDate(TrimField(m_fields[time]), minutes)) {
      date = minutes;
    }
    return Role::report;
  }

  std::string m_record;
  std::vector<std::string> m_fields;
  std::vector<std::string> m_lineFields;
  std::string m_report;
  bool m_bPending = false;
  int m_pendingLines = 0;
  long m_lines = 0;
  int m_rawColumn = -1;  // -1 until the header row
  int m_timeColumn = -1;
  std::size_t m_headerFields = 0;
  bool m_bAnnounced = false;
  std::uint64_t m_announced = 0;
  std::uint64_t m_rows = 0;
  std::uint64_t m_brokenRows = 0;
};

// The lines of the head. The last one, without its line feed, only when
// the head is all of the source; cut tells whether it was kept without one.
std::vector<std::string_view> HeadLines(std::string_view head, bool whole, bool& cut) {
  std::vector<std::string_view> lines;
  cut = false;
  head = WithoutByteOrderMark(head);
  while (!head.empty()) {
    const std::size_t nl = head.find('\n');
    if (nl == std::string_view::npos) {
      if (whole) {
        lines.push_back(TrimEnd(head));
        cut = !IsBlankLine(head);
      }
      break;
    }
    std::string_view line = head.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    head.remove_prefix(nl + 1);
  }
  return lines;
}

bool LooksLikeTable(const std::vector<std::string_view>& lines) {
  std::vector<std::string> fields;
  const std::size_t n = std::min<std::size_t>(lines.size(), kMaxPreambleLines + 1);
  for (std::size_t i = 0; i < n; ++i) {
    if (ParseCsvRecord(lines[i], fields) && ColumnOf(fields, kRawTextColumn) >= 0) return true;
  }
  return false;
}

// The preamble of the CSV cache: its data source and its count of rows
// among the first lines.
bool LooksLikeTablePreamble(const std::vector<std::string_view>& lines) {
  bool source = false, count = false;
  const std::size_t n = std::min<std::size_t>(lines.size(), kMaxPreambleLines + 1);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t rows = 0;
    source = source || TrimField(lines[i]).starts_with("data source=");
    count = count || ParseRowCount(lines[i], rows);
  }
  return source && count;
}

// Every line in its place: date lines each followed by one report line,
// blank lines between the records, and at least one record.
bool LooksLikeCycleFile(const std::vector<std::string_view>& lines) {
  enum { kBetween, kAfterDate, kAfterReport } state = kBetween;
  int records = 0;
  bool forecast = false;  // the record is a forecast, which may go on over lines
  for (std::string_view line : lines) {
    std::int64_t minutes = 0;
    const bool date = ParseCycleDate(line, minutes);
    const bool blank = IsBlankLine(line);
    switch (state) {
      case kBetween:
      case kAfterReport:
        if (date) {
          state = kAfterDate;
        } else if (state == kAfterReport && forecast && ContinuesForecast(line)) {
          // A change group of the forecast, on its own indented line.
        } else if (!blank) {
          return false;
        } else {
          state = kBetween;
        }
        break;
      case kAfterDate:
        if (date) return false;
        if (blank) {
          state = kBetween;
        } else {
          ++records;
          forecast = StartsForecast(line);
          state = kAfterReport;
        }
        break;
    }
  }
  return records > 0;
}

}  // namespace

ReportSourceKind RecognizeReportSource(std::string_view head, bool whole) {
  bool cut = false;
  std::vector<std::string_view> lines = HeadLines(head, whole, cut);
  if (LooksLikeTable(lines)) return ReportSourceKind::csv;
  // A last line that the end cut off is not looked at: a cycle file cut
  // in its middle is still one, to be found incomplete.
  if (cut) lines.pop_back();
  if (LooksLikeCycleFile(lines)) return ReportSourceKind::cycle;
  return ReportSourceKind::awx;
}

std::string CReportSourceReader::ErrorCause(SourceError error) const {
  switch (error) {
    case SourceError::gzipDamaged:
      return LoadMessage(IDS_SOURCE_DAMAGED);
    case SourceError::gzipTruncated:
      return LoadMessage(IDS_SOURCE_TRUNCATED);
    case SourceError::gzipTooLarge:
      return FormatMessage1(LoadMessage(IDS_SOURCE_UNPACKS_TOO_LARGE), std::to_string(kMaxReportSourceBytes >> 20));
    case SourceError::tooLarge:
      return FormatMessage1(LoadMessage(IDS_SOURCE_TOO_LARGE), std::to_string(kMaxReportSourceBytes >> 20));
    case SourceError::noReportColumn:
      return LoadMessage(IDS_DOWNLOAD_NO_TABLE);
    case SourceError::rowsMissing:
      // "1 report", "44 reports": a table may announce a single row.
      return FormatMessage2(LoadMessage(IDS_SOURCE_ROWS_MISSING),
                            std::to_string(m_announcedRows) + (m_announcedRows == 1 ? " report" : " reports"),
                            std::to_string(m_rows));
    case SourceError::recordCut:
      return LoadMessage(IDS_SOURCE_RECORD_CUT);
    case SourceError::none:
    case SourceError::file:
      break;
  }
  return {};
}

SourceError CReportSourceReader::Recognize() {
  m_wholeness = SourceError::none;
  const std::string_view head = m_pReader->Peek(CTextLineReader::kPeekLimit);
  const bool whole = head.size() < CTextLineReader::kPeekLimit;
  m_kind = RecognizeReportSource(head, whole);
  if (m_kind != ReportSourceKind::awx) return SourceError::none;
  // The cache without its reports is no AWX file to read line by line.
  bool cut = false;
  return LooksLikeTablePreamble(HeadLines(head, whole, cut)) ? SourceError::noReportColumn : SourceError::none;
}

SourceError CReportSourceReader::FromMemory() {
  if (IsGzipData(m_bytes)) {
    std::string text;
    switch (Gunzip(m_bytes, text, kMaxReportSourceBytes)) {
      case GzipError::none:
        break;
      case GzipError::truncated:
        return SourceError::gzipTruncated;
      case GzipError::tooLarge:
        return SourceError::gzipTooLarge;
      case GzipError::damaged:
        return SourceError::gzipDamaged;
    }
    m_bytes = std::move(text);
  }
  m_pReader = &m_own;
  m_own.OpenBytes(m_bytes);
  return Recognize();
}

SourceError CReportSourceReader::OpenBytes(std::string bytes) {
  m_fileError = FileError::none;
  if (bytes.size() > kMaxReportSourceBytes) return SourceError::tooLarge;
  m_bytes = std::move(bytes);
  return FromMemory();
}

SourceError CReportSourceReader::Open(const std::string& path) {
  m_own.Close();
  m_fileError = m_own.Open(path);
  if (m_fileError != FileError::none) return SourceError::file;
  return Adopt(m_own, path);
}

SourceError CReportSourceReader::Adopt(CTextLineReader& reader, const std::string& path) {
  m_fileError = FileError::none;
  m_pReader = &reader;
  if (!IsGzipData(reader.Peek(2))) return Recognize();
  // Compressed: the whole file, then its text.
  reader.Close();
  m_fileError = ReadFileBytes(path, m_bytes, kMaxReportSourceBytes);
  if (m_fileError == FileError::tooLarge) return SourceError::tooLarge;
  if (m_fileError != FileError::none) return SourceError::file;
  return FromMemory();
}

bool ImportReportSource(CReportSourceReader& source, CKeyedMap<CSAData>& reports, ImportCounts& counts,
                        CPlatformServices& platform, const std::function<bool(const CSAData&)>& keep,
                        const ImportOptions& options, CForecastCollector* forecasts) {
  CCycleFraming cycle;
  CCsvFraming table;
  ReportSource rules;
  rules.decode = &DecodeReportLine;
  rules.keep = keep;
  switch (source.Kind()) {
    case ReportSourceKind::awx:
      break;
    case ReportSourceKind::cycle:
      rules.framing = &cycle;
      rules.newestWins = true;
      break;
    case ReportSourceKind::csv:
      rules.framing = &table;
      rules.newestWins = true;
      break;
  }
  std::optional<CForecastFraming> withForecasts;
  if (forecasts != nullptr) {
    withForecasts.emplace(rules.framing, source.Kind() == ReportSourceKind::csv, *forecasts);
    rules.framing = &*withForecasts;
  }
  CTextLineReader& reader = source.Reader();
  const std::uint64_t longLinesBefore = reader.LinesTooLong();
  const bool complete = ImportReportLines(reader, rules, reports, counts, platform, options);
  // A record the end of the source cut off, or rows it announced and
  // does not hold, leave it incomplete.
  source.m_wholeness = SourceError::none;
  const bool lastLineCut = reader.LastLineUnterminated();
  switch (source.Kind()) {
    case ReportSourceKind::awx:
      break;
    case ReportSourceKind::cycle:
      if (lastLineCut || cycle.LastRecordOpen()) source.m_wholeness = SourceError::recordCut;
      break;
    case ReportSourceKind::csv: {
      // Rows given up are unreadable lines; a line too long to read is a
      // row the framing did not see.
      counts.unknownFormat += static_cast<std::int32_t>(table.BrokenRows());
      source.m_rows = table.Rows() + (reader.LinesTooLong() - longLinesBefore);
      if (lastLineCut || table.RowOpen()) {
        source.m_wholeness = SourceError::recordCut;
      } else if (table.Announced(source.m_announcedRows) && source.m_rows < source.m_announcedRows) {
        source.m_wholeness = SourceError::rowsMissing;
      }
      break;
    }
  }
  return complete;
}

void MergeReportTable(CKeyedMap<CSAData>& scratch, CKeyedMap<CSAData>& reports, ImportCounts& counts) {
  // New keys go to the front of their chain, so each chain of the scratch
  // table holds its keys last first: taken from the back, they come in the
  // order they were first stored.
  std::vector<std::string> keys;
  keys.reserve(scratch.GetCount());
  for (auto item : scratch) keys.push_back(item.key);
  reports.Reserve(reports.GetCount() + keys.size());
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    if (reports.SetAt(*key, scratch.Take(*key)) != nullptr) {
      --counts.newLocations;
      ++counts.duplicateLocations;
    }
  }
}

SourceError ImportWholeReportSource(CReportSourceReader& source, CKeyedMap<CSAData>& reports, ImportCounts& counts,
                                    CPlatformServices& platform, const std::function<bool(const CSAData&)>& keep,
                                    const std::function<void()>& beforeMerge, CForecastCollector* forecasts,
                                    std::unordered_set<std::string>* stored) {
  CKeyedMap<CSAData> scratch;
  ImportCounts read;
  if (!ImportReportSource(source, scratch, read, platform, keep, {}, forecasts)) return SourceError::file;
  if (source.Wholeness() != SourceError::none) return source.Wholeness();
  if (beforeMerge) beforeMerge();
  if (stored != nullptr) {
    for (const auto& item : scratch) stored->insert(item.key);
  }
  MergeReportTable(scratch, reports, read);
  counts.newLocations += read.newLocations;
  counts.duplicateLocations += read.duplicateLocations;
  counts.unknownFormat += read.unknownFormat;
  return SourceError::none;
}

}  // namespace nimbulon

#include "core/import/report_sources.h"

#include <algorithm>
#include <utility>
#include <vector>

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
// then those of the record as if the quote had closed.
bool ParseCsvRecord(std::string_view record, std::vector<std::string>& fields) {
  fields.clear();
  fields.emplace_back();
  bool quoted = false;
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
// Lines before the header row that a table may have.
constexpr int kMaxPreambleLines = 32;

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

// The lines of a cycle file: a date line gives the date of the report
// lines after it, up to the next blank line.
class CCycleFraming : public CReportFraming {
 public:
  Role Frame(std::string_view line, std::string_view& report, std::int64_t& date) override {
    std::int64_t minutes = 0;
    if (ParseCycleDate(line, minutes)) {
      m_date = minutes;
      return Role::framing;
    }
    if (IsBlankLine(line)) {
      m_date = kNoFramedDate;
      return Role::framing;
    }
    report = line;
    date = m_date;
    return Role::report;
  }

 private:
  std::int64_t m_date = kNoFramedDate;
};

// The rows of the CSV cache: the lines before the header row and the
// header are framing, then each row's raw_text field is its report, dated
// by its observation_time field when that holds a date. A record whose
// quotes never close is given up at the longest line the reader takes.
class CCsvFraming : public CReportFraming {
 public:
  Role Frame(std::string_view line, std::string_view& report, std::int64_t& date) override {
    if (m_bPending) {
      m_record.push_back('\n');
      m_record.append(line);
    } else {
      m_record.assign(m_rawColumn < 0 && m_lines == 0 ? WithoutByteOrderMark(line) : line);
    }
    ++m_lines;
    if (!ParseCsvRecord(m_record, m_fields)) {
      // A quote in the preamble opens no field.
      if (m_rawColumn < 0) return Role::framing;
      if (m_record.size() <= CTextLineReader::kMaxLineLength) {
        m_bPending = true;
        return Role::pending;
      }
      // Never closed: one unreadable record.
      m_bPending = false;
      report = {};
      return Role::report;
    }
    m_bPending = false;
    return Row(report, date);
  }

  bool Finish(std::string_view& report, std::int64_t& date) override {
    if (!m_bPending) return false;
    m_bPending = false;
    return Row(report, date) == Role::report;
  }

 private:
  Role Row(std::string_view& report, std::int64_t& date) {
    if (m_rawColumn < 0) {
      m_rawColumn = ColumnOf(m_fields, kRawTextColumn);
      m_timeColumn = ColumnOf(m_fields, kObservationTimeColumn);
      return Role::framing;
    }
    if (IsBlankLine(m_record)) return Role::framing;
    const auto raw = static_cast<std::size_t>(m_rawColumn);
    m_report = raw < m_fields.size() ? m_fields[raw] : std::string();
    // A report is one line: a break inside its field is a blank.
    std::replace(m_report.begin(), m_report.end(), '\n', ' ');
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
  std::string m_report;
  bool m_bPending = false;
  long m_lines = 0;
  int m_rawColumn = -1;  // -1 until the header row
  int m_timeColumn = -1;
};

// The lines of the head, the last one only when it is whole.
std::vector<std::string_view> HeadLines(std::string_view head, bool whole) {
  std::vector<std::string_view> lines;
  head = WithoutByteOrderMark(head);
  while (!head.empty()) {
    const std::size_t nl = head.find('\n');
    if (nl == std::string_view::npos) {
      if (whole) lines.push_back(TrimEnd(head));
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

// Every line in its place: date lines each followed by one report line,
// blank lines between the records, and at least one record.
bool LooksLikeCycleFile(const std::vector<std::string_view>& lines) {
  enum { kBetween, kAfterDate, kAfterReport } state = kBetween;
  int records = 0;
  for (std::string_view line : lines) {
    std::int64_t minutes = 0;
    const bool date = ParseCycleDate(line, minutes);
    const bool blank = IsBlankLine(line);
    switch (state) {
      case kBetween:
      case kAfterReport:
        if (date) {
          state = kAfterDate;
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
          state = kAfterReport;
        }
        break;
    }
  }
  return records > 0;
}

}  // namespace

ReportSourceKind RecognizeReportSource(std::string_view head, bool whole) {
  const std::vector<std::string_view> lines = HeadLines(head, whole);
  if (LooksLikeTable(lines)) return ReportSourceKind::csv;
  if (LooksLikeCycleFile(lines)) return ReportSourceKind::cycle;
  return ReportSourceKind::awx;
}

std::string SourceErrorCause(SourceError error) {
  switch (error) {
    case SourceError::gzipDamaged:
      return LoadMessage(IDS_SOURCE_DAMAGED);
    case SourceError::gzipTruncated:
      return LoadMessage(IDS_SOURCE_TRUNCATED);
    case SourceError::tooLarge:
      return FormatMessage1(LoadMessage(IDS_SOURCE_TOO_LARGE), std::to_string(kMaxReportSourceBytes >> 20));
    case SourceError::none:
    case SourceError::file:
      break;
  }
  return {};
}

void CReportSourceReader::Recognize() {
  const std::string_view head = m_pReader->Peek(CTextLineReader::kPeekLimit);
  m_kind = RecognizeReportSource(head, head.size() < CTextLineReader::kPeekLimit);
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
        return SourceError::tooLarge;
      case GzipError::damaged:
        return SourceError::gzipDamaged;
    }
    m_bytes = std::move(text);
  }
  m_pReader = &m_own;
  m_own.OpenBytes(m_bytes);
  Recognize();
  return SourceError::none;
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
  if (!IsGzipData(reader.Peek(2))) {
    Recognize();
    return SourceError::none;
  }
  // Compressed: the whole file, then its text.
  reader.Close();
  m_fileError = ReadFileBytes(path, m_bytes, kMaxReportSourceBytes);
  if (m_fileError == FileError::tooLarge) return SourceError::tooLarge;
  if (m_fileError != FileError::none) return SourceError::file;
  return FromMemory();
}

bool ImportReportSource(CReportSourceReader& source, CKeyedMap<CSAData>& reports, ImportCounts& counts,
                        CPlatformServices& platform, const std::function<bool(const CSAData&)>& keep,
                        const ImportOptions& options) {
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
  return ImportReportLines(source.Reader(), rules, reports, counts, platform, options);
}

}  // namespace nimbulon

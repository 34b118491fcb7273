#pragma once
// The surface report decoder: one line of an AWX file (a METAR or SPECI
// observation written as blank-separated groups) into a CSAData record.
//
// It is keyword-driven and tolerant: each item takes the first word that
// has its shape and falls back to a default when none has. Only a missing
// word list, a malformed station word, a cloud layer above 60000 feet or a
// missing temperature group rejects a line. The station is the second word
// (the third after COR), or the first when it has a station's shape and the
// second is the ddhhmmZ group: a report without its type word, as the
// public feeds write them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/weather/weather_data.h"

namespace nimbulon {

// The longest report text a record keeps: the most a file string can hold.
inline constexpr std::size_t kMaxReportText = 65535;

// Decodes one line, with or without its line end (LF or CR LF). Always sets
// m_strReport (the line without its line end) and m_lThunder; true when the
// line is a report. On false the record may be partly filled.
bool DecodeReportLine(std::string_view line, CSAData& record);

// What the decoder made of one word of a report line.
enum class ReportWordRole : std::uint8_t {
  unread,       // nothing: the record holds none of it
  type,         // METAR, SPECI, SA ...: the word before the station
  modifier,     // COR, AUTO: how the report was made, nothing to keep
  station,
  dayTime,      // ddhhmmZ, the observation's day and time
  wind,
  visibility,   // the SM group, and the whole miles before a fraction
  lowerLayer,
  upperLayer,
  thunder,      // TS, +TSRA, VCTS ..., or the CB that tells of a storm
  temperature,  // TT/DD
  pressure,     // the A group, or the Q group of a report without one
  remarks,      // RMK, where the remarks begin
};

// Every word of a line the decoder looked at, in order, with its role.
// The words are views into the line given to DecodeReportLine.
struct ReportWordUse {
  std::vector<std::string_view> words;
  std::vector<ReportWordRole> roles;
  // The first word of the remarks (after RMK); words.size() without any.
  std::size_t remarks = 0;
};

// DecodeReportLine that also tells which words it used: the same record
// and the same result, for a check to list what the record leaves out.
// The import does without it and pays nothing for it.
bool DecodeReportLine(std::string_view line, CSAData& record, ReportWordUse& use);

// The coverage index of a sky group (SCT030, OVC001CB, VV002 as an
// overcast) and its height in feet; -1 when the word is none.
int ReportSkyCover(std::string_view word, std::int32_t& feet);

// The day of the month and the time (UTC) of an observation.
struct ReportDayTime {
  int day = 0;
  int hour = 0;
  int minute = 0;
};

// The day and time of the report on the line: its first ddhhmmZ group after
// the first word and before the remarks; none without one that holds a real
// day and time.
std::optional<ReportDayTime> FindReportDayTime(std::string_view line);

// The words of a line: runs of blanks or tabs separate them, leading and
// trailing ones give no word, and the line end is not part of the last word.
std::vector<std::string> SplitWords(std::string_view line);

// Fills station, sky, temperature, dew point, visibility, wind and
// altimeter from the words; true when accepted.
bool DecodeWords(std::span<const std::string_view> words, CSAData& record);
bool DecodeWords(const std::vector<std::string>& words, CSAData& record);

}  // namespace nimbulon

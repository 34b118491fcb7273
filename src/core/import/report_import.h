#pragma once
// The one import loop of report sources: every line of a text reader
// through a source's line decoder into a table of reports, one per station.
// The AWX import is this loop with the surface report decoder; every other
// source of report lines plugs its own decoder into the same loop.
//
// Large files are decoded on several threads, yet the outcome is exactly
// that of one pass in file order: the records enter the table line by line
// in the order of the file, so the counts, the last report of each station
// and the table's order come out as they would one line at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "core/framework/import_summary.h"
#include "core/framework/keyed_map.h"
#include "core/framework/utc_time.h"
#include "core/weather/weather_data.h"

namespace nimbulon {

class CPlatformServices;
class CTextLineReader;

// A source's decoding of one line into a newly constructed record; true
// when the line is a report. It runs on several threads at once, so it must
// depend on the line alone.
using ReportLineDecoder = bool (*)(std::string_view line, CSAData& record);

// No date from the framing of a line.
inline constexpr std::int64_t kNoFramedDate = std::numeric_limits<std::int64_t>::min();

// The lines around the reports of a source that holds more than report
// lines (date lines, a table's header and columns). It sees every line of
// the source in order, on one thread, and tells what each one is.
class CReportFraming {
 public:
  enum class Role {
    report,   // report holds the text to decode
    framing,  // no report and not counted
    pending,  // the line goes on in the next one (a quoted table field)
  };

  virtual ~CReportFraming() = default;
  // What the line is. For a report: its text (valid until the next call)
  // and the date and time the framing gives it, in minutes since
  // 1970-01-01 00:00 UTC, or kNoFramedDate.
  virtual Role Frame(std::string_view line, std::string_view& report, std::int64_t& date) = 0;
  // After the last line: a report still pending, if any.
  virtual bool Finish(std::string_view& /*report*/, std::int64_t& /*date*/) { return false; }
};

// When one import holds several reports of a station, the later line
// replaces the earlier (the AWX rules), or, with newestWins, only a report
// not older than the stored one does; an older one counts as a duplicate
// and is dropped. The observation time is the report's ddhhmmZ group, with
// the year and month its framing date gives.
struct ReportSource {
  ReportLineDecoder decode = nullptr;
  CReportFraming* framing = nullptr;  // none: every line is a report line
  bool newestWins = false;
  // Runs on the calling thread for every accepted report; a report it
  // refuses is dropped and not counted.
  std::function<bool(const CSAData&)> keep;
};

// How one import is run; the defaults let the file and the machine decide.
struct ImportOptions {
  // Decoding threads: 0 lets the size of the file and the number of
  // processors decide; -1 does everything on the caller's thread. With
  // decoding threads one more thread reads the file, and the caller's
  // thread stores the reports and shows the progress.
  int threads = 0;
  // Lines handed to a thread at a time; 0 for the usual number.
  std::size_t batchLines = 0;
};

// Decodes every remaining line of the open reader and stores each accepted
// report under its station, replacing (and counting as a duplicate) one
// already there; rejected lines and lines too long to read count as unknown
// format. The counts are added to. Shows the progress as it goes, from the
// calling thread only, and turns it off at the end. False when a read error
// ended the file early; what was read before it stays stored.
bool ImportReportLines(CTextLineReader& reader, ReportLineDecoder decode, CKeyedMap<CSAData>& reports,
                       ImportCounts& counts, CPlatformServices& platform, const ImportOptions& options = {});
// The same for a source with its framing and its rules.
bool ImportReportLines(CTextLineReader& reader, const ReportSource& source, CKeyedMap<CSAData>& reports,
                       ImportCounts& counts, CPlatformServices& platform, const ImportOptions& options = {});

// The observation time of a report with its framing date, in minutes since
// 1970 when the date places it (the month of the date, or the one before
// or after, whichever puts the report's day nearest to it); the ddhhmm of
// the report alone otherwise.
struct ObservationTime {
  std::int64_t minutes = kNoFramedDate;  // since 1970; kNoFramedDate without a date
  std::int32_t dayTime = -1;             // (day * 24 + hour) * 60 + minute; -1 without a ddhhmmZ group
};
ObservationTime ObservationTimeOf(std::string_view report, std::int64_t framedDate);
// Whether a is older than b: by their dates when both have one, else by
// their day and time within a month (a day far from the other's is taken
// as the next month's); never when either has no day and time.
bool IsOlderObservation(const ObservationTime& a, const ObservationTime& b);
// Minutes since 1970-01-01 00:00 UTC of a date of the proleptic Gregorian
// calendar, and back.
std::int64_t MinutesSinceEpoch(int year, int month, int day, int hour, int minute);
using CivilTime = UtcDate;
CivilTime CivilTimeOf(std::int64_t minutes);
// The day and time placed in the month of near, or the one before or after,
// whichever puts it nearest to near, in minutes since 1970; kNoFramedDate
// when near is kNoFramedDate or none of those months has that day.
struct ReportDayTime;
std::int64_t NearestDayTime(const ReportDayTime& dayTime, std::int64_t near);
// The day and time of an observation made by now: its latest placement in
// the month of now or one before it that is at most a day after now (a
// clock a little ahead); kNoFramedDate when none of the last twelve months
// has that day.
std::int64_t LatestDayTime(const ReportDayTime& dayTime, std::int64_t now);

}  // namespace nimbulon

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
#include <string_view>

#include "core/framework/import_summary.h"
#include "core/framework/keyed_map.h"
#include "core/weather/weather_data.h"

namespace nimbulon {

class CPlatformServices;
class CTextLineReader;

// A source's decoding of one line into a newly constructed record; true
// when the line is a report. It runs on several threads at once, so it must
// depend on the line alone.
using ReportLineDecoder = bool (*)(std::string_view line, CSAData& record);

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

}  // namespace nimbulon

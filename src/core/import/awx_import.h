#pragma once
// The AWX import: every line of a CompuServe AWX text file through the
// surface report decoder into a table of reports, one per station. The
// weather set's import command (CNimbxDoc::ImportAwxFile) is defined
// beside this function; it reads every report source (report_sources.h),
// AWX files by these rules.

#include "core/framework/import_summary.h"
#include "core/framework/keyed_map.h"
#include "core/weather/weather_data.h"

namespace nimbulon {

class CPlatformServices;
class CTextLineReader;

// Decodes every remaining line of the open reader and stores each accepted
// report under its station, replacing (and counting as a duplicate) one
// already there; rejected lines count as unknown format. The counts are
// added to. Shows the progress as it goes and turns it off at the end.
// False when a read error ended the file early; what was read stays stored.
// The shared import loop (report_import.h) with the surface report decoder.
bool ImportAwxLines(CTextLineReader& reader, CKeyedMap<CSAData>& reports, ImportCounts& counts,
                    CPlatformServices& platform);

}  // namespace nimbulon

/*
 * Turns a situation into adventure source text and writes it to a file, for the adventure compiler
 * or for WinPlanner. Small helpers build single lines, the routine builders join those into
 * labelled blocks, and CSituation::WriteAdventure appends the blocks to a template, writes the
 * result and may run the compiler on it. Text is kept with bare line feeds and apostrophes as
 * string quotes until it is written; CrLfLines and QuotedSource make the file form only then.
 * WriteAdventure fills missing weather areas before the builders read them.
 */
#include "core/simout/adventure_writer.h"

#include "core/app/program_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/app/settings_table.h"
#include "core/framework/cp1252.h"
#include "core/framework/document.h"
#include "core/framework/file_io.h"
#include "core/framework/number_text.h"
#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/simout/situation.h"
#include "core/simout/weather_area.h"

namespace nimbulon {
namespace {

// Templates are small adventure sources; anything much larger is not one.
constexpr std::uintmax_t kMaxTemplateSize = 4u << 20;
// How much of the compiler's output a failure message shows.
constexpr int kOutputLinesShown = 12;

std::string Num(std::int32_t v) { return std::to_string(v); }

const char* GustText(std::int32_t gusty) { return gusty != 0 ? "gusty" : "steady"; }

// The numbers go out unconverted: FTOM( ) around base and top is text in the adventure, not a call
// made here.
std::string CloudLine(int layer, std::int32_t base, std::int32_t top, const char* name, std::int32_t turbulence,
                      std::int32_t deviation, std::int32_t icing) {
  return "  CLOUDS " + std::to_string(layer) + ", FTOM(" + Num(base) + "), FTOM(" + Num(top) + "),userdefined, " +
         name + ", " + Num(turbulence) + ",  " + Num(deviation) + ",  " + Num(icing) + "\n";
}

std::string WindLine(int layer, std::int32_t base, std::int32_t top, std::int32_t gusty, std::int32_t dir,
                     std::int32_t speed, std::int32_t turbulence) {
  return "  WINDS " + std::to_string(layer) + ", FTOM(" + Num(base) + "), FTOM(" + Num(top) + ")," +
         GustText(gusty) + ", " + Num(dir) + ",  " + Num(speed) + ",  " + Num(turbulence) + "\n";
}

std::string TemperatureLine(int layer, std::int32_t alt, std::int32_t temp, std::int32_t variation) {
  return "  TEMPERATURE " + std::to_string(layer) + ", FTOM(" + Num(alt) + "), FTOC(" + Num(temp) + "), FTOC(" +
         Num(variation) + ")\n";
}

// Decimal degrees of a coordinate text: west longitudes and north
// latitudes positive, as the adventure's position commands take them.
double Degrees(const std::string& text, CoordKind kind) {
  // The parsed value is in the unit ToDecimalDegrees takes, so the sign is flipped before the
  // conversion. InitRoutine flips the aircraft's longitude in the same way; keep the two in step.
  double minutes = CStationData::ParseCoordinate(text, kind);
  if (kind == CoordKind::longitude) minutes = -minutes;
  double degrees = 0.0;
  CStationData::ToDecimalDegrees(minutes, degrees);
  return degrees;
}

// Midpoint of a from/to pair in decimal degrees: latitudes that convert to 40 and 42 give 41. The
// longitude flip is already done in Degrees, so callers must not negate the result again.
double Mean(const std::string& from, const std::string& to, CoordKind kind) {
  return (Degrees(to, kind) + Degrees(from, kind)) * 0.5;
}

std::string Fixed6(double v) { return FormatFixed(v, 6); }

// Trailing line breaks are dropped first so that they don't count as lines. The scan then walks
// back to the count-th line feed and starts just after it: "a\nb\nc\n" with a count of 2 gives
// "b\nc". Text with fewer lines is returned whole from its beginning.
std::string LastLines(const std::string& text, int count) {
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
  std::size_t start = end;
  for (int lines = 0; start > 0; --start) {
    if (text[start - 1] == '\n' && ++lines == count) break;
  }
  return text.substr(start, end - start);
}

// Builds the message from the general failure text, a reason chosen by how the run ended, and the
// tail of the compiler's output when there is any.
std::string CompileFailure(const ProgramRun& run, const std::string& compiler, int timeLimitSeconds) {
  std::string detail;
  switch (run.end) {
    case ProgramRun::End::notStarted: detail = "The compiler could not be started: " + compiler; break;
    case ProgramRun::End::exited:
      detail = "The compiler ended with exit status " + std::to_string(run.exitStatus) + ".";
      break;
    case ProgramRun::End::crashed:
      detail = "The compiler stopped unexpectedly (signal " + std::to_string(run.termSignal) + ").";
      break;
    case ProgramRun::End::timedOut:
      detail = FormatMessage1(LoadMessage(IDS_COMPILE_TIMED_OUT), std::to_string(timeLimitSeconds));
      break;
    // Adds no reason, because WriteAdventure reports a cancelled run itself and returns before it
    // gets here.
    case ProgramRun::End::cancelled: break;
  }
  std::string text = LoadMessage(IDS_CANNOT_COMPILE) + "\n\n" + detail;
  const std::string tail = LastLines(run.output, kOutputLinesShown);
  if (!tail.empty()) text += "\n\n" + tail;
  return text;
}

}  // namespace

// The code is a direct index into nine names, so 0 gives "clear" and 8 "overcast". Anything
// outside 0 to 8 gives nullptr, which callers must test before using the name as text. The strings
// are static and need no freeing.
const char* CoverageName(std::int32_t code) {
  static const char* const names[] = {"clear",    "scattered1", "scattered2", "scattered3", "scattered4",
                                      "broken5",  "broken6",    "broken7",    "overcast"};
  return code >= 0 && code <= 8 ? names[code] : nullptr;
}

// Writes one labelled routine, from its label to its closing return. The label and area name are
// inserted unescaped, so an apostrophe in the area name would end the quoted string early;
// GeneratedRoutines passes fixed names.
std::string WeatherRoutine(const WeatherArea& a, std::string_view label, std::string_view areaName) {
  std::string s;
  s.append(label).append(":\n");
  s.append("  WEATHER '").append(areaName).append("', PLANE_LAT - 40 , PLANE_LON , PLANE_LAT + 40, PLANE_LON\n");
  s += "  WEATHER_CHAR 999, 0, 0, 0\n";
  // Only layers of at least three eighths are clouds to the simulator; a
  // code without a name (an area never computed) gets no layer either.
  const char* lower = CoverageName(a.lCloud1Cover);
  // A cover of 2 falls to the clear line although it has a name, 3 is written as "scattered3", and
  // 9 passes the first test but is stopped by the null test. CloudLine joins the name to a string,
  // so it must not receive nullptr.
  if (a.lCloud1Cover > 2 && lower != nullptr) {
    s += CloudLine(1, a.lCloud1Base, a.lCloud1Top, lower, a.lCloud1Turbulence, a.lCloud1Deviation, a.lCloud1Icing);
  } else {
    // Layer 1 is written in either case, as a clear layer when there is nothing to show, while
    // layer 2 is simply left out.
    s += "CLOUDS 1, 4500, 5000, userdefined, clear, 0, 0, 0\n";
  }
  const char* upper = CoverageName(a.lCloud2Cover);
  if (a.lCloud2Cover > 2 && upper != nullptr) {
    s += CloudLine(2, a.lCloud2Base, a.lCloud2Top, upper, a.lCloud2Turbulence, a.lCloud2Deviation, a.lCloud2Icing);
  }
  // The surface wind is layer 1 with its base fixed at 0, so the area's Wind1 and Wind2 become
  // layers 2 and 3.
  s += WindLine(1, 0, a.lSurfaceWindTop, a.lSurfaceWindGusty, a.lSurfaceWindDir, a.lSurfaceWindSpeed,
                a.lSurfaceTurbulence);
  s += WindLine(2, a.lWind1Base, a.lWind1Top, a.lWind1Gusty, a.lWind1Dir, a.lWind1Speed, a.lWind1Turbulence);
  s += WindLine(3, a.lWind2Base, a.lWind2Top, a.lWind2Gusty, a.lWind2Dir, a.lWind2Speed, a.lWind2Turbulence);
  s += "  VISIBILITY " + Num(a.lVisibility) + "\n";
  s += "  BARO_PRESSURE " + FormatFixed(a.dBaroPressure, 2) + ",0\n";
  s += TemperatureLine(1, a.lTemp1Alt, a.lTemp1, a.lTempVariation);
  s += TemperatureLine(2, a.lTemp2Alt, a.lTemp2, a.lTempVariation);
  s += TemperatureLine(3, a.lTemp3Alt, a.lTemp3, a.lTempVariation);
  s += TemperatureLine(4, a.lTemp4Alt, a.lTemp4, a.lTempVariation);
  s += "return\n";
  return s;
}

// The WinPlanner form is the comment line alone; the title, descriptions and pilot name belong to
// the other form.
std::string AdventureHeader(bool winPlanner, std::string_view pilotName) {
  std::string s = "; --------------------------------------- Generated from nb\n";
  if (winPlanner) return s;
  // A quote in the name would end the string early once the apostrophes
  // have become double quotes.
  std::string pilot(pilotName);
  // Replacing one character by one keeps the name's length: "it's" becomes "it`s". This has to
  // happen before the name is placed between the apostrophes that delimit the description.
  std::replace(pilot.begin(), pilot.end(), '\'', '`');
  std::replace(pilot.begin(), pilot.end(), '"', '`');
  s += "TITLE '!!Nimbulon Adventure'\n";
  s += "DESCRIPTION 'Nimbulon 1.2 Adventure'\n";
  s += "DESCRIPTION 'Made with Nimbulon by its developers - nimbulon@example.org'\n";
  s += "DESCRIPTION 'Generated by " + pilot + "'\n";
  return s;
}

// The starting position is written only when the aircraft has an ID; the departure and arrival
// centres and widths are written regardless.
std::string InitRoutine(const CSituation& d) {
  std::string s = "wxInitVars:\n";
  if (!d.m_aircraft.m_strID.empty()) {
    double lat = 0.0, lon = 0.0;
    CStationData::ToDecimalDegrees(d.m_aircraft.m_dLatitude, lat);
    CStationData::ToDecimalDegrees(-d.m_aircraft.m_dLongitude, lon);
    s += "   SETPOSITION " + Fixed6(lat) + " ," + Fixed6(lon) + " ,-9999\n";
  }
  s += "\tdepartLon  = " + Fixed6(Mean(d.m_strDepLonFrom, d.m_strDepLonTo, CoordKind::longitude)) + "\n";
  s += "\tarrivalLon = " + Fixed6(Mean(d.m_strArrLonFrom, d.m_strArrLonTo, CoordKind::longitude)) + "\n";
  s += "\tdepartLat  = " + Fixed6(Mean(d.m_strDepLatFrom, d.m_strDepLatTo, CoordKind::latitude)) + "\n";
  s += "\tarrivalLat = " + Fixed6(Mean(d.m_strArrLatFrom, d.m_strArrLatTo, CoordKind::latitude)) + "\n";
  s += "\tdepartWidth = " + std::to_string(LeadingInt16(d.m_strDepWidth)) + "\n";
  s += "\tarrivalWidth = " + std::to_string(LeadingInt16(d.m_strArrWidth)) + "\n";
  s += "return\n";
  return s;
}

// Each part ends in a line feed, so the parts can be joined without separators. The header comes
// first because the template text directly precedes it.
std::string GeneratedRoutines(const CSituation& d, bool winPlanner, std::string_view pilotName) {
  return AdventureHeader(winPlanner, pilotName) + WeatherRoutine(d.m_depArea, "WxDepart", "Nimbulon Departure") +
         WeatherRoutine(d.m_enrArea, "WxEnRoute", "Nimbulon EnRoute") +
         WeatherRoutine(d.m_arrArea, "WxArrival", "Nimbulon Arrival") + InitRoutine(d);
}

// Dropping the CR of each pair matters because CrLfLines adds one later; a kept CR would come out
// doubled. A CR without a following LF stays, and an empty template stays empty: "a\r\nb" becomes
// "a\nb\n".
std::string TemplateLines(std::string_view bytes) {
  std::string s;
  s.reserve(bytes.size() + 1);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Read as text: a CR LF pair is one line feed.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    s.push_back(bytes[i]);
  }
  // The header's comment line starts a line of its own.
  if (!s.empty() && s.back() != '\n') s.push_back('\n');
  return s;
}

// Expects bare line feeds, since a CR is put before every LF without checking for one already
// there. The reserve is only an estimate, and the string grows if lines are short.
std::string CrLfLines(std::string_view text) {
  std::string s;
  s.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') s.push_back('\r');
    s.push_back(c);
  }
  return s;
}

// The replacement covers the whole text, so apostrophes in the template, comments included, become
// double quotes too.
std::string QuotedSource(std::string_view text) {
  std::string s = CrLfLines(text);
  std::replace(s.begin(), s.end(), '\'', '"');
  return s;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

// Returns an absolute, tidied path, or an empty string for a blank setting or a failed lookup;
// callers take empty as "no folder". A relative setting is resolved against the current directory.
// Tidying works on the text alone, so the folder need not exist.
std::string AdventureFolder(const std::string& setting) {
  if (setting.find_first_not_of(" \t") == std::string::npos) return {};
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::absolute(setting, ec);
  return ec ? std::string() : folder.lexically_normal().string();
}


// Returns true once the file is written and, if compiling was asked for, the compiler has exited
// with status 0. Every false return follows a message to the user, so callers need not report it
// again.
bool CSituation::WriteAdventure(bool winPlanner, const AdventureTarget& target) {
  CPlatformServices& platform = Platform();
  // The pilot name goes into the adventure as the simulator's files hold
  // text; a name they cannot hold is refused before anything is written.
  std::string pilot;
  // WinPlanner output carries no pilot name, so an unusable name doesn't block it.
  if (!winPlanner) {
    const std::string typed = ReadSettingText(platform, settings::kPilotName);
    if (const std::string unheld = UnheldCharacters(typed); !unheld.empty()) {
      platform.MessageBox(FormatMessage2(LoadMessage(IDS_PILOT_NAME_UNHELD), typed, unheld), MsgIcon::exclamation,
                          MsgButtons::ok);
      return false;
    }
    pilot = Utf8ToCp1252(typed);
  }

  // Areas without weather take the en-route weather; the copies stay.
  if (m_depArea.szLat1[0] == '\0') m_depArea = m_enrArea;
  // The copies are made in the situation itself, so they remain even when a later step fails.
  if (m_arrArea.szLat1[0] == '\0') m_arrArea = m_enrArea;

  // Read afresh each time it is needed, as the user typed it: a path of
  // the file system, ~ standing for the home folder.
  auto folder = [&] {
    // A directory given by the target wins over the setting and is used without home folder
    // expansion.
    return AdventureFolder(!target.directory.empty()
                               ? target.directory
                               : ExpandHomeFolder(platform.GetProfileText(settings::kAdventureCompilerDir.section,
                                                                          settings::kAdventureCompilerDir.key,
                                                                          settings::kAdventureCompilerDirWriterDefault)));
  };
  // No folder is no place for the files, and no compiler to start: never
  // one of that name found on the search path.
  if (folder().empty()) {
    if (winPlanner) {
      platform.MessageBox(FormatMessage1(LoadMessage(IDS_CANNOT_CREATE_FILE), kWinPlannerOutput), MsgIcon::none,
                          MsgButtons::ok);
    } else {
      platform.MessageBox(LoadMessage(IDS_CANNOT_COMPILE), MsgIcon::stop, MsgButtons::ok);
    }
    return false;
  }
  // Writing an empty scratch file first shows whether the folder can be written to, before the
  // template is read.
  const std::string scratch = JoinPath(folder(), kAdventureScratch);
  if (WriteFileSafely(scratch, {}) != FileError::none) {
    platform.MessageBox(FormatMessage1(LoadMessage(IDS_CANNOT_CREATE_FILE), scratch), MsgIcon::none, MsgButtons::ok);
    return false;
  }

  const std::string templatePath =
      FindProgramFile(platform.ProgramDirectory(), winPlanner ? kWinPlannerTemplate : kAdventureTemplate);
  std::string templateBytes;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(templatePath, ec);
  // The error code is tested first because file_size returns the largest possible value on
  // failure. Testing the size before reading keeps an oversized file out of memory; exactly 4 MiB
  // (4u << 20 bytes) is still accepted.
  if (ec || size > kMaxTemplateSize || ReadFileBytes(templatePath, templateBytes) != FileError::none) {
    platform.MessageBox(FormatMessage1(LoadMessage(IDS_CANNOT_OPEN_TEMPLATE), templatePath), MsgIcon::none,
                        MsgButtons::ok);
    return false;
  }

  const std::string source = TemplateLines(templateBytes) + GeneratedRoutines(*this, winPlanner, pilot);
  // The scratch file holds the source before the quote pass.
  const std::string scratchBytes = CrLfLines(source);
  if (const FileError error = WriteFileSafely(scratch, scratchBytes); error != FileError::none) {
    platform.MessageBox(CDocument::FileErrorMessage(error, scratch, true), MsgIcon::exclamation, MsgButtons::ok);
    return false;
  }

  const std::string output = JoinPath(folder(), winPlanner ? kWinPlannerOutput : kAdventureOutput);
  // Starts from source, not scratchBytes, because QuotedSource adds the carriage returns itself.
  if (WriteFileSafely(output, QuotedSource(source)) != FileError::none) {
    platform.MessageBox(FormatMessage1(LoadMessage(IDS_CANNOT_CREATE_FILE), output), MsgIcon::none, MsgButtons::ok);
    return false;
  }
  // remove returns false without an error when the file is already gone, and that counts as a
  // failure too. The output file has been written by then, but the compiler is not started.
  if (!std::filesystem::remove(scratch, ec) || ec) {
    platform.MessageBox(CDocument::FileErrorMessage(FileError::ioError, scratch, true), MsgIcon::exclamation,
                        MsgButtons::ok);
    return false;
  }

  if (winPlanner) {
    platform.MessageBox(LoadMessage(IDS_WINPLANNER_CREATED), MsgIcon::information, MsgButtons::ok);
    return true;
  }
  // Without compiling, success is returned with no message.
  if (!target.compile) return true;
  const std::string compiler = FindFileIgnoringCase(folder(), kAdventureCompiler);
  const ProgramRun run = platform.RunProgramAndWait(compiler, {output}, {}, target.compileTimeLimitSeconds);
  // Must come before the general test below, which would treat a cancelled run as a failure
  // because it did not end as exited.
  if (run.end == ProgramRun::End::cancelled) {
    // The user's own choice: said so, and no failure.
    platform.MessageBox(LoadMessage(IDS_COMPILE_CANCELLED), MsgIcon::information, MsgButtons::ok);
    return false;
  }
  // The exit status is looked at only for a run that exited by itself; for the other endings the
  // first test already decides.
  if (run.end != ProgramRun::End::exited || run.exitStatus != 0) {
    platform.MessageBox(CompileFailure(run, compiler, target.compileTimeLimitSeconds), MsgIcon::stop,
                        MsgButtons::ok);
    return false;
  }
  platform.MessageBox(LoadMessage(IDS_ADVENTURE_COMPILED), MsgIcon::information, MsgButtons::ok);
  return true;
}

}  // namespace nimbulon

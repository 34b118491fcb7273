/*
 * Writes the document's set of reports to one text file in the layout the user picks.
 * ExportWeather loads the last choice from the settings, and the dialog's callback checks it,
 * builds the path and calls WriteWeatherExport, which forms the whole text in memory through
 * BuildWeatherExport before writing it. The path and the result outlive the callback, because
 * ExportSummary needs them once the dialog has closed. Settings are stored only after a successful
 * export.
 */
#include "core/export/weather_export.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <system_error>

#include "core/app/settings_table.h"
#include "core/export/report_compose.h"
#include "core/framework/cp1252.h"
#include "core/framework/document.h"
#include "core/import/report_import.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {
namespace {

// The stations a summary names before it only counts the rest.
constexpr std::size_t kNamedLeftOut = 10;

// An absolute name would replace the folder instead of being joined to it; IsPlainFileName keeps
// slashes out of the names the user types.
std::string JoinPath(const std::string& folder, const std::string& name) {
  return (std::filesystem::path(folder) / name).string();
}

// The error_code form reports a missing or unreachable path as false, where the other form would
// throw.
bool IsDirectory(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// A name of one file in the folder, nothing that leads elsewhere.
bool IsPlainFileName(const std::string& name) {
  // A zero byte would end the path early once it is handed to the system as a C string.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // A std::string must not be built from a null pointer, so an unset HOME becomes an empty folder,
  // which ExportWeather answers with a message.
  return home != nullptr ? home : "";
}

// Must stay the inverse of LayoutSetting, or a stored choice comes back as another layout. Numbers
// other than 1 and 2 fall back to the X-Plane layout.
ExportLayout LayoutFromSetting(int value) {
  switch (value) {
    case 1: return ExportLayout::cycle;
    case 2: return ExportLayout::lines;
    default: return ExportLayout::xplane;
  }
}

int LayoutSetting(ExportLayout layout) {
  switch (layout) {
    case ExportLayout::cycle: return 1;
    case ExportLayout::lines: return 2;
    case ExportLayout::xplane: break;
  }
  return 0;
}

std::string ExportPath(const ExportChoice& choice) {
  return choice.layout == ExportLayout::xplane ? JoinPath(choice.xplaneFolder, kXPlaneWeatherFile)
                                               : JoinPath(choice.folder, choice.fileName);
}

}  // namespace

// The only place where the export states year and month; the report below it carries just the day
// and time.
std::string CycleDateLine(std::int64_t minutes) {
  const CivilTime t = CivilTimeOf(minutes);
  char line[48];
  std::snprintf(line, sizeof line, "%04lld/%02d/%02d %02d:%02d", static_cast<long long>(t.year), t.month, t.day,
                t.hour, t.minute);
  return line;
}

WeatherExport BuildWeatherExport(const CKeyedMap<CSAData>& reports, ExportLayout layout, std::int64_t now) {
  const bool lines = layout == ExportLayout::lines;
  WeatherExport result;
  for (auto item : reports) {
    const std::optional<ReportText> text =
        ReportTextOf(*item.value, now, lines ? TypeWord::with : TypeWord::without);
    // Skipped before anything is appended, so a station left out leaves no date line without its
    // report.
    if (!text) {
      result.leftOut.push_back(item.value->m_strStation);
      continue;
    }
    if (!lines) {
      // Uses the time the report itself states, not the time of the export, so a kept line's date
      // matches its day-time group.
      result.bytes += CycleDateLine(text->minutes);
      result.bytes += '\n';
    }
    result.bytes += text->text;
    // The blank line ends each block of date and report; plain lines follow each other directly.
    result.bytes += lines ? "\n" : "\n\n";
    ++result.reports;
  }
  return result;
}

// The result is filled before the write, so it holds the text and counts even when an error is
// returned.
FileError WriteWeatherExport(const std::string& path, const CKeyedMap<CSAData>& reports, ExportLayout layout,
                             std::int64_t now, WeatherExport& result) {
  result = BuildWeatherExport(reports, layout, now);
  return WriteFileSafely(path, result.bytes);
}

std::string ExportSummary(const WeatherExport& result, const std::string& path, ExportLayout layout) {
  std::string text = FormatMessage2(LoadMessage(IDS_EXPORT_DONE), std::to_string(result.reports), path);
  if (!result.leftOut.empty()) {
    std::string names;
    for (std::size_t i = 0; i < result.leftOut.size() && i < kNamedLeftOut; ++i) {
      if (i > 0) names += ", ";
      names += Cp1252ToUtf8(result.leftOut[i]);
    }
    // With 13 stations left out, ten are named and " (+3)" follows. The condition also keeps the
    // unsigned subtraction from wrapping.
    if (result.leftOut.size() > kNamedLeftOut) {
      names += " (+" + std::to_string(result.leftOut.size() - kNamedLeftOut) + ")";
    }
    text += "\n\n" + FormatMessage1(LoadMessage(IDS_EXPORT_LEFT_OUT), names);
  }
  if (layout == ExportLayout::xplane) text += "\n\n" + LoadMessage(IDS_EXPORT_XPLANE_HINT);
  return text;
}

void CNimbxDoc::ExportWeather() {
  CPlatformServices& platform = Platform();
  ExportChoice choice;
  choice.layout = LayoutFromSetting(ReadSettingInt(platform, settings::kExportLayout));
  choice.xplaneFolder = ReadSettingText(platform, settings::kExportXPlaneFolder);
  choice.folder = ReadSettingText(platform, settings::kExportFolder);
  if (choice.folder.empty()) choice.folder = HomeFolder();
  choice.fileName = ReadSettingText(platform, settings::kExportFileName);

  WeatherExport written;
  std::string path;
  auto message = [&platform](const std::string& text) {
    platform.MessageBox(text, MsgIcon::exclamation, MsgButtons::ok);
  };
  // The callback returns true only once the file is written; each refusal but the declined
  // replacement has shown its own message. An attempt overwrites path and written, so after
  // success they describe the last one.
  const bool ok = platform.RunExportDialog(choice, [&](const ExportChoice& chosen) {
    const bool xplane = chosen.layout == ExportLayout::xplane;
    const std::string& folder = xplane ? chosen.xplaneFolder : chosen.folder;
    if (folder.empty()) {
      message(LoadMessage(xplane ? IDS_EXPORT_NO_XPLANE_FOLDER : IDS_EXPORT_NO_FOLDER));
      return false;
    }
    if (!IsDirectory(folder)) {
      message(FormatMessage1(LoadMessage(IDS_EXPORT_FOLDER_MISSING), folder));
      return false;
    }
    // Only the layouts with a name of the user's own need this test, since ExportPath ignores
    // fileName for X-Plane.
    if (!xplane && !IsPlainFileName(chosen.fileName)) {
      message(LoadMessage(IDS_EXPORT_NO_FILE_NAME));
      return false;
    }
    path = ExportPath(chosen);
    // X-Plane's file is the simulator's to replace as often as the weather
    // changes; a file of the user's own naming is asked about.
    if (!xplane && IsRegularFile(path) &&
        platform.MessageBox(FormatMessage1(LoadMessage(IDS_EXPORT_ASK_REPLACE), path), MsgIcon::question,
                            MsgButtons::yesNo) != MsgAnswer::yes) {
      return false;
    }
    FileError error = FileError::none;
    // The text of a large set is built in memory, so running out of it is reported like any other
    // file error instead of leaving the callback as an exception.
    try {
      error = WriteWeatherExport(path, *m_pReports, chosen.layout, CurrentMinutesUtc(), written);
    } catch (const std::bad_alloc&) {
      error = FileError::tooLarge;
    }
    if (error != FileError::none) {
      message(FileErrorMessage(error, path, true));
      return false;
    }
    return true;
  });
  if (!ok) return;
  WriteSettingInt(platform, settings::kExportLayout, LayoutSetting(choice.layout));
  // Only the fields the chosen layout uses are stored, so exporting for X-Plane leaves the
  // remembered folder and file name of the other layouts as they were.
  if (choice.layout == ExportLayout::xplane) {
    WriteSettingText(platform, settings::kExportXPlaneFolder, choice.xplaneFolder);
  } else {
    WriteSettingText(platform, settings::kExportFolder, choice.folder);
    WriteSettingText(platform, settings::kExportFileName, choice.fileName);
  }
  platform.MessageBox(ExportSummary(written, path, choice.layout), MsgIcon::information, MsgButtons::ok);
}

}  // namespace nimbulon

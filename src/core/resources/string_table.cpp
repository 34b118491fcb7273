/*
 * Holds the program's texts under their numbers and hands them out, whole, converted or filled in.
 * FindResourceString does the lookup; LoadResourceString wraps it in a copy, and LoadMessage and
 * DocumentString build on that copy. FormatMessage1 and FormatMessage2 look nothing up: they take
 * a text already loaded and put arguments in place of its markers. The stored texts are in code
 * page 1252, and LoadMessage is the one function here that converts them to UTF-8. The only state
 * is a sorted copy of the table, built on the first lookup and constant afterwards.
 */
#include "core/resources/string_table.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/framework/cp1252.h"
#include "core/resources/string_ids.h"

namespace nimbulon {
namespace {

// One text and the number it is found by. Numbers must be unique in the table, because the lookup
// returns a single entry for a number and does not notice a second. The same struct fills the
// sorted copy, so that copy duplicates numbers and pointers, not the characters.
struct Entry {
  unsigned id;
  // Points to a string literal, so it lives as long as the program. The degree sign is written as
  // an octal escape because such an escape ends after three digits: "\260F" is the sign followed
  // by the letter F, while a hexadecimal escape would take the F as one more digit.
  const char* text;
};

// Sorted by number. "\260" is the degree sign of code page 1252.
constexpr Entry kStrings[] = {
    {IDR_MAINFRAME, "Nimbulon"},
    {IDR_WEATHERTYPE, "\nWeather\nWeather Set\nWeather Files (*.wx)\n.wx\nNimbul.Document\nNimbul Document"},
    {IDR_STATIONTYPE, "\nStations\n\n\n\nStations.Document\nNimbul Stations"},
    // Report lines and the hourly cycle files are text files; any source
    // may come compressed.
    {IDS_FILTER_AWX,
     "Compuserve AWX files (*.awx)|*.awx|Text Files(*.txt)|*.txt|CSV cache of current reports (*.csv)|*.csv|"
     "Compressed report files (*.gz)|*.gz|All Files(*.*)|*.*|"},
    {IDS_FILTER_WINPLANNER, "WinPlanner text files (*.txt)|*.txt|All Files(*.*)|*.*|"},
    {ID_RECORD_EDIT, "Edit the current record"},
    {ID_RECORD_ADD, "Add a new record"},
    {ID_RECORD_DELETE, "Delete the current record"},
    {ID_WEATHER_IMPORT, "Import weather reports from Compuserve AWX text file"},
    {ID_FS5_WRITE_STN, "Writes the current location to Microsoft Flight Simulator 5 STN file"},
    {ID_PREFERENCES_OPTIONS, "Set the Nimbulon's options"},
    {ID_FS5_REPORT, "Show the decoded weather report"},
    {ID_WEATHER_FIND, "Search for a report..."},
    {ID_STATIONS_IMPORT, "Import weather stations locations from WinPlanner text files"},
    {ID_WEATHER_STATIONS, "Show the weather stations database"},
    {ID_STATIONS_FIND, "Find a specific station"},
    {ID_WINDOW_NEW_MAP, "Show the active weather set on a map"},
    {ID_MAP_FIT_SET, "Show every report of the set on the map"},
    {ID_MAP_FIT_AREA, "Show the listed station area on the map"},
    {ID_WEATHER_DOWNLOAD, "Download the current weather reports and import them into this set"},
    {ID_WEATHER_EXPORT, "Write the set's reports for X-Plane, as a cycle file or as report lines"},
    {ID_FLIGHTGEAR_SHARE, "Serve the active set's reports to FlightGear on this computer"},
    {ID_MAP_ZOOM_SELECTION, "Show the current report close up in the middle of the map"},
    {ID_MAP_PLOTS, "Draw each report as a station plot where there is room"},
    {ID_MAP_CELSIUS, "Show the station plots' temperatures in degrees Celsius"},
    {ID_MAP_ALOFT_OFF, "Show no winds aloft on the map"},
    {ID_MAP_ALOFT_1, "Show the winds of the first winds-aloft layer on the map"},
    {ID_MAP_ALOFT_2, "Show the winds of the second winds-aloft layer on the map"},
    {ID_MAP_LEGEND, "Unfold or fold the map's legend"},
    {ID_WEATHER_FORECAST, "Set the weather of the stations from their forecasts at an hour"},
    {ID_WEATHER_CHECK, "List the reports of this set that cannot be right or want a look"},
    {IDS_ASK_DELETE, "Are you sure you want to delete %1 ?"},
    {IDS_IMPORT_RESULTS,
     "Import results from %s :\n\nNew locations : %ld\nDuplicate locations : %ld\nUnknown format : %ld\n"},
    {IDS_NO_SUCH_LOCATION, "There is no such location in the data set !"},
    {IDS_STATIONS_FILE, "stations.loc"},
    {IDS_STATIONS_TITLE, "Weather Stations Database"},
    {IDS_NO_AIRCRAFT_POSITION, "Don't write aircraft position"},
    {IDS_BGLDEC_NOT_FOUND, "\"BGLDEC.DLL not found !\nPlease copy it in Nimbulon's directory\""},
    {IDS_BGLDEC_BAD_VERSION,
     "\"Bad version of BGLDEC.DLL !\nPlease copy the latest version in Nimbulon's directory\""},
    {IDS_NO_REPORT, "No Report Avalaible"},
    {IDS_BAD_STATION_ID, "Bad station ID !\nPlease type a valid ID."},
    {IDS_TOO_MANY_STATIONS,
     "The area contains too many Weather Station.\nThey cannot be all displayed.\nPlease reduce the listed "
     "station area in the option dialog"},
    {IDS_ASK_DELETE_ALL, "Are you sure you want to delete all the stations ?"},
    {IDS_CANNOT_OPEN_TEMPLATE,
     "Unable to open the file : %1.\nCheck that you've set the correct path in the preferences dialog"},
    {IDS_CANNOT_CREATE_FILE,
     "Unable to create the file : %1.\nCheck that you've set the correct path in the preferences dialog."},
    {IDS_CANNOT_COMPILE,
     "Unable to compile the adventure.\nCheck that you've set the correct path in the preferences dialog and "
     "that FSFS adventure compiler is installed."},
    {IDS_ADVENTURE_COMPILED,
     "The adventure has been successfully compiled.\nTo use it with FS for Windows 95, use the Microsoft "
     "Converter Application."},
    {IDS_WINPLANNER_CREATED,
     "The WinPlanner custom adventure file has been successfully created.\nTo use it, include it in a "
     "WinPlanner adventure as a custom routine."},
    {IDS_COMPILE_CANCELLED, "The compilation was cancelled."},
    {IDS_COMPILE_TIMED_OUT,
     "The compiler had not finished after %1 seconds, so it was stopped with everything it had started."},
    {IDS_HANDOVER_NO_ANSWER,
     "Nimbulon is already running (process %1) but has not answered for %2 seconds.\nNothing was opened here, so "
     "that no file is open twice. Try again once it answers."},
    {IDS_SITUATION_TOO_LARGE,
     "%1 is larger than %2 MB, more than any situation file holds. It was left as it was."},
    {IDS_BGLDEC_NOT_LOADABLE,
     "\"BGLDEC.DLL cannot be loaded !\n%1 is no library for this system, or it is damaged.\nPlease copy the "
     "latest version in Nimbulon's directory\""},
    {IDS_ASK_REPLACE_REPORT, "%1 already has a report in this set.\nReplace it with the one you typed?"},
    {IDS_ASK_STORE_TYPED_REPORT, "The report you are typing in %1 is not stored yet.\nStore it now?"},
    {IDS_STATION_ALREADY_KNOWN, "%1 is already in the station database.\nReplace it with the one you typed?"},
    {IDS_ASK_KEEP_STATION_ADD,
     "The station you are adding has not been stored yet.\nAdd it to the station database?"},
    {IDS_ASK_KEEP_STATION_CHANGE, "Your changes to %1 have not been stored yet.\nKeep them?"},
    {IDS_IMPORT_FAILED, "Could not import %1:\n%2"},
    {IDS_SOURCE_DAMAGED, "Its compressed data is damaged."},
    {IDS_SOURCE_TRUNCATED, "Its compressed data ends early: it is incomplete."},
    {IDS_SOURCE_TOO_LARGE, "It holds more than %1 MB."},
    {IDS_DOWNLOAD_FAILED, "Could not download the current weather from %1:\n%2"},
    {IDS_DOWNLOAD_TIMEOUT, "The server sent nothing for %1 seconds."},
    {IDS_DOWNLOAD_HTTP_STATUS, "The server answered %1 instead of sending the data."},
    {IDS_DOWNLOAD_INCOMPLETE, "The connection ended before all of the data had arrived."},
    {IDS_DOWNLOAD_NO_TABLE, "It is no table of current reports: it has no raw_text column."},
    {IDS_DOWNLOAD_BAD_ADDRESS, "Only http:// and https:// addresses can be downloaded."},
    {IDS_DOWNLOAD_NO_CONNECTION, "The connection to the server failed."},
    {IDS_PILOT_NAME_UNHELD,
     "The pilot name \"%1\" cannot go into the adventure: the simulator's files cannot hold %2.\nPlease "
     "change it in the preferences dialog."},
    {IDS_IMPORT_REPLACED, "Characters replaced by ? : %1\n"},
    {IDS_DOWNLOAD_TOOK_TOO_LONG, "The download did not finish within %1 seconds."},
    {IDS_DOWNLOAD_RESET, "The connection was broken off before all of the data had arrived."},
    {IDS_DOWNLOAD_HEAD_TOO_LONG, "The server sent more than %1 KB of header lines."},
    {IDS_DOWNLOAD_BAD_ANSWER, "The server's answer is not HTTP that can be read."},
    {IDS_DOWNLOAD_BAD_ENCODING, "The server sent the data in an encoding that cannot be read (%1)."},
    {IDS_SOURCE_UNPACKS_TOO_LARGE, "Its compressed data unpacks to more than %1 MB."},
    {IDS_SOURCE_ROWS_MISSING, "It announces %1 but holds %2: it is incomplete."},
    {IDS_SOURCE_RECORD_CUT, "Its last record is cut off: it is incomplete."},
    {IDS_FILE_TOO_LARGE, "%1\nThis file is larger than %2 MB, the most the program reads."},
    {IDS_FORECAST_NONE, "No forecast"},
    {IDS_FORECAST_EMPTY, "it holds no groups"},
    {IDS_FORECAST_TOO_LONG, "it is longer than %1 characters"},
    {IDS_FORECAST_NO_STATION, "it names no station (four letters or digits after TAF)"},
    {IDS_FORECAST_NO_ISSUE_TIME, "no issue time (ddhhmmZ, a real day and time) follows the station %1"},
    {IDS_FORECAST_NO_VALIDITY, "no validity (ddhh/ddhh) follows the issue time"},
    {IDS_FORECAST_BAD_CHANGE, "the change group %1 has no period that can be read"},
    {IDS_FORECAST_COUNTS_STORED, "\nNew forecasts : %1\nReplaced forecasts : %2\n"},
    {IDS_FORECAST_COUNTS_LEFT_OUT, "Older forecasts left out : %1\nUnreadable forecasts : %2\n"},
    {IDS_FORECAST_FIRST_UNREADABLE, "The first unreadable forecast: %1\n"},
    {IDS_FORECAST_NO_FORECASTS,
     "No station of this set has a forecast.\nImport forecasts with Import Real Weather Data, or download "
     "them with Download Current Weather and Forecasts too."},
    {IDS_FORECAST_WEATHER_RESULTS, "Forecast weather for %1%2 :\n\n"},
    {IDS_FORECAST_WEATHER_CHANGED, "Stations changed : %1\nForecasts without a report : %2\n"},
    {IDS_FORECAST_WEATHER_LEFT, "Outside validity : %1\nNo forecast conditions (NIL, CNL) : %2\n"},
    {IDS_FORECAST_SOURCE, "Forecast for %1 from %2"},
    {IDS_FORECAST_WORST_CASE, ", worst case"},
    {IDS_FORECAST_STORE_FILE, "forecasts.txt"},
    {IDS_FORECAST_STORE_UNREADABLE, "%1 forecasts of %2 could not be read and were left out."},
    {IDS_FORECAST_SAVE_FAILED, "The forecasts could not be saved:\n%1"},
    {IDS_FORECAST_HOUR_OUTSIDE, "%1 lies outside the forecasts of this set, which cover %2 to %3."},
    {IDS_DOWNLOAD_NO_FORECASTS, "It holds no forecasts."},
    {IDS_FORECAST_BAD_STATION, "%1 is no station (four letters or digits after TAF)"},
    {IDS_FORECAST_BAD_VALIDITY, "%1 is no validity (ddhh/ddhh of real days and hours, at most 48 hours)"},
    {IDS_DOWNLOAD_FORECASTS_FROM, "\nForecasts from %1 :\n"},
    {IDS_FORECAST_TOO_MANY, "more stations than the %1 whose forecasts the program keeps"},
    {IDS_COVER_FIRST + 0, "CLR"},
    {IDS_COVER_FIRST + 1, "SKC"},
    {IDS_COVER_FIRST + 2, "FEW"},
    {IDS_COVER_FIRST + 3, "SCT"},
    {IDS_COVER_FIRST + 4, "BKN"},
    {IDS_COVER_FIRST + 5, "OVC"},
    {IDS_EXPORT_NO_FOLDER, "Choose the folder the file goes into."},
    {IDS_EXPORT_NO_XPLANE_FOLDER,
     "Choose X-Plane's main folder: the one that holds the X-Plane program and its Resources folder."},
    {IDS_EXPORT_FOLDER_MISSING, "The folder %1 does not exist."},
    {IDS_EXPORT_NO_FILE_NAME, "Type the name of the file to write."},
    {IDS_EXPORT_ASK_REPLACE, "%1 already exists.\nDo you want to replace it?"},
    {IDS_EXPORT_DONE, "Reports written to %2: %1."},
    {IDS_EXPORT_LEFT_OUT, "Left out, since no report can name their stations: %1."},
    {IDS_EXPORT_XPLANE_HINT,
     "X-Plane reads the file when its real weather is turned on: turn it off and on again to fly in this "
     "weather."},
    {IDS_SHARE_STARTED,
     "The weather of %1 is shared with FlightGear on this computer.\n\nStart FlightGear with these "
     "options:\n%2"},
    {IDS_SHARE_PORT_IN_USE,
     "Port %1 on this computer is in use by another program, so the weather cannot be shared on it.\n\nShare "
     "it on another free port instead? FlightGear must then be started with that port."},
    {IDS_SHARE_FAILED, "The weather cannot be shared with FlightGear:\n%1"},
    {IDS_SHARE_STATUS, "Sharing %1 with FlightGear on port %2"},
    {IDS_CHECK_DEW_ABOVE_TEMP, "Dew point %1 \260F is above the temperature %2 \260F"},
    {IDS_CHECK_GUST_NOT_ABOVE, "Gusts of %1 kt are not above the wind speed %2 kt"},
    {IDS_CHECK_WIND_DIRECTION, "Wind direction %1\260 is not a direction of the compass (0\260 to 360\260)"},
    {IDS_CHECK_WIND_NEGATIVE, "Wind speed %1 kt is below zero"},
    {IDS_CHECK_WIND_RECORD, "Wind speed %1 kt is above the strongest gust ever measured at the surface, %2 kt"},
    {IDS_CHECK_GUST_RECORD, "Gusts of %1 kt are above the strongest ever measured at the surface, %2 kt"},
    {IDS_CHECK_TEMP_HIGH, "Temperature %1 \260F is above the highest ever measured, %2 \260F"},
    {IDS_CHECK_TEMP_LOW, "Temperature %1 \260F is below the lowest ever measured, %2 \260F"},
    {IDS_CHECK_DEW_HIGH, "Dew point %1 \260F is above the highest ever measured, %2 \260F"},
    {IDS_CHECK_DEW_LOW, "Dew point %1 \260F is below the lowest temperature ever measured, %2 \260F"},
    {IDS_CHECK_VIS_NEGATIVE, "Visibility %1 mi is below zero"},
    {IDS_CHECK_VIS_FAR, "Visibility %1 mi is farther than any station reports, %2 mi"},
    {IDS_CHECK_ALT_HIGH, "Altimeter %1 inHg is above the highest sea-level pressure ever measured, %2 inHg"},
    {IDS_CHECK_ALT_LOW, "Altimeter %1 inHg is below the lowest sea-level pressure ever measured, %2 inHg"},
    {IDS_CHECK_LAYER_BELOW_LOWER, "Upper layer %1 at %2 ft is below the lower layer at %3 ft"},
    {IDS_CHECK_LAYER_BELOW_GROUND, "Cloud layer %1 at %2 ft is below the ground"},
    {IDS_CHECK_LAYER_BELOW_STATION,
     "Upper layer %1 at %2 ft is below the station's elevation, %3 ft: the simulator takes its height above sea "
     "level"},
    {IDS_CHECK_LAYER_NO_COVER, "Cloud layer %1 at %2 ft has no coverage: the simulator leaves it out"},
    {IDS_CHECK_CLEAR_WITH, "Sky clear (%1) with %2"},
    {IDS_CHECK_THUNDER_NO_CLOUD, "Thunderstorms without a cloud layer"},
    {IDS_CHECK_UNKNOWN_STATION, "%1 is not in the station database: no map position, no weather area"},
    {IDS_CHECK_OLD_REPORT, "Observed %1, %2 before the newest report of the set (%3)"},
    {IDS_CHECK_UNREAD_GROUPS, "Unread groups: %1"},
    {IDS_CHECK_UNREAD_REMARKS, "remarks %1"},
    {IDS_CHECK_SUMMARY_LINE, "\nImported reports with errors : %1, with warnings : %2\n"},
    {IDS_CHECK_AGE_MINUTES, "%1 min ago"},
    {IDS_CHECK_AGE_HOURS, "%1 h ago"},
    {IDS_CHECK_AGE_DAYS, "%1 days ago"},
    {IDS_CHECK_AGE_AHEAD, "ahead of the clock"},
    {IDS_CHECK_NO_STATIONS, "No station database: the stations were not checked."},
    {IDS_APP_TITLE, "Nimbx Windows Application"},
    {IDS_IDLE_MESSAGE, "For Help, press F1"},
    {ID_FILE_NEW, "Create a new document"},
    {ID_FILE_OPEN, "Open an existing document"},
    {ID_FILE_CLOSE, "Close the active document"},
    {ID_FILE_SAVE, "Save the active document"},
    {ID_FILE_SAVE_AS, "Save the active document with a new name"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options"},
    {ID_FILE_PRINT, "Print the active document"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages"},
    {ID_FILE_MRU_FILE1, "Open this document"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard"},
    {ID_EDIT_PASTE, "Insert Clipboard contents"},
    {ID_EDIT_UNDO, "Undo the last action"},
    {ID_WINDOW_NEW, "Open another window for the active document"},
    {ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window"},
    {ID_WINDOW_CASCADE, "Arrange windows so they overlap"},
    {ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles"},
    {ID_APP_ABOUT, "Display program information, version number and copyright"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents"},
    {ID_HELP_INDEX, "List Help topics"},
    {ID_HELP_USING, "Display instructions about how to use help"},
    {ID_CONTEXT_HELP, "Display help for clicked on buttons, menus and windows"},
    {ID_HELP, "Display help for current task or command"},
    {ID_NEXT_PANE, "Switch to the next window pane"},
    {ID_PREV_PANE, "Switch back to the previous window pane"},
    {IDS_INDICATOR_CAPS, "CAP"},
    {IDS_INDICATOR_NUM, "NUM"},
    {IDS_INDICATOR_SCRL, "SCRL"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar"},
    {IDP_ASK_TO_SAVE, "Save Changes to %1?"},
    {IDP_FAILED_INVALID_FORMAT, "Unexpected file format."},
    {IDP_FILE_NOT_FOUND, "%1\nCannot find this file.\nPlease verify that the correct path and file name are given."},
    {IDP_FILE_DISK_FULL, "Destination disk drive is full."},
    {IDP_FILE_SHARING_READ, "Unable to read from %1, it is opened by someone else."},
    {IDP_FILE_ACCESS_WRITE, "Unable to write to %1, it is read-only or opened by someone else."},
    {IDP_FILE_GENERIC_READ, "An unexpected error occurred while reading %1."},
    {IDP_FILE_GENERIC_WRITE, "An unexpected error occurred while writing %1."},
    {IDP_FAILED_TO_OPEN_DOC, "Failed to open document."},
    {IDP_FAILED_TO_SAVE_DOC, "Failed to save document."},
    {IDP_PARSE_INT, "Please enter an integer."},
    {IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    {IDP_PARSE_REAL, "Please enter a number."},
    {IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2."},
    {IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
    {IDP_FAILED_TO_START_PRINT, "Could not start print job."},
    {IDP_FAILED_MEMORY_ALLOC, "Out of memory."},
    {IDS_PRINT_ON_PORT, "on %1"},
    {IDS_PRINT_PAGE_NUM, "Page %u"},
};

}  // namespace

// Returns the stored text itself, still in code page 1252, or nullptr when the number has no
// entry. The pointer leads to a literal, so it may be kept but must not be written through or
// freed. This is the function to use where a missing text must be told apart from an empty one.
const char* FindResourceString(unsigned id) {
  // Built by the first call and reused by the later ones; the language guarantees that a local
  // static is initialized once even when several threads arrive together. The binary search relies
  // on this sort, not on the order in which the entries are written above, so a new entry may
  // stand beside related ones. The array takes its size from kStrings, so adding an entry needs no
  // second edit.
  static const auto sorted = [] {
    std::array<Entry, std::size(kStrings)> a{};
    std::copy(std::begin(kStrings), std::end(kStrings), a.begin());
    // The order compares numbers only, and std::sort does not keep equal elements in their written
    // order. If two entries shared a number, which of them came first, and so which text was
    // found, would be unspecified.
    std::sort(a.begin(), a.end(), [](const Entry& x, const Entry& y) { return x.id < y.id; });
    return a;
  }();
  // Finds the first entry whose number is not below the one asked for. Its comparison must follow
  // the same ascending order as the sort above, or the search would skip entries that exist.
  auto it = std::lower_bound(sorted.begin(), sorted.end(), id, [](const Entry& e, unsigned v) { return e.id < v; });
  // A search for a missing number stops at the next larger one or at the end, so both cases need a
  // test. With entries 10, 20 and 30, asking for 15 stops at 20, which differs, and asking for 40
  // reaches the end. The end must be tested first because it cannot be dereferenced.
  if (it == sorted.end() || it->id != id) return nullptr;
  return it->text;
}

// Gives the caller a copy of its own, with the bytes still in code page 1252. The null test is
// needed because a std::string must not be built from a null pointer. An unknown number becomes an
// empty string, so a mistyped or forgotten entry shows as blank text and not as a failure.
std::string LoadResourceString(unsigned id) {
  const char* text = FindResourceString(id);
  return text != nullptr ? std::string(text) : std::string();
}

// Converts the stored bytes for code that works in UTF-8; the degree sign, one byte in the table,
// becomes two. Text and arguments must share one encoding when they are joined, so a text loaded
// here takes UTF-8 arguments, and one from LoadResourceString takes arguments in code page 1252.
// Converting a finished message a second time would garble its characters beyond ASCII. The
// markers are plain ASCII and come through the conversion unchanged.
std::string LoadMessage(unsigned id) { return Cp1252ToUtf8(LoadResourceString(id)); }

namespace {

// Copies the text in one pass, putting arg1 for %1 and arg2 for %2 wherever they occur. Arguments
// go straight to the output and are not scanned again, so a file name that itself contains "%2" is
// kept as it is; two replacements one after the other would fill it in by mistake. The reserved
// size covers a text that uses each marker once, and with repeated markers the string just grows.
std::string Replace(std::string_view text, std::string_view arg1, std::string_view arg2) {
  std::string out;
  out.reserve(text.size() + arg1.size() + arg2.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The length test comes before the look at the next character, so a percent sign at the very
    // end is copied as it stands. Other markers, such as %3, %s, %ld and %u, also pass through
    // unchanged, and a text that holds them needs a further step after this one. Only one digit is
    // read, so "%10" becomes the first argument followed by 0. There is no escape for a literal
    // "%1".
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      out.append(text[i + 1] == '1' ? arg1 : arg2);
      // Steps over the digit as well as the percent sign. Without it, "on %1" filled with LPT1
      // would come out as "on LPT11".
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

// The second argument is empty, so a %2 in the text is removed, not left for later: "Sharing %1
// with FlightGear on port %2" would end after "port ". A text with both markers therefore has to
// go through FormatMessage2 in one call; filling in the first here and the second afterwards does
// not work.
std::string FormatMessage1(std::string_view text, std::string_view arg1) { return Replace(text, arg1, {}); }

// The arguments go by marker number, not by their position in the sentence. "Reports written to
// %2: %1." with 12 and cycle.txt gives "Reports written to cycle.txt: 12.", so a text can be
// reworded without touching its callers.
std::string FormatMessage2(std::string_view text, std::string_view arg1, std::string_view arg2) {
  return Replace(text, arg1, arg2);
}

// Picks one part of a text whose parts are separated by line feeds, counted from 0. In the
// IDR_STATIONTYPE text part 0 is empty, part 1 is "Stations", parts 2 to 4 are empty and part 5 is
// "Stations.Document". The line feeds of empty parts must therefore stay in the table, or the
// later parts would move to lower numbers. A negative field skips the loop and acts like 0. The
// result stays in code page 1252.
std::string DocumentString(unsigned typeId, int field) {
  const std::string all = LoadResourceString(typeId);
  std::size_t start = 0;
  for (int i = 0; i < field; ++i) {
    const std::size_t nl = all.find('\n', start);
    // Too few line feeds means the part does not exist, as with part 1 of the single-part
    // IDR_MAINFRAME text. The caller gets the same empty string as for a part that is present but
    // empty.
    if (nl == std::string::npos) return {};
    // After a line feed that ends the text, start equals the length, which find and substr both
    // accept; the part is then empty.
    start = nl + 1;
  }
  const std::size_t end = all.find('\n', start);
  // substr wants a length, not an end position, hence the subtraction: part 4 of the
  // IDR_WEATHERTYPE text starts at 42 and its line feed is at 45, which gives the three characters
  // ".wx". The last part has no line feed after it and runs to the end of the text.
  return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace nimbulon

/*
 * Describes the program's commands as constant tables and answers questions about them by id. One
 * table holds each command's texts and keys, a second the order of the toolbar, and MenuLayout
 * builds the menus as lists of ids. Menus and toolbar carry ids only, so their wording comes from
 * MenuText and the command table, and the prompts come from the string table under the same
 * number. Nothing here changes at run time, so the functions can be called in any order.
 */
#include "core/resources/command_table.h"

#include <algorithm>

#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"

namespace nimbulon {
namespace {

// A key shown in a menu stands twice in its entry: after the tab in the menu text, which is only
// displayed, and in the keys field, which CommandKeys splits. Change both together. Second keys
// such as Alt+Backspace for undo stand in the keys field alone. The order of entries matters too,
// since FindCommand returns the first match and a shared key can fall to the first command that
// has it.
constexpr CommandInfo kCommands[] = {
    {ID_FILE_NEW, "&New\tCtrl+N", nullptr, nullptr, "Ctrl+N", "New"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O", nullptr, nullptr, "Ctrl+O", "Open"},
    {ID_FILE_CLOSE, "&Close", nullptr, nullptr, "", ""},
    {ID_FILE_SAVE, "&Save\tCtrl+S", nullptr, nullptr, "Ctrl+S", "Save"},
    {ID_FILE_SAVE_AS, "Save &As...", nullptr, nullptr, "", ""},
    {ID_WEATHER_STATIONS, "&Weather Stations...", "&Weather stations...", nullptr, "", ""},
    {ID_FILE_PRINT, "&Print...\tCtrl+P", nullptr, nullptr, "Ctrl+P", "Print"},
    {ID_FILE_PRINT_PREVIEW, "Print Pre&view", nullptr, nullptr, "", ""},
    {ID_FILE_PRINT_SETUP, "P&rint Setup...", nullptr, nullptr, "", ""},
    {ID_FILE_MRU_FILE1, "Recent File", nullptr, nullptr, "", ""},
    {ID_APP_EXIT, "E&xit", nullptr, nullptr, "", ""},
    {ID_EDIT_UNDO, "&Undo\tCtrl+Z", nullptr, nullptr, "Ctrl+Z;Alt+Backspace", ""},
    {ID_EDIT_CUT, "Cu&t\tCtrl+X", nullptr, nullptr, "Ctrl+X;Shift+Del", "Cut"},
    {ID_EDIT_COPY, "&Copy\tCtrl+C", nullptr, nullptr, "Ctrl+C;Ctrl+Ins", "Copy"},
    {ID_EDIT_PASTE, "&Paste\tCtrl+V", nullptr, nullptr, "Ctrl+V;Shift+Ins", "Paste"},
    {ID_RECORD_ADD, "&Add", nullptr, "&Add...", "", "Add"},
    {ID_RECORD_DELETE, "&Delete", nullptr, nullptr, "", "Delete"},
    {ID_RECORD_EDIT, "&Edit", nullptr, "&Edit...", "", "Edit"},
    {ID_WEATHER_FIND, "&Find...\tCtrl+F", nullptr, nullptr, "Ctrl+F", "Find"},
    // Ctrl+F as well: the main window gives a shared key to the command of
    // the menu shown, and to the first of the table where the menu shows
    // neither.
    {ID_STATIONS_FIND, "&Find...\tCtrl+F", nullptr, nullptr, "Ctrl+F", ""},
    {ID_STATIONS_DELETE_ALL, "&Delete All", nullptr, nullptr, "", ""},
    {ID_STATIONS_IMPORT, "&Import from WinPlanner text files...", nullptr, nullptr, "", ""},
    {ID_WEATHER_IMPORT, "&Import Real Weather Data...\tCtrl+I", nullptr, nullptr, "Ctrl+I", "Import"},
    {ID_WEATHER_DOWNLOAD, "Download &Current Weather...", nullptr, nullptr, "", "Download"},
    {ID_WEATHER_FORECAST, "Forecast &Weather...", nullptr, nullptr, "", ""},
    {ID_WEATHER_CHECK, "Check &Set...", nullptr, nullptr, "", ""},
    {ID_FS5_WRITE_STN, "&Write Weather to STN File...\tCtrl+W", nullptr, nullptr, "Ctrl+W", "Write STN"},
    {ID_FS5_REPORT, "Weather &Report\tCtrl+R", nullptr, nullptr, "Ctrl+R", "Weather Report"},
    {ID_WEATHER_EXPORT, "&Export Weather...", nullptr, nullptr, "", ""},
    {ID_FLIGHTGEAR_SHARE, "Share Weather with &FlightGear", nullptr, nullptr, "", ""},
    {ID_PREFERENCES_OPTIONS, "&Options...", nullptr, nullptr, "", ""},
    {ID_VIEW_TOOLBAR, "&Toolbar", nullptr, nullptr, "", ""},
    {ID_VIEW_STATUS_BAR, "&Status Bar", nullptr, nullptr, "", ""},
    {ID_WINDOW_NEW, "&New Window", nullptr, nullptr, "", ""},
    // The map window takes the fit keys itself, so typing in a form never
    // triggers them; the menus show them.
    {ID_WINDOW_NEW_MAP, "New &Map Window", nullptr, nullptr, "", "Map"},
    {ID_MAP_FIT_SET, "&Fit Set\tHome", nullptr, nullptr, "", ""},
    {ID_MAP_FIT_AREA, "Fit &Listed Area\tShift+Home", nullptr, nullptr, "", ""},
    {ID_MAP_ZOOM_SELECTION, "&Zoom to Selection\tZ", nullptr, nullptr, "", ""},
    {ID_MAP_PLOTS, "Station &Plots", nullptr, nullptr, "", ""},
    {ID_MAP_CELSIUS, "&Celsius Temperatures", nullptr, nullptr, "", ""},
    {ID_MAP_ALOFT_OFF, "Winds Aloft &Off", nullptr, nullptr, "", ""},
    {ID_MAP_ALOFT_1, "Winds Aloft Layer &1", nullptr, nullptr, "", ""},
    {ID_MAP_ALOFT_2, "Winds Aloft Layer &2", nullptr, nullptr, "", ""},
    {ID_MAP_LEGEND, "Le&gend", nullptr, nullptr, "", ""},
    {ID_WINDOW_CASCADE, "&Cascade", nullptr, nullptr, "", ""},
    {ID_WINDOW_TILE_HORZ, "&Tile", nullptr, nullptr, "", "Tile"},
    {ID_WINDOW_ARRANGE, "&Arrange Icons", nullptr, nullptr, "", ""},
    {ID_HELP_INDEX, "&Index", nullptr, nullptr, "", ""},
    {ID_HELP_USING, "&Using Help", nullptr, nullptr, "", ""},
    {ID_HELP, "", nullptr, nullptr, "F1", ""},
    {ID_CONTEXT_HELP, "", nullptr, nullptr, "Shift+F1", "Help"},
    {ID_APP_ABOUT, "&About Nimbx...", nullptr, nullptr, "", "About"},
    {ID_NEXT_PANE, "", nullptr, nullptr, "F6", ""},
    {ID_PREV_PANE, "", nullptr, nullptr, "Shift+F6", ""},
};

constexpr unsigned kToolbar[] = {
    ID_FILE_NEW,     ID_FILE_OPEN,    ID_FILE_SAVE,      kSeparator,       ID_EDIT_CUT,     ID_EDIT_COPY,
    ID_EDIT_PASTE,   kSeparator,      ID_FILE_PRINT,     kSeparator,       ID_WINDOW_TILE_HORZ, kSeparator,
    ID_RECORD_EDIT,  ID_RECORD_ADD,   ID_RECORD_DELETE,  kSeparator,       ID_WEATHER_FIND, kSeparator,
    ID_WEATHER_IMPORT, ID_WEATHER_DOWNLOAD, kSeparator, ID_FS5_REPORT,    ID_FS5_WRITE_STN, kSeparator,
    ID_WINDOW_NEW_MAP, kSeparator,    kSeparator,        ID_APP_ABOUT,     ID_CONTEXT_HELP,
};
// This checks the total only, not how it divides into buttons and separators. Each kSeparator is
// an entry of its own, so the pair before ID_APP_ABOUT counts as two.
static_assert(std::size(kToolbar) == 29, "19 buttons and 10 separators");

}  // namespace

// The span looks straight into the constant table, so it stays valid for the whole run and its
// entries may be kept by pointer.
std::span<const CommandInfo> Commands() { return kCommands; }

// Scans the table from the top and returns a pointer into it, which the caller must not free. An
// id without an entry gives nullptr, which MenuText and CommandKeys turn into an empty result.
const CommandInfo* FindCommand(unsigned id) {
  for (const auto& c : kCommands) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// An override counts only in its own menu and only when it is not nullptr; otherwise the common
// text is used. ID_RECORD_ADD thus reads "&Add..." in kMenuStations and "&Add" in the other two.
// An unknown id and a command that works by key alone both give an empty text.
std::string MenuText(unsigned id, unsigned menu) {
  const CommandInfo* c = FindCommand(id);
  if (c == nullptr) return {};
  if (menu == kMenuMain && c->menuText2 != nullptr) return c->menuText2;
  if (menu == kMenuStations && c->menuText5 != nullptr) return c->menuText5;
  return c->menuText;
}

// The command table is not consulted, so a command added there without a string of the same number
// simply has an empty prompt.
std::string CommandPrompt(unsigned id) { return LoadResourceString(id); }

// Cuts the keys field at its semicolons. For "Ctrl+X;Shift+Del" the first semicolon is at 6,
// giving "Ctrl+X"; the next search starts at 7 and finds none, so the end, 16, serves as the cut
// and gives "Shift+Del". An empty field never enters the loop, and empty pieces between semicolons
// are skipped.
std::vector<std::string> CommandKeys(unsigned id) {
  std::vector<std::string> keys;
  const CommandInfo* c = FindCommand(id);
  if (c == nullptr) return keys;
  std::string all = c->keys;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t semi = all.find(';', start);
    if (semi == std::string::npos) semi = all.size();
    if (semi > start) keys.push_back(all.substr(start, semi - start));
    start = semi + 1;
  }
  return keys;
}

// Builds the popups anew on each call and returns them left to right, so the caller owns the lists
// and may change its copy. Popups shared by several menus are defined once at the top: a change to
// fs5 shows in both the main and the weather menu. The titles are string literals, so their
// pointers stay valid after the local popups are gone.
std::vector<MenuPopup> MenuLayout(unsigned menu) {
  const MenuPopup fs5{"F&S5", {ID_FS5_WRITE_STN, ID_FS5_REPORT, kSeparator, ID_WEATHER_EXPORT, ID_FLIGHTGEAR_SHARE}};
  const MenuPopup prefs{"&Preferences", {ID_PREFERENCES_OPTIONS}};
  const MenuPopup view{"&View", {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}};
  const MenuPopup help{"&Help", {ID_HELP_INDEX, ID_HELP_USING, kSeparator, ID_APP_ABOUT}};
  const MenuPopup edit{"&Edit", {ID_EDIT_UNDO, kSeparator, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE}};
  const MenuPopup window{"&Window", {ID_WINDOW_NEW, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE}};
  // Only the weather menu gets this longer version; the main and station menus use the plain view
  // popup, without the map commands.
  const MenuPopup weatherView{"&View",
                              {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR, kSeparator, ID_MAP_FIT_SET, ID_MAP_FIT_AREA,
                               ID_MAP_ZOOM_SELECTION, kSeparator, ID_MAP_PLOTS, ID_MAP_CELSIUS, kSeparator,
                               ID_MAP_ALOFT_OFF, ID_MAP_ALOFT_1, ID_MAP_ALOFT_2, kSeparator, ID_MAP_LEGEND}};
  const MenuPopup weatherWindow{
      "&Window", {ID_WINDOW_NEW, ID_WINDOW_NEW_MAP, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_ARRANGE}};
  switch (menu) {
    case kMenuMain:
      return {{"&File",
               {ID_FILE_NEW, ID_FILE_OPEN, kSeparator, ID_WEATHER_STATIONS, kSeparator, ID_FILE_PRINT_PREVIEW,
                ID_FILE_PRINT_SETUP, kSeparator, ID_FILE_MRU_FILE1, kSeparator, ID_APP_EXIT}},
              fs5, prefs, view, help};
    case kMenuWeather:
      return {{"&File",
               {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, kSeparator,
                ID_WEATHER_STATIONS, kSeparator, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP, kSeparator,
                ID_FILE_MRU_FILE1, kSeparator, ID_APP_EXIT}},
              edit,
              {"We&ather",
               {ID_RECORD_ADD, ID_RECORD_DELETE, ID_RECORD_EDIT, kSeparator, ID_WEATHER_FIND, kSeparator,
                ID_WEATHER_IMPORT, ID_WEATHER_DOWNLOAD, ID_WEATHER_FORECAST, kSeparator, ID_WEATHER_CHECK}},
              fs5, prefs, weatherView, weatherWindow, help};
    case kMenuStations:
      return {{"&File",
               {ID_FILE_NEW, ID_FILE_OPEN, kSeparator, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,
                kSeparator, ID_FILE_MRU_FILE1, kSeparator, ID_APP_EXIT}},
              edit,
              {"&Stations",
               {ID_RECORD_ADD, ID_RECORD_EDIT, ID_RECORD_DELETE, kSeparator, ID_STATIONS_DELETE_ALL, kSeparator,
                ID_STATIONS_FIND, kSeparator, ID_STATIONS_IMPORT}},
              prefs, view, window, help};
    // A number that is not one of the three menus gives an empty bar rather than an error.
    default:
      return {};
  }
}

std::span<const unsigned> ToolbarLayout() { return kToolbar; }

}  // namespace nimbulon

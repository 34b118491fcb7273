#pragma once
// The command table: every command's id, its menu texts, keys and toolbar
// name, plus the layout of the three menus and of the toolbar. The status
// bar prompt of a command is the string with the command's number.

#include <span>
#include <string>
#include <vector>

namespace nimbulon {

// Menus: 2 the main window's own, 3 weather windows, 5 the station window.
enum : unsigned { kMenuMain = 2, kMenuWeather = 3, kMenuStations = 5 };

struct CommandInfo {
  unsigned id;
  const char* menuText;   // text in the menus, "" for commands only on keys
  const char* menuText2;  // text in menu 2 when it differs, else nullptr
  const char* menuText5;  // text in menu 5 when it differs, else nullptr
  const char* keys;       // key sequences separated by ';' ("Ctrl+X;Shift+Del"), "" for none
  const char* toolTip;    // short name on the toolbar, "" for none
};

std::span<const CommandInfo> Commands();
const CommandInfo* FindCommand(unsigned id);
// The command's text in the given menu (with "\t" and the key shown, as
// it stands); empty when the command has no menu text.
std::string MenuText(unsigned id, unsigned menu);
// The command's status-bar prompt; empty when it has none.
std::string CommandPrompt(unsigned id);
// The key sequences of the command.
std::vector<std::string> CommandKeys(unsigned id);

// 0 stands for a separator.
inline constexpr unsigned kSeparator = 0;

struct MenuPopup {
  const char* title;
  std::vector<unsigned> items;
};
std::vector<MenuPopup> MenuLayout(unsigned menu);

// The toolbar left to right, 0 for each separator gap.
std::span<const unsigned> ToolbarLayout();

}  // namespace nimbulon

/*
 * Pins the program's string, command, menu and toolbar tables to literal values, so a changed
 * text, key or entry needs its expectation changed here too. The string tests cover lookup by
 * number, message formatting and the numbered fields of a document string. The command tests look
 * up prompts, menu texts and keys by id, then walk the menu and toolbar layouts to check that
 * their entries are known commands. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"

namespace nimbulon {
namespace {

TEST(StringTable, LooksUpByNumberAndFormats) {
  EXPECT_EQ(LoadResourceString(IDS_NO_REPORT), "No Report Avalaible");
  EXPECT_EQ(LoadResourceString(IDS_COVER_FIRST + 5), "OVC");
  // The cover texts end at offset 5. For a number without a string FindResourceString gives
  // nullptr, while LoadResourceString below gives an empty string.
  EXPECT_EQ(FindResourceString(IDS_COVER_FIRST + 6), nullptr);
  EXPECT_EQ(LoadResourceString(12345), "");
  EXPECT_EQ(FormatMessage1(LoadResourceString(IDS_ASK_DELETE), "KSEA"), "Are you sure you want to delete KSEA ?");
  EXPECT_EQ(FormatMessage2(LoadResourceString(IDP_PARSE_INT_RANGE), "0", "360"),
            "Please enter an integer between 0 and 360.");
}

TEST(StringTable, DocumentStrings) {
  EXPECT_EQ(DocumentString(IDR_WEATHERTYPE, 0), "");
  EXPECT_EQ(DocumentString(IDR_WEATHERTYPE, 1), "Weather");
  EXPECT_EQ(DocumentString(IDR_WEATHERTYPE, 3), "Weather Files (*.wx)");
  EXPECT_EQ(DocumentString(IDR_WEATHERTYPE, 4), ".wx");
  EXPECT_EQ(DocumentString(IDR_WEATHERTYPE, 6), "Nimbul Document");
  EXPECT_EQ(DocumentString(IDR_STATIONTYPE, 1), "Stations");
  EXPECT_EQ(DocumentString(IDR_STATIONTYPE, 5), "Stations.Document");
}

TEST(CommandTable, IdsAreUniqueAndPromptsComeFromTheStringTable) {
  std::set<unsigned> ids;
  // The insert reports false for an id already in the set, so a duplicate is named in the failure.
  for (const auto& c : Commands()) EXPECT_TRUE(ids.insert(c.id).second) << c.id;
  EXPECT_EQ(CommandPrompt(ID_FILE_NEW), "Create a new document");
  EXPECT_EQ(CommandPrompt(ID_WEATHER_FIND), "Search for a report...");
  EXPECT_EQ(CommandPrompt(ID_STATIONS_DELETE_ALL), "");
  // One command can have a different text in each menu, here only by a capital letter.
  EXPECT_EQ(MenuText(ID_WEATHER_STATIONS, kMenuMain), "&Weather stations...");
  EXPECT_EQ(MenuText(ID_WEATHER_STATIONS, kMenuWeather), "&Weather Stations...");
  EXPECT_EQ(MenuText(ID_RECORD_ADD, kMenuStations), "&Add...");
  // The vectors compare in order, so Ctrl+X has to stay the first key.
  EXPECT_EQ(CommandKeys(ID_EDIT_CUT), (std::vector<std::string>{"Ctrl+X", "Shift+Del"}));
  EXPECT_EQ(CommandKeys(ID_WEATHER_IMPORT), (std::vector<std::string>{"Ctrl+I"}));
  EXPECT_EQ(MenuText(ID_WEATHER_DOWNLOAD, kMenuWeather), "Download &Current Weather...");
  EXPECT_EQ(CommandPrompt(ID_WEATHER_DOWNLOAD), "Download the current weather reports and import them into this set");
  // One key for both Find commands; the main window gives it to the one of
  // the menu shown.
  EXPECT_EQ(CommandKeys(ID_STATIONS_FIND), CommandKeys(ID_WEATHER_FIND));
}

TEST(CommandTable, EveryMenuAndToolbarEntryIsACommand) {
  for (unsigned menu : {kMenuMain, kMenuWeather, kMenuStations}) {
    for (const auto& popup : MenuLayout(menu)) {
      for (unsigned id : popup.items) {
        if (id != kSeparator) {
          EXPECT_NE(FindCommand(id), nullptr) << popup.title << " " << id;
        }
      }
    }
  }
  int buttons = 0;
  for (unsigned id : ToolbarLayout()) {
    if (id != kSeparator) {
      ++buttons;
      EXPECT_NE(FindCommand(id), nullptr) << id;
    }
  }
  // Separators are not counted, so only a new or removed button changes this number.
  EXPECT_EQ(buttons, 19);
  EXPECT_EQ(MenuLayout(kMenuWeather).size(), 8u);
  // Each item of a menu has a letter of its own for the keyboard, but for
  // the station database's Delete and Delete All, which the program has
  // always named so.
  for (unsigned menu : {kMenuMain, kMenuWeather, kMenuStations}) {
    for (const auto& popup : MenuLayout(menu)) {
      // The set starts afresh for each popup: two popups may use the same letter.
      std::set<char> letters;
      for (unsigned id : popup.items) {
        const std::string text = MenuText(id, menu);
        const std::size_t amp = text.find('&');
        if (id == kSeparator || id == ID_STATIONS_DELETE_ALL || amp == std::string::npos) continue;
        // Lower case makes "&W" and "&w" clash. The cast to unsigned char is needed because
        // tolower is undefined for negative values.
        EXPECT_TRUE(letters.insert(static_cast<char>(std::tolower(static_cast<unsigned char>(text[amp + 1])))).second)
            << popup.title << ": " << text;
      }
    }
  }
  EXPECT_EQ(MenuLayout(kMenuMain).size(), 5u);
  EXPECT_EQ(MenuLayout(kMenuStations).size(), 7u);
}

}  // namespace
}  // namespace nimbulon

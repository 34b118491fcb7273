#pragma once
// The numbered string table. Texts are Windows-1252 bytes and stand exactly
// as the program shows them.

#include <string>
#include <string_view>

namespace nimbulon {

// The string with this number, or nullptr when there is none.
const char* FindResourceString(unsigned id);
// The string with this number; empty when there is none.
std::string LoadResourceString(unsigned id);
// The same string as UTF-8 display text, for messages and titles.
std::string LoadMessage(unsigned id);

// Replaces %1 (and %2) in a message by the arguments, as the framework's
// message formatting does. Text and arguments are taken as bytes, so a
// UTF-8 message takes UTF-8 arguments.
std::string FormatMessage1(std::string_view text, std::string_view arg1);
std::string FormatMessage2(std::string_view text, std::string_view arg1, std::string_view arg2);

// The document strings of a type (resource 3 or 5): field n of the
// newline-separated list (0 window title, 1 document name, 2 file-new
// name, 3 filter name, 4 filter extension, 5 file type id, 6 type name).
std::string DocumentString(unsigned typeId, int field);

}  // namespace nimbulon

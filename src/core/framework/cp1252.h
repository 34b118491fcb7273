#pragma once
// Text inside the core is kept as Windows-1252 bytes, exactly as the
// weather and station files hold it (the degree sign is the byte 0xB0).
// These two functions are the one place where such text meets UTF-8.

#include <string>
#include <string_view>

namespace nimbulon {

// Every byte maps to one character; the five bytes that code page 1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as the
// control characters of the same value so that nothing is lost.
std::string Cp1252ToUtf8(std::string_view text);

// Characters that have no Windows-1252 byte become '?'. Malformed UTF-8
// sequences are taken byte by byte as Latin-1, which is what a user who
// pasted such bytes most likely meant.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace nimbulon

#pragma once
// Text inside the core is kept as Windows-1252 bytes, exactly as the
// weather and station files hold it (the degree sign is the byte 0xB0).
// Cp1252ToUtf8 and Utf8ToCp1252 are the one place where such text meets
// UTF-8; UpperAnsi is its upper case, as station names are compared.

#include <cstddef>
#include <string>
#include <string_view>

namespace nimbulon {

// Every byte maps to one character; the five bytes that code page 1252
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as the
// control characters of the same value so that nothing is lost.
std::string Cp1252ToUtf8(std::string_view text);

// Characters that have no Windows-1252 byte become '?' (counted in
// replaced, when given). Malformed UTF-8 sequences are taken byte by byte
// as Latin-1, which is what a user who pasted such bytes most likely meant.
std::string Utf8ToCp1252(std::string_view text, std::size_t* replaced = nullptr);

// The characters of a UTF-8 text that Windows-1252 cannot hold, each once,
// in the order they come; empty when it holds them all.
std::string UnheldCharacters(std::string_view text);

// Whether the bytes are UTF-8 throughout (plain ASCII is).
bool IsValidUtf8(std::string_view text);

// Windows-1252 upper case: a-z, the accented small letters 0xE0-0xFE
// (0xF7 is the division sign) and the four small letters of 0x9A-0xFF that
// have their capitals elsewhere.
inline char UpperAnsi(char c) {
  const auto b = static_cast<unsigned char>(c);
  if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return static_cast<char>(b - 0x20);
  switch (b) {
    case 0x9A:
    case 0x9C:
    case 0x9E:
      return static_cast<char>(b - 0x10);
    case 0xFF:
      return static_cast<char>(0x9F);
    default:
      return c;
  }
}

inline std::string UpperAnsi(std::string text) {
  for (char& c : text) c = UpperAnsi(c);
  return text;
}

}  // namespace nimbulon

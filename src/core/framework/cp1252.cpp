/*
 * Converts text between Windows-1252 bytes and UTF-8, with one table for the bytes where the code
 * page leaves Latin-1. Going out, a byte becomes a code point and AppendUtf8 writes it; coming in,
 * DecodeUtf8 takes one sequence and ToCp1252 looks for its byte. The loops over UTF-8 text share
 * one contract: a length of 0 means malformed, and the caller then decides what follows. Nothing
 * is kept between calls.
 */
#include "core/framework/cp1252.h"

#include <array>
#include <cstdint>

namespace nimbulon {
namespace {

// Unicode code points of the bytes 0x80 to 0x9F; the rest of the code page
// matches Latin-1.
constexpr std::array<char32_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The size of the code point sets the length: U+00B0 is below 0x800 and becomes C2 B0, U+20AC
// becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char ToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  // The index is the byte's distance from 0x80: U+20AC at 0 gives 0x80, U+0178 at 31 gives 0x9F.
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

// The code point of the UTF-8 sequence at text[i] and its length in
// bytes; 0 when the bytes there are not valid UTF-8 (a stray or missing
// continuation byte, an overlong form, a surrogate).
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& cp) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t len = 0;
  if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4;
    cp = c & 0x07;
  }
  // A stray continuation byte, or one from 0xF8 up, matched no lead pattern and left len at 0. A
  // sequence cut off by the end of the text stops here too, before its missing bytes are read.
  if (len == 0 || i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // C0 80 decodes to 0, which fits in one byte, so it is refused as overlong.
  if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
      (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
    return 0;
  }
  return len;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (unsigned char c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0xA0) {
      AppendUtf8(out, kHigh[c - 0x80]);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view text, std::size_t* replaced) {
  std::string out;
  out.reserve(text.size());
  std::size_t lost = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(text, i, cp);
    if (len == 0) {
      // Not UTF-8 here: the byte as it is.
      out.push_back(text[i++]);
      continue;
    }
    const char c = ToCp1252(cp);
    // A question mark that stood in the text itself is no loss.
    if (c == '?' && cp != U'?') ++lost;
    out.push_back(c);
    i += len;
  }
  if (replaced != nullptr) *replaced = lost;
  return out;
}

std::string UnheldCharacters(std::string_view text) {
  std::string unheld;
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(text, i, cp);
    if (len == 0) {
      ++i;
      continue;
    }
    const std::string_view character = text.substr(i, len);
    // Lead and continuation bytes never look alike in UTF-8, so a match in the list cannot start
    // inside another character.
    if (ToCp1252(cp) == '?' && cp != U'?' && unheld.find(character) == std::string::npos) unheld.append(character);
    i += len;
  }
  return unheld;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t len = DecodeUtf8(text, i, cp);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

}  // namespace nimbulon

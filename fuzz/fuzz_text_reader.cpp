// Arbitrary bytes read as a text stream line by line: every byte is
// accounted for, no line holds a line feed or exceeds the limit, and each
// line is the bytes it was read from less its line end.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/framework/text_line_reader.h"

using nimbulon::CTextLineReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::FILE* stream = fmemopen(bytes.data(), bytes.size(), "rb");
  if (stream == nullptr) return 0;
  CTextLineReader reader;
  reader.OpenStream(stream);
  std::uint64_t before = 0;
  std::string_view line;
  while (reader.ReadLine(line)) {
    const std::string_view read(bytes.data() + before, reader.Position() - before);
    if (reader.LineTooLong()) {
      if (!line.empty() || read.size() <= CTextLineReader::kMaxLineLength) std::abort();
    } else {
      if (line.size() > CTextLineReader::kMaxLineLength || line.find('\n') != std::string_view::npos) std::abort();
      // The line, then LF or CR LF, or nothing at the very end.
      const std::string_view end = read.substr(std::min(line.size(), read.size()));
      if (read.substr(0, line.size()) != line) std::abort();
      if (!(end == "\n" || end == "\r\n" || (end.empty() && reader.Position() == size))) std::abort();
    }
    before = reader.Position();
  }
  if (reader.Position() != size || reader.Failed()) std::abort();
  std::fclose(stream);
  return 0;
}

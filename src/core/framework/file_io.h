#pragma once
// Whole-file reads, safe saves and line-by-line text reading.
//
// Paths are native file-system strings (UTF-8 on this platform); they are
// not Windows-1252 text. Messages that show a path convert it for display.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nimbulon {

enum class FileError {
  none,
  notFound,      // the file or a folder on its path does not exist
  accessDenied,  // no permission, or read-only
  diskFull,
  ioError,       // any other input/output failure
  other
};

// Reads the whole file into bytes.
FileError ReadFileBytes(const std::string& path, std::string& bytes);

// Writes the bytes to a temporary file beside the target, then renames it
// over the target. On failure the old file is left as it was and the
// temporary file is removed.
FileError WriteFileSafely(const std::string& path, std::string_view bytes);

bool FileExists(const std::string& path);

// Reads a text file line by line, whatever the length of a line. A line
// feed ends a line, and a carriage return right before it is dropped with
// it; the last line needs no line feed. Nothing else of the line is touched.
class CTextLineReader {
 public:
  CTextLineReader() = default;
  ~CTextLineReader();
  CTextLineReader(const CTextLineReader&) = delete;
  CTextLineReader& operator=(const CTextLineReader&) = delete;

  FileError Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_file != nullptr; }

  // False at the end of the file. A read error also ends the reading and
  // shows in Failed().
  bool ReadLine(std::string& line);
  bool Failed() const { return m_failed; }

  // Size of the file in bytes, and the bytes consumed so far (the position
  // right after the last line read).
  std::uint64_t Size() const { return m_size; }
  std::uint64_t Position() const { return m_consumed; }

 private:
  bool Fill();

  std::FILE* m_file = nullptr;
  std::vector<char> m_buffer;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  bool m_eof = false;
  bool m_failed = false;
  std::uint64_t m_size = 0;
  std::uint64_t m_consumed = 0;
};

}  // namespace nimbulon

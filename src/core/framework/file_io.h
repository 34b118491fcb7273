#pragma once
// Whole-file reads and safe saves. Text files are read line by line with
// CTextLineReader (text_line_reader.h).
//
// Paths are native file-system strings (UTF-8 on this platform); they are
// not Windows-1252 text. Messages that show a path convert it for display.

#include <string>
#include <string_view>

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

}  // namespace nimbulon

#pragma once
// Line-by-line reading of outside text files, within limits.
//
// Only regular files are opened by path: a FIFO, a device or a folder is
// refused at once rather than read forever or waited on. A stream that the
// caller chose on purpose (standard input, a pipe) is read through
// OpenStream. No line is held longer than kMaxLineLength: a longer one is
// delivered as one unreadable line and the rest of it skipped up to its
// line feed, so a huge file without line feeds costs no more memory than a
// long line. Bytes already in memory (a download, a decompressed file) are
// read through OpenBytes, with the same rules. A large file is read ahead
// on a thread of the reader's own, so that taking lines and copying the
// file out of the system's cache happen at the same time.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/framework/file_io.h"

namespace nimbulon {

// A line feed ends a line, and a carriage return right before it is dropped
// with it; the last line needs no line feed. Nothing else of the line is
// touched.
class CTextLineReader {
 public:
  // The longest line delivered, line end not counted.
  static constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

  CTextLineReader();
  ~CTextLineReader();
  CTextLineReader(const CTextLineReader&) = delete;
  CTextLineReader& operator=(const CTextLineReader&) = delete;

  // A regular file; anything else is accessDenied.
  FileError Open(const std::string& path);
  // An open stream, read as it comes (its size is not known); Close leaves
  // it open.
  void OpenStream(std::FILE* stream);
  // Bytes in memory, which the caller keeps until Close; their size is the
  // size of the file.
  void OpenBytes(std::string_view bytes);
  void Close();
  bool IsOpen() const { return m_fd >= 0 || m_stream != nullptr || m_bMemory; }

  // Up to n bytes from where the reading stands (fewer at the end), without
  // taking them: what the next lines begin with. n is at most kPeekLimit.
  static constexpr std::size_t kPeekLimit = std::size_t{1} << 16;
  std::string_view Peek(std::size_t n);

  // The next line, valid until the next read; false at the end. A read
  // error also ends the reading and shows in Failed(). A line longer than
  // kMaxLineLength comes as an empty line with LineTooLong() true.
  bool ReadLine(std::string_view& line) {
    // Nearly every line lies whole in the buffer: that case is taken here,
    // inline, the rest (reading more, a line too long, the end) by
    // ReadLineFurther.
    const char* const base = m_buffer.data() + m_begin;
    if (const void* nl = m_end > m_begin ? std::memchr(base, '\n', m_end - m_begin) : nullptr) {
      std::size_t length = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
      const std::size_t consumed = length + 1;
      if (length > 0 && base[length - 1] == '\r') --length;
      if (length <= kMaxLineLength) {
        m_consumed += consumed;
        m_begin += consumed;
        m_tooLong = m_unterminated = false;
        line = std::string_view(base, length);
        return true;
      }
    }
    return ReadLineFurther(line);
  }
  bool ReadLine(std::string& line);
  bool LineTooLong() const { return m_tooLong; }
  bool Failed() const { return m_failed; }
  // Whether the last line read had no line feed (the end of the bytes came
  // first), and how many lines so far were too long.
  bool LastLineUnterminated() const { return m_unterminated; }
  std::uint64_t LinesTooLong() const { return m_linesTooLong; }

  // Size of the file in bytes (0 for a stream), and the bytes consumed so
  // far (the position right after the last line read).
  std::uint64_t Size() const { return m_size; }
  std::uint64_t Position() const { return m_consumed; }

 private:
  class CReadAhead;

  void Reset();
  // Reads more after what the buffer holds; false at the end or on an error.
  bool Fill();
  // With read-ahead: the next chunk in place of the buffer, the unread
  // bytes moved in front of it; false when they do not fit there.
  bool FillFromAhead();
  // With read-ahead: the next chunk for ReadSome; false at the end.
  bool TakeBlock();
  std::size_t ReadSome(char* into, std::size_t room);
  // Drops the rest of an overlong line, through its line feed.
  void SkipRestOfLine();
  bool Deliver(std::size_t length, std::size_t consumed, std::string_view& line);
  bool ReadLineFurther(std::string_view& line);

  int m_fd = -1;
  std::FILE* m_stream = nullptr;
  bool m_bMemory = false;
  std::string_view m_memory;  // with m_bMemory: what is left to read
  std::vector<char> m_buffer;
  std::unique_ptr<CReadAhead> m_pReadAhead;
  std::vector<char> m_block;  // with read-ahead: the chunk ReadSome copies from
  std::size_t m_blockAt = 0;
  std::size_t m_blockEnd = 0;
  std::size_t m_begin = 0;
  std::size_t m_end = 0;
  bool m_eof = false;
  bool m_failed = false;
  bool m_tooLong = false;
  bool m_unterminated = false;
  std::uint64_t m_linesTooLong = 0;
  std::uint64_t m_size = 0;
  std::uint64_t m_consumed = 0;
};

// Whether a text file was saved as UTF-8: valid UTF-8 throughout and more
// than plain ASCII (a plain ASCII file reads the same either way). Lines
// too long to be read are not looked at; a file that cannot be read is not.
bool IsUtf8TextFile(const std::string& path);

}  // namespace nimbulon

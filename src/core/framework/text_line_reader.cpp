#include "core/framework/text_line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "core/framework/cp1252.h"

namespace nimbulon {
namespace {

// What one read asks for, and so the buffer's size for lines of usual length.
constexpr std::size_t kChunk = std::size_t{1} << 18;
// Room for the longest line with its CR LF and a chunk more to read into:
// the most the buffer ever holds.
constexpr std::size_t kMaxBuffer = CTextLineReader::kMaxLineLength + 2 + kChunk;
// A file at least this large is read ahead; a smaller one is read before a
// thread would have started.
constexpr std::uint64_t kReadAheadBytes = std::uint64_t{1} << 21;

FileError OpenError(int err) {
  const std::error_condition e = std::generic_category().default_error_condition(err);
  if (e == std::errc::no_such_file_or_directory || e == std::errc::not_a_directory ||
      e == std::errc::filename_too_long) {
    return FileError::notFound;
  }
  if (e == std::errc::permission_denied || e == std::errc::operation_not_permitted ||
      e == std::errc::is_a_directory) {
    return FileError::accessDenied;
  }
  return e == std::errc::io_error ? FileError::ioError : FileError::other;
}

}  // namespace

// Reads the file a chunk at a time on a thread of its own, a few chunks
// ahead of the lines taken. Each chunk lies behind room for the unread end
// of the chunk before, so the reader can take it as its buffer with only
// that part of a line moved.
class CTextLineReader::CReadAhead {
 public:
  static constexpr std::size_t kRoom = std::size_t{1} << 16;

  // The bytes of a chunk are [begin, end) of its buffer; none at the end of
  // the file or after a read error.
  struct Block {
    std::vector<char> bytes;
    std::size_t begin = kRoom;
    std::size_t end = kRoom;
    bool failed = false;
  };

  // Throws std::system_error when no thread can be had.
  explicit CReadAhead(int fd) : m_fd(fd) {
    for (int i = 0; i < kBlocks; ++i) m_free.emplace_back(kRoom + kChunk);
    m_thread = std::thread([this] { Run(); });
  }
  ~CReadAhead() {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
  }
  CReadAhead(const CReadAhead&) = delete;
  CReadAhead& operator=(const CReadAhead&) = delete;

  // The next chunk; after the last one, empty blocks.
  Block Take() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_ready.empty() || m_done; });
    if (m_ready.empty()) return Block{};
    Block block = std::move(m_ready.front());
    m_ready.pop_front();
    lock.unlock();
    m_changed.notify_all();
    return block;
  }

  // A buffer the caller is done with, to read into again.
  void Give(std::vector<char> bytes) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_free.push_back(std::move(bytes));
    }
    m_changed.notify_all();
  }

 private:
  static constexpr int kBlocks = 4;

  void Run() {
    for (;;) {
      Block block;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stop || !m_free.empty(); });
        if (m_stop) return;
        block.bytes = std::move(m_free.back());
        m_free.pop_back();
      }
      // A buffer the reader grew for a long line is used as it is.
      if (block.bytes.size() < kRoom + kChunk) block.bytes.resize(kRoom + kChunk);
      bool last = false;
      while (block.end < kRoom + kChunk) {
        const ssize_t n = ::read(m_fd, block.bytes.data() + block.end, kRoom + kChunk - block.end);
        if (n > 0) {
          block.end += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
          block.failed = n != 0;
          last = true;
          break;
        }
      }
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The end comes as a block without bytes of its own.
        if (last && block.end > block.begin) {
          Block end;
          end.failed = std::exchange(block.failed, false);
          m_ready.push_back(std::move(block));
          m_ready.push_back(std::move(end));
        } else {
          m_ready.push_back(std::move(block));
        }
        m_done = last;
      }
      m_changed.notify_all();
      if (last) return;
    }
  }

  const int m_fd;
  std::mutex m_mutex;
  std::condition_variable m_changed;  // a chunk read or taken, a buffer given, the stop
  std::deque<Block> m_ready;
  std::vector<std::vector<char>> m_free;
  bool m_done = false;
  bool m_stop = false;
  std::thread m_thread;
};

CTextLineReader::CTextLineReader() = default;
CTextLineReader::~CTextLineReader() { Close(); }

void CTextLineReader::Reset() {
  std::vector<char>(kChunk).swap(m_buffer);
  m_begin = m_end = 0;
  m_eof = m_failed = m_tooLong = m_unterminated = false;
  m_size = m_consumed = m_linesTooLong = 0;
}

FileError CTextLineReader::Open(const std::string& path) {
  Close();
  // Without waiting: a FIFO with no writer would otherwise hold the open
  // until one comes. What was opened is looked at before a byte is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return OpenError(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    return OpenError(err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileError::accessDenied;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  Reset();
  m_fd = fd;
  m_size = static_cast<std::uint64_t>(st.st_size);
  if (m_size >= kReadAheadBytes) {
    try {
      m_pReadAhead = std::make_unique<CReadAhead>(fd);
    } catch (const std::system_error&) {
      // No thread to be had: the file is read as it is taken.
    }
  }
  return FileError::none;
}

void CTextLineReader::OpenStream(std::FILE* stream) {
  Close();
  Reset();
  m_stream = stream;
}

void CTextLineReader::OpenBytes(std::string_view bytes) {
  Close();
  Reset();
  m_bMemory = true;
  m_memory = bytes;
  m_size = bytes.size();
}

void CTextLineReader::Close() {
  // The thread reading ahead is done with the file before it is closed.
  m_pReadAhead.reset();
  m_block.clear();
  m_blockAt = m_blockEnd = 0;
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_stream = nullptr;
  m_bMemory = false;
  m_memory = {};
  // Nothing more is read from what was buffered.
  m_begin = m_end = 0;
}

std::string_view CTextLineReader::Peek(std::size_t n) {
  n = std::min(n, kPeekLimit);
  if (!IsOpen()) return {};
  // The buffer holds at least a chunk, more than a peek takes.
  while (m_end - m_begin < n && Fill()) {
  }
  return std::string_view(m_buffer.data() + m_begin, std::min(n, m_end - m_begin));
}

std::size_t CTextLineReader::ReadSome(char* into, std::size_t room) {
  if (m_bMemory) {
    const std::size_t n = std::min(room, m_memory.size());
    if (n > 0) std::memcpy(into, m_memory.data(), n);
    m_memory.remove_prefix(n);
    return n;
  }
  if (m_pReadAhead != nullptr) {
    if (m_blockAt == m_blockEnd && !TakeBlock()) return 0;
    const std::size_t n = std::min(room, m_blockEnd - m_blockAt);
    std::memcpy(into, m_block.data() + m_blockAt, n);
    m_blockAt += n;
    return n;
  }
  if (m_stream != nullptr) {
    const std::size_t n = std::fread(into, 1, room, m_stream);
    if (n == 0 && std::ferror(m_stream)) m_failed = true;
    return n;
  }
  for (;;) {
    const ssize_t n = ::read(m_fd, into, room);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) {
      m_failed = true;
      return 0;
    }
  }
}

bool CTextLineReader::TakeBlock() {
  if (!m_block.empty()) m_pReadAhead->Give(std::move(m_block));
  CReadAhead::Block block = m_pReadAhead->Take();
  m_block = std::move(block.bytes);
  m_blockAt = block.begin;
  m_blockEnd = block.end;
  if (block.failed) m_failed = true;
  return m_blockAt < m_blockEnd;
}

bool CTextLineReader::FillFromAhead() {
  const std::size_t unread = m_end - m_begin;
  // Once ReadSome has taken part of a chunk, the rest goes through it too.
  if (unread > CReadAhead::kRoom || m_blockAt < m_blockEnd) return false;
  CReadAhead::Block block = m_pReadAhead->Take();
  if (block.failed) m_failed = true;
  if (block.begin == block.end) {
    m_eof = true;
    return true;
  }
  std::memcpy(block.bytes.data() + block.begin - unread, m_buffer.data() + m_begin, unread);
  m_pReadAhead->Give(std::move(m_buffer));
  m_buffer = std::move(block.bytes);
  m_begin = block.begin - unread;
  m_end = block.end;
  return true;
}

bool CTextLineReader::Fill() {
  if (m_eof || !IsOpen()) return false;
  // Nearly every chunk of a file read ahead becomes the buffer as it is.
  if (m_pReadAhead != nullptr && FillFromAhead()) return !m_eof;
  if (m_begin > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  // The line read so far is at most kMaxLineLength + 1 bytes here (ReadLine
  // sees to that), so the buffer never grows past kMaxBuffer.
  if (m_end == m_buffer.size()) m_buffer.resize(std::min(m_buffer.size() * 2, kMaxBuffer));
  const std::size_t n = ReadSome(m_buffer.data() + m_end, m_buffer.size() - m_end);
  m_end += n;
  if (n == 0) {
    m_eof = true;
    return false;
  }
  return true;
}

void CTextLineReader::SkipRestOfLine() {
  m_begin = m_end = 0;
  for (;;) {
    const std::size_t n = ReadSome(m_buffer.data(), m_buffer.size());
    if (n == 0) {
      m_eof = true;
      return;
    }
    const void* nl = std::memchr(m_buffer.data(), '\n', n);
    if (nl != nullptr) {
      const std::size_t through = static_cast<std::size_t>(static_cast<const char*>(nl) - m_buffer.data()) + 1;
      m_consumed += through;
      m_begin = through;
      m_end = n;
      return;
    }
    m_consumed += n;
  }
}

bool CTextLineReader::Deliver(std::size_t length, std::size_t consumed, std::string_view& line) {
  const char* base = m_buffer.data() + m_begin;
  std::size_t keep = length;
  if (consumed > length && keep > 0 && base[keep - 1] == '\r') --keep;
  m_consumed += consumed;
  m_begin += consumed;
  m_unterminated = consumed == length;
  if (keep > kMaxLineLength) {
    m_tooLong = true;
    ++m_linesTooLong;
    line = std::string_view();
  } else {
    line = std::string_view(base, keep);
  }
  return true;
}

bool CTextLineReader::ReadLineFurther(std::string_view& line) {
  line = std::string_view();
  m_tooLong = false;
  if (!IsOpen()) return false;
  // Bytes after m_begin already known to hold no line feed.
  std::size_t scanned = 0;
  for (;;) {
    const char* base = m_buffer.data() + m_begin;
    const std::size_t avail = m_end - m_begin;
    const void* nl = std::memchr(base + scanned, '\n', avail - scanned);
    if (nl != nullptr) {
      const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
      return Deliver(length, length + 1, line);
    }
    scanned = avail;
    if (avail > kMaxLineLength + 1) {
      // Too long even if its last byte is the CR of a CR LF.
      m_consumed += avail;
      SkipRestOfLine();
      m_tooLong = true;
      ++m_linesTooLong;
      // The skipping ended at a line feed unless it ended at the end.
      m_unterminated = m_begin == 0 && m_end == 0;
      return true;
    }
    if (!Fill()) {
      if (m_end == m_begin) return false;
      // The last line, without a line feed.
      return Deliver(m_end - m_begin, m_end - m_begin, line);
    }
  }
}

bool CTextLineReader::ReadLine(std::string& line) {
  std::string_view view;
  const bool more = ReadLine(view);
  line.assign(view);
  return more;
}

namespace {

// Eight bytes at a time: the look comes before every WinPlanner import, and
// most files are plain ASCII.
bool IsAscii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) return false;
  }
  for (; i < text.size(); ++i) {
    if ((text[i] & 0x80) != 0) return false;
  }
  return true;
}

}  // namespace

bool IsUtf8TextFile(const std::string& path) {
  CTextLineReader reader;
  if (reader.Open(path) != FileError::none) return false;
  bool beyondAscii = false;
  std::string_view line;
  while (reader.ReadLine(line)) {
    if (IsAscii(line)) continue;
    if (!IsValidUtf8(line)) return false;
    beyondAscii = true;
  }
  return beyondAscii && !reader.Failed();
}

}  // namespace nimbulon

#pragma once
// Whole-file reads and safe saves. Text files are read line by line with
// CTextLineReader (text_line_reader.h).
//
// Paths are native file-system strings (UTF-8 on this platform); they are
// not Windows-1252 text. Messages that show a path convert it for display.

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbulon {

enum class FileError {
  none,
  notFound,      // the file or a folder on its path does not exist
  accessDenied,  // no permission, or read-only
  diskFull,
  ioError,       // any other input/output failure
  tooLarge,      // more bytes than the program reads into memory
  other
};

// The largest binary file (.wx, stations.loc) that is read into memory.
// What the program writes stays far below it; anything larger is refused
// before its bytes are held.
inline constexpr std::uint64_t kMaxBinaryFileBytes = std::uint64_t{1} << 30;

// Reads the whole file into bytes: a regular file of at most maxBytes
// (else tooLarge). A FIFO, a device or a folder is refused (accessDenied)
// without waiting on it. An allocation failure leaves as std::bad_alloc.
FileError ReadFileBytes(const std::string& path, std::string& bytes, std::uint64_t maxBytes = kMaxBinaryFileBytes);

// A file read piece by piece, for a reader that need not hold it whole
// (a loading archive). It opens what ReadFileBytes opens, and reads the
// bytes the file held when it was opened, never more.
class CFileReader {
 public:
  CFileReader() = default;
  ~CFileReader();
  CFileReader(const CFileReader&) = delete;
  CFileReader& operator=(const CFileReader&) = delete;

  FileError Open(const std::string& path, std::uint64_t maxBytes = kMaxBinaryFileBytes);
  // The file's length when it was opened.
  std::uint64_t Size() const { return m_size; }
  // Up to room bytes; 0 at the end or after a read error (Error() tells).
  std::size_t Read(char* into, std::size_t room);
  FileError Error() const { return m_error; }

 private:
  int m_fd = -1;
  std::uint64_t m_size = 0;
  std::uint64_t m_read = 0;
  FileError m_error = FileError::none;
};

// Replaces the file with the bytes. A symbolic link stands for the file it
// points to, and every check applies to that file: only a regular file that
// is not read-only is replaced (a FIFO, a device or a folder gives
// accessDenied). The bytes go to a temporary file of a unique name beside
// it, created private and given the old file's permissions (and, where it
// may, owner and group) before the first byte, synced to disk, then renamed
// over the target; the folder is synced after. On failure the old file is
// left as it was and the temporary file is removed. The save holds the
// file's lock (CFileLock) while it runs, unless this program holds it
// already; a lock that another program keeps for longer than ten seconds
// gives accessDenied.
FileError WriteFileSafely(const std::string& path, std::string_view bytes);

// Removes what saves of the file that never finished left beside it (a
// program killed in the middle of a save): the temporaries of its saves that
// no running save holds, and nothing else. Only while no other program
// holds the file's lock. Opening a document does this, and so does every
// safe save of the file.
void RemoveStaleSaves(const std::string& path);

// An advisory lock (flock) on a file for the whole of a read-change-save,
// so that two programs changing one file take turns instead of losing one
// change. A safe save puts a new file in the old one's place; the lock
// moves to the new file with it, and a program that was waiting on the old
// one tries again. A file that does not exist yet is covered by a lock on
// its folder until the first save creates it. Links are followed as
// WriteFileSafely follows them.
class CFileLock {
 public:
  CFileLock() = default;
  ~CFileLock() { Unlock(); }
  CFileLock(const CFileLock&) = delete;
  CFileLock& operator=(const CFileLock&) = delete;

  // Waits for the lock, as long as it takes when timeoutMs is negative;
  // accessDenied when the time ran out or the path is no regular file.
  FileError Lock(const std::string& path, int timeoutMs = -1);
  void Unlock();
  bool IsLocked() const { return m_fd >= 0; }

 private:
  friend FileError WriteFileSafely(const std::string& path, std::string_view bytes);
  friend class CHeldLocks;
  // 0 or the errno value of the failure (EWOULDBLOCK: the time ran out).
  int Acquire(const std::string& path, int timeoutMs);
  // After a save: the lock moves to the new file at the path.
  void Adopt(int fd);

  int m_fd = -1;
  bool m_bFolder = false;       // the file did not exist: its folder is locked
  std::uint64_t m_uDevice = 0;  // what m_fd is
  std::uint64_t m_uInode = 0;
  std::string m_strName;        // with m_bFolder: the file's name in it
};

namespace detail {
// Safe saves write through this function (write(2) unless a test puts
// another in, to see short writes, interruptions and a full disk); returns
// the one it replaced. nullptr puts write(2) back.
using SaveWriteFunction = long (*)(int fd, const void* data, std::size_t size);
SaveWriteFunction SetSaveWriteForTesting(SaveWriteFunction write);
}  // namespace detail

bool FileExists(const std::string& path);

}  // namespace nimbulon

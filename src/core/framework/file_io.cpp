#include "core/framework/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace nimbulon {
namespace {

FileError FromErrno(int err) {
  switch (err) {
    case 0:
      return FileError::other;
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return FileError::notFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
      return FileError::accessDenied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return FileError::diskFull;
    case EIO:
      return FileError::ioError;
    default:
      return FileError::other;
  }
}

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

namespace {

// A descriptor closed when it goes out of scope. Closing leaves errno as
// it was, so Reset(open(...)) reports the open's error.
class CFileDescriptor {
 public:
  explicit CFileDescriptor(int fd = -1) : m_fd(fd) {}
  ~CFileDescriptor() { Reset(); }
  CFileDescriptor(const CFileDescriptor&) = delete;
  CFileDescriptor& operator=(const CFileDescriptor&) = delete;
  int Get() const { return m_fd; }
  int Release() { return std::exchange(m_fd, -1); }
  void Reset(int fd = -1) {
    const int saved = errno;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
    errno = saved;
  }

 private:
  int m_fd;
};

long SystemWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
// A save writes a piece at a time: one write of a few megabytes makes the
// kernel gather large runs of fresh page cache, many times slower here than
// the same bytes in pieces.
constexpr std::size_t kSaveWritePiece = std::size_t{1} << 18;
detail::SaveWriteFunction g_pfnSaveWrite = SystemWrite;

FileError IoErrorFromErrno(int err) {
  const FileError error = FromErrno(err);
  return error == FileError::other ? FileError::ioError : error;
}

// The file a save or a lock is about: a symbolic link stands for the file
// it points to (which need not exist yet).
std::filesystem::path ResolveTarget(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  return target;
}

std::string FolderOf(const std::filesystem::path& target) {
  const std::string folder = target.parent_path().string();
  return folder.empty() ? std::string(".") : folder;
}

bool IsFileName(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

// Locks held by this program, so that a save finds the lock its own
// read-change-save holds instead of waiting for it.
std::mutex g_lockMutex;
std::vector<CFileLock*> g_heldLocks;

// Temporary files of a save are named after the file, ".NAME.saving-"
// then ten random letters and "~", so that what a save killed midway left
// can be told from anything else in the folder. A name too long for that
// within the longest name a folder takes is cut, and its hash tells it
// from other long names.
constexpr std::size_t kMaxFileName = 255;
constexpr char kTemporaryLetters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr std::size_t kTemporaryRandom = 10;
constexpr std::string_view kTemporaryMark = ".saving-";

std::string TemporaryPrefix(const std::string& name) {
  const std::size_t fixed = 1 + kTemporaryMark.size() + kTemporaryRandom + 1;
  std::string prefix = ".";
  if (name.size() + fixed <= kMaxFileName) {
    prefix += name;
  } else {
    std::uint32_t hash = 2166136261u;  // FNV-1a: the same in every build
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char hex[8];
    const auto end = std::to_chars(hex, hex + sizeof hex, hash, 16).ptr;
    const std::size_t digits = static_cast<std::size_t>(end - hex);
    // The name cut, "~" and eight hexadecimal digits.
    prefix.append(name, 0, kMaxFileName - fixed - 9);
    prefix += '~';
    prefix.append(8 - digits, '0');
    prefix.append(hex, digits);
  }
  prefix += kTemporaryMark;
  return prefix;
}

std::string TemporaryName(const std::string& prefix) {
  std::random_device random;
  std::string name = prefix;
  for (std::size_t i = 0; i < kTemporaryRandom; ++i) {
    name.push_back(kTemporaryLetters[random() % (sizeof kTemporaryLetters - 1)]);
  }
  return name + "~";
}

bool IsTemporaryOf(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kTemporaryRandom + 1 || entry.substr(0, prefix.size()) != prefix) return false;
  if (entry.back() != '~') return false;
  const std::string_view random = entry.substr(prefix.size(), kTemporaryRandom);
  return random.find_first_not_of(kTemporaryLetters) == std::string_view::npos;
}

// Removes the temporaries of saves of the file (name, in the open folder)
// that no save holds any more. The caller holds the file's lock, so no save
// of it is between creating its temporary and locking it.
void RemoveStaleTemporaries(int dirFd, const std::string& name) {
  const std::string prefix = TemporaryPrefix(name);
  std::vector<std::string> found;
  {
    // Listed through a descriptor of its own: closedir closes it.
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* folder = ::fdopendir(listFd);
    if (folder == nullptr) {
      ::close(listFd);
      return;
    }
    while (const dirent* entry = ::readdir(folder)) {
      if (IsTemporaryOf(entry->d_name, prefix)) found.emplace_back(entry->d_name);
    }
    ::closedir(folder);
  }
  for (const std::string& temp : found) {
    CFileDescriptor fd(::openat(dirFd, temp.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat opened {};
    if (fd.Get() < 0 || ::fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    // A save that runs holds its temporary's lock until it is done.
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat named {};
    if (::fstatat(dirFd, temp.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != opened.st_dev ||
        named.st_ino != opened.st_ino) {
      continue;
    }
    ::unlinkat(dirFd, temp.c_str(), 0);
  }
}


// The process's file creation mask, without changing it (umask() can only
// be read by setting it, which would race with other threads).
mode_t CurrentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) != 0) continue;
    const std::size_t digits = line.find_first_of("01234567");
    unsigned value = 0;
    if (digits != std::string::npos &&
        std::from_chars(line.data() + digits, line.data() + line.size(), value, 8).ec == std::errc()) {
      return static_cast<mode_t>(value & 0777);
    }
  }
  return 022;
}

// Waits for an exclusive lock on fd: 0, or the errno value of the failure
// (EWOULDBLOCK when the time ran out). A negative timeout waits for good.
int WaitForLock(int fd, int timeoutMs) {
  if (timeoutMs < 0) {
    while (::flock(fd, LOCK_EX) != 0) {
      if (errno != EINTR) return errno;
    }
    return 0;
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::chrono::milliseconds pause(1);
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno != EWOULDBLOCK && errno != EINTR) return errno;
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return EWOULDBLOCK;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

// How long a save waits for a lock that another program holds: a window
// must not freeze behind a command-line import that runs for minutes.
constexpr int kSaveLockWaitMs = 10000;

}  // namespace

namespace {

// Opens a regular file of at most maxBytes for reading.
FileError OpenForReading(const std::string& path, std::uint64_t maxBytes, CFileDescriptor& fd, std::uint64_t& size) {
  // A folder, a FIFO or a device is no document, and /dev/zero or a pipe
  // would never end. The check before the open spares a device the open;
  // the one after it holds for what was opened.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return FileError::accessDenied;
  // Without O_NONBLOCK a FIFO put in its place meanwhile would block the
  // open until a writer came.
  fd.Reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.Get() < 0) return FromErrno(errno);
  if (::fstat(fd.Get(), &st) != 0) return FromErrno(errno);
  if (!S_ISREG(st.st_mode)) return FileError::accessDenied;
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return FileError::tooLarge;
  size = static_cast<std::uint64_t>(st.st_size);
  return FileError::none;
}

}  // namespace

FileError ReadFileBytes(const std::string& path, std::string& bytes, std::uint64_t maxBytes) {
  bytes.clear();
  CFileDescriptor fd;
  std::uint64_t size = 0;
  if (const FileError error = OpenForReading(path, maxBytes, fd, size); error != FileError::none) return error;
  std::string data;
  data.reserve(static_cast<std::size_t>(size));
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      return IoErrorFromErrno(errno);
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (data.size() + static_cast<std::size_t>(n) > maxBytes) return FileError::tooLarge;
    data.append(chunk, static_cast<std::size_t>(n));
  }
  bytes = std::move(data);
  return FileError::none;
}

CFileReader::~CFileReader() {
  if (m_fd >= 0) ::close(m_fd);
}

FileError CFileReader::Open(const std::string& path, std::uint64_t maxBytes) {
  CFileDescriptor fd;
  std::uint64_t size = 0;
  if (const FileError error = OpenForReading(path, maxBytes, fd, size); error != FileError::none) return error;
  if (m_fd >= 0) ::close(m_fd);
  m_fd = fd.Release();
  m_size = size;
  m_read = 0;
  m_error = FileError::none;
  return FileError::none;
}

std::size_t CFileReader::Read(char* into, std::size_t room) {
  room = static_cast<std::size_t>(std::min<std::uint64_t>(room, m_size - m_read));
  while (m_fd >= 0 && room > 0) {
    const ssize_t n = ::read(m_fd, into, room);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) m_error = IoErrorFromErrno(errno);
    if (n <= 0) break;
    m_read += static_cast<std::uint64_t>(n);
    return static_cast<std::size_t>(n);
  }
  return 0;
}

FileError CFileLock::Lock(const std::string& path, int timeoutMs) {
  const int err = Acquire(path, timeoutMs);
  if (err == 0) return FileError::none;
  return err == EWOULDBLOCK ? FileError::accessDenied : FromErrno(err);
}

int CFileLock::Acquire(const std::string& path, int timeoutMs) {
  Unlock();
  const std::filesystem::path target = ResolveTarget(path);
  const std::string name = target.filename().string();
  if (!IsFileName(name)) return EISDIR;
  const std::string folder = FolderOf(target);
  // A save renames a new file over the one locked; whoever waited on the
  // old file then starts again on the new one.
  for (;;) {
    // Opening a device can have effects of its own; a FIFO or a device is
    // no file to save anyway. The link, if any, is resolved already.
    struct stat before {};
    if (::stat(target.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) return EACCES;
    bool folderLock = false;
    CFileDescriptor fd(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
      if (errno != ENOENT) return errno;
      fd.Reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      if (fd.Get() < 0) return errno;
      folderLock = true;
    }
    struct stat held {};
    if (::fstat(fd.Get(), &held) != 0) return errno;
    if (!folderLock && !S_ISREG(held.st_mode)) return EACCES;
    if (const int err = WaitForLock(fd.Get(), timeoutMs)) return err;
    struct stat now {};
    const bool exists = ::stat(target.c_str(), &now) == 0;
    if (!exists && errno != ENOENT) return errno;
    const bool same = folderLock ? !exists : exists && now.st_dev == held.st_dev && now.st_ino == held.st_ino;
    if (!same) continue;
    m_fd = fd.Release();
    m_bFolder = folderLock;
    m_uDevice = held.st_dev;
    m_uInode = held.st_ino;
    m_strName = folderLock ? name : std::string();
    std::lock_guard<std::mutex> guard(g_lockMutex);
    g_heldLocks.push_back(this);
    return 0;
  }
}

void CFileLock::Adopt(int fd) {
  struct stat st {};
  ::fstat(fd, &st);
  ::close(m_fd);
  m_fd = fd;
  m_bFolder = false;
  m_uDevice = st.st_dev;
  m_uInode = st.st_ino;
  m_strName.clear();
}

void CFileLock::Unlock() {
  if (m_fd < 0) return;
  {
    std::lock_guard<std::mutex> guard(g_lockMutex);
    std::erase(g_heldLocks, this);
  }
  ::close(m_fd);
  m_fd = -1;
}

detail::SaveWriteFunction detail::SetSaveWriteForTesting(SaveWriteFunction write) {
  return std::exchange(g_pfnSaveWrite, write != nullptr ? write : SystemWrite);
}

// The lock this program holds on the file (name, in the open folder), if
// any: a lock on the file itself, or on the folder when the file does not
// exist yet.
class CHeldLocks {
 public:
  static CFileLock* Of(int dirFd, const std::string& name, bool exists, const struct stat& file);
};

CFileLock* CHeldLocks::Of(int dirFd, const std::string& name, bool exists, const struct stat& file) {
  struct stat folder {};
  ::fstat(dirFd, &folder);
  std::lock_guard<std::mutex> guard(g_lockMutex);
  for (CFileLock* lock : g_heldLocks) {
    const bool match = lock->m_bFolder ? !exists && lock->m_uDevice == folder.st_dev &&
                                             lock->m_uInode == folder.st_ino && lock->m_strName == name
                                       : exists && lock->m_uDevice == file.st_dev && lock->m_uInode == file.st_ino;
    if (match) return lock;
  }
  return nullptr;
}

void RemoveStaleSaves(const std::string& path) {
  const std::filesystem::path target = ResolveTarget(path);
  const std::string name = target.filename().string();
  if (!IsFileName(name)) return;
  CFileDescriptor dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return;
  struct stat file {};
  const bool exists = ::fstatat(dir.Get(), name.c_str(), &file, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && !S_ISREG(file.st_mode)) return;
  // Only while no other program changes the file: a save that runs now
  // may have made its temporary and not yet locked it.
  CFileLock own;
  if (CHeldLocks::Of(dir.Get(), name, exists, file) == nullptr && own.Lock(target.string(), 0) != FileError::none) return;
  RemoveStaleTemporaries(dir.Get(), name);
}

FileError WriteFileSafely(const std::string& path, std::string_view bytes) {
  const std::filesystem::path target = ResolveTarget(path);
  const std::string name = target.filename().string();
  if (!IsFileName(name)) return FileError::accessDenied;

  // The folder stays open, so the temporary file, the rename and the sync
  // all happen in the one folder whatever its path does meanwhile.
  bool syncFolder = true;
  CFileDescriptor dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0 && errno == EACCES) {
    // A folder that may be written but not listed still takes the file.
    dir.Reset(::open(FolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    syncFolder = false;
  }
  if (dir.Get() < 0) return FromErrno(errno);

  // Only a regular file is replaced: a FIFO or a device given as the
  // output would otherwise turn into a plain file. A read-only file is
  // refused as the user expects, though the rename could replace it.
  struct stat old {};
  int statError = 0;
  auto checkTarget = [&] {
    statError = ::fstatat(dir.Get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    if (statError == ENOENT) return FileError::none;
    if (statError != 0) return FromErrno(statError);
    if (!S_ISREG(old.st_mode) || (old.st_mode & 0222) == 0) return FileError::accessDenied;
    return FileError::none;
  };
  if (const FileError error = checkTarget(); error != FileError::none) return error;

  // The lock of this program's own read-change-save, else one for the save.
  CFileLock* const held = CHeldLocks::Of(dir.Get(), name, statError == 0, old);
  CFileLock own;
  if (held == nullptr) {
    // Any other failure to lock is left to the save itself to report.
    if (own.Acquire(target.string(), kSaveLockWaitMs) == EWOULDBLOCK) return FileError::accessDenied;
    // It may have been replaced while the save waited.
    if (const FileError error = checkTarget(); error != FileError::none) return error;
  }
  if (syncFolder) RemoveStaleTemporaries(dir.Get(), name);

  // The new file keeps the old one's permissions: a private file stays
  // private.
  const bool replacing = statError == 0;
  mode_t mode = replacing ? old.st_mode & 0777 : 0666 & ~CurrentUmask();

  CFileDescriptor out;
  std::string temp;
  const std::string prefix = TemporaryPrefix(name);
  for (int attempt = 0; attempt < 100 && out.Get() < 0; ++attempt) {
    temp = TemporaryName(prefix);
    out.Reset(::openat(dir.Get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.Get() < 0 && errno != EEXIST) return FromErrno(errno);
  }
  if (out.Get() < 0) return FileError::other;
  // Nobody else knows the new file yet; its lock is the one that covers the
  // path once it is renamed into place.
  ::flock(out.Get(), LOCK_EX | LOCK_NB);

  FileError result = FileError::none;
  struct stat created {};
  if (replacing && ::fstat(out.Get(), &created) == 0 &&
      (created.st_uid != old.st_uid || created.st_gid != old.st_gid)) {
    // The old file's owner and group, where this program may give them (the
    // owner as root, the group to a member of it); otherwise the old
    // group's permissions would go to another group.
    if (::fchown(out.Get(), old.st_uid, old.st_gid) != 0 &&
        ::fchown(out.Get(), static_cast<uid_t>(-1), old.st_gid) != 0) {
      mode &= ~static_cast<mode_t>(070);
    }
  }
  if (::fchmod(out.Get(), mode) != 0) result = IoErrorFromErrno(errno);
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (result == FileError::none && left > 0) {
    const long n = g_pfnSaveWrite(out.Get(), data, std::min(left, kSaveWritePiece));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      result = n < 0 ? IoErrorFromErrno(errno) : FileError::ioError;
      break;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (result == FileError::none && ::fsync(out.Get()) != 0) result = IoErrorFromErrno(errno);
  if (result == FileError::none && ::renameat(dir.Get(), temp.c_str(), dir.Get(), name.c_str()) != 0) {
    result = FromErrno(errno);
  }
  if (result != FileError::none) {
    ::unlinkat(dir.Get(), temp.c_str(), 0);
    return result;
  }
  // The rename itself reaches the disk with the folder.
  if (syncFolder && ::fsync(dir.Get()) != 0 && errno == EIO) result = FileError::ioError;
  if (held != nullptr) held->Adopt(out.Release());
  return result;
}

}  // namespace nimbulon

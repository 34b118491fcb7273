#include "core/framework/file_io.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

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

FileError ReadFileBytes(const std::string& path, std::string& bytes) {
  bytes.clear();
  std::error_code ec;
  const std::filesystem::path p(path);
  if (std::filesystem::is_directory(p, ec)) return FileError::accessDenied;
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return FromErrno(errno);
  char chunk[1 << 16];
  FileError result = FileError::none;
  for (;;) {
    const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
    bytes.append(chunk, n);
    if (n < sizeof chunk) {
      if (std::ferror(f)) result = errno ? FromErrno(errno) : FileError::ioError;
      break;
    }
  }
  std::fclose(f);
  if (result != FileError::none) bytes.clear();
  return result;
}

FileError WriteFileSafely(const std::string& path, std::string_view bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // A link stays a link: the file it points to is the one replaced.
  fs::path target(path);
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }

  // A read-only target is refused as the user expects, even though the
  // rename below would replace it.
  const fs::file_status st = fs::status(target, ec);
  const bool replacing = !ec && fs::exists(st);
  if (replacing) {
    if (fs::is_directory(st)) return FileError::accessDenied;
    if ((st.permissions() & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) ==
        fs::perms::none) {
      return FileError::accessDenied;
    }
  }

  const std::string temp = target.string() + ".saving~";
  errno = 0;
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return FromErrno(errno);

  FileError result = FileError::none;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    result = FromErrno(errno);
    if (result == FileError::other) result = FileError::ioError;
  }
  if (result == FileError::none && std::fflush(f) != 0) {
    result = FromErrno(errno);
    if (result == FileError::other) result = FileError::ioError;
  }
  if (std::fclose(f) != 0 && result == FileError::none) {
    result = FromErrno(errno);
    if (result == FileError::other) result = FileError::ioError;
  }
  if (result == FileError::none && replacing) {
    // The new file keeps the old one's permissions: a private file stays
    // private.
    std::error_code ignore;
    fs::permissions(fs::path(temp), st.permissions() & fs::perms::mask, fs::perm_options::replace, ignore);
  }
  if (result == FileError::none) {
    fs::rename(fs::path(temp), target, ec);
    if (ec) result = FromErrno(ec.value());
  }
  if (result != FileError::none) {
    std::error_code ignore;
    fs::remove(fs::path(temp), ignore);
  }
  return result;
}

CTextLineReader::~CTextLineReader() { Close(); }

FileError CTextLineReader::Open(const std::string& path) {
  Close();
  std::error_code ec;
  if (std::filesystem::is_directory(std::filesystem::path(path), ec)) return FileError::accessDenied;
  errno = 0;
  m_file = std::fopen(path.c_str(), "rb");
  if (m_file == nullptr) return FromErrno(errno);
  const auto size = std::filesystem::file_size(std::filesystem::path(path), ec);
  m_size = ec ? 0 : static_cast<std::uint64_t>(size);
  m_buffer.resize(1 << 16);
  m_begin = m_end = 0;
  m_eof = m_failed = false;
  m_consumed = 0;
  return FileError::none;
}

void CTextLineReader::Close() {
  if (m_file != nullptr) std::fclose(m_file);
  m_file = nullptr;
}

bool CTextLineReader::Fill() {
  if (m_eof || m_file == nullptr) return false;
  if (m_begin > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
    m_end -= m_begin;
    m_begin = 0;
  }
  if (m_end == m_buffer.size()) m_buffer.resize(m_buffer.size() * 2);
  const std::size_t n = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
  m_end += n;
  if (n == 0) {
    if (std::ferror(m_file)) m_failed = true;
    m_eof = true;
    return false;
  }
  return true;
}

bool CTextLineReader::ReadLine(std::string& line) {
  line.clear();
  if (m_file == nullptr) return false;
  // Bytes after m_begin already known to hold no line feed.
  std::size_t scanned = 0;
  for (;;) {
    const char* base = m_buffer.data() + m_begin;
    const std::size_t avail = m_end - m_begin;
    const void* nl = std::memchr(base + scanned, '\n', avail - scanned);
    if (nl != nullptr) {
      const std::size_t len = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
      std::size_t keep = len;
      if (keep > 0 && base[keep - 1] == '\r') --keep;
      line.assign(base, keep);
      m_consumed += len + 1;
      m_begin += len + 1;
      return true;
    }
    scanned = avail;
    if (!Fill()) {
      const std::size_t rest = m_end - m_begin;
      if (rest == 0) return false;
      line.assign(m_buffer.data() + m_begin, rest);
      m_consumed += rest;
      m_begin = m_end;
      return true;
    }
  }
}

}  // namespace nimbulon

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

}  // namespace nimbulon

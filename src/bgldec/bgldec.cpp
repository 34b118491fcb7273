// The situation-file library: writes the simulator weather areas into a
// situation file (docs/situation-file.md), replacing the weather of an
// existing file and keeping the rest of it. The program calls
// WPSETWEATHER5A, which asks for the file; the command-line tool and the
// tests name the file themselves. Files are written safely: a failed write
// leaves the old file as it was.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/framework/document.h"
#include "core/framework/file_io.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/simout/situation_file.h"
#include "core/simout/situation_library.h"

#define NIMBULON_EXPORT extern "C" __attribute__((visibility("default")))

namespace nimbulon {
namespace {

// The account of the last call, cut to the caller's buffer.
void Tell(char* buffer, const std::string& text) {
  if (buffer == nullptr) return;
  const std::size_t n = std::min(text.size(), kSituationBufferSize - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

SituationWeather Weather(const WeatherArea* enRoute, const WeatherArea* departure, const WeatherArea* arrival,
                         std::int16_t fsVersion) {
  SituationWeather w;
  w.fsVersion = fsVersion;
  w.hasEnRoute = enRoute != nullptr;
  w.hasDeparture = departure != nullptr;
  w.hasArrival = arrival != nullptr;
  if (enRoute != nullptr) w.enRoute = *enRoute;
  if (departure != nullptr) w.departure = *departure;
  if (arrival != nullptr) w.arrival = *arrival;
  return w;
}

// An open file descriptor that closes itself, releasing its lock.
class CFd {
 public:
  explicit CFd(int fd) : m_fd(fd) {}
  ~CFd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// Reads an open file whole, within the size limit.
bool ReadAll(int fd, std::string& bytes) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kMaxSituationFileSize) {
    return false;
  }
  bytes.clear();
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(chunk, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxSituationFileSize) return false;
  }
}

// The existing file, opened and locked: the lock holds from the read to the
// rename, so two writers do not lose each other's weather. A writer that
// waited for the lock finds the file replaced under it and opens the new
// one. -1 with errno ENOENT when there is no file yet.
int OpenLocked(const std::string& path) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat held {}, now {};
    if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &held) != 0) {
      const int err = errno;
      ::close(fd);
      errno = err;
      return -1;
    }
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == held.st_dev && now.st_ino == held.st_ino) return fd;
    ::close(fd);
  }
  errno = EAGAIN;
  return -1;
}

std::int16_t WriteWeather(const std::string& path, const SituationWeather& weather, std::string& message) {
  std::string old;
  CFd existing(OpenLocked(path));
  if (existing.Get() >= 0) {
    if (!ReadAll(existing.Get(), old)) {
      message = CDocument::FileErrorMessage(FileError::ioError, path, false);
      return kSituationReadFailed;
    }
  } else if (errno != ENOENT) {
    message = CDocument::FileErrorMessage(errno == EACCES ? FileError::accessDenied : FileError::ioError, path, false);
    return kSituationReadFailed;
  }
  std::string bytes;
  if (ReplaceSituationWeather(old, weather, bytes) != SituationFormat::ok) {
    message = path + " is not a situation file, or it is damaged. It was left as it was.";
    return kSituationNotOurs;
  }
  if (const FileError error = WriteFileSafely(path, bytes); error != FileError::none) {
    message = CDocument::FileErrorMessage(error, path, true);
    return kSituationWriteFailed;
  }
  message = "Weather written to " + path;
  return kSituationDone;
}

}  // namespace
}  // namespace nimbulon

using namespace nimbulon;

NIMBULON_EXPORT const char* NimbulonComponentVersion() { return "6"; }

NIMBULON_EXPORT std::int16_t NimbulonWriteSituationFile(const char* path, char* buffer, const WeatherArea* enRoute,
                                                        const WeatherArea* departure, const WeatherArea* arrival,
                                                        std::int16_t fsVersion) {
  if (path == nullptr || *path == '\0' || enRoute == nullptr) {
    Tell(buffer, "No situation file or no en-route weather.");
    return kSituationBadArguments;
  }
  std::string message;
  const std::int16_t result = WriteWeather(path, Weather(enRoute, departure, arrival, fsVersion), message);
  Tell(buffer, message);
  return result;
}

NIMBULON_EXPORT std::int16_t WPSETWEATHER5A(char* buffer, const WeatherArea* enRoute, const WeatherArea* departure,
                                            const WeatherArea* arrival, std::int16_t fsVersion) {
  if (enRoute == nullptr) {
    Tell(buffer, "No en-route weather.");
    return kSituationBadArguments;
  }
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    Tell(buffer, "Choosing the situation file needs the desktop program.");
    return kSituationNoWindow;
  }
  QWidget* parent = QApplication::activeModalWidget();
  if (parent == nullptr) parent = QApplication::activeWindow();
  QFileDialog dialog(parent, "Write Weather to Situation File");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The weather goes into the file; the rest of an existing one stays, so
  // there is nothing to confirm.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters({"Situation Files (*.stn)", "All Files (*)"});
  dialog.setDefaultSuffix("stn");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    Tell(buffer, "No situation file was chosen.");
    return kSituationCancelled;
  }
  const std::string path = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  std::string message;
  const std::int16_t result = WriteWeather(path, Weather(enRoute, departure, arrival, fsVersion), message);
  Tell(buffer, message);
  if (result != kSituationDone) {
    QMessageBox::warning(parent, QString::fromStdString(LoadMessage(IDS_APP_TITLE)), QString::fromStdString(message));
  }
  return result;
}

NIMBULON_EXPORT std::int16_t NimbulonReadSituationFile(const char* path, WeatherArea* enRoute, WeatherArea* departure,
                                                       WeatherArea* arrival, std::int16_t* fsVersion,
                                                       std::int32_t* present) {
  if (path == nullptr) return kSituationBadArguments;
  CFd file(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  std::string bytes;
  if (file.Get() < 0 || !ReadAll(file.Get(), bytes)) return kSituationReadFailed;
  SituationWeather w;
  switch (ReadSituationWeather(bytes, w)) {
    case SituationFormat::ok: break;
    case SituationFormat::noWeather: return kSituationNoWeather;
    case SituationFormat::notOurs:
    case SituationFormat::damaged: return kSituationNotOurs;
  }
  if (enRoute != nullptr) *enRoute = w.enRoute;
  if (departure != nullptr) *departure = w.departure;
  if (arrival != nullptr) *arrival = w.arrival;
  if (fsVersion != nullptr) *fsVersion = w.fsVersion;
  if (present != nullptr) {
    *present = (w.hasEnRoute ? kSituationHasEnRoute : 0) | (w.hasDeparture ? kSituationHasDeparture : 0) |
               (w.hasArrival ? kSituationHasArrival : 0);
  }
  return kSituationDone;
}

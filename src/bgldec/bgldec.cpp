// The situation-file library: writes the simulator weather areas into a
// situation file (docs/situation-file.md), replacing the weather of an
// existing file and keeping the rest of it. The program calls
// WPSETWEATHER5A, which asks for the file; the command-line tool and the
// tests name the file themselves. Files are written safely: a failed write
// leaves the old file as it was.

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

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

// How long a write waits for another program that holds the file.
constexpr int kLockWaitMs = 10000;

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

// A situation file's bytes: a regular file within the size a situation
// file may have.
FileError ReadSituationBytes(const std::string& path, std::string& bytes) {
  return ReadFileBytes(path, bytes, kMaxSituationFileSize);
}

// Why a situation file could not be read.
std::string ReadFailure(FileError error, const std::string& path) {
  if (error == FileError::tooLarge) {
    return FormatMessage2(LoadMessage(IDS_SITUATION_TOO_LARGE), path, std::to_string(kMaxSituationFileSize >> 20));
  }
  return CDocument::FileErrorMessage(error, path, false);
}

std::int16_t WriteWeather(const std::string& path, const SituationWeather& weather, std::string& message) {
  // The lock holds from the read to the rename, so two writers do not lose
  // each other's weather; the save below finds it held.
  CFileLock lock;
  if (const FileError error = lock.Lock(path, kLockWaitMs); error != FileError::none) {
    message = CDocument::FileErrorMessage(error, path, true);
    return kSituationWriteFailed;
  }
  std::string old;
  if (FileExists(path)) {
    if (const FileError error = ReadSituationBytes(path, old); error != FileError::none) {
      message = ReadFailure(error, path);
      return kSituationReadFailed;
    }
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
  std::string bytes;
  if (ReadSituationBytes(path, bytes) != FileError::none) return kSituationReadFailed;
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

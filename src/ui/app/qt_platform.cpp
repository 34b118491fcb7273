/*
 * Carries out the core's platform calls with Qt: settings, message boxes, file choosers, shared
 * libraries, child programs, downloads and the weather feed. New windows take their parent from
 * DialogParent; progress and status messages go to the main frame and are dropped while none is
 * set. Setting texts are read and written through ReadSettingText and WriteSettingText, and the
 * profile methods differ in how they convert them. RunProgramAndWait and Download both wait behind
 * an application-modal dialog, move the progress cloud meanwhile and set it back to 0 at the end.
 */
#include "ui/app/qt_platform.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app/program_files.h"
#include "core/app/settings_table.h"
#include "core/framework/child_process.h"
#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/simout/situation_library.h"
#include "net/http_download.h"
#include "net/weather_feed_server.h"
#include "ui/app/download_dialog.h"
#include "ui/forecast/forecast_dialog.h"
#include "ui/app/main_frame.h"
#include "ui/app/progress_wnd.h"
#include "ui/app/search_dialog.h"
#include "ui/export/export_dialog.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {

QString ResolveSettingsFile(const QString& fromCommandLine) {
  if (!fromCommandLine.isEmpty()) return fromCommandLine;
  // A variable that is set but empty counts as not set.
  const QString fromEnvironment = qEnvironmentVariable("NIMBULON_SETTINGS");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  if (folder.isEmpty()) folder = QDir::homePath() + "/.config/nimbulon";
  return folder + "/nimbulon.ini";
}

QStringList ToQtFilters(const std::string& filter) {
  QStringList result;
  const QStringList parts = ToQString(filter).split('|');
  // Takes the parts two at a time. A closing bar leaves one empty part at the end: two pairs with
  // a closing bar split into five parts, and the fifth has no partner, so the loop stops before
  // it.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString description = parts[i].trimmed();
    const QString written = parts[i + 1].trimmed();
    QStringList patterns = written.split(';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      // "*.*" means every file, with or without a dot.
      if (p == "*.*") p = "*";
    }
    // A doubled bar at the end yields one more pair with both halves empty, which must not become
    // a filter "()".
    if (description.isEmpty() && patterns.isEmpty()) continue;
    const QString qtPatterns = patterns.join(' ');
    // Qt shows the patterns in the last parentheses. A description that
    // already names its patterns there ("All Files(*.*)") names them once,
    // as Qt reads them: "All Files (*)".
    QString name = description;
    if (name.endsWith(')')) {
      const qsizetype open = name.lastIndexOf('(');
      // For "All Files(*.*)" the bracket is at 9 and the size is 14, so three characters from 10
      // are taken: "*.*". Without an opening bracket open is -1 and the text taken means nothing,
      // which is why open is tested before the name is cut.
      QStringList named = name.mid(open + 1, name.size() - open - 2).split(QRegularExpression("[;\\s]+"),
                                                                         Qt::SkipEmptyParts);
      // The same rewriting as for the pair's own patterns; without it "*.*" would not compare
      // equal to "*".
      for (QString& p : named) {
        if (p == "*.*") p = "*";
      }
      // Both lists must agree in content and order. "Maps (old)" with the pattern "*.map" keeps
      // its brackets and becomes "Maps (old) (*.map)".
      if (open >= 0 && named == patterns) name = name.left(open).trimmed();
    }
    result << (name.isEmpty() ? QString() : name + ' ') + '(' + qtPatterns + ')';
  }
  return result;
}

// The extension of the first filter's first "*.ext" pattern, for names
// typed without one.
static QString DefaultSuffix(const QStringList& filters) {
  if (filters.isEmpty()) return {};
  static const QRegularExpression pattern(R"(\*\.([A-Za-z0-9_]+))");
  // "Weather Files (*.wx)" gives "wx". "All Files (*)" has no match and gives an empty suffix, so
  // nothing is added to the typed name.
  const QRegularExpressionMatch m = pattern.match(filters.first());
  return m.hasMatch() ? m.captured(1) : QString();
}

CQtPlatform::CQtPlatform(const QString& settingsFile, const QString& programDirectory,
                         const QString& userDataDirectory)
    : m_pSettings(std::make_unique<QSettings>(settingsFile, QSettings::IniFormat)),
      m_strProgramDirectory(programDirectory),
      m_strUserDataDirectory(userDataDirectory.isEmpty()
                                 ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                 : userDataDirectory) {
  // Creates the folder of the settings file along with its missing parents; a folder that is
  // already there counts as success.
  QDir().mkpath(QFileInfo(settingsFile).absolutePath());
}

// Each BeginWaitCursor has pushed a cursor on the application's stack, which outlives this object,
// so the ones still open are popped here before the settings are written out.
CQtPlatform::~CQtPlatform() {
  while (m_nWaitDepth > 0) EndWaitCursor();
  m_pSettings->sync();
}

// The frame is not owned. The QPointer turns null when the frame is destroyed, so the null tests
// before each use cover that case as well as a frame not yet set.
void CQtPlatform::SetMainFrame(CMainFrame* frame) { m_pMainFrame = frame; }

QString CQtPlatform::SettingsFile() const { return m_pSettings->fileName(); }

// A box opened while a modal dialog is up has to belong to that dialog; as a child of the main
// frame it could end up behind it. With neither present the result is null and the new window has
// no parent.
QWidget* CQtPlatform::DialogParent() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return m_pMainFrame.data();
}

MsgAnswer CQtPlatform::MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons) {
  QMessageBox box(DialogParent());
  box.setWindowTitle(ToQString(LoadResourceString(IDS_APP_TITLE)));
  // The text arrives as UTF-8, while the resource strings go through ToQString.
  box.setText(QString::fromStdString(text));
  // What a box says can be copied: a path, an error, the options that
  // point FlightGear at the feed.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  switch (icon) {
    case MsgIcon::information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::stop: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::none: box.setIcon(QMessageBox::NoIcon); break;
  }
  switch (buttons) {
    case MsgButtons::ok: box.setStandardButtons(QMessageBox::Ok); break;
    case MsgButtons::okCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case MsgButtons::yesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case MsgButtons::yesNoCancel:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MsgButtons::okFindings:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  QPushButton* findings = nullptr;
  if (buttons == MsgButtons::okFindings) {
    // The button does what the command does, and says so.
    findings = box.addButton(ToQString(MenuText(ID_WEATHER_CHECK, kMenuWeather)), QMessageBox::ActionRole);
    findings->setObjectName(QStringLiteral("findings"));
    box.setDefaultButton(QMessageBox::Ok);
    // Qt picks an escape button itself only when it is unambiguous, as with a single button or one
    // in the reject role. OK next to an action button is neither, so without this line Escape
    // would not close the box.
    box.setEscapeButton(QMessageBox::Ok);
  }
  // A wait cursor of a running import must not hide the arrow over the box.
  const bool waiting = m_nWaitDepth > 0;
  // The arrow goes on top of the wait cursor, and the matching restore brings the wait cursor back
  // without touching m_nWaitDepth. The flag is taken before exec so that push and pop stay paired
  // even if the depth changes while the box is open.
  if (waiting) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box.exec();
  if (waiting) QApplication::restoreOverrideCursor();
  // Tested before the switch because the added button has no standard button value and would fall
  // into the default case.
  if (findings != nullptr && box.clickedButton() == findings) return MsgAnswer::findings;
  switch (answer) {
    case QMessageBox::Yes: return MsgAnswer::yes;
    case QMessageBox::No: return MsgAnswer::no;
    case QMessageBox::Ok: return MsgAnswer::ok;
    default:
      // Escape on a Yes/No box means No; elsewhere it cancels (or is the OK
      // of a box that has only OK).
      if (buttons == MsgButtons::yesNo) return MsgAnswer::no;
      if (buttons == MsgButtons::ok || buttons == MsgButtons::okFindings) return MsgAnswer::ok;
      return MsgAnswer::cancel;
  }
}

std::optional<std::string> CQtPlatform::ChooseFileToOpen(const std::string& filter) {
  QFileDialog dialog(DialogParent());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(ToQtFilters(filter));
  // Cancel and an empty selection look the same to the caller: no value.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return PathFromQString(dialog.selectedFiles().first());
}

std::optional<std::string> CQtPlatform::ChooseFileToSave(const std::string& filter, const std::string& suggested) {
  QFileDialog dialog(DialogParent());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  const QStringList filters = ToQtFilters(filter);
  dialog.setNameFilters(filters);
  // A name typed without extension takes the filter's ("*.wx").
  dialog.setDefaultSuffix(DefaultSuffix(filters));
  if (!suggested.empty()) dialog.selectFile(PathToQString(suggested));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return PathFromQString(dialog.selectedFiles().first());
}

// An absent key gives nullopt and a present but empty one an empty text, so a caller can tell them
// apart. Lists are joined with a comma and a space, so an unquoted Paris,France in the file comes
// back as "Paris, France".
std::optional<QString> CQtPlatform::ReadSettingText(const QString& section, const QString& key) {
  const QString name = section + '/' + key;
  if (!m_pSettings->contains(name)) return std::nullopt;
  const QVariant value = m_pSettings->value(name);
  // An INI value with unquoted commas reads as a list; it was one text.
  if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(", ");
  return value.toString();
}

void CQtPlatform::WriteSettingText(const QString& section, const QString& key, const QString& value) {
  m_pSettings->setValue(section + '/' + key, value);
  // Written out at once, so the value is kept even if the program ends without reaching the
  // destructor.
  m_pSettings->sync();
}

// Converts the stored text with FromQString to the core's code page, whereas GetProfileText
// returns it as UTF-8. The default is handed back as it came, without conversion, so it must
// already be in the form the caller expects.
std::string CQtPlatform::GetProfileString(const std::string& section, const std::string& key,
                                          const std::string& defaultValue) {
  const std::optional<QString> text = ReadSettingText(ToQString(section), ToQString(key));
  return text ? FromQString(*text) : defaultValue;
}

void CQtPlatform::WriteProfileString(const std::string& section, const std::string& key, const std::string& value) {
  WriteSettingText(ToQString(section), ToQString(key), ToQString(value));
}

std::string CQtPlatform::GetProfileText(const std::string& section, const std::string& key,
                                        const std::string& defaultValue) {
  const std::optional<QString> text = ReadSettingText(ToQString(section), ToQString(key));
  return text ? text->toStdString() : defaultValue;
}

void CQtPlatform::WriteProfileText(const std::string& section, const std::string& key, const std::string& value) {
  WriteSettingText(ToQString(section), ToQString(key), QString::fromStdString(value));
}

// The default stands in only for an absent key. A key that is present goes to ProfileIntFromText
// whatever its text is, even an empty one.
int CQtPlatform::GetProfileInt(const std::string& section, const std::string& key, int defaultValue) {
  const QString name = ToQString(section) + '/' + ToQString(key);
  if (!m_pSettings->contains(name)) return defaultValue;
  return ProfileIntFromText(GetProfileString(section, key, {}));
}

void CQtPlatform::WriteProfileInt(const std::string& section, const std::string& key, int value) {
  WriteProfileString(section, key, std::to_string(value));
}

void CQtPlatform::SetProgress(int percent) {
  if (m_pMainFrame != nullptr) m_pMainFrame->ProgressWnd().SetProgress(percent);
}

void CQtPlatform::BeginWaitCursor() {
  ++m_nWaitDepth;
  QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CQtPlatform::EndWaitCursor() {
  // A call without a matching BeginWaitCursor must not pop an override cursor that someone else
  // has pushed.
  if (m_nWaitDepth == 0) return;
  --m_nWaitDepth;
  QApplication::restoreOverrideCursor();
}

// The result ends in a slash, so a file name can be appended directly.
std::string CQtPlatform::ProgramDirectory() {
  QString dir = m_strProgramDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : m_strProgramDirectory;
  if (!dir.endsWith('/')) dir += '/';
  return PathFromQString(dir);
}

std::string CQtPlatform::UserDataDirectory() const {
  // An empty folder stays empty; with the slash added it would name the root folder.
  if (m_strUserDataDirectory.isEmpty()) return {};
  QString dir = m_strUserDataDirectory;
  if (!dir.endsWith('/')) dir += '/';
  return PathFromQString(dir);
}

std::string CQtPlatform::ProgramFile(const std::string& name) { return FindProgramFile(ProgramDirectory(), name); }

namespace {

// How long an account of what was done stays in the status bar.
constexpr int kStatusMessageMs = 15000;

// A component may only come from exactly the path given: an absolute path
// to a regular file, so no search path is ever consulted.

bool LoadFromPath(QLibrary& library, const std::string& path) {
  const QFileInfo info(PathToQString(path));
  if (!info.isAbsolute() || !info.isFile()) return false;
  library.setFileName(info.filePath());
  return library.load();
}

}  // namespace

// No value means the library could not be loaded. An empty text means it was loaded but lacks the
// export or returned null.
std::optional<std::string> CQtPlatform::LoadComponentVersion(const std::string& path) {
  QLibrary library;
  if (!LoadFromPath(library, path)) return std::nullopt;
  std::string version;
  using VersionFunction = const char* (*)();
  if (auto fn = reinterpret_cast<VersionFunction>(library.resolve(kComponentVersionExport))) {
    // Copied into the string now, because the characters may lie in the library's own memory,
    // which is gone after unload.
    if (const char* text = fn()) version = text;
  }
  // Loaded only for the check.
  library.unload();
  return version;
}

// An empty situationFile selects the export that takes no file; otherwise the file export is
// called with the path as its first argument. No value comes back when the library cannot be
// loaded or lacks the chosen export, and any other result is the library's own code.
std::optional<int> CQtPlatform::WriteSituationWeather(const std::string& libraryPath, const WeatherArea* enRoute,
                                                      const WeatherArea* departure, const WeatherArea* arrival,
                                                      std::int16_t fsVersion, const std::string& situationFile) {
  QLibrary library;
  if (!LoadFromPath(library, libraryPath)) return std::nullopt;
  char buffer[kSituationBufferSize] = {};
  std::optional<int> result;
  if (situationFile.empty()) {
    if (auto write = reinterpret_cast<WriteWeatherFunction>(library.resolve(kWriteWeatherExport))) {
      result = write(buffer, enRoute, departure, arrival, fsVersion);
    }
  } else if (auto write = reinterpret_cast<WriteWeatherFileFunction>(library.resolve(kWriteWeatherFileExport))) {
    result = write(situationFile.c_str(), buffer, enRoute, departure, arrival, fsVersion);
  }
  library.unload();
  // A failure the library has shown in a box of its own; a success would
  // otherwise pass without a word.
  if (result == kSituationDone && m_pMainFrame != nullptr) {
    // The buffer belongs to this function and so is still valid after the unload. fromUtf8 reads
    // up to a zero byte, so the last one is set in case the library filled the whole buffer.
    buffer[kSituationBufferSize - 1] = '\0';
    m_pMainFrame->ProgressWnd().showMessage(QString::fromUtf8(buffer), kStatusMessageMs);
  }
  return result;
}

// Starts the child and then runs a local event loop, which the watch timer leaves once Poll
// reports the end. Cancel and the time limit only ask for the stop, so the result is still read
// after that report. A failed start returns before any window is made.
ProgramRun CQtPlatform::RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                                          const std::string& workingDirectory, int timeLimitSeconds) {
  CChildProcess child;
  if (!child.Start(program, arguments, workingDirectory)) return child.Result();
  QEventLoop loop;
  bool cancelled = false;

  // A modal dialog at once, so nothing behind it runs twice meanwhile.
  QDialog dialog(DialogParent());
  dialog.setObjectName(kProgramWaitDialogName);
  dialog.setWindowTitle(ToQString(LoadResourceString(IDS_APP_TITLE)));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("Waiting for " + QFileInfo(PathToQString(program)).fileName() + " ...", &dialog));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Cancel stops the program and whatever it started; the dialog stays
  // until they are gone.
  QObject::connect(&dialog, &QDialog::rejected, &loop, [&] {
    // QDialog has already hidden itself when rejected is emitted, so it is shown again to keep the
    // windows behind it blocked. The greyed button shows that the request was taken.
    cancelled = true;
    child.BeginStop();
    dialog.show();
    buttons->setEnabled(false);
  });

  // The cloud moves while the program runs.
  QTimer cloud;
  int percent = 0;
  QObject::connect(&cloud, &QTimer::timeout, &loop, [&] {
    // Runs 5, 10, up to 100 and then 5 again, never 0, which would turn the cloud off. At 150 ms a
    // step one crossing takes three seconds.
    percent = percent % 100 + 5;
    SetProgress(percent);
  });
  cloud.start(150);
  QTimer watch;
  QElapsedTimer elapsed;
  elapsed.start();
  QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
    // A limit of 0 or less means none. Past the limit the stop is asked for on every tick until
    // Poll reports the end. The product is formed in 64 bits because a large number of seconds
    // times 1000 would overflow an int.
    if (timeLimitSeconds > 0 && elapsed.elapsed() >= qint64(timeLimitSeconds) * 1000) child.BeginStop(true);
    if (child.Poll(0)) loop.quit();
  });
  watch.start(20);
  // Must come before show, as Qt does not apply a changed modality to a window that is already
  // visible.
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  loop.exec();
  watch.stop();
  cloud.stop();
  SetProgress(0);
  // Hidden, not closed: closing a visible QDialog goes through reject, and the lambda above would
  // then mark the run as cancelled and show the dialog again.
  dialog.hide();

  ProgramRun run = child.Result();
  // The program writes in the system's 8-bit encoding; the caller gets UTF-8.
  run.output = QString::fromLocal8Bit(QByteArray::fromStdString(run.output)).toStdString();
  // The user's Cancel outranks whatever end the child reports, so a program stopped on request
  // does not pass for one that failed.
  if (cancelled) run.end = ProgramRun::End::cancelled;
  return run;
}

// The result tells only whether the program was started; nobody waits for its end. The arguments
// are passed as a list, so spaces in them need no quoting.
bool CQtPlatform::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& workingDirectory) {
  QStringList args;
  for (const std::string& a : arguments) args << PathToQString(a);
  return QProcess::startDetached(PathToQString(program), args, PathToQString(workingDirectory));
}

// choice is assigned from the dialog only after OK; on any other end the function returns false
// before that. The export and forecast dialogs follow the same pattern.
bool CQtPlatform::RunDownloadDialog(DownloadChoice& choice, const std::function<bool(const DownloadChoice&)>& onOk) {
  CDownloadDialog dialog(choice, DialogParent());
  dialog.SetOnOk(onOk);
  if (dialog.exec() != QDialog::Accepted) return false;
  choice = dialog.Choice();
  return true;
}

bool CQtPlatform::RunExportDialog(ExportChoice& choice, const std::function<bool(const ExportChoice&)>& onOk) {
  CExportDialog dialog(choice, DialogParent());
  dialog.SetOnOk(onOk);
  if (dialog.exec() != QDialog::Accepted) return false;
  choice = dialog.Choice();
  return true;
}

bool CQtPlatform::RunForecastDialog(ForecastChoice& choice, const std::function<bool(const ForecastChoice&)>& onOk) {
  CForecastDialog dialog(choice, DialogParent());
  dialog.SetOnOk(onOk);
  if (dialog.exec() != QDialog::Accepted) return false;
  choice = dialog.Choice();
  return true;
}

FeedServerStart CQtPlatform::StartFeedServer(std::uint16_t port, std::function<FeedAnswer(const FeedRequest&)> answer) {
  // Made on the first start and kept after StopFeedServer, so a later start uses the same object
  // again.
  if (m_pFeedServer == nullptr) m_pFeedServer = std::make_unique<CWeatherFeedServer>();
  return m_pFeedServer->Start(port, std::move(answer));
}

void CQtPlatform::StopFeedServer() {
  if (m_pFeedServer != nullptr) m_pFeedServer->Stop();
}

DownloadResult CQtPlatform::Download(const DownloadRequest& request) {
  CHttpDownload download;
  // A modal dialog at once, so nothing behind it runs twice meanwhile; its
  // Cancel (or Escape) stops the download.
  QDialog dialog(DialogParent());
  dialog.setObjectName(kDownloadWaitDialogName);
  dialog.setWindowTitle(ToQString(LoadResourceString(IDS_APP_TITLE)));
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel("Downloading " + QString::fromStdString(request.url) + " ...", &dialog));
  auto* bytes = new QLabel(&dialog);
  bytes->setObjectName(kDownloadBytesLabelName);
  layout->addWidget(bytes);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // The button and Escape both arrive here. The download is declared before the dialog and
  // therefore destroyed after it, so the reference stays valid as long as the dialog can emit the
  // signal.
  QObject::connect(&dialog, &QDialog::rejected, &dialog, [&download] { download.Cancel(); });
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();

  // The cloud moves with the bytes: across the bar when the size is known,
  // a step per piece when it is not.
  int steps = 0;
  const QLocale locale;
  const DownloadResult result = download.Run(request, [&](std::int64_t received, std::int64_t total) {
    // 512 of 1024 bytes give 50 + 1 = 51. The cap of 99 keeps the result at 100 even if more
    // arrives than was announced. With no known size the steps are 1, 6, 11 up to 96 and then 1
    // again. Neither way yields 0, which would switch the cloud off.
    const int percent = total > 0 ? static_cast<int>(std::min<std::int64_t>(99, received * 100 / total)) + 1
                                  : (steps++ * 5) % 100 + 1;
    SetProgress(percent);
    bytes->setText(total > 0 ? QStringLiteral("%1 of %2").arg(locale.formattedDataSize(received),
                                                              locale.formattedDataSize(total))
                             : locale.formattedDataSize(received));
  });
  SetProgress(0);
  dialog.hide();
  return result;
}

// The search text and place reach the caller through onOk; the return value tells only whether the
// dialog ended with OK.
bool CQtPlatform::RunSearchDialog(const std::function<void(const std::string& find, int where)>& onOk) {
  CSearchDialog dialog(DialogParent());
  dialog.SetOnOk(onOk);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace nimbulon

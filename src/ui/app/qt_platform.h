#pragma once
// The platform services of the desktop program: Qt message boxes and file
// dialogs, QSettings in INI format, the status bar's progress cloud, the
// wait cursor, shared libraries (loaded by absolute path only),
// processes, detached or waited for behind a small Cancel dialog, and
// downloads behind another.

#include <QPointer>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

#include "core/framework/platform.h"

class QWidget;

namespace nimbulon {

class CMainFrame;
class CWeatherFeedServer;

// The object name of the dialog shown while RunProgramAndWait waits.
inline constexpr const char* kProgramWaitDialogName = "programWait";
// The object name of the dialog shown while Download waits, and of its
// label with the bytes received.
inline constexpr const char* kDownloadWaitDialogName = "downloadWait";
inline constexpr const char* kDownloadBytesLabelName = "downloadBytes";

// The settings file: the one given on the command line, else the one named
// by NIMBULON_SETTINGS, else nimbulon.ini in the user's configuration
// folder.
QString ResolveSettingsFile(const QString& fromCommandLine);

// "Weather Files (*.wx)|*.wx|All Files(*.*)|*.*|" -> Qt name filters, one
// per pair: "Weather Files (*.wx)", "All Files (*)". The patterns follow the
// description in parentheses, once: parentheses at its end that name the
// same patterns give way to Qt's spelling of them.
QStringList ToQtFilters(const std::string& filter);

class CQtPlatform : public CPlatformServices {
 public:
  // An empty program directory means the program file's own, an empty data
  // directory the user's data folder (~/.local/share/nimbulon).
  CQtPlatform(const QString& settingsFile, const QString& programDirectory = {},
              const QString& userDataDirectory = {});
  ~CQtPlatform() override;

  void SetMainFrame(CMainFrame* frame);
  QString SettingsFile() const;
  QSettings& Settings() { return *m_pSettings; }
  // A setting's text as the settings file (UTF-8) holds it, for what is
  // kept as the user typed it or as the file system spells it rather than
  // in the core's code page; nullopt when the key is absent.
  std::optional<QString> ReadSettingText(const QString& section, const QString& key);
  void WriteSettingText(const QString& section, const QString& key, const QString& value);

  MsgAnswer MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons) override;
  std::optional<std::string> ChooseFileToOpen(const std::string& filter) override;
  std::optional<std::string> ChooseFileToSave(const std::string& filter, const std::string& suggested) override;
  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& defaultValue) override;
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override;
  std::string GetProfileText(const std::string& section, const std::string& key,
                             const std::string& defaultValue) override;
  void WriteProfileText(const std::string& section, const std::string& key, const std::string& value) override;
  int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) override;
  void WriteProfileInt(const std::string& section, const std::string& key, int value) override;
  void SetProgress(int percent) override;
  void BeginWaitCursor() override;
  void EndWaitCursor() override;
  std::string ProgramDirectory() override;
  // The user's own folder for what the program makes (the station database
  // of an installed program), with its trailing separator.
  std::string UserDataDirectory() const;
  // A file the program ships (BGLDEC.DLL, nb1.txt, nb2.txt): beside the
  // program, or in an install's library or shared data folder.
  std::string ProgramFile(const std::string& name);
  std::optional<std::string> LoadComponentVersion(const std::string& path) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingDirectory) override;
  ProgramRun RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& workingDirectory, int timeLimitSeconds) override;
  std::optional<int> WriteSituationWeather(const std::string& libraryPath, const WeatherArea* enRoute,
                                           const WeatherArea* departure, const WeatherArea* arrival,
                                           std::int16_t fsVersion, const std::string& situationFile) override;
  bool RunSearchDialog(const std::function<void(const std::string& find, int where)>& onOk) override;
  bool RunDownloadDialog(DownloadChoice& choice, const std::function<bool(const DownloadChoice&)>& onOk) override;
  bool RunForecastDialog(ForecastChoice& choice, const std::function<bool(const ForecastChoice&)>& onOk) override;
  DownloadResult Download(const DownloadRequest& request) override;
  bool RunExportDialog(ExportChoice& choice, const std::function<bool(const ExportChoice&)>& onOk) override;
  FeedServerStart StartFeedServer(std::uint16_t port, std::function<FeedAnswer(const FeedRequest&)> answer) override;
  void StopFeedServer() override;

 private:
  QWidget* DialogParent() const;

  std::unique_ptr<QSettings> m_pSettings;
  QString m_strProgramDirectory;
  QString m_strUserDataDirectory;
  QPointer<CMainFrame> m_pMainFrame;
  int m_nWaitDepth = 0;
  std::unique_ptr<CWeatherFeedServer> m_pFeedServer;
};

}  // namespace nimbulon

#pragma once
// The platform services of the command-line tool: messages go to standard
// error as UTF-8, questions and dialogs are never asked (a batch run has
// nobody to answer them), settings are the defaults. Components are loaded
// with dlopen by absolute path only, programs run by absolute path, and
// downloads and the feed server go through the tool's Qt module
// (qt_parts.h).

#include <string>

#include "core/framework/platform.h"

namespace nimbulon {

class CConsolePlatform : public CPlatformServices {
 public:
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
  // The desktop program's data folder of this user ($XDG_DATA_HOME/nimbulon/,
  // else ~/.local/share/nimbulon/), with its trailing separator; empty
  // without a home folder.
  std::string UserDataDirectory() const;
  std::optional<std::string> LoadComponentVersion(const std::string& path) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingDirectory) override;
  // Runs the program to its end or its time limit; nobody is there to
  // cancel.
  ProgramRun RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& workingDirectory, int timeLimitSeconds) override;
  std::optional<int> WriteSituationWeather(const std::string& libraryPath, const WeatherArea* enRoute,
                                           const WeatherArea* departure, const WeatherArea* arrival,
                                           std::int16_t fsVersion, const std::string& situationFile) override;
  bool RunSearchDialog(const std::function<void(const std::string& find, int where)>& onOk) override;
  // Nobody is there to answer it: cancelled.
  bool RunDownloadDialog(DownloadChoice& choice, const std::function<bool(const DownloadChoice&)>& onOk) override;
  // Nobody is there to answer it: cancelled.
  bool RunForecastDialog(ForecastChoice& choice, const std::function<bool(const ForecastChoice&)>& onOk) override;
  // Waits for the body without a word; nobody is there to cancel.
  DownloadResult Download(const DownloadRequest& request) override;

  // Nobody is there to answer it: cancelled.
  bool RunExportDialog(ExportChoice& choice, const std::function<bool(const ExportChoice&)>& onOk) override;
  // The server answers while ServeUntilStopped runs.
  FeedServerStart StartFeedServer(std::uint16_t port, std::function<FeedAnswer(const FeedRequest&)> answer) override;
  // Answers the started server's requests until SIGINT or SIGTERM comes.
  void ServeUntilStopped();
  void StopFeedServer() override;

  // Messages shown so far, for commands that report them as their result.
  int MessageCount() const { return m_messages; }

 private:
  int m_messages = 0;
};

}  // namespace nimbulon

#pragma once
// A scripted stand-in for the platform: it records every message, progress
// value and program start, and answers questions and file dialogs from
// queues the test fills beforehand. An unanswered question is recorded and
// answered with Cancel (or No), which a test can check with Unanswered().

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/framework/platform.h"
#include "core/simout/weather_area.h"

namespace nimbulon::testing {

struct RecordedMessage {
  std::string text;
  MsgIcon icon;
  MsgButtons buttons;
};

struct SearchAnswer {
  bool ok;
  std::string find;
  int where;
};

struct StartedProgram {
  std::string program;
  std::vector<std::string> arguments;
  std::string workingDirectory;
  int timeLimitSeconds = 0;  // of a program run and waited for
};

// One call of the situation-file library, with the areas as they were
// passed (nullopt for a null pointer).
struct SituationCall {
  std::string library;
  std::optional<WeatherArea> enRoute, departure, arrival;
  std::int16_t fsVersion;
  std::string situationFile;
};

class CFakePlatform : public CPlatformServices {
 public:
  // Scripted answers, taken in order.
  std::deque<MsgAnswer> answers;
  std::deque<std::optional<std::string>> openChoices;
  std::deque<std::optional<std::string>> saveChoices;
  std::deque<SearchAnswer> searchAnswers;
  std::map<std::string, std::optional<std::string>> componentVersions;  // path -> version
  bool startSucceeds = true;
  // How each program run ends, in order; an exit with 0 when none is left.
  std::deque<ProgramRun> runResults;
  // What the situation-file library answers; nullopt: it cannot be loaded.
  std::optional<int> situationResult = 0;
  std::string programDirectory = "./";
  // The download dialog's answers: nullopt cancels, a choice presses OK
  // with it (again with the next one while onOk refuses).
  std::deque<std::optional<DownloadChoice>> downloadAnswers;
  // What each download gives, in order; a failure when none is left.
  std::deque<DownloadResult> downloads;
  // The export dialog's answers, as the download dialog's.
  std::deque<std::optional<ExportChoice>> exportAnswers;
  // The feed's server: the ports another program holds, the port a start
  // on port 0 gets, and a failure every start meets (none: it starts).
  std::set<std::uint16_t> portsInUse;
  std::uint16_t freePort = 49200;
  std::optional<std::string> feedFailure;
  // The Forecast Weather dialog's answers, as the download dialog's.
  std::deque<std::optional<ForecastChoice>> forecastAnswers;
  // The clock: 2026-12-09 17:30 UTC unless a test sets it.
  std::int64_t nowMinutes = MinutesOfUtcDate({2026, 12, 9, 17, 30});

  // What happened.
  std::vector<RecordedMessage> messages;
  std::vector<std::string> openFilters;
  std::vector<std::pair<std::string, std::string>> saveRequests;  // filter, suggested
  std::vector<int> progress;
  std::vector<StartedProgram> started;
  std::vector<StartedProgram> ran;
  std::vector<SituationCall> situationCalls;
  std::vector<DownloadChoice> downloadDialogs;  // the choice each dialog opened with
  std::vector<ForecastChoice> forecastDialogs;
  std::vector<DownloadRequest> downloadRequests;
  std::vector<ExportChoice> exportDialogs;  // the choice each dialog opened with
  std::vector<std::uint16_t> feedStarts;    // the port each start asked for
  std::function<FeedAnswer(const FeedRequest&)> feedAnswer;  // of the server running, empty when none
  int waitCursorDepth = 0;
  int waitCursorBegins = 0;
  int unanswered = 0;
  std::map<std::pair<std::string, std::string>, std::string> settings;

  MsgAnswer MessageBox(const std::string& text, MsgIcon icon, MsgButtons buttons) override {
    messages.push_back({text, icon, buttons});
    if (buttons == MsgButtons::ok) return MsgAnswer::ok;
    // A summary with its findings button is no question: OK unless the
    // test pressed the button.
    if (buttons == MsgButtons::okFindings && (answers.empty() || answers.front() != MsgAnswer::findings)) {
      return MsgAnswer::ok;
    }
    if (answers.empty()) {
      ++unanswered;
      return buttons == MsgButtons::yesNo ? MsgAnswer::no : MsgAnswer::cancel;
    }
    MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
  }

  std::optional<std::string> ChooseFileToOpen(const std::string& filter) override {
    openFilters.push_back(filter);
    if (openChoices.empty()) {
      ++unanswered;
      return std::nullopt;
    }
    auto c = openChoices.front();
    openChoices.pop_front();
    return c;
  }

  std::optional<std::string> ChooseFileToSave(const std::string& filter, const std::string& suggested) override {
    saveRequests.emplace_back(filter, suggested);
    if (saveChoices.empty()) {
      ++unanswered;
      return std::nullopt;
    }
    auto c = saveChoices.front();
    saveChoices.pop_front();
    return c;
  }

  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& defaultValue) override {
    auto it = settings.find({section, key});
    return it == settings.end() ? defaultValue : it->second;
  }
  void WriteProfileString(const std::string& section, const std::string& key, const std::string& value) override {
    settings[{section, key}] = value;
  }
  int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) override {
    auto it = settings.find({section, key});
    if (it == settings.end()) return defaultValue;
    try {
      return std::stoi(it->second);
    } catch (...) {
      return 0;
    }
  }
  void WriteProfileInt(const std::string& section, const std::string& key, int value) override {
    settings[{section, key}] = std::to_string(value);
  }
  // Both kinds of text share the one map, as both share the settings file.
  std::string GetProfileText(const std::string& section, const std::string& key,
                             const std::string& defaultValue) override {
    return GetProfileString(section, key, defaultValue);
  }
  void WriteProfileText(const std::string& section, const std::string& key, const std::string& value) override {
    WriteProfileString(section, key, value);
  }

  // Called with each progress value after it is recorded; a test may throw
  // from it to fail an import partway.
  std::function<void(int)> onProgress;

  void SetProgress(int percent) override {
    progress.push_back(percent);
    if (onProgress) onProgress(percent);
  }
  void BeginWaitCursor() override {
    ++waitCursorDepth;
    ++waitCursorBegins;
  }
  void EndWaitCursor() override { --waitCursorDepth; }

  std::string ProgramDirectory() override { return programDirectory; }

  std::optional<std::string> LoadComponentVersion(const std::string& path) override {
    auto it = componentVersions.find(path);
    return it == componentVersions.end() ? std::nullopt : it->second;
  }

  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& workingDirectory) override {
    started.push_back({program, arguments, workingDirectory});
    return startSucceeds;
  }

  ProgramRun RunProgramAndWait(const std::string& program, const std::vector<std::string>& arguments,
                               const std::string& workingDirectory, int timeLimitSeconds) override {
    ran.push_back({program, arguments, workingDirectory, timeLimitSeconds});
    if (runResults.empty()) return ProgramRun{ProgramRun::End::exited, 0, {}};
    ProgramRun r = runResults.front();
    runResults.pop_front();
    return r;
  }

  std::optional<int> WriteSituationWeather(const std::string& libraryPath, const WeatherArea* enRoute,
                                           const WeatherArea* departure, const WeatherArea* arrival,
                                           std::int16_t fsVersion, const std::string& situationFile) override {
    auto copy = [](const WeatherArea* a) { return a != nullptr ? std::optional<WeatherArea>(*a) : std::nullopt; };
    situationCalls.push_back({libraryPath, copy(enRoute), copy(departure), copy(arrival), fsVersion, situationFile});
    return situationResult;
  }

  bool RunSearchDialog(const std::function<void(const std::string&, int)>& onOk) override {
    if (searchAnswers.empty()) {
      ++unanswered;
      return false;
    }
    SearchAnswer a = searchAnswers.front();
    searchAnswers.pop_front();
    if (!a.ok) return false;
    onOk(a.find, a.where);
    return true;
  }

  bool RunDownloadDialog(DownloadChoice& choice, const std::function<bool(const DownloadChoice&)>& onOk) override {
    downloadDialogs.push_back(choice);
    return AnswerDialog(downloadAnswers, choice, onOk);
  }

  bool RunExportDialog(ExportChoice& choice, const std::function<bool(const ExportChoice&)>& onOk) override {
    exportDialogs.push_back(choice);
    return AnswerDialog(exportAnswers, choice, onOk);
  }

  FeedServerStart StartFeedServer(std::uint16_t port, std::function<FeedAnswer(const FeedRequest&)> answer) override {
    feedStarts.push_back(port);
    if (portsInUse.count(port) != 0) return {FeedServerStart::End::portInUse, 0, {}};
    if (feedFailure) return {FeedServerStart::End::failed, 0, *feedFailure};
    feedAnswer = std::move(answer);
    return {FeedServerStart::End::started, port != 0 ? port : freePort, {}};
  }
  void StopFeedServer() override { feedAnswer = nullptr; }
  // A request to the running server, as a client would send it; nullopt
  // when none runs.
  std::optional<FeedAnswer> Fetch(const std::string& target, const std::string& method = "GET") {
    if (!feedAnswer) return std::nullopt;
    return feedAnswer(FeedRequest{method, target});
  }

  bool RunForecastDialog(ForecastChoice& choice, const std::function<bool(const ForecastChoice&)>& onOk) override {
    forecastDialogs.push_back(choice);
    for (;;) {
      if (forecastAnswers.empty()) {
        ++unanswered;
        return false;
      }
      const std::optional<ForecastChoice> answer = forecastAnswers.front();
      forecastAnswers.pop_front();
      if (!answer) return false;
      if (onOk(*answer)) {
        choice = *answer;
        return true;
      }
    }
  }

  std::int64_t CurrentUtcMinutes() override { return nowMinutes; }

  DownloadResult Download(const DownloadRequest& request) override {
    downloadRequests.push_back(request);
    if (downloads.empty()) {
      ++unanswered;
      return DownloadResult{DownloadResult::End::failed, 0, {}, "no download scripted", {}};
    }
    DownloadResult r = std::move(downloads.front());
    downloads.pop_front();
    return r;
  }

  // Messages since the last call, then forgets them.
  std::vector<RecordedMessage> TakeMessages() { return std::exchange(messages, {}); }

 private:
  // A dialog whose OK is pressed with each scripted choice in turn while
  // onOk refuses it; nullopt (or no answer left) cancels.
  template <class Choice>
  bool AnswerDialog(std::deque<std::optional<Choice>>& script, Choice& choice,
                    const std::function<bool(const Choice&)>& onOk) {
    for (;;) {
      if (script.empty()) {
        ++unanswered;
        return false;
      }
      const std::optional<Choice> answer = script.front();
      script.pop_front();
      if (!answer) return false;
      if (onOk(*answer)) {
        choice = *answer;
        return true;
      }
    }
  }
};

}  // namespace nimbulon::testing

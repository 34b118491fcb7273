/*
 * Implements the whole platform interface without keeping anything: each override returns at once
 * with a fixed value or with the default the caller passed in. Arguments such as titles, paths and
 * callbacks are ignored, so the outcome of a fuzz run depends on the input bytes and not on a
 * user, a settings store or a network.
 */
#pragma once
// A platform for the fuzz targets: every question is cancelled, every
// setting has its default, nothing is shown, loaded, started or downloaded.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/framework/platform.h"

namespace nimbulon::fuzzing {

// Has no fields, so one object can serve several documents, and nothing carries over from one
// input to the next.
class CSilentPlatform : public nimbulon::CPlatformServices {
 public:
  nimbulon::MsgAnswer MessageBox(const std::string&, nimbulon::MsgIcon, nimbulon::MsgButtons) override {
    // The button set is not looked at: the caller gets cancel whichever buttons it offered.
    return nimbulon::MsgAnswer::cancel;
  }
  // An empty optional means no file was chosen, which differs from a chosen path that is empty.
  std::optional<std::string> ChooseFileToOpen(const std::string&) override { return std::nullopt; }
  std::optional<std::string> ChooseFileToSave(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::string GetProfileString(const std::string&, const std::string&, const std::string& d) override { return d; }
  // The value is dropped, so a later GetProfileString for the same key still gives its caller's
  // default.
  void WriteProfileString(const std::string&, const std::string&, const std::string&) override {}
  int GetProfileInt(const std::string&, const std::string&, int d) override { return d; }
  void WriteProfileInt(const std::string&, const std::string&, int) override {}
  std::string GetProfileText(const std::string&, const std::string&, const std::string& d) override { return d; }
  void WriteProfileText(const std::string&, const std::string&, const std::string&) override {}
  void SetProgress(int) override {}
  void BeginWaitCursor() override {}
  void EndWaitCursor() override {}
  // Relative, so a file looked for in this directory is sought in the directory the fuzzer runs
  // in.
  std::string ProgramDirectory() override { return "./"; }
  std::optional<std::string> LoadComponentVersion(const std::string&) override { return std::nullopt; }
  bool StartProgram(const std::string&, const std::vector<std::string>&, const std::string&) override {
    return false;
  }
  nimbulon::ProgramRun RunProgramAndWait(const std::string&, const std::vector<std::string>&, const std::string&,
                                         int) override {
    // What the caller sees are the defaults of ProgramRun; changing those changes the answer given
    // here.
    return {};
  }
  std::optional<int> WriteSituationWeather(const std::string&, const nimbulon::WeatherArea*,
                                           const nimbulon::WeatherArea*, const nimbulon::WeatherArea*, std::int16_t,
                                           const std::string&) override {
    return std::nullopt;
  }
  bool RunSearchDialog(const std::function<void(const std::string&, int)>&) override { return false; }
  // The choice stays as the caller filled it, and the callback is never run.
  bool RunDownloadDialog(nimbulon::DownloadChoice&,
                         const std::function<bool(const nimbulon::DownloadChoice&)>&) override {
    return false;
  }
  bool RunForecastDialog(nimbulon::ForecastChoice&,
                         const std::function<bool(const nimbulon::ForecastChoice&)>&) override {
    return false;
  }
  nimbulon::DownloadResult Download(const nimbulon::DownloadRequest&) override { return {}; }
  bool RunExportDialog(nimbulon::ExportChoice&, const std::function<bool(const nimbulon::ExportChoice&)>&) override {
    return false;
  }
  nimbulon::FeedServerStart StartFeedServer(std::uint16_t,
                                            std::function<nimbulon::FeedAnswer(const nimbulon::FeedRequest&)>) override {
    // The handler is destroyed without being called, so StopFeedServer has nothing to end.
    return {};
  }
  void StopFeedServer() override {}
};


}  // namespace nimbulon::fuzzing

#pragma once
// A started program for shell tests: its own settings file, program
// directory and user's data folder in a temporary folder, so nothing of the
// user's is touched.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QSettings>

#include <memory>

#include "core/app/window_placement.h"
#include "core/framework/file_io.h"
#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "ui/support/modal_script.h"
#include "support/test_files.h"
#include "ui/app/main_frame.h"
#include "ui/app/nimbx_app.h"
#include "ui/app/qt_platform.h"
#include "ui/framework/doc_frame.h"

namespace nimbulon::testing {

class ShellTest : public ::testing::Test {
 protected:
  QString SettingsFile() const { return QString::fromStdString(m_dir.File("nimbulon.ini")); }
  QString ProgramDir() const { return QString::fromStdString(m_dir.Path().string()); }
  std::string DataDir() const { return m_dir.File("data") + "/"; }
  const CTempDir& Dir() const { return m_dir; }

  // Writes settings before the start, as a previous run would have.
  void WriteSetting(const QString& key, const QString& value) {
    QSettings s(SettingsFile(), QSettings::IniFormat);
    s.setValue(key, value);
  }
  QString ReadSettingText(const QString& key) {
    QSettings s(SettingsFile(), QSettings::IniFormat);
    return s.value(key).toString();
  }

  CNimbxApp& Start(const QStringList& documents = {}, bool singleInstance = false) {
    AppOptions options;
    options.settingsFile = SettingsFile();
    options.programDirectory = m_programDir.isEmpty() ? ProgramDir() : m_programDir;
    options.dataDirectory = QString::fromStdString(DataDir());
    options.documents = documents;
    options.singleInstance = singleInstance;
    m_app = std::make_unique<CNimbxApp>(options);
    EXPECT_TRUE(m_app->InitInstance());
    FlushEvents();
    return *m_app;
  }
  // Ends the program as the user's Exit would; false when it stayed.
  bool Exit() {
    Main().close();
    FlushEvents();
    return Main().isHidden();
  }
  void Stop() {
    m_app.reset();
    FlushEvents();
  }

  // Starts the program from another folder (an install's bin/).
  void SetProgramDir(const std::string& dir) { m_programDir = QString::fromStdString(dir); }

  CNimbxApp& App() { return *m_app; }
  CMainFrame& Main() { return *m_app->MainFrame(); }
  CDocFrame* Active() { return Main().ActiveFrame(); }
  CNimbxDoc* ActiveWeather() { return dynamic_cast<CNimbxDoc*>(Main().ActiveDocument()); }
  // The windows of weather sets (the station window is there for the
  // whole run).
  std::size_t WindowCount() {
    std::size_t count = 0;
    for (CDocFrame* f : Main().DocFrames()) count += f->GetDocument() != App().StationDoc() ? 1 : 0;
    return count;
  }
  // Puts the station window out of sight, as its close button does.
  void HideStationWindow() { App().CloseDocument(*App().StationDoc()); }

  void TearDown() override { Stop(); }

 private:
  CTempDir m_dir;
  QString m_programDir;
  std::unique_ptr<CNimbxApp> m_app;
};

}  // namespace nimbulon::testing

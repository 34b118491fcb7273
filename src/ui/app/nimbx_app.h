#pragma once
// The application: settings, the station database, the weather sets and
// their windows, the recent-file list and the start-up of the program. It
// lives beside the QApplication, so tests can start it more than once.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/simout/situation.h"
#include "ui/app/recent_files.h"

class QPrinter;
class QWidget;

namespace nimbulon {

class CDocFrame;
class CDocument;
class CForecastStore;
class CMainFrame;
class CNimbxDoc;
class CQtPlatform;
class CSingleInstance;
class CStationDoc;
class CStationFrame;
class CWeatherSharing;

struct AppOptions {
  QString settingsFile;      // resolved (ResolveSettingsFile)
  QString programDirectory;  // empty: the program file's own
  QString dataDirectory;     // empty: the user's data folder
  QStringList documents;     // from the command line
  // Hand documents to a program already running on the same settings.
  bool singleInstance = false;
};

class CNimbxApp : public QObject {
  Q_OBJECT
 public:
  explicit CNimbxApp(AppOptions options, QObject* parent = nullptr);
  ~CNimbxApp() override;

  // Start-up. False when this program has nothing more to do: it handed
  // its documents to the running one, or that one did not answer (said
  // so; ExitCode() then tells).
  bool InitInstance();
  int ExitCode() const { return m_nExitCode; }

  CQtPlatform& Platform() const { return *m_pPlatform; }
  CMainFrame* MainFrame() const;
  CRecentFileList& RecentFiles() { return m_recentFiles; }
  CStationDoc* StationDoc() const { return m_pStationDoc.get(); }
  // The forecasts of every set, read from the user's data folder at
  // start-up and saved there whenever an import adds some.
  CForecastStore& Forecasts() const { return *m_pForecasts; }
  std::vector<CNimbxDoc*> Documents() const;

  // File commands.
  CNimbxDoc* OnFileNew();
  void OnFileOpen();
  void OpenRecentFile(int index);
  // Opens a weather set, or activates the window of one already open.
  // Nothing on failure (the open said why) and the path leaves the
  // recent-file list.
  CNimbxDoc* OpenDocumentFile(const QString& path);
  bool SaveDocument(CDocument& doc, bool saveAs);
  // Asks to save, then closes every window of the document.
  bool CloseDocument(CDocument& doc);
  void OnFilePrintSetup();
  QPrinter& Printer();

  // Windows.
  void OnWindowNew(CNimbxDoc& doc);
  void OnWindowNewMap(CNimbxDoc& doc);
  void OpenReportWindow(CNimbxDoc& doc);
  // The check's results of the set: its window brought to the front, or a
  // new one.
  void OpenCheckWindow(CNimbxDoc& doc);
  // Makes the station's report current and brings a weather window of the
  // set to the front (a new one when it has none). While a report is added
  // or edited the window only comes to the front.
  void ShowReportInWeatherWindow(CNimbxDoc& doc, const std::string& station);
  bool CanCloseFrame(CDocFrame& frame);
  void CloseAllWindows();

  // The station database's window, made at start-up and hidden rather
  // than closed; Weather stations shows it again.
  QPointer<CStationFrame> m_pStationFrame;
  bool HasStationWindow() const;
  void ShowStationWindow();
  // The Options dialog; on OK the pilot name is written and the station
  // list follows the new area at once.
  void OnOptions();

  // Write Weather to STN File: checks the situation-file library, then runs
  // the situation dialog on the set with these stations typed in first.
  void RunSituationDialog(CNimbxDoc& doc, const std::vector<SituationPreset>& presets = {});
  // What a click on the weather map opens: the dialog with one station in
  // the edit of its role (0 departure, 1 en route, 2 arrival, 3 aircraft).
  std::function<void(CNimbxDoc&, int role, const std::string& stationId)> m_onSituationPick;
  bool HasSituationPick() const { return static_cast<bool>(m_onSituationPick); }
  void PickForSituation(CNimbxDoc& doc, int role, const std::string& stationId);

  // Share Weather with FlightGear, for the whole run.
  CWeatherSharing& Sharing() const { return *m_pSharing; }

  // Exit: asks to save every modified document; false when cancelled.
  bool CanExit();

  static void OnAppAbout(QWidget* parent);
  // Opens the manual's page (file name in the manual) in the help window.
  static void ShowHelp(QWidget* parent, const QString& page);
  static QString HelpPageFor(const CDocFrame* frame);

 private:
  CNimbxDoc* AddDocument(std::unique_ptr<CNimbxDoc> doc);
  void OpenStationDatabase();
  // Reads the forecasts; one that cannot be read is said and left out.
  void OpenForecasts();
  // Opens the sample weather set on a first start; false when there is none.
  bool OpenSampleWeather();
  void ReleaseDocument(CDocument* doc);
  void AddToRecentFiles(const CDocument& doc);
  void OnOpenRequest(const QStringList& files);
  // The hand-over to a program already running on these settings; false
  // when this start ends here.
  bool StartSingleInstance();

  AppOptions m_options;
  std::unique_ptr<CQtPlatform> m_pPlatform;
  std::unique_ptr<CStationDoc> m_pStationDoc;
  std::unique_ptr<CWeatherSharing> m_pSharing;
  // Before the sets, which point to it.
  std::unique_ptr<CForecastStore> m_pForecasts;
  std::vector<std::unique_ptr<CNimbxDoc>> m_docs;
  QPointer<CMainFrame> m_pMainFrame;
  std::unique_ptr<CSingleInstance> m_pInstance;
  std::unique_ptr<QPrinter> m_pPrinter;
  CRecentFileList m_recentFiles;
  int m_nUntitled = 0;
  int m_nExitCode = 0;
  bool m_bClosingAll = false;
};

}  // namespace nimbulon

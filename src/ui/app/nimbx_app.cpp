/*
 * Starts the program, owns the documents that live for its run and decides when each may go.
 * InitInstance hands over to a running program or builds the main window, then loads the station
 * database and forecasts, and last the weather sets. A set enters m_docs through AddDocument,
 * which also gives it the forecast store and its first window. Windows refer to documents they do
 * not own, so closing deletes the windows first and the document after them. The station database
 * stays outside m_docs and outlives its window.
 */
#include "ui/app/nimbx_app.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QTimer>

#include "core/app/program_files.h"
#include "core/app/settings_table.h"
#include "core/forecast/forecast_store.h"
#include "core/framework/cp1252.h"
#include "core/export/weather_sharing.h"
#include "core/framework/file_io.h"
#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/simout/stn_writer.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "ui/app/about_dlg.h"
#include "ui/app/frame_factory.h"
#include "ui/app/help_window.h"
#include "ui/app/main_frame.h"
#include "ui/app/options_dlg.h"
#include "ui/app/qt_platform.h"
#include "ui/app/single_instance.h"
#include "ui/check/check_frame.h"
#include "ui/editing/sa_frame.h"
#include "ui/framework/doc_frame.h"
#include "ui/framework/print_job.h"
#include "ui/framework/qt_text.h"
#include "ui/map/map_frame.h"
#include "ui/simout/situation_dlg.h"
#include "ui/stations/station_frame.h"

namespace nimbulon {

namespace {

// The path a document is known by: absolute, links resolved when it exists.
QString DocumentPath(const QString& path) {
  // canonicalFilePath is empty for a file that does not exist, so the absolute path stands in. Two
  // spellings of one existing file, say through a link and directly, give the same text, which
  // OpenDocumentFile relies on to recognise an open set.
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

// Members are initialised in the order the header declares them: the options come first, because
// the parameter is moved from and later members read m_options, and the platform comes before the
// objects built on it.
CNimbxApp::CNimbxApp(AppOptions options, QObject* parent)
    : QObject(parent),
      m_options(std::move(options)),
      m_pPlatform(std::make_unique<CQtPlatform>(m_options.settingsFile, m_options.programDirectory,
                                                m_options.dataDirectory)),
      m_pStationDoc(std::make_unique<CStationDoc>(*m_pPlatform)),
      m_pSharing(std::make_unique<CWeatherSharing>(*m_pPlatform)),
      m_pForecasts(std::make_unique<CForecastStore>(ForecastStorePath(m_pPlatform->UserDataDirectory()))) {
  // Every set shows the forecasts: each window follows their changes.
  m_pForecasts->onChanged = [this] {
    // The station database is not in m_docs, so it gets no forecast hint.
    for (const auto& doc : m_docs) doc->UpdateAllViews(HINT_FORECASTS);
  };
  // The usual answer to a pick on the map. The member is public, so a caller may put another
  // function in its place.
  m_onSituationPick = [this](CNimbxDoc& doc, int role, const std::string& stationId) {
    RunSituationDialog(doc, {SituationPreset{role, stationId}});
  };
}

// Windows go before the documents they show, and the weather sets before the station database they
// were built on. The main window is held by a QPointer: if it is already gone, the pointer is null
// and delete does nothing.
CNimbxApp::~CNimbxApp() {
  CloseAllWindows();
  delete m_pMainFrame.data();
  m_docs.clear();
  m_pStationDoc.reset();
  m_pInstance.reset();
}

// False comes only from the hand-over, before a main window or a document is loaded. Every later
// step runs to the end, even when a file could not be read.
bool CNimbxApp::InitInstance() {
  // 1. The standard settings.
  m_recentFiles.Load(*m_pPlatform);
  (void)ReadSettingInt(*m_pPlatform, settings::kPreviewPages);

  // A program already running on these settings takes the documents.
  if (m_options.singleInstance && !StartSingleInstance()) return false;

  // 3, 4. The main window, with its toolbar and status bar; it accepts
  // dropped files from the start.
  m_pMainFrame = new CMainFrame(this);
  m_pPlatform->SetMainFrame(m_pMainFrame);

  // 5. The station database, and the forecasts.
  OpenStationDatabase();
  OpenForecasts();

  // 6. The command line's documents, else a new weather set. The very
  // first start (no recent files yet) shows the bundled sample weather.
  if (!m_options.documents.isEmpty()) {
    // The results are not looked at: a path that fails to open does not bring up a new set in its
    // place.
    for (const QString& path : m_options.documents) OpenDocumentFile(path);
  } else if (!OpenSampleWeather()) {
    // Reached when there are recent files already, when no sample could be made, or when the
    // sample did not open.
    OnFileNew();
  }

  // 8, 9. The last placement, then show.
  m_pMainFrame->RestoreMainPlacement();
  // Shown only after the placement is applied, so the window does not appear in one place and then
  // jump to another.
  m_pMainFrame->show();
  m_pMainFrame->repaint();
  return true;
}

// True means this start carries on, either listening for later starts or by itself. Each of the
// three tries first looks for a running program and then tries to listen; a failed Listen leads to
// the next look.
bool CNimbxApp::StartSingleInstance() {
  m_pInstance = std::make_unique<CSingleInstance>(m_options.settingsFile);
  // Another start may take the name between the look and the listening:
  // its program is then asked in turn.
  for (int attempt = 0; attempt < 3; ++attempt) {
    switch (m_pInstance->HandOver(m_options.documents)) {
      case CSingleInstance::HandOverResult::handedOver:
        return false;
      case CSingleInstance::HandOverResult::noAnswer:
        // The wait is told in whole seconds by integer division: 2500 ms would read as 2.
        m_pPlatform->MessageBox(FormatMessage2(LoadMessage(IDS_HANDOVER_NO_ANSWER),
                                               std::to_string(m_pInstance->RunningProcessId()),
                                               std::to_string(CSingleInstance::kHandOverWaitMs / 1000)),
                                MsgIcon::exclamation, MsgButtons::ok);
        // Sets this ending apart from a successful hand-over, which also returns false but leaves
        // the exit code at 0.
        m_nExitCode = 1;
        return false;
      case CSingleInstance::HandOverResult::noProgram:
        // Leaves the switch, not the loop: with no program found, this start goes on to Listen.
        break;
    }
    if (m_pInstance->Listen()) {
      connect(m_pInstance.get(), &CSingleInstance::openRequested, this, &CNimbxApp::OnOpenRequest);
      return true;
    }
  }
  // No hand-over to be had (no private folder for the socket): this start
  // runs by itself.
  return true;
}

void CNimbxApp::OpenStationDatabase() {
  const std::string programDir = m_pPlatform->ProgramDirectory();
  // The last argument tells whether the program folder can be written to, asked of the file system
  // at each start.
  OpenStartupStations(*m_pStationDoc, programDir, m_pPlatform->UserDataDirectory(),
                      QFileInfo(PathToQString(programDir)).isWritable());
  // Its window, for the whole run.
  if (m_pMainFrame != nullptr) {
    // The QPointer turns null by itself when the frame is destroyed, which is what the later null
    // checks on it rely on.
    m_pStationFrame = new CStationFrame(*m_pStationDoc);
    m_pMainFrame->AddDocFrame(m_pStationFrame);
  }
}

void CNimbxApp::OpenForecasts() {
  int unreadable = 0;
  // Two separate outcomes: an error concerns the file as a whole and is reported alone, while the
  // count tells how many entries were left out of a file that did load.
  const FileError error = m_pForecasts->Load(*m_pPlatform, unreadable);
  const std::string& path = m_pForecasts->Path();
  if (error != FileError::none) {
    m_pPlatform->MessageBox(CDocument::FileErrorMessage(error, path, false), MsgIcon::exclamation, MsgButtons::ok);
  } else if (unreadable > 0) {
    m_pPlatform->MessageBox(FormatMessage2(LoadMessage(IDS_FORECAST_STORE_UNREADABLE), std::to_string(unreadable), path),
                            MsgIcon::exclamation, MsgButtons::ok);
  }
}

bool CNimbxApp::OpenSampleWeather() {
  // An empty recent-file list is the only sign of a first start. Once the sample has opened and
  // been added to that list, later starts stop here.
  if (!m_recentFiles.Paths().empty()) return false;
  const std::string path = MakeSampleWeatherSet(*m_pPlatform, *m_pStationDoc, m_pPlatform->ProgramDirectory(),
                                                m_pPlatform->UserDataDirectory());
  if (path.empty()) return false;
  // The sample stations' forecasts beside their reports.
  MakeSampleForecasts(*m_pPlatform, *m_pForecasts, m_pPlatform->ProgramDirectory());
  // A sample that was made but does not open counts as none, so InitInstance falls back to a new
  // set.
  return OpenDocumentFile(PathToQString(path)) != nullptr;
}

CMainFrame* CNimbxApp::MainFrame() const { return m_pMainFrame.data(); }

// The pointers are borrowed: each is good only as long as its set stays open.
std::vector<CNimbxDoc*> CNimbxApp::Documents() const {
  std::vector<CNimbxDoc*> docs;
  for (const auto& d : m_docs) docs.push_back(d.get());
  return docs;
}

// The raw pointer is taken before the move empties doc. The forecast store is set and the set
// listed before its window is made, so the views find both in place. Without a main window the set
// is simply kept without one.
CNimbxDoc* CNimbxApp::AddDocument(std::unique_ptr<CNimbxDoc> doc) {
  CNimbxDoc* raw = doc.get();
  raw->SetForecastStore(m_pForecasts.get());
  m_docs.push_back(std::move(doc));
  if (m_pMainFrame != nullptr) {
    if (CDocFrame* frame = CreateWeatherFrame(*m_pMainFrame, *raw)) m_pMainFrame->AddDocFrame(frame);
  }
  return raw;
}

CNimbxDoc* CNimbxApp::OnFileNew() {
  auto doc = std::make_unique<CNimbxDoc>(*m_pPlatform, *m_pStationDoc);
  // The counter goes up before use and never down, so the first new set gets 1, the next 2, and a
  // number is not used again after its set is closed.
  doc->SetTitle(Cp1252ToUtf8(DocumentString(IDR_WEATHERTYPE, 1)) + std::to_string(++m_nUntitled));
  return AddDocument(std::move(doc));
}

void CNimbxApp::OnFileOpen() {
  // The filter is a description and a pattern, each ended by a bar: texts "Sets" and ".abc" would
  // give "Sets|*.abc|".
  const std::string filter =
      DocumentString(IDR_WEATHERTYPE, 3) + "|*" + DocumentString(IDR_WEATHERTYPE, 4) + "|";
  if (auto path = m_pPlatform->ChooseFileToOpen(filter)) OpenDocumentFile(PathToQString(*path));
}

void CNimbxApp::OpenRecentFile(int index) {
  const auto& paths = m_recentFiles.Paths();
  if (index < 0 || index >= int(paths.size())) return;
  // The entry becomes a QString of its own before the call, since opening a file changes the
  // recent-file list.
  OpenDocumentFile(PathToQString(paths[std::size_t(index)]));
}

CNimbxDoc* CNimbxApp::OpenDocumentFile(const QString& file) {
  const std::string path = PathFromQString(DocumentPath(file));
  for (const auto& d : m_docs) {
    // Compares full path texts. Sets not yet saved have no path that matches, so they are passed
    // over.
    if (d->GetPathName() != path) continue;
    if (m_pMainFrame != nullptr) {
      const auto frames = m_pMainFrame->FramesOf(d.get());
      if (!frames.empty()) m_pMainFrame->MdiArea()->setActiveSubWindow(frames.front());
    }
    return d.get();
  }
  auto doc = std::make_unique<CNimbxDoc>(*m_pPlatform, *m_pStationDoc);
  // On failure the new set was never listed and is destroyed on return. The path leaves the recent
  // files, and the menu is rebuilt to match.
  if (!doc->OnOpenDocument(path)) {
    m_recentFiles.Remove(path);
    m_recentFiles.Save(*m_pPlatform);
    if (m_pMainFrame != nullptr) m_pMainFrame->UpdateRecentFileMenu();
    return nullptr;
  }
  // Must come before AddToRecentFiles, which reads the path from the document and skips one
  // without. It also stores the resolved form that the search above compares with.
  doc->SetPathName(path);
  AddToRecentFiles(*doc);
  return AddDocument(std::move(doc));
}

void CNimbxApp::AddToRecentFiles(const CDocument& doc) {
  if (!doc.WantsRecentFileEntry() || doc.GetPathName().empty()) return;
  m_recentFiles.Add(doc.GetPathName());
  m_recentFiles.Save(*m_pPlatform);
  if (m_pMainFrame != nullptr) m_pMainFrame->UpdateRecentFileMenu();
}

bool CNimbxApp::SaveDocument(CDocument& doc, bool saveAs) {
  const bool saved = saveAs ? doc.DoSave({}) : doc.DoFileSave();
  if (saved) AddToRecentFiles(doc);
  // Done whether or not the save went through.
  if (m_pMainFrame != nullptr) m_pMainFrame->UpdateCommandUI();
  return saved;
}

bool CNimbxApp::CloseDocument(CDocument& doc) {
  if (&doc == m_pStationDoc.get()) {
    // The database stays for the whole run; only its window goes, as its
    // close request has it.
    if (m_pStationFrame != nullptr) m_pStationFrame->close();
    // The answer does not depend on whether the window really closed.
    return true;
  }
  // The user is asked once, here. Deleting the frames below sends them no close event, so
  // CanCloseFrame does not ask again.
  if (!doc.SaveModified()) return false;
  if (m_pMainFrame != nullptr) {
    for (CDocFrame* frame : m_pMainFrame->FramesOf(&doc)) delete frame;
  }
  ReleaseDocument(&doc);
  return true;
}

void CNimbxApp::ReleaseDocument(CDocument* doc) {
  // Does nothing while a window still shows the document, so a delayed call from CanCloseFrame has
  // no effect if another window was opened meanwhile.
  if (m_pMainFrame != nullptr && !m_pMainFrame->FramesOf(doc).empty()) return;
  // Sharing is told before the erase destroys the set.
  m_pSharing->OnSetClosing(doc);
  std::erase_if(m_docs, [doc](const auto& d) { return d.get() == doc; });
}

// Only a document's last window asks to save. With two windows on a set, closing the first asks at
// most about its form; closing the second asks about the set and arranges its release.
bool CNimbxApp::CanCloseFrame(CDocFrame& frame) {
  CDocument* doc = frame.GetDocument();
  if (doc == nullptr || m_bClosingAll || doc == m_pStationDoc.get()) return true;
  for (CDocFrame* other : m_pMainFrame->FramesOf(doc)) {
    // The first other window found settles the matter, so the loop never gets past it.
    if (other == &frame) continue;
    // The set stays, but what was typed into this window's form goes with
    // the window unless the user stores it.
    auto* weather = dynamic_cast<CNimbxDoc*>(doc);
    return weather == nullptr || weather->CanCloseViews(frame.Views());
  }
  if (!doc->SaveModified()) return false;
  // The document goes once its last window is gone, after the window's own
  // clean-up.
  connect(&frame, &QObject::destroyed, this,
          [this, doc] { QTimer::singleShot(0, this, [this, doc] { ReleaseDocument(doc); }); });
  return true;
}

void CNimbxApp::CloseAllWindows() {
  // Raised before any window goes, so CanCloseFrame agrees without asking. It is not lowered
  // again.
  m_bClosingAll = true;
  m_pSharing->Stop();
  // Cleared ahead of the deletions, so HasStationWindow says no while the frames are torn down.
  // The frame itself is deleted with the others below.
  m_pStationFrame = nullptr;
  if (m_pMainFrame != nullptr) {
    for (CDocFrame* frame : m_pMainFrame->DocFrames()) delete frame;
  }
  m_docs.clear();
}

// Asks in turn and stops at the first refusal. Nothing is closed here, so a cancelled exit leaves
// every window open, though sets saved before the refusal stay saved.
bool CNimbxApp::CanExit() {
  for (const auto& d : m_docs) {
    if (!d->SaveModified()) return false;
  }
  // A station being added or changed is settled before the database is
  // offered for saving.
  if (m_pStationFrame != nullptr && !m_pStationFrame->SettlePendingEdit()) return false;
  return m_pStationDoc->SaveModified();
}

void CNimbxApp::OnFilePrintSetup() {
  QPageSetupDialog dialog(&Printer(), m_pMainFrame);
  dialog.exec();
}

QPrinter& CNimbxApp::Printer() {
  // Made on first use and kept, so choices in the page setup dialog carry over to the situation
  // dialog, which gets the same printer.
  if (m_pPrinter == nullptr) {
    m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    ApplyDefaultMargins(*m_pPrinter);
  }
  return *m_pPrinter;
}

void CNimbxApp::OnWindowNew(CNimbxDoc& doc) {
  if (CDocFrame* frame = CreateWeatherFrame(*m_pMainFrame, doc)) m_pMainFrame->AddDocFrame(frame);
}

void CNimbxApp::OnWindowNewMap(CNimbxDoc& doc) {
  m_pMainFrame->AddDocFrame(new CMapFrame(doc, this));
}

void CNimbxApp::OpenReportWindow(CNimbxDoc& doc) {
  if (CDocFrame* frame = CreateReportFrame(*m_pMainFrame, doc)) m_pMainFrame->AddDocFrame(frame);
}

void CNimbxApp::OpenCheckWindow(CNimbxDoc& doc) {
  // An existing check window is reused, restored first if minimised; a new one is made only when
  // the set has none.
  for (CDocFrame* frame : m_pMainFrame->FramesOf(&doc)) {
    if (auto* check = qobject_cast<CCheckFrame*>(frame)) {
      if (check->isMinimized()) check->showNormal();
      m_pMainFrame->MdiArea()->setActiveSubWindow(check);
      return;
    }
  }
  m_pMainFrame->AddDocFrame(new CCheckFrame(doc, this));
}

void CNimbxApp::ShowReportInWeatherWindow(CNimbxDoc& doc, const std::string& station) {
  if (m_pMainFrame == nullptr) return;
  // The weather window of the set used last.
  CSAFrame* target = nullptr;
  // This order lists the most recently activated window last, hence the walk from the end.
  const QList<QMdiSubWindow*> windows = m_pMainFrame->MdiArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = windows.rbegin(); it != windows.rend() && target == nullptr; ++it) {
    auto* frame = qobject_cast<CSAFrame*>(*it);
    if (frame != nullptr && frame->GetDocument() == &doc) target = frame;
  }
  if (target == nullptr) {
    // OnWindowNew returns nothing, so the new window is looked up among the set's frames.
    OnWindowNew(doc);
    for (CDocFrame* frame : m_pMainFrame->FramesOf(&doc)) {
      if (auto* weather = qobject_cast<CSAFrame*>(frame)) target = weather;
    }
  }
  // The list is locked while a report is added or edited: so is this.
  if (doc.GetMode() == kModeBrowse) doc.SelectReport(station);
  // The report has been selected by now, even if no weather window could be made.
  if (target == nullptr) return;
  if (target->isMinimized()) target->showNormal();
  m_pMainFrame->MdiArea()->setActiveSubWindow(target);
  m_pMainFrame->UpdateCommandUI();
}

bool CNimbxApp::HasStationWindow() const {
  // No cast: the frame may be half torn down when the question comes.
  return !m_pStationFrame.isNull();
}

void CNimbxApp::ShowStationWindow() {
  if (m_pStationFrame == nullptr) return;
  if (m_pStationFrame->isMinimized()) m_pStationFrame->showNormal();
  // The window may be hidden rather than minimised, and a hidden one must be shown before it can
  // be activated.
  m_pStationFrame->show();
  m_pMainFrame->MdiArea()->setActiveSubWindow(m_pStationFrame);
}

void CNimbxApp::OnOptions() {
  COptionsDlg dialog(*m_pPlatform, m_pMainFrame);
  if (dialog.exec() != QDialog::Accepted) return;
  WriteSettingText(*m_pPlatform, settings::kPilotName, dialog.m_strPilotName);
  // Sent last, when the dialog's accept has already written the new area to the settings.
  m_pStationDoc->SendAreaChanged();
}

void CNimbxApp::RunSituationDialog(CNimbxDoc& doc, const std::vector<SituationPreset>& presets) {
  // The map's pick follows the command's rule: not while a report is added
  // or edited, since the lookups change the current report.
  if (!doc.IsCommandEnabled(ID_FS5_WRITE_STN) || BglDecCheck(*m_pPlatform) != 0) return;
  CSituationDlg dialog(doc, Printer(), m_pMainFrame);
  for (const SituationPreset& preset : presets) dialog.Preset(preset);
  dialog.exec();
  if (m_pMainFrame != nullptr) m_pMainFrame->UpdateCommandUI();
}

void CNimbxApp::PickForSituation(CNimbxDoc& doc, int role, const std::string& stationId) {
  if (m_onSituationPick) m_onSituationPick(doc, role, stationId);
}

// A request without files still brings the window to the front, as when the program is started a
// second time with no documents.
void CNimbxApp::OnOpenRequest(const QStringList& files) {
  if (m_pMainFrame == nullptr) return;
  if (m_pMainFrame->isMinimized()) m_pMainFrame->showNormal();
  m_pMainFrame->raise();
  m_pMainFrame->activateWindow();
  for (const QString& f : files) OpenDocumentFile(f);
}

void CNimbxApp::OnAppAbout(QWidget* parent) {
  CAboutDlg dialog(parent);
  dialog.exec();
}

void CNimbxApp::ShowHelp(QWidget* /*parent*/, const QString& page) { CHelpWindow::Instance().ShowPage(page); }

QString CNimbxApp::HelpPageFor(const CDocFrame* frame) {
  if (frame == nullptr) return "index.html";
  // A page named by the frame itself wins over the one chosen by its menu.
  if (const QString page = frame->HelpPage(); !page.isEmpty()) return page;
  switch (frame->MenuId()) {
    case kMenuWeather: return "form.html";
    case kMenuStations: return "stations.html";
    default: return "weather-sets.html";
  }
}

}  // namespace nimbulon

#pragma once
// A weather set: at most one surface report per station, each with an
// optional winds-aloft record, one report current, an editing mode shared
// by the set's windows, and the simulator weather derived from the current
// report. Saved as a .wx file.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/framework/document.h"
#include "core/framework/import_summary.h"
#include "core/framework/keyed_map.h"
#include "core/simout/weather_area.h"
#include "core/stations/station_data.h"
#include "core/weather/weather_data.h"

namespace nimbulon {

class CForecastStore;
class CForecastTable;
class CStationDoc;
class CTextLineReader;
struct Forecast;
struct ForecastWeatherCounts;
struct StationArea;

// Hints the weather set sends to its windows.
enum : int {
  HINT_INITIAL = 0,
  HINT_EDIT = 1,     // edit mode has begun for the current report
  HINT_ADD = 2,      // add mode has begun
  HINT_REFRESH = 3,  // show the current report
  HINT_RELIST = 4,   // reports were added or removed
  HINT_FORECASTS = 6,  // the forecasts of the stations changed
};

// Editing modes of a weather set.
enum : std::int16_t { kModeEdit = 1, kModeAdd = 2, kModeBrowse = 3 };

using CReportTable = CKeyedMap<CSAData>;
using CWindsTable = CKeyedMap<CAlData>;

class CNimbxDoc : public CDocument {
 public:
  // The station database outlives every weather set.
  CNimbxDoc(CPlatformServices& platform, CStationDoc& stations);
  ~CNimbxDoc() override;

  // Makes the report of this station current; true when the set then has
  // no current report.
  bool SelectReport(std::string id);
  // 0 when added; 1 when the station already has a report, and the record
  // then stays with the caller.
  std::int16_t AddReport(std::unique_ptr<CSAData>& report);
  // Stores the record under its station, replacing any other, and makes it
  // current.
  void SetWindsAloft(std::unique_ptr<CAlData> winds);
  // Removes the station's winds-aloft record, if any (a first layer top of
  // 0 means none).
  void RemoveWindsAloft(const std::string& station);
  // The current report after the form's values went into it.
  void ReplaceReport(CSAData* report);
  void DeleteCurrent();
  void CancelEdit();

  // The decoded report text; false when produced, true when no report is
  // current (the text is then left alone).
  bool GetReportText(std::string& text);
  // What the report window shows and prints: the decoded report text, then
  // the current station's forecast ("No forecast" without one); the same
  // result as GetReportText.
  bool GetReportWindowText(std::string& text);

  // The forecasts of the program (shared by every set, kept by the
  // application); none: the set knows no forecasts, and those an import
  // finds are counted and let go.
  void SetForecastStore(CForecastStore* store) { m_pForecasts = store; }
  CForecastStore* GetForecastStore() const { return m_pForecasts; }
  // Stores the forecasts an import found into the program's, counted
  // against them, and saves them; the message (UTF-8) when the save failed,
  // else empty. Without a store they are counted as new and let go.
  std::string StoreForecasts(const CForecastTable& imported, ImportCounts& counts);
  // The forecast of a station, or nullptr.
  const Forecast* GetForecast(const std::string& station) const;
  // Rebuilds m_area from the current report; 1 when there is none.
  int ComputeWeatherArea();

  CReportTable& GetReports() { return *m_pReports; }
  const CReportTable& GetReports() const { return *m_pReports; }
  CWindsTable& GetWindsAloft() { return *m_pWindsAloft; }
  const CWindsTable& GetWindsAloft() const { return *m_pWindsAloft; }
  CSAData* GetCurrentReport() const { return m_pCurrent; }
  CAlData* GetCurrentWinds() const { return m_pCurrentWinds; }
  WeatherArea* GetWeatherArea() { return &m_area; }
  const CStationData& GetStation() const { return m_station; }
  std::int16_t GetMode() const { return m_nMode; }
  CStationDoc& GetStationDoc() const { return m_stationDoc; }

  // The import command: file dialog, import of whatever report source the
  // file holds (AWX by the AWX rules), summary with the check of what it
  // stored; true when the user asked there for the check's results.
  bool ImportAwxFile();
  // The Open dialog for an AWX file: 0 when a file is open in the reader
  // and m_strImportPath holds its path, 1 when it cannot be opened, -1 when
  // the dialog was cancelled.
  int ChooseAwxFile(CTextLineReader& reader);
  // Imports one file of any report source without dialogs or messages;
  // false when it cannot be opened or read to its end (failure, when given,
  // then holds the message). Used by the command-line tool.
  bool ImportAwxPath(const std::string& path, ImportCounts& counts, std::string* failure = nullptr);

  // The Download Current Weather command: its dialog, the download, the
  // import and the summary, or one message saying why it failed; true when
  // the user asked in the summary for the check's results.
  bool DownloadCurrentWeather();
  // Downloads the address and imports what it holds, all or nothing: the
  // set changes only once the whole body has arrived and been read, and was
  // whole. With an area only the reports of the database's stations inside
  // it are kept. timeoutSeconds: the overall limit (0 the usual one). With
  // a forecast address its forecasts are downloaded too, after the reports,
  // and kept in the program's forecasts (counted in forecastCounts) only
  // when both arrived whole: a failure of either changes nothing. False when
  // the set was left as it was: failure then holds the message (UTF-8),
  // empty when the user cancelled. stored, when given, receives the
  // stations of the reports stored.
  bool DownloadReports(const std::string& url, const StationArea* area, ImportCounts& counts, std::string& failure,
                       int timeoutSeconds = 0, const std::string& forecastUrl = {},
                       ImportCounts* forecastCounts = nullptr, std::unordered_set<std::string>* stored = nullptr);
  // An import's summary with the line of the check of the reports it
  // stored, and the button that shows the check's results when it stored
  // any; true when the user pressed that button.
  bool ShowImportSummary(std::string summary, const std::unordered_set<std::string>& stored);

  // The Export Weather command: its dialog (layout, folder, file name,
  // remembered), the file written through the safe save, and the summary.
  void ExportWeather();
  // The Forecast Weather command: the hour and the worst case asked, the
  // reports given their forecasts' weather, the summary.
  void ForecastWeather();
  // Gives every report with a forecast the forecast's weather at the hour
  // (UTC minutes since 1970); false with the message in failure when no
  // station of the set has a forecast or the hour lies outside them all.
  bool SetForecastWeather(const CForecastTable& forecasts, std::int64_t atMinutes, bool worstCase,
                          ForecastWeatherCounts& counts, std::string& failure);

  // Stores or drops the report being added or edited, as the user
  // answers, before the usual question about saving; false when the user
  // goes back to the form.
  bool SaveModified() override;
  // One window of the set closes, taking these views with it, while a
  // report is added or edited. The typing in its form is the window's
  // own: the user is asked to store it, and it is stored from that form or
  // dropped; false when the user goes back to the form. Nothing is asked
  // when the window holds no form, or an untouched one while another form
  // of the set carries the add or edit on.
  bool CanCloseViews(const std::vector<CView*>& closing);

  // CDocument
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  std::string GetFileFilter() const override;
  std::string GetDefaultExtension() const override;
  bool HandlesCommand(unsigned id) const override;
  bool IsCommandEnabled(unsigned id) const override;
  CommandResult OnCommand(unsigned id) override;

  CStationData m_station;
  std::int16_t m_nMode = kModeBrowse;
  std::unique_ptr<CReportTable> m_pReports;
  std::unique_ptr<CWindsTable> m_pWindsAloft;
  CAlData* m_pCurrentWinds = nullptr;
  CSAData* m_pCurrent = nullptr;
  std::string m_strImportPath;
  WeatherArea m_area;

 private:
  // Asks whether to store the report being typed and stores it from the
  // first of these views that takes it (a typed-into one first), or drops
  // it; false when the add or edit goes on.
  bool SettleTypedInput(const std::vector<CView*>& views);

  CStationDoc& m_stationDoc;
  CForecastStore* m_pForecasts = nullptr;
};

}  // namespace nimbulon

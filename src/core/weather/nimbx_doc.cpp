#include "core/weather/nimbx_doc.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "core/check/report_check.h"
#include "core/forecast/forecast_store.h"
#include "core/forecast/forecast_text.h"
#include "core/framework/archive.h"
#include "core/framework/cp1252.h"
#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/search.h"
#include "core/stations/station_doc.h"
#include "core/weather/report_text.h"

namespace nimbulon {
namespace {

// Takes the record out of the table whatever key it is stored under: its
// own station first, else a walk over the table (a record whose station
// was changed, or a file whose key and record disagree). nullptr when the
// table does not hold it.
template <class T>
std::unique_ptr<T> TakeRecord(CKeyedMap<T>& table, const T* record) {
  if (table.Lookup(record->m_strStation) == record) return table.Take(record->m_strStation);
  for (auto item : table) {
    if (item.value == record) return table.Take(std::string(item.key));
  }
  return nullptr;
}

}  // namespace

CNimbxDoc::CNimbxDoc(CPlatformServices& platform, CStationDoc& stations)
    : CDocument(platform),
      m_pReports(std::make_unique<CReportTable>()),
      m_pWindsAloft(std::make_unique<CWindsTable>()),
      m_area(EmptyWeatherArea()),
      m_stationDoc(stations) {}

CNimbxDoc::~CNimbxDoc() {
  m_pCurrent = nullptr;
  m_pCurrentWinds = nullptr;
  m_pReports.reset();
  m_pWindsAloft.reset();
}

bool CNimbxDoc::SelectReport(std::string id) {
  if (id.empty()) {
    m_pCurrent = nullptr;
    m_pCurrentWinds = nullptr;
    UpdateAllViews(HINT_REFRESH);
    return true;
  }
  m_stationDoc.SelectStation(id);
  if (CSAData* report = m_pReports->Lookup(id)) {
    if (const CStationData* station = m_stationDoc.GetCurrentStation()) {
      m_station = *station;
    } else {
      m_station = CStationData();
    }
    m_pCurrent = report;
  } else {
    m_pCurrent = nullptr;
  }
  m_pCurrentWinds = m_pWindsAloft->Lookup(id);
  ComputeWeatherArea();
  UpdateAllViews(HINT_REFRESH);
  return m_pCurrent == nullptr;
}

std::int16_t CNimbxDoc::AddReport(std::unique_ptr<CSAData>& report) {
  m_nMode = kModeBrowse;
  if (report == nullptr || m_pReports->Contains(report->m_strStation)) return 1;
  const std::string id = report->m_strStation;
  m_pReports->SetAt(id, std::move(report));
  SetModifiedFlag();
  UpdateAllViews(HINT_RELIST);
  UpdateAllViews(HINT_REFRESH);
  return 0;
}

void CNimbxDoc::SetWindsAloft(std::unique_ptr<CAlData> winds) {
  if (winds == nullptr) return;
  CAlData* record = winds.get();
  const std::string id = record->m_strStation;
  // SetAt hands back the record it replaced, which is freed here.
  m_pWindsAloft->SetAt(id, std::move(winds));
  m_pCurrentWinds = record;
  SetModifiedFlag();
}

void CNimbxDoc::RemoveWindsAloft(const std::string& station) {
  std::unique_ptr<CAlData> removed = m_pWindsAloft->Take(station);
  if (removed == nullptr) return;
  if (m_pCurrentWinds == removed.get()) m_pCurrentWinds = nullptr;
  SetModifiedFlag();
}

void CNimbxDoc::ReplaceReport(CSAData* report) {
  m_nMode = kModeBrowse;
  if (report == nullptr) return;
  const std::string id = report->m_strStation;
  if (m_pReports->Lookup(id) != report) {
    // Held under another key, or not at all: move it to its station (or
    // store a copy) so that the set owns each report once, under its own
    // station. Whatever held that station before is replaced.
    std::unique_ptr<CSAData> owned = TakeRecord(*m_pReports, report);
    if (owned == nullptr) owned = std::make_unique<CSAData>(*report);
    m_pCurrent = nullptr;  // SelectReport below sets it again
    m_pReports->SetAt(id, std::move(owned));
  }
  SelectReport(id);
  UpdateAllViews(HINT_REFRESH);
  SetModifiedFlag();
}

void CNimbxDoc::DeleteCurrent() {
  m_nMode = kModeBrowse;
  if (m_pCurrent != nullptr) TakeRecord(*m_pReports, m_pCurrent);
  if (m_pCurrentWinds != nullptr) TakeRecord(*m_pWindsAloft, m_pCurrentWinds);
  m_pCurrent = nullptr;
  m_pCurrentWinds = nullptr;
  SetModifiedFlag();
  UpdateAllViews(HINT_RELIST);
  UpdateAllViews(HINT_REFRESH);
}

void CNimbxDoc::CancelEdit() {
  UpdateAllViews(HINT_REFRESH);
  m_nMode = kModeBrowse;
}

int CNimbxDoc::ComputeWeatherArea() {
  if (m_pCurrent == nullptr) return 1;
  nimbulon::ComputeWeatherArea(*m_pCurrent, m_pCurrentWinds, m_station, m_area);
  return 0;
}

bool CNimbxDoc::GetReportText(std::string& text) {
  if (ComputeWeatherArea() != 0) return true;
  text = BuildReportText(*m_pCurrent, m_station, m_area);
  return false;
}

bool CNimbxDoc::GetReportWindowText(std::string& text) {
  if (GetReportText(text)) return true;
  text += BuildForecastSection(GetForecast(m_pCurrent->m_strStation));
  return false;
}

const Forecast* CNimbxDoc::GetForecast(const std::string& station) const {
  return m_pForecasts != nullptr ? m_pForecasts->Lookup(station) : nullptr;
}

bool CNimbxDoc::SettleTypedInput(const std::vector<CView*>& views) {
  if (m_nMode != kModeAdd && m_nMode != kModeEdit) return true;
  const std::string text = FormatMessage1(LoadMessage(IDS_ASK_STORE_TYPED_REPORT), GetTitle());
  switch (Platform().MessageBox(text, MsgIcon::question, MsgButtons::yesNoCancel)) {
    case MsgAnswer::yes: {
      // The form the user typed into stores it, else the first form.
      TypedInput result = TypedInput::none;
      for (const bool onlyIfTyped : {true, false}) {
        for (CView* view : views) {
          result = view->CommitTypedInput(onlyIfTyped);
          if (result != TypedInput::none) break;
        }
        if (result != TypedInput::none) break;
      }
      if (result == TypedInput::none) CancelEdit();
      // A refused value, or a report the user chose not to replace,
      // keeps the form open.
      return m_nMode != kModeAdd && m_nMode != kModeEdit;
    }
    case MsgAnswer::no:
      CancelEdit();
      return true;
    default:
      return false;
  }
}

bool CNimbxDoc::ShowImportSummary(std::string summary, const std::unordered_set<std::string>& stored) {
  CPlatformServices& platform = Platform();
  if (stored.empty()) {
    platform.MessageBox(summary, MsgIcon::information, MsgButtons::ok);
    return false;
  }
  const CheckCounts counts = CheckStoredReports(*m_pReports, m_stationDoc.GetStations(), stored,
                                                platform.CurrentUtcMinutes(), ReadCheckMaxAgeHours(platform));
  summary += FormatCheckSummaryLine(counts);
  return platform.MessageBox(summary, MsgIcon::information, MsgButtons::okFindings) == MsgAnswer::findings;
}

bool CNimbxDoc::SaveModified() {
  // The views are copied: storing the report reloads them.
  if (!SettleTypedInput(std::vector<CView*>(GetViews()))) return false;
  return CDocument::SaveModified();
}

bool CNimbxDoc::CanCloseViews(const std::vector<CView*>& closing) {
  if (m_nMode != kModeAdd && m_nMode != kModeEdit) return true;
  const auto isClosing = [&closing](const CView* view) {
    return std::find(closing.begin(), closing.end(), view) != closing.end();
  };
  std::vector<CView*> forms;
  bool typed = false;
  for (CView* view : closing) {
    if (!view->IsInputForm()) continue;
    forms.push_back(view);
    typed = typed || view->HasTypedInput();
  }
  if (forms.empty()) return true;
  const bool otherForm = std::any_of(GetViews().begin(), GetViews().end(), [&isClosing](const CView* view) {
    return view->IsInputForm() && !isClosing(view);
  });
  if (otherForm && !typed) return true;
  return SettleTypedInput(forms);
}

void CNimbxDoc::Serialize(CArchive& ar) {
  // One archive for both collections, so one running index: the first
  // winds-aloft record's class takes the index after the last report.
  // Each entry is a record filed under its station, by which the set finds
  // it.
  SerializeMap(ar, *m_pReports, &CSAData::classCSAData, &CSAData::m_strStation);
  SerializeMap(ar, *m_pWindsAloft, &CAlData::classCAlData, &CAlData::m_strStation);
  if (ar.IsLoading()) {
    m_pCurrent = nullptr;
    m_pCurrentWinds = nullptr;
    m_nMode = kModeBrowse;
  }
}

void CNimbxDoc::DeleteContents() {
  m_pCurrent = nullptr;
  m_pCurrentWinds = nullptr;
  m_pReports->RemoveAll();
  m_pWindsAloft->RemoveAll();
  m_station = CStationData();
  m_nMode = kModeBrowse;
}

std::string CNimbxDoc::GetFileFilter() const {
  return DocumentString(IDR_WEATHERTYPE, 3) + "|*" + DocumentString(IDR_WEATHERTYPE, 4) + "|";
}

std::string CNimbxDoc::GetDefaultExtension() const { return DocumentString(IDR_WEATHERTYPE, 4); }

bool CNimbxDoc::HandlesCommand(unsigned id) const {
  switch (id) {
    case ID_RECORD_ADD:
    case ID_RECORD_EDIT:
    case ID_RECORD_DELETE:
    case ID_WEATHER_FIND:
    case ID_WEATHER_IMPORT:
    case ID_WEATHER_DOWNLOAD:
    case ID_WEATHER_FORECAST:
    case ID_FS5_WRITE_STN:
    case ID_FS5_REPORT:
    case ID_WEATHER_EXPORT:
    case ID_WEATHER_CHECK:
    case ID_FILE_PRINT:
      return true;
    default:
      return false;
  }
}

bool CNimbxDoc::IsCommandEnabled(unsigned id) const {
  const bool browsing = m_nMode == kModeBrowse;
  // Find, Import and the situation dialog reload the form; while a report
  // is added or edited that would leave the set in a mode whose Cancel
  // button is gone.
  const bool editing = m_nMode == kModeEdit || m_nMode == kModeAdd;
  switch (id) {
    case ID_RECORD_ADD:
      return browsing;
    case ID_RECORD_EDIT:
    case ID_RECORD_DELETE:
      return browsing && m_pCurrent != nullptr;
    case ID_WEATHER_FIND:
      return !editing && !m_pReports->IsEmpty();
    case ID_WEATHER_IMPORT:
    case ID_WEATHER_DOWNLOAD:
    case ID_WEATHER_FORECAST:
    case ID_FS5_WRITE_STN:
      return !editing;
    case ID_FS5_REPORT:
      return m_pCurrent != nullptr;
    case ID_WEATHER_EXPORT:
      // What is typed in the form is not in the set yet.
      return !editing && !m_pReports->IsEmpty();
    case ID_WEATHER_CHECK:
      // The results only show the set, whatever it is doing.
      return true;
    case ID_FILE_PRINT:  // the report window prints, not the set
    default:
      return false;
  }
}

CommandResult CNimbxDoc::OnCommand(unsigned id) {
  if (!HandlesCommand(id)) return CommandResult::notHandled;
  // A key that reaches a disabled command does nothing.
  if (!IsCommandEnabled(id)) return CommandResult::handled;
  switch (id) {
    case ID_RECORD_ADD:
      UpdateAllViews(HINT_ADD);
      m_nMode = kModeAdd;
      break;
    case ID_RECORD_EDIT:
      UpdateAllViews(HINT_EDIT);
      m_nMode = kModeEdit;
      break;
    case ID_RECORD_DELETE: {
      const std::string text = FormatMessage1(LoadMessage(IDS_ASK_DELETE), Cp1252ToUtf8(m_pCurrent->m_strStation));
      if (Platform().MessageBox(text, MsgIcon::question, MsgButtons::yesNo) == MsgAnswer::yes) {
        DeleteCurrent();
        m_nMode = kModeBrowse;
      }
      break;
    }
    case ID_WEATHER_FIND:
      if (const auto found = RunSearch(Platform(), GetReports(), m_stationDoc.GetStations())) {
        m_pCurrent = *found;
        if (m_pCurrent != nullptr) SelectReport(m_pCurrent->m_strStation);
        UpdateAllViews(HINT_REFRESH);
      }
      break;
    case ID_WEATHER_IMPORT:
    case ID_WEATHER_DOWNLOAD:
      try {
        const bool showFindings = id == ID_WEATHER_IMPORT ? ImportAwxFile() : DownloadCurrentWeather();
        if (showFindings) return CommandResult::openCheckWindow;
      } catch (const std::bad_alloc&) {
        // The reports stored before the failure stay: the set has changed.
        // (A download reaches the set only in its last step, the merge.)
        Platform().EndWaitCursor();
        Platform().MessageBox(LoadMessage(IDP_FAILED_MEMORY_ALLOC), MsgIcon::exclamation, MsgButtons::ok);
        m_pCurrent = nullptr;
        SetModifiedFlag();
        UpdateAllViews(HINT_RELIST);
        UpdateAllViews(HINT_REFRESH);
      }
      break;
    case ID_WEATHER_EXPORT:
      try {
        ExportWeather();
      } catch (const std::bad_alloc&) {
        Platform().MessageBox(LoadMessage(IDP_FAILED_MEMORY_ALLOC), MsgIcon::exclamation, MsgButtons::ok);
      }
      break;
    case ID_WEATHER_FORECAST:
      ForecastWeather();
      break;
    case ID_FS5_WRITE_STN:
      return CommandResult::openSituationDialog;
    case ID_FS5_REPORT:
      return CommandResult::openReportWindow;
    case ID_WEATHER_CHECK:
      return CommandResult::openCheckWindow;
    default:
      break;
  }
  return CommandResult::handled;
}

}  // namespace nimbulon

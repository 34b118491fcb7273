#pragma once
// The station database: every known location keyed by its identifier,
// saved as stations.loc beside the program. There is one for the whole run.

#include <cstdint>
#include <memory>
#include <string>

#include "core/framework/document.h"
#include "core/framework/import_summary.h"
#include "core/framework/keyed_map.h"
#include "core/stations/station_data.h"

namespace nimbulon {

class CNimbxDoc;
class CSAData;

// Hints the station database sends to its windows.
enum : int {
  HINT_STATION_AREA = 0,   // the listed station area may have changed
  HINT_STATION_EDIT = 11,  // edit mode begins
  HINT_STATION_ADD = 12,   // add mode begins
  HINT_STATION_SHOW = 13,  // show the current station, browse mode
  HINT_STATION_LIST = 14,  // stations were added, deleted or imported
};

// Editing modes of the station database.
enum : std::int16_t { kStationModeEdit = 11, kStationModeAdd = 12, kStationModeBrowse = 13 };

using CStationTable = CKeyedMap<CStationData>;

class CStationDoc : public CDocument {
 public:
  explicit CStationDoc(CPlatformServices& platform);
  ~CStationDoc() override;

  CStationTable& GetStations() { return *m_pStations; }
  const CStationTable& GetStations() const { return *m_pStations; }
  CStationData* GetCurrentStation() const { return m_pCurrent; }
  std::int16_t GetMode() const { return m_nMode; }

  // Operations; 0 success, 1 failure.
  std::int16_t SelectStation(const std::string& id);
  // Takes the record on success; on failure (the ID is known) the record
  // stays with the caller.
  std::int16_t AddStation(std::unique_ptr<CStationData>& record);
  // The current record after the form's values went into it. A record
  // whose ID was changed moves to that key; one the table does not hold is
  // stored as a copy.
  std::int16_t ChangeStation(CStationData* record);
  std::int16_t DeleteCurrentStation();
  std::int16_t DeleteAllStations();
  std::int16_t CancelEdit();
  // Hint 0 for the Options command: the listed area may have changed. Ends
  // add or edit mode, since the form then shows the current station again.
  void SendAreaChanged();

  // Great-circle distance in whole minutes of arc (nautical miles).
  static std::int32_t StationDistance(double longitude, double latitude, const CStationData& station);
  // The nearest station that has a report in the weather set.
  bool FindNearestStation(double longitude, double latitude, std::string& id, const CNimbxDoc& weather) const;
  // The same over any table of reports keyed by station ID.
  bool FindNearestStation(double longitude, double latitude, std::string& id,
                          const CKeyedMap<CSAData>& reports) const;

  // The WinPlanner import command: file dialog, import, summary.
  void ImportWinPlanner();
  // Imports one file without dialogs or messages; false when it cannot be
  // opened, or when a read error stopped it (the stations read before it
  // are kept). Used by the command and by the command-line tool.
  bool ImportWinPlannerFile(const std::string& path, ImportCounts& counts);

  // Start-up: opens the database file, or after a failure (already shown by
  // the open) leaves an empty database under the same path, so that a later
  // save creates the file. Either way the title becomes "Weather Stations
  // Database". True when the file was read.
  bool OpenOrCreate(const std::string& path);

  // CDocument
  void Serialize(CArchive& ar) override;
  void DeleteContents() override;
  // The database's path never enters the recent-file list.
  void SetPathName(const std::string& path, bool addToRecent = false) override;
  bool HandlesCommand(unsigned id) const override;
  bool IsCommandEnabled(unsigned id) const override;
  CommandResult OnCommand(unsigned id) override;

  std::int16_t m_nMode = kStationModeBrowse;
  CStationData* m_pCurrent = nullptr;
  std::string m_strImportPath;
  std::unique_ptr<CStationTable> m_pStations;

 private:
  enum class ImportRead { notOpened, complete, readError };
  ImportRead ReadImportFile(const std::string& path, ImportCounts& counts, bool showProgress);
  // After an import: modified, no current station, list and form rebuilt.
  void FinishImport();
  // Stations were added or removed: modified, list rebuilt, form shown.
  void ListChanged();
  // Sends a hint that makes the form show the current station; add or edit
  // mode ends with it.
  void EndEditAndUpdate(int hint);
};

}  // namespace nimbulon

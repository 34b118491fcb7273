#pragma once
// The situation dialog without its window. Three weather areas (departure,
// en route, arrival) and the aircraft's departure location, each looked up
// in the station database and the weather set as its identifier is typed;
// the areas' end points, widths and transitions; which buttons may be used;
// and the writers that use the areas. The dialog shows these members and
// forwards what the user does, and the command-line tool and the tests
// drive the same code without a window.
//
// Texts are Windows-1252, as the edits hold them after the one conversion
// at the window.

#include <cstdint>
#include <optional>
#include <string>

#include "core/simout/situation_roles.h"
#include "core/simout/weather_area.h"
#include "core/stations/station_data.h"

namespace nimbulon {

class CNimbxDoc;
class CPlatformServices;

// Controls of the situation dialog (dialog 114).
enum : int {
  IDC_SIT_CLOSE = 1,
  IDC_SIT_NEAREST = 2,
  IDC_SIT_PRINT = 3,
  IDC_SIT_STN = 4,
  IDC_SIT_FIND = 5,
  IDC_SIT_ADVENTURE = 6,
  IDC_SIT_WINPLANNER = 7,
  IDC_ARR_LON_FROM = 1025,
  IDC_DEP_LON_TO = 1026,
  IDC_DEP_LAT_FROM = 1027,
  IDC_DEP_LAT_TO = 1028,
  IDC_ARR_LON_TO = 1029,
  IDC_ARR_LAT_FROM = 1030,
  IDC_ARR_LAT_TO = 1031,
  IDC_DEPARTURE_ID = 1035,
  IDC_ENROUTE_ID = 1036,
  IDC_ARRIVAL_ID = 1037,
  IDC_AIRCRAFT_ID = 1038,
  IDC_DEPARTURE_NAME = 1040,
  IDC_ENROUTE_NAME = 1041,
  IDC_ARRIVAL_NAME = 1042,
  IDC_AIRCRAFT_NAME = 1043,
  IDC_DEP_LON_FROM = 1048,
  IDC_ARR_TRANSITION = 1050,
  IDC_ARR_WIDTH = 1051,
  IDC_DEP_TRANSITION = 1052,
  IDC_DEP_WIDTH = 1053,
};

// The identifier edits take the longest identifier a station can have, so
// a station found or picked shows whole.
inline constexpr int kStationIdLength = static_cast<int>(kLongestStationId);

// A station given before the dialog opens (by the weather map): its role
// and identifier.
struct SituationPreset {
  int role;
  std::string stationId;
};
// The identifier edit of a role; 0 for an unknown role.
int EditOfRole(int role);

// Which buttons may be used now.
struct SituationButtons {
  bool print = false;       // 3
  bool stn = false;         // 4
  bool adventure = false;   // 6
  bool winPlanner = false;  // 7
  bool nearest = false;     // 2
};

// Where the adventure writer puts its files, for callers that do not take
// them from the settings.
struct AdventureTarget {
  std::string directory;         // empty: the "Adventure Compiler Dir" setting
  bool compile = true;           // start the compiler on nb.txt
  int compileTimeLimitSeconds = 0;  // then stop it after this long; 0: no limit
};

class CSituation {
 public:
  // Reads the four area settings; the areas start zero-filled. The weather
  // set and its station database outlive the situation.
  explicit CSituation(CNimbxDoc& doc);

  CNimbxDoc& Document() const { return *m_pDoc; }
  CPlatformServices& Platform() const;

  // Opening: the aircraft, then en route, departure and arrival are looked
  // up with the identifiers as they stand (all empty in the dialog).
  void Initialize();

  // The member a control shows (identifier, end point, width and transition
  // edits, and the name statics); nullptr for any other id.
  std::string* Text(int controlId);
  const std::string* Text(int controlId) const;
  // The area of an identifier edit (1035, 1036, 1037); nullptr otherwise.
  WeatherArea* AreaOf(int editId);
  // The kind and area field of an end point edit; nullopt for other ids.
  struct EndPoint {
    CoordKind kind;
    char (*field)[8];
  };
  std::optional<EndPoint> EndPointOf(int editId);

  // The lookup of an identifier edit with its member's current value:
  // LookupAircraft for 1038, LookupAreaStation for the three areas.
  void LookupEdit(int editId);
  // Looks the identifier up for this area (m_depArea, m_enrArea or
  // m_arrArea) and sets the label beside it; 1 when the set has no report.
  int LookupAreaStation(std::string& label, WeatherArea& area, const std::string& id);
  void LookupAircraft(const std::string& id);
  // The default end points of the active edit's area (departure or
  // arrival): a north-south line of 100 minutes centred on the station, or
  // empty texts without one.
  void FillAreaEnds(const CStationData* station);
  // The compact form of a coordinate text into an 8-byte field.
  static void StoreCompact(char (&field)[8], const std::string& text);
  // Leaving an end point edit: its text becomes a proper coordinate text
  // and goes into its area field.
  void NormalizeCoordinateEdit(int editId);
  SituationButtons UpdateButtons() const;

  // The nearest station with a report in the set to the reference position.
  std::optional<std::string> Nearest() const;
  // The Search dialog over the station table; the identifier found.
  std::optional<std::string> Find();
  // Whether an identifier fits the identifier edits. A longer one (from a
  // station database made elsewhere) is refused with the framework's
  // prompt rather than cut to a prefix, which may be another station.
  bool FitsIdEdit(const std::string& id);

  // The four area settings, as the dialog's closing writes them.
  void SaveAreaSettings();

  // Hands the areas to the situation-file library (BGLDEC.DLL beside the
  // program): asking for the file when situationFile is empty. The
  // library's result, or nullopt when it could not be called.
  std::optional<int> WriteStn(const std::string& situationFile = {});
  static void SetAreaSize(WeatherArea& area, std::int16_t width, std::int16_t transition);

  // Writes nb.txt (and compiles it) or, with winPlanner, nb.wpa. True when
  // the dialog should now close (its OK action); every failure has been
  // shown and keeps it open.
  bool WriteAdventure(bool winPlanner, const AdventureTarget& target = {});

  // The members of the dialog, in its order.
  std::string m_strArrivalId, m_strDepartureId, m_strAircraftId, m_strEnRouteId;
  std::string m_strArrivalName, m_strDepartureName, m_strAircraftName, m_strEnRouteName;
  std::string m_strDepLatTo, m_strArrLonTo, m_strArrLonFrom, m_strArrLatFrom, m_strArrLatTo, m_strDepLonFrom,
      m_strDepLonTo;
  std::string m_strArrTransition;
  std::string m_strDepLatFrom;
  std::string m_strDepTransition, m_strDepWidth, m_strArrWidth;
  CNimbxDoc* m_pDoc;
  CStationData m_aircraft;
  WeatherArea m_depArea = EmptyWeatherArea();
  WeatherArea m_enrArea = EmptyWeatherArea();
  WeatherArea m_arrArea = EmptyWeatherArea();
  double m_dRefLat = 0.0;
  double m_dRefLon = 0.0;
  std::int16_t m_nActiveEdit = 0;
  std::int16_t m_bHasReport = 1;
};

}  // namespace nimbulon

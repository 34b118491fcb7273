#pragma once
// A terminal aerodrome forecast as decoded: its header (amendment or
// correction, station, issue time, validity) and its periods in the order
// of the text, each with the conditions its own groups give. The text
// writes days of the month and hours only; every time is kept as written
// and as placed in the calendar (minutes since 1970-01-01 00:00 UTC, by the
// date the forecast was read with).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/framework/utc_time.h"

namespace nimbulon {

// A time that the text does not give.
inline constexpr std::int64_t kNoForecastTime = kNoUtcTime;

// A day of the month and a time as the text writes it (ddhh, ddhhmm); an
// end of a period may be hour 24, the end of that day.
struct ForecastDayTime {
  int day = 0;
  int hour = 0;
  int minute = 0;
};

enum class WindUnit { knots, metresPerSecond, kilometresPerHour };

struct ForecastWind {
  bool variable = false;     // VRB: no direction
  int directionDegrees = 0;  // true; 0 when variable
  WindUnit unit = WindUnit::knots;
  int speed = 0;             // in the unit of the text
  int gust = 0;              // in the unit of the text; 0 for none
  int speedKnots = 0;
  int gustKnots = 0;         // 0 for none
  int varyingFromDegrees = -1;  // dddVddd after the wind; -1 for none
  int varyingToDegrees = -1;
};

struct ForecastVisibility {
  enum class Kind { metres, statuteMiles, cavok };
  Kind kind = Kind::metres;
  int metres = 0;          // metres as written; 9999 is 10 km or more
  int wholeMiles = 0;      // statute miles: whole miles and a fraction
  int numerator = 0;       // 0 without a fraction
  int denominator = 1;
  bool moreThan = false;   // P6SM, 9999
  bool lessThan = false;   // M1/4SM
};

enum class WeatherIntensity { moderate, light, heavy, vicinity };

// One weather group: an intensity, a descriptor and phenomena (-SHRA).
struct ForecastWeather {
  WeatherIntensity intensity = WeatherIntensity::moderate;
  std::string descriptor;               // MI PR BC DR BL SH TS FZ, or empty
  std::vector<std::string> phenomena;   // DZ RA SN ... in their order
  std::string text;                     // as written
};

enum class CloudCoverage { few, scattered, broken, overcast };
enum class CloudType { none, cumulonimbus, toweringCumulus };

struct ForecastCloudLayer {
  CloudCoverage cover = CloudCoverage::few;
  int heightFeet = 0;  // of the base, above the aerodrome
  CloudType type = CloudType::none;
};

struct ForecastSky {
  enum class Kind {
    layers,              // FEW010 BKN030CB ...
    verticalVisibility,  // VV002: sky obscured
    noSignificantCloud,  // NSC, and the sky of CAVOK
    skyClear,            // SKC
    clear,               // CLR
  };
  Kind kind = Kind::layers;
  std::vector<ForecastCloudLayer> layers;
  int verticalVisibilityFeet = -1;  // -1: VV/// (not known)
};

// Low-level wind shear: WS020/24045KT.
struct ForecastWindShear {
  int heightFeet = 0;
  int directionDegrees = 0;
  int speedKnots = 0;
};

// What a period's groups say; an element without a value is not given
// there (a change group changes only what it gives).
struct ForecastConditions {
  std::optional<ForecastWind> wind;
  std::optional<ForecastVisibility> visibility;
  // Empty and given: no significant weather (NSW, or CAVOK).
  std::optional<std::vector<ForecastWeather>> weather;
  std::optional<ForecastSky> sky;
  std::optional<ForecastWindShear> windShear;
  std::optional<int> altimeterHundredthsInches;  // QNH2992INS
  bool cavok = false;  // the period says CAVOK (visibility, sky and weather come from it)
};

enum class ForecastPeriodKind {
  base,          // the first conditions, from the start of the validity
  from,          // FMddhhmm: everything changes from then on
  becoming,      // BECMG: the given elements change during the period
  temporary,     // TEMPO, PROB30 TEMPO, PROB40 TEMPO
  probable,      // PROB30, PROB40 alone
  intermittent,  // INTER
};

struct ForecastPeriod {
  ForecastPeriodKind kind = ForecastPeriodKind::base;
  int probabilityPercent = 0;  // 30 or 40 with PROB, else 0
  ForecastDayTime start;       // as written (FM: its time; base: the validity's start)
  ForecastDayTime end;         // as written; base and FM: none (see endMinutes)
  bool hasWrittenEnd = false;
  // The base and each FM run to the next FM or to the end of the validity.
  std::int64_t startMinutes = kNoForecastTime;
  std::int64_t endMinutes = kNoForecastTime;
  ForecastConditions conditions;
  std::vector<std::string> unknownGroups;  // kept as written, in order
};

// TXM02/1218Z, TN05/1306Z.
struct ForecastTemperature {
  bool maximum = true;
  int celsius = 0;
  ForecastDayTime at;
  std::int64_t atMinutes = kNoForecastTime;
};

enum class ForecastStatus {
  normal,
  missing,    // NIL: no forecast was issued
  cancelled,  // CNL: the forecast was withdrawn
};

enum class ForecastAmendment { none, amended, corrected, delayed };

struct Forecast {
  std::string station;  // ICAO identifier, four letters or digits
  ForecastAmendment amendment = ForecastAmendment::none;
  ForecastStatus status = ForecastStatus::normal;
  ForecastDayTime issue;
  std::int64_t issueMinutes = kNoForecastTime;
  bool hasValidity = false;  // a NIL forecast may have none
  ForecastDayTime validFrom;
  ForecastDayTime validTo;
  std::int64_t validFromMinutes = kNoForecastTime;
  std::int64_t validToMinutes = kNoForecastTime;
  std::vector<ForecastPeriod> periods;  // the base first, then the change groups in order
  std::vector<ForecastTemperature> temperatures;
  std::string remarks;  // RMK ..., AMD NOT SKED ..., as written
  // The text the forecast was decoded from, its groups one blank apart
  // and each change group on a line of its own.
  std::string text;

  // Whether the forecast has conditions at all (not NIL or CNL).
  bool HasConditions() const { return status == ForecastStatus::normal; }
  // Whether the minute lies in the validity (its end not included).
  bool Covers(std::int64_t minutes) const {
    return HasConditions() && hasValidity && minutes >= validFromMinutes && minutes < validToMinutes;
  }
  // Every unknown group of every period, in the order of the text.
  std::vector<std::string> UnknownGroups() const;
};

// Knots from a speed in the unit, rounded.
int SpeedInKnots(int speed, WindUnit unit);
// The visibility in metres, for comparing (a statute mile is 1609.344 m).
double VisibilityMetres(const ForecastVisibility& visibility);
// The height of the ceiling (the lowest broken or overcast layer, or the
// vertical visibility); nullopt without one.
std::optional<int> CeilingFeet(const ForecastSky& sky);
// Whether the conditions hold a thunderstorm: TS in the weather or a
// cumulonimbus.
bool HasThunderstorm(const ForecastConditions& conditions);

}  // namespace nimbulon

#pragma once
// One location of the station database (weather station, radio aid,
// intersection or airport), and the coordinate conversions every part of
// the program uses. Positions are doubles in minutes of arc, east and north
// positive.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/framework/object.h"
#include "core/framework/prefetch.h"

namespace nimbulon {

// Type codes: the index in the station form's type list and the number in
// field 2 of a WinPlanner line.
enum StationType : std::int32_t {
  kTypeVOR = 0,
  kTypeVORDME = 1,
  kTypeILS = 2,
  kTypeNDB = 3,
  kTypeIntersection = 4,
  kTypeAirport = 5,
};
inline constexpr int kStationTypeCount = 6;
// "VOR", "VOR/DME", "ILS", "NDB", "Intersection", "Airport"; nullptr otherwise.
const char* StationTypeText(std::int32_t type);

// The longest identifier a station gets: six characters from a WinPlanner
// file (the station form takes four).
inline constexpr std::size_t kLongestStationId = 6;

// Which kind of coordinate a text box holds.
enum class CoordKind { latitude, longitude };

class CStationData : public CObject {
 public:
  static const CRuntimeClass classCStationData;
  const CRuntimeClass* GetRuntimeClass() const override { return &classCStationData; }
  void Serialize(CArchive& ar) override;
  std::unique_ptr<CObject> Clone() const override { return std::make_unique<CStationData>(*this); }

  // A database holds records by the hundred thousand: they come from a
  // pool (record_pool.h) rather than a heap block each.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;

  // The 12-character coordinate text (letter, three-digit degrees, the degree
  // sign, a blank, minutes with two decimals) of a value in
  // minutes: N047\260 26.97', W122\260 18.50'.
  static std::string FormatCoordinate(bool longitude, double minutes);
  // Minutes of arc from a loosely typed coordinate text; never fails.
  // The kind of the box decides the hemisphere of a text without a letter.
  static double ParseCoordinate(std::string_view text, CoordKind kind);
  // Rewrites a coordinate text in place into the 8-character compact form
  // (N0472697).
  static void CompactCoordinate(std::string& text);
  // Degrees truncated to hundredths into degrees; returns the hundredths.
  static std::int16_t ToDecimalDegrees(double minutes, double& degrees);

  // One WinPlanner text line into this record; true when accepted.
  bool ReadWinPlannerLine(const std::string& line);

  // (The two 32-bit fields side by side, which keeps the record 8 bytes
  // smaller than in the file's order.)
  std::string m_strID;            // the key of the station table
  std::int32_t m_lType = 0;       // StationType, -1 when none was chosen
  std::int32_t m_lAltitude = 0;   // feet
  std::string m_strName;
  double m_dLongitude = 0.0;      // minutes of arc, east positive
  double m_dLatitude = 0.0;       // minutes of arc, north positive
};

// For walks over a station table (CKeyedMap::Walk): a name too long to be
// kept inside the record lies apart from it.
inline void PrefetchRecordParts(const CStationData& station) { PrefetchMemory(station.m_strName.data()); }

}  // namespace nimbulon

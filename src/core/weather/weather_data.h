#pragma once
// The surface weather report of one station (CSAData) and its winds aloft
// (CAlData), the two records a weather set holds per station.

#include <cstdint>
#include <memory>
#include <string>

#include "core/framework/object.h"

namespace nimbulon {

// Cloud coverage index of a report layer; -1 when a form list had no
// selection.
enum CloudCover : std::int32_t { kCoverCLR = 0, kCoverSKC, kCoverFEW, kCoverSCT, kCoverBKN, kCoverOVC };
inline constexpr int kCoverCount = 6;
// Wind directions, at the surface and aloft, are degrees true from 0 to 360.
inline constexpr std::int32_t kMaxDirection = 360;
// "CLR", "SKC", ... for 0 to 5; nullptr for any other value.
const char* CloudCoverCode(std::int32_t cover);

class CSAData : public CObject {
 public:
  static const CRuntimeClass classCSAData;
  const CRuntimeClass* GetRuntimeClass() const override { return &classCSAData; }
  void Serialize(CArchive& ar) override;
  std::unique_ptr<CObject> Clone() const override { return std::make_unique<CSAData>(*this); }

  std::string m_strStation;       // station identifier, the key in the set
  std::string m_strReport;        // where the report came from
  std::int32_t m_lCloud1Cover = 0;
  std::int32_t m_lCloud1Alt = 0;  // feet
  std::int32_t m_lCloud2Cover = 0;
  std::int32_t m_lCloud2Alt = 0;  // feet
  std::int32_t m_lWindDir = 0;    // degrees
  std::int32_t m_lWindSpeed = 0;  // knots
  std::int32_t m_lWindGust = 0;   // knots, 0 for none
  double m_dAltimeter = 0.0;      // inches of mercury
  std::int32_t m_lTemperature = 0;  // degrees Fahrenheit
  std::int32_t m_lDewpoint = 0;     // degrees Fahrenheit
  std::int32_t m_lVisibility = 0;   // whole miles
  std::int32_t m_lThunder = 0;      // 1 thunderstorms in area
};

class CAlData : public CObject {
 public:
  static const CRuntimeClass classCAlData;
  const CRuntimeClass* GetRuntimeClass() const override { return &classCAlData; }
  void Serialize(CArchive& ar) override;
  std::unique_ptr<CObject> Clone() const override { return std::make_unique<CAlData>(*this); }

  // A record whose first layer top is 0 counts as absent.
  bool IsPresent() const { return m_lTop1 != 0; }
  // Copies both strings and all ten values.
  void CopyFrom(const CAlData& other) { *this = other; }

  std::string m_strStation;
  std::string m_strReport;  // always empty when written by the program
  std::int32_t m_lDir1 = 0;
  std::int32_t m_lSpeed1 = 0;
  std::int32_t m_lTop1 = 0;
  std::int32_t m_lBottom1 = 0;
  std::int32_t m_lTemp1 = 0;  // degrees Celsius
  std::int32_t m_lDir2 = 0;
  std::int32_t m_lSpeed2 = 0;
  std::int32_t m_lTop2 = 0;
  std::int32_t m_lBottom2 = 0;
  std::int32_t m_lTemp2 = 0;
};

}  // namespace nimbulon

/*
 * Defines a fixed binary record and the functions that fill it. EmptyWeatherArea gives a block of
 * zeros, ComputeWeatherArea overwrites the fields it can derive, and StoreCompact writes the short
 * text fields. The second coordinate pair, the width, the transition and the reserved bytes are
 * set by no step of the computation, so they hold whatever the block held before it.
 */
#pragma once
// The simulator weather block handed to the situation-file library: 236
// packed bytes, little-endian, laid out exactly as below.

#include <cstddef>
#include <cstdint>
#include <string>

namespace nimbulon {

class CAlData;
class CSAData;
class CStationData;

#pragma pack(push, 1)
// The packing matters at the end: where a double is aligned to 8 bytes, the compiler would
// otherwise pad the 236 bytes to 240.
struct WeatherArea {
  std::int32_t lCloud1Top;
  std::int32_t lCloud1Base;
  std::int32_t lCloud1Cover;  // FsCoverage, eighths of sky
  // In the lower layer a fraction of the reported altitude, in the upper one a fraction of the
  // layer's thickness; CLR gives 0, and SKC and SCT a flat 100.
  std::int32_t lCloud1Deviation;
  std::int32_t lCloud2Top;
  std::int32_t lCloud2Base;
  std::int32_t lCloud2Cover;
  std::int32_t lCloud2Deviation;
  // When derived from the surface wind, the three wind layers join without gaps: the surface top
  // is this layer's base, and this top is the next base. Winds from a record keep their own
  // bounds.
  std::int32_t lWind1Top;
  std::int32_t lWind1Base;
  std::int32_t lWind1Speed;
  std::int32_t lWind1Gusty;
  std::int32_t lWind1Dir;
  std::int32_t lWind1Turbulence;
  std::int32_t lWind2Top;
  std::int32_t lWind2Base;
  std::int32_t lWind2Speed;
  std::int32_t lWind2Gusty;
  std::int32_t lWind2Dir;
  std::int32_t lWind2Turbulence;
  std::int32_t lSurfaceWindTop;
  std::int32_t lSurfaceWindSpeed;
  // Only 0 or 1 once computed; the gust speed itself is not kept.
  std::int32_t lSurfaceWindGusty;
  std::int32_t lSurfaceWindDir;
  // 0 to 6: up to 5 from the speed, 1 more for a gust.
  std::int32_t lSurfaceTurbulence;
  std::int32_t lTemp1;
  std::int32_t lTemp1Alt;
  std::int32_t lTemp2;
  std::int32_t lTemp2Alt;
  std::int32_t lTemp3;
  std::int32_t lTemp3Alt;
  std::int32_t lTemp4;
  std::int32_t lTemp4Alt;
  std::int32_t lTempVariation;
  double dBaroPressure;
  // 1 once computed, 0 in an empty block.
  std::int16_t nFlag;
  char szLat1[8];  // compact coordinates, no terminator when 8 characters
  char szLon1[8];
  char szLat2[8];
  char szLon2[8];
  std::int16_t nWidth;
  std::int16_t nTransition;
  // The low 16 bits of the unrounded altitude; the cloud heights use it rounded to hundreds.
  std::int16_t nElevation;
  // Keeps lVisibility at offset 192.
  std::uint8_t reserved[8];
  std::int32_t lVisibility;
  std::int32_t lStorm[6];
  // 1 for overcast, 0 for the other known covers.
  std::int32_t lCloud1Icing;
  std::int32_t lCloud2Icing;
  // 0 for CLR, 2 for overcast, 1 for the covers between; the upper layer gives 2 for broken as
  // well.
  std::int32_t lCloud1Turbulence;
  std::int32_t lCloud2Turbulence;
};
#pragma pack(pop)

// The size alone would not notice two swapped 32-bit fields, so each offset is checked too. A
// field that moves, grows or shrinks stops the build here until the layout and these numbers
// agree.
static_assert(sizeof(WeatherArea) == 236);
static_assert(offsetof(WeatherArea, lCloud1Top) == 0);
static_assert(offsetof(WeatherArea, lCloud1Base) == 4);
static_assert(offsetof(WeatherArea, lCloud1Cover) == 8);
static_assert(offsetof(WeatherArea, lCloud1Deviation) == 12);
static_assert(offsetof(WeatherArea, lCloud2Top) == 16);
static_assert(offsetof(WeatherArea, lCloud2Base) == 20);
static_assert(offsetof(WeatherArea, lCloud2Cover) == 24);
static_assert(offsetof(WeatherArea, lCloud2Deviation) == 28);
static_assert(offsetof(WeatherArea, lWind1Top) == 32);
static_assert(offsetof(WeatherArea, lWind1Base) == 36);
static_assert(offsetof(WeatherArea, lWind1Speed) == 40);
static_assert(offsetof(WeatherArea, lWind1Gusty) == 44);
static_assert(offsetof(WeatherArea, lWind1Dir) == 48);
static_assert(offsetof(WeatherArea, lWind1Turbulence) == 52);
static_assert(offsetof(WeatherArea, lWind2Top) == 56);
static_assert(offsetof(WeatherArea, lWind2Base) == 60);
static_assert(offsetof(WeatherArea, lWind2Speed) == 64);
static_assert(offsetof(WeatherArea, lWind2Gusty) == 68);
static_assert(offsetof(WeatherArea, lWind2Dir) == 72);
static_assert(offsetof(WeatherArea, lWind2Turbulence) == 76);
static_assert(offsetof(WeatherArea, lSurfaceWindTop) == 80);
static_assert(offsetof(WeatherArea, lSurfaceWindSpeed) == 84);
static_assert(offsetof(WeatherArea, lSurfaceWindGusty) == 88);
static_assert(offsetof(WeatherArea, lSurfaceWindDir) == 92);
static_assert(offsetof(WeatherArea, lSurfaceTurbulence) == 96);
static_assert(offsetof(WeatherArea, lTemp1) == 100);
static_assert(offsetof(WeatherArea, lTemp1Alt) == 104);
static_assert(offsetof(WeatherArea, lTemp2) == 108);
static_assert(offsetof(WeatherArea, lTemp2Alt) == 112);
static_assert(offsetof(WeatherArea, lTemp3) == 116);
static_assert(offsetof(WeatherArea, lTemp3Alt) == 120);
static_assert(offsetof(WeatherArea, lTemp4) == 124);
static_assert(offsetof(WeatherArea, lTemp4Alt) == 128);
static_assert(offsetof(WeatherArea, lTempVariation) == 132);
static_assert(offsetof(WeatherArea, dBaroPressure) == 136);
static_assert(offsetof(WeatherArea, nFlag) == 144);
static_assert(offsetof(WeatherArea, szLat1) == 146);
static_assert(offsetof(WeatherArea, szLon1) == 154);
static_assert(offsetof(WeatherArea, szLat2) == 162);
static_assert(offsetof(WeatherArea, szLon2) == 170);
static_assert(offsetof(WeatherArea, nWidth) == 178);
static_assert(offsetof(WeatherArea, nTransition) == 180);
static_assert(offsetof(WeatherArea, nElevation) == 182);
static_assert(offsetof(WeatherArea, reserved) == 184);
static_assert(offsetof(WeatherArea, lVisibility) == 192);
static_assert(offsetof(WeatherArea, lStorm) == 196);
static_assert(offsetof(WeatherArea, lCloud1Icing) == 220);
static_assert(offsetof(WeatherArea, lCloud2Icing) == 224);
static_assert(offsetof(WeatherArea, lCloud1Turbulence) == 228);
static_assert(offsetof(WeatherArea, lCloud2Turbulence) == 232);

// A zero-filled block.
WeatherArea EmptyWeatherArea();

// Derives the block from a report, its winds aloft (nullptr when the
// station has none) and the report's station. Fields that no step sets keep
// what the block held.
void ComputeWeatherArea(const CSAData& report, const CAlData* winds, const CStationData& station,
                        WeatherArea& area);

// Copies a compact coordinate into an 8-byte field: no terminator for 8
// characters, zero bytes after a shorter text.
void StoreCompact(char (&field)[8], const std::string& compact);

}  // namespace nimbulon

#pragma once
// The report fields as report text states them: the one vocabulary of the
// decoder, which reads text into a CSAData, and the composer, which writes
// a CSAData as text. Each conversion is stated once, here, so that what
// one writes the other reads back as the same value.

#include <cstdint>

namespace nimbulon {

// A sky group states its height in hundreds of feet with three digits; a
// layer above this height makes the decoder refuse the whole report.
inline constexpr std::int32_t kMaxReportCloudFeet = 60000;
// The altimeter of a report without an A or Q group.
inline constexpr double kStandardAltimeterInHg = 29.92;
// The visibility of a report without a group in statute miles.
inline constexpr std::int32_t kVisibilityWithoutGroupMiles = 20;

// The Fahrenheit a record keeps for a report's whole degrees Celsius:
// c x 1.8 cut toward zero, plus 32 (12 gives 53, -5 gives 23).
inline std::int32_t FahrenheitOfReportCelsius(std::int32_t celsius) {
  return static_cast<std::int32_t>(celsius * 1.8) + 32;
}

// The inches of mercury of an altimeter group's hundredths (A2992): the
// double nearest to the decimal the group spells, which is also what the
// form keeps for a typed 29.92.
inline double InchesOfAltimeterHundredths(std::int32_t hundredths) { return hundredths / 100.0; }

}  // namespace nimbulon

#pragma once
// Flight-rule categories of a surface report, from its ceiling and its
// visibility with the usual boundaries. The ceiling is the lowest broken or
// overcast layer (a vertical visibility is decoded as an overcast):
//   LIFR  ceiling below 500 ft, or visibility below 1 mile
//   IFR   ceiling 500 to below 1,000 ft, or visibility 1 to below 3 miles
//   MVFR  ceiling 1,000 to 3,000 ft, or visibility 3 to 5 miles
//   VFR   ceiling above 3,000 ft (or none) and visibility above 5 miles
// The worse of the two decides.

#include <cstdint>
#include <optional>

namespace nimbulon {

class CSAData;

enum FlightRules : int { kRulesVFR = 0, kRulesMVFR = 1, kRulesIFR = 2, kRulesLIFR = 3 };
inline constexpr int kFlightRulesCount = 4;

// "VFR", "MVFR", "IFR", "LIFR"; nullptr for any other value.
const char* FlightRulesName(int rules);

// The colour every view gives a category, 0xRRGGBB: VFR green, MVFR blue,
// IFR red, LIFR magenta (VFR's for any other value).
std::uint32_t FlightRulesRgb(int rules);

// The height of the lowest BKN or OVC layer in feet; none without one.
std::optional<std::int32_t> ReportCeiling(const CSAData& report);

FlightRules ClassifyFlightRules(const CSAData& report);

}  // namespace nimbulon

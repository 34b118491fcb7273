/*
 * Rates a surface report in two steps: ReportCeiling picks the lowest BKN or OVC layer of the
 * report's two, and ClassifyFlightRules takes the worse of that ceiling's category and the
 * visibility's. The name and colour functions turn a category into what is displayed.
 */
#include "core/map/flight_rules.h"

#include <algorithm>

#include "core/weather/weather_data.h"

namespace nimbulon {
namespace {

bool IsCeilingCover(std::int32_t cover) { return cover == kCoverBKN || cover == kCoverOVC; }

FlightRules RulesOfCeiling(std::int32_t feet) {
  if (feet < 500) return kRulesLIFR;
  if (feet < 1000) return kRulesIFR;
  if (feet <= 3000) return kRulesMVFR;
  return kRulesVFR;
}

FlightRules RulesOfVisibility(std::int32_t miles) {
  if (miles < 1) return kRulesLIFR;
  if (miles < 3) return kRulesIFR;
  if (miles <= 5) return kRulesMVFR;
  return kRulesVFR;
}

}  // namespace

const char* FlightRulesName(int rules) {
  switch (rules) {
    case kRulesVFR: return "VFR";
    case kRulesMVFR: return "MVFR";
    case kRulesIFR: return "IFR";
    case kRulesLIFR: return "LIFR";
    default: return nullptr;
  }
}

std::uint32_t FlightRulesRgb(int rules) {
  switch (rules) {
    case kRulesMVFR: return 0x1E5ADC;
    case kRulesIFR: return 0xDC1E1E;
    case kRulesLIFR: return 0xC81EC8;
    case kRulesVFR:
    default: return 0x14A03C;
  }
}

std::optional<std::int32_t> ReportCeiling(const CSAData& report) {
  std::optional<std::int32_t> ceiling;
  if (IsCeilingCover(report.m_lCloud1Cover)) ceiling = report.m_lCloud1Alt;
  // The layers may come in either order: OVC at 2500 with BKN at 900 gives 900, while FEW at 900
  // does not count and leaves 2500.
  if (IsCeilingCover(report.m_lCloud2Cover) && (!ceiling || report.m_lCloud2Alt < *ceiling)) {
    ceiling = report.m_lCloud2Alt;
  }
  return ceiling;
}

FlightRules ClassifyFlightRules(const CSAData& report) {
  const FlightRules byVisibility = RulesOfVisibility(report.m_lVisibility);
  const std::optional<std::int32_t> ceiling = ReportCeiling(report);
  if (!ceiling) return byVisibility;
  // The enum rises from VFR 0 to LIFR 3, so the larger value is the worse: 4 miles (MVFR, 1) under
  // 800 ft (IFR, 2) gives IFR.
  return std::max(byVisibility, RulesOfCeiling(*ceiling));
}

}  // namespace nimbulon

/*
 * Works out the weather of one minute from a decoded forecast and writes it into a surface report.
 * ForecastConditionsAt makes two passes over the periods: the first builds the prevailing
 * conditions in text order with whole copies and Replace, the second, for the worst case, lets
 * TakeWorse compare the temporary periods with that result. An element without a value means not
 * given, so both helpers leave it alone. ApplyConditionsToReport takes such conditions and
 * converts them to the report's units and cover codes.
 */
#include "core/forecast/forecast_conditions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/weather/weather_data.h"

namespace nimbulon {
namespace {

// The highest layer a report keeps, as the surface report decoder has it.
constexpr std::int32_t kMaxCloudFeet = 60000;
constexpr double kStatuteMileMetres = 1609.344;

// What the given elements of a change replace.
void Replace(ForecastConditions& c, const ForecastConditions& change) {
  if (change.wind) c.wind = change.wind;
  if (change.visibility) c.visibility = change.visibility;
  if (change.weather) c.weather = change.weather;
  if (change.sky) c.sky = change.sky;
  if (change.windShear) c.windShear = change.windShear;
  if (change.altimeterHundredthsInches) c.altimeterHundredthsInches = change.altimeterHundredthsInches;
  // CAVOK speaks for visibility and sky, so a change that gives either without it ends the flag; a
  // change of wind alone leaves it set.
  if (change.cavok) {
    c.cavok = true;
  } else if (change.visibility || change.sky) {
    c.cavok = false;
  }
}

// A gust of 0 means none, so 24015KT counts as 15 and 24015G25KT as 25.
int WindStrength(const ForecastWind& w) { return std::max(w.speedKnots, w.gustKnots); }

// Thunderstorms above freezing or heavy precipitation above any other
// weather above none.
int WeatherSeverity(const std::vector<ForecastWeather>& weather) {
  // The worst group decides: BR gives 1, +RA 2, FZRA 3 and TSRA 4, so "+RA BR" is 2. An empty list
  // stays 0.
  int severity = 0;
  for (const ForecastWeather& w : weather) {
    int s = 1;
    if (w.descriptor == "TS") {
      s = 4;
    } else if (w.descriptor == "FZ") {
      s = 3;
    } else if (w.intensity == WeatherIntensity::heavy) {
      s = 2;
    }
    severity = std::max(severity, s);
  }
  return severity;
}

bool HasCumulonimbus(const ForecastSky& sky) {
  return std::any_of(sky.layers.begin(), sky.layers.end(),
                     [](const ForecastCloudLayer& l) { return l.type == CloudType::cumulonimbus; });
}

// A lower ceiling is worse; with the same ceiling, a cumulonimbus.
bool IsWorseSky(const ForecastSky& a, const ForecastSky& b) {
  constexpr int kNoCeiling = std::numeric_limits<int>::max();
  // No ceiling counts as the greatest height, so a sky with one is worse than a sky without.
  const int ca = CeilingFeet(a).value_or(kNoCeiling), cb = CeilingFeet(b).value_or(kNoCeiling);
  if (ca != cb) return ca < cb;
  return HasCumulonimbus(a) && !HasCumulonimbus(b);
}

// Each element of a temporary change where it is worse.
void TakeWorse(ForecastConditions& c, const ForecastConditions& change) {
  bool changed = false;
  // An element the conditions lack is taken from the change as it is; on a tie the prevailing one
  // stays.
  if (change.wind && (!c.wind || WindStrength(*change.wind) > WindStrength(*c.wind))) c.wind = change.wind;
  if (change.visibility &&
      (!c.visibility || VisibilityMetres(*change.visibility) < VisibilityMetres(*c.visibility))) {
    c.visibility = change.visibility;
    changed = true;
  }
  if (change.weather && (!c.weather || WeatherSeverity(*change.weather) > WeatherSeverity(*c.weather))) {
    c.weather = change.weather;
  }
  if (change.sky && (!c.sky || IsWorseSky(*change.sky, *c.sky))) {
    c.sky = change.sky;
    changed = true;
  }
  if (change.windShear && !c.windShear) c.windShear = change.windShear;
  if (changed) c.cavok = false;
}

bool Covers(const ForecastPeriod& p, std::int64_t minutes) {
  // The end is left out: a period 1218/1222 covers 21:59 on the 12th but not 22:00.
  return minutes >= p.startMinutes && minutes < p.endMinutes;
}

std::int32_t CoverIndex(CloudCoverage cover) {
  switch (cover) {
    case CloudCoverage::few:
      return kCoverFEW;
    case CloudCoverage::scattered:
      return kCoverSCT;
    case CloudCoverage::broken:
      return kCoverBKN;
    case CloudCoverage::overcast:
      return kCoverOVC;
  }
  return kCoverCLR;
}

std::int32_t WholeMiles(const ForecastVisibility& v) {
  switch (v.kind) {
    case ForecastVisibility::Kind::cavok:
      return 6;
    case ForecastVisibility::Kind::statuteMiles:
      // The fraction is dropped, so 1 1/2SM gives 1 and 3/4SM gives 0.
      return v.wholeMiles;
    case ForecastVisibility::Kind::metres:
      // Rounded down: 9999 m is 6.2 miles and gives 6, 1600 m gives 0.
      return static_cast<std::int32_t>(std::floor(v.metres / kStatuteMileMetres));
  }
  return 0;
}

}  // namespace

std::optional<ForecastConditions> ForecastConditionsAt(const Forecast& forecast, std::int64_t minutes,
                                                       bool worstCase) {
  if (!forecast.Covers(minutes) || forecast.periods.empty()) return std::nullopt;
  ForecastConditions c;
  for (const ForecastPeriod& p : forecast.periods) {
    switch (p.kind) {
      case ForecastPeriodKind::base:
        c = p.conditions;
        break;
      case ForecastPeriodKind::from:
        // An FM wipes out what an earlier BECMG set, since periods are applied in text order.
        if (p.startMinutes <= minutes) c = p.conditions;
        break;
      case ForecastPeriodKind::becoming:
        // A change still under way does not count yet: BECMG 1218/1220 leaves the old conditions
        // in force at 19:00 and applies from 20:00.
        if (p.endMinutes <= minutes) Replace(c, p.conditions);
        break;
      case ForecastPeriodKind::temporary:
      case ForecastPeriodKind::probable:
      case ForecastPeriodKind::intermittent:
        break;
    }
  }
  if (worstCase) {
    // A pass of its own, because the comparison needs the finished prevailing conditions; where
    // temporary periods overlap, the worst of them is kept element by element.
    for (const ForecastPeriod& p : forecast.periods) {
      const bool temporary = p.kind == ForecastPeriodKind::temporary || p.kind == ForecastPeriodKind::probable ||
                             p.kind == ForecastPeriodKind::intermittent;
      if (temporary && Covers(p, minutes)) TakeWorse(c, p.conditions);
    }
  }
  return c;
}

void ApplyConditionsToReport(const ForecastConditions& c, CSAData& report) {
  if (c.wind) {
    report.m_lWindDir = c.wind->variable ? 0 : c.wind->directionDegrees;
    report.m_lWindSpeed = c.wind->speedKnots;
    report.m_lWindGust = c.wind->gustKnots;
  }
  if (c.visibility) report.m_lVisibility = WholeMiles(*c.visibility);
  if (c.sky) {
    // Both slots are cleared first, so a forecast with one layer does not leave the report's old
    // second layer behind.
    report.m_lCloud1Cover = kCoverCLR;
    report.m_lCloud1Alt = 0;
    report.m_lCloud2Cover = kCoverCLR;
    report.m_lCloud2Alt = 0;
    switch (c.sky->kind) {
      case ForecastSky::Kind::layers:
        for (std::size_t i = 0; i < c.sky->layers.size() && i < 2; ++i) {
          const ForecastCloudLayer& layer = c.sky->layers[i];
          (i == 0 ? report.m_lCloud1Cover : report.m_lCloud2Cover) = CoverIndex(layer.cover);
          (i == 0 ? report.m_lCloud1Alt : report.m_lCloud2Alt) = std::min(layer.heightFeet, kMaxCloudFeet);
        }
        break;
      case ForecastSky::Kind::verticalVisibility:
        report.m_lCloud1Cover = kCoverOVC;
        // An unknown vertical visibility is -1 and becomes 0 feet.
        report.m_lCloud1Alt = std::max(c.sky->verticalVisibilityFeet, 0);
        break;
      // A clear sky of any name is the report's CLR: the report text and the
      // simulator read SKC (1) as a layer at 0 feet.
      case ForecastSky::Kind::skyClear:
      case ForecastSky::Kind::noSignificantCloud:
      case ForecastSky::Kind::clear:
        break;
    }
  }
  report.m_lThunder = HasThunderstorm(c) ? 1 : 0;
}

}  // namespace nimbulon

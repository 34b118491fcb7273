/*
 * Holds the calculations on decoded forecast values that the decoder and the code for one minute's
 * conditions call: knots from other units, and visibility, ceiling and thunderstorms in a form
 * that can be compared.
 */
#include "core/forecast/forecast_data.h"

#include <algorithm>
#include <cmath>

namespace nimbulon {

std::vector<std::string> Forecast::UnknownGroups() const {
  std::vector<std::string> groups;
  for (const ForecastPeriod& p : periods) groups.insert(groups.end(), p.unknownGroups.begin(), p.unknownGroups.end());
  return groups;
}

int SpeedInKnots(int speed, WindUnit unit) {
  switch (unit) {
    case WindUnit::knots:
      return speed;
    case WindUnit::metresPerSecond:
      // 10 MPS is 19.44 knots and gives 19.
      return static_cast<int>(std::lround(speed * 3600.0 / 1852.0));
    case WindUnit::kilometresPerHour:
      return static_cast<int>(std::lround(speed * 1000.0 / 1852.0));
  }
  return speed;
}

double VisibilityMetres(const ForecastVisibility& v) {
  constexpr double kStatuteMile = 1609.344;
  switch (v.kind) {
    case ForecastVisibility::Kind::cavok:
      return 10000.0;
    case ForecastVisibility::Kind::metres:
      // 9999 stands for 10 km or more and is raised to the value of CAVOK, so neither counts as
      // lower than the other.
      return v.metres == 9999 ? 10000.0 : v.metres;
    case ForecastVisibility::Kind::statuteMiles:
      // The cast keeps the fraction from integer division: 1 1/2SM is 1.5 miles, 2414.016 m.
      return (v.wholeMiles + static_cast<double>(v.numerator) / v.denominator) * kStatuteMile;
  }
  return 0.0;
}

std::optional<int> CeilingFeet(const ForecastSky& sky) {
  // An unknown height (-1) counts as a ceiling at 0 feet, the lowest there is.
  if (sky.kind == ForecastSky::Kind::verticalVisibility) return std::max(sky.verticalVisibilityFeet, 0);
  std::optional<int> ceiling;
  for (const ForecastCloudLayer& layer : sky.layers) {
    if (layer.cover != CloudCoverage::broken && layer.cover != CloudCoverage::overcast) continue;
    if (!ceiling || layer.heightFeet < *ceiling) ceiling = layer.heightFeet;
  }
  return ceiling;
}

bool HasThunderstorm(const ForecastConditions& c) {
  if (c.weather) {
    for (const ForecastWeather& w : *c.weather) {
      if (w.descriptor == "TS") return true;
    }
  }
  if (c.sky) {
    for (const ForecastCloudLayer& layer : c.sky->layers) {
      if (layer.type == CloudType::cumulonimbus) return true;
    }
  }
  return false;
}

}  // namespace nimbulon

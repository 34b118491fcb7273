/*
 * Turns decoded forecasts into short strings, so that a test can compare a whole period with one
 * line of text. BriefPeriods goes through the periods in their order; each begins with its kind
 * and two times, followed by its conditions and then by the groups the decoder did not know.
 * Conditions appear in a fixed order, and those the forecast does not give are left out, so
 * expected texts must keep that order. Nothing is kept between calls.
 */
#pragma once
// A forecast's periods in a few words each, for tables of cases:
// "TEMPO 12-09T20:00 12-09T23:00 wind 270/15G25kt vis 1/2SM wx TSRA sky BKN030CB".
// Speeds in knots (the unit of the text after them when it is another),
// visibilities as the text has them, times placed in the calendar.

#include <string>
#include <vector>

#include "core/forecast/forecast_data.h"
#include "core/framework/utc_time.h"

namespace nimbulon::testing {

// Cuts off the year and its dash, leaving 11 characters such as 12-09T20:00. Times a year apart
// therefore look the same.
inline std::string BriefTime(std::int64_t minutes) {
  return minutes == kNoForecastTime ? "-" : FormatUtcMinutes(minutes).substr(5, 11);
}

inline std::string BriefConditions(const ForecastConditions& c) {
  std::string s;
  auto add = [&s](const std::string& part) { s += (s.empty() ? "" : " ") + part; };
  if (c.wind) {
    const ForecastWind& w = *c.wind;
    // Built in steps: GCC 12 warns falsely about "x" + std::string.
    std::string t = "wind ";
    // Directions are not padded: 050 in a forecast becomes 50 here.
    t += w.variable ? std::string("VRB") : std::to_string(w.directionDegrees);
    t += '/';
    t += std::to_string(w.speedKnots);
    if (w.gustKnots > 0) {
      t += 'G';
      t += std::to_string(w.gustKnots);
    }
    t += "kt";
    // The speed as written is added only for these two units: 24008MPS gives "wind
    // 240/16kt(8MPS)".
    if (w.unit == WindUnit::metresPerSecond || w.unit == WindUnit::kilometresPerHour) {
      t += '(';
      t += std::to_string(w.speed);
      t += w.unit == WindUnit::metresPerSecond ? "MPS)" : "KMH)";
    }
    // A negative value means that no range was given; 0 counts as a direction.
    if (w.varyingFromDegrees >= 0) {
      t += ' ';
      t += std::to_string(w.varyingFromDegrees);
      t += 'V';
      t += std::to_string(w.varyingToDegrees);
    }
    add(t);
  }
  if (c.cavok) add("CAVOK");
  // CAVOK stands for visibility, weather and sky together, so those three are left out beside it
  // even if they are set.
  if (c.visibility && !c.cavok) {
    const ForecastVisibility& v = *c.visibility;
    std::string t = "vis ";
    if (v.kind == ForecastVisibility::Kind::metres) {
      t += std::to_string(v.metres) + "m";
    } else {
      if (v.moreThan) t += "P";
      if (v.lessThan) t += "M";
      // The whole miles are left out only before a fraction: 1 1/2 and 1/2 come out as written,
      // and zero miles still gives 0SM.
      if (v.wholeMiles > 0 || v.numerator == 0) t += std::to_string(v.wholeMiles);
      if (v.wholeMiles > 0 && v.numerator > 0) t += " ";
      if (v.numerator > 0) t += std::to_string(v.numerator) + "/" + std::to_string(v.denominator);
      t += "SM";
    }
    add(t);
  }
  if (c.weather && !c.cavok) {
    // A weather list that is present but empty is the forecast's NSW; a missing list prints
    // nothing.
    if (c.weather->empty()) add("NSW");
    std::string t;
    for (const ForecastWeather& w : *c.weather) t += (t.empty() ? "wx " : ",") + w.text;
    if (!t.empty()) add(t);
  }
  if (c.sky && !c.cavok) {
    std::string t = "sky";
    switch (c.sky->kind) {
      case ForecastSky::Kind::noSignificantCloud: t += " NSC"; break;
      case ForecastSky::Kind::skyClear: t += " SKC"; break;
      case ForecastSky::Kind::clear: t += " CLR"; break;
      case ForecastSky::Kind::verticalVisibility: t += " VV" + std::to_string(c.sky->verticalVisibilityFeet); break;
      case ForecastSky::Kind::layers:
        for (const ForecastCloudLayer& l : c.sky->layers) {
          // Indexed by the value of the cover, so the codes must stay in the order of that
          // enumeration, starting at 0.
          static const char* kCodes[] = {"FEW", "SCT", "BKN", "OVC"};
          t += std::string(" ") + kCodes[static_cast<int>(l.cover)] + std::to_string(l.heightFeet);
          if (l.type == CloudType::cumulonimbus) t += "CB";
          if (l.type == CloudType::toweringCumulus) t += "TCU";
        }
        break;
    }
    add(t);
  }
  if (c.windShear) {
    add("ws " + std::to_string(c.windShear->heightFeet) + "/" + std::to_string(c.windShear->directionDegrees) + "/" +
        std::to_string(c.windShear->speedKnots) + "kt");
  }
  return s;
}

inline std::string BriefPeriod(const ForecastPeriod& p) {
  std::string kind;
  switch (p.kind) {
    case ForecastPeriodKind::base: kind = "base"; break;
    case ForecastPeriodKind::from: kind = "FM"; break;
    case ForecastPeriodKind::becoming: kind = "BECMG"; break;
    // PROB30 TEMPO is a single period of the temporary kind that carries a percentage; a PROB on
    // its own has a kind of its own.
    case ForecastPeriodKind::temporary: kind = p.probabilityPercent > 0 ? "PROB" + std::to_string(p.probabilityPercent) + " TEMPO" : "TEMPO"; break;
    case ForecastPeriodKind::probable: kind = "PROB" + std::to_string(p.probabilityPercent); break;
    case ForecastPeriodKind::intermittent: kind = "INTER"; break;
  }
  std::string s = kind + " " + BriefTime(p.startMinutes) + " " + BriefTime(p.endMinutes);
  const std::string c = BriefConditions(p.conditions);
  if (!c.empty()) s += " " + c;
  // The question mark makes a group the decoder did not understand visible in the comparison, so
  // it cannot go unnoticed.
  for (const std::string& g : p.unknownGroups) s += " ?" + g;
  return s;
}

inline std::vector<std::string> BriefPeriods(const Forecast& f) {
  std::vector<std::string> v;
  for (const ForecastPeriod& p : f.periods) v.push_back(BriefPeriod(p));
  return v;
}

}  // namespace nimbulon::testing

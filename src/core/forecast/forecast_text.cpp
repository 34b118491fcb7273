/*
 * Turns a decoded forecast into English text, built from small functions that each word one
 * element. BuildForecastText writes the issue line, a line for each period, the temperatures and
 * the remarks; PeriodText puts the times in front and leaves the rest to DescribeConditions.
 * Elements are joined by AddPart, which drops empty ones, so a function with nothing to say
 * returns an empty string. The functions keep no state; CTimes alone carries something along, the
 * first day of the validity, against which each time is compared.
 */
#include "core/forecast/forecast_text.h"

#include <cstdio>
#include <string_view>

#include "core/framework/number_text.h"
#include "core/framework/utc_time.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"

namespace nimbulon {
namespace {

// A string of its own, since a hex escape runs on over hex digits: in one literal with the C of
// the temperatures, "\xB0C" would be read as a single escape.
constexpr const char* kDegree = "\xB0";
constexpr const char* kDash = "\x96";
constexpr const char* kLineEnd = "\r\n";

// 3000 as "3,000": the program's numbers never follow the desktop's language.
std::string Grouped(long value) {
  const std::string digits = std::to_string(value < 0 ? -value : value);
  // Built forwards a character at a time: GCC 12 warns falsely about
  // inserting into a string that short.
  std::string text;
  if (value < 0) text.push_back('-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: in 12000 that is at i = 2, with
    // three to go, which gives "12,000".
    if (i != 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
    text.push_back(digits[i]);
  }
  return text;
}

std::string Degrees(int degrees) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", degrees);
  return buf + std::string(kDegree);
}

std::string Ordinal(int day) {
  const int lastTwo = day % 100;
  const char* suffix = "th";
  // 11, 12 and 13 keep "th" although they end in 1, 2 and 3; 21 goes on to the switch and becomes
  // "21st".
  if (lastTwo < 11 || lastTwo > 13) {
    switch (day % 10) {
      case 1: suffix = "st"; break;
      case 2: suffix = "nd"; break;
      case 3: suffix = "rd"; break;
      default: break;
    }
  }
  return std::to_string(day) + suffix;
}

std::string Clock(const ForecastDayTime& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02dZ", t.hour, t.minute);
  return buf;
}

// The times of one forecast, with the day wherever it is not the first day
// of the validity.
class CTimes {
 public:
  explicit CTimes(const Forecast& f) : m_firstDay(f.validFrom.day) {}

  std::string At(const ForecastDayTime& t) const { return Clock(t) + Day(t); }
  std::string Range(const ForecastDayTime& from, const ForecastDayTime& to) const {
    // Within one day the day is named once, after the end. With a validity that starts on the 9th,
    // 02:00 to 06:00 on the 10th ends in a single "on the 10th"; from 22:00 on the 9th to 02:00 on
    // the 10th only the end carries its day.
    if (from.day == to.day) return Clock(from) + kDash + Clock(to) + Day(to);
    return Clock(from) + Day(from) + kDash + Clock(to) + Day(to);
  }

 private:
  // Days are compared as numbers of the month, for equality only, so a validity that runs from the
  // 31st into the 1st still marks the 1st.
  std::string Day(const ForecastDayTime& t) const { return t.day == m_firstDay ? "" : " on the " + Ordinal(t.day); }
  int m_firstDay;
};

std::string SpeedText(int speed, int knots, WindUnit unit) {
  switch (unit) {
    case WindUnit::knots:
      return std::to_string(speed) + (speed == 1 ? " knot" : " knots");
    case WindUnit::metresPerSecond:
      // Speeds not given in knots carry the knots in brackets, from the separate field and not
      // worked out here: "10 m/s (19 knots)".
      return std::to_string(speed) + " m/s (" + std::to_string(knots) + " knots)";
    case WindUnit::kilometresPerHour:
      return std::to_string(speed) + " km/h (" + std::to_string(knots) + " knots)";
  }
  return {};
}

std::string WindText(const ForecastWind& w) {
  std::string s;
  // Speed 0 alone is not calm: a variable wind or one with gusts is written out with its speed.
  if (!w.variable && w.speed == 0 && w.gust == 0) {
    s = "wind calm";
  } else {
    s = w.variable ? "wind variable at " : "wind " + Degrees(w.directionDegrees) + " at ";
    s += SpeedText(w.speed, w.speedKnots, w.unit);
    if (w.gust > 0) {
      s += " gusting ";
      // In knots the gust is a bare number, as the unit has just been named; in the other units it
      // repeats unit and brackets.
      s += w.unit == WindUnit::knots ? std::to_string(w.gust) : SpeedText(w.gust, w.gustKnots, w.unit);
    }
  }
  // A negative start means that no varying directions were given; 0 is a direction and is shown.
  // This is added to a calm wind as well.
  if (w.varyingFromDegrees >= 0) s += ", varying " + Degrees(w.varyingFromDegrees) + kDash + Degrees(w.varyingToDegrees);
  return s;
}

std::string VisibilityText(const ForecastVisibility& v) {
  switch (v.kind) {
    case ForecastVisibility::Kind::cavok:
      return "ceiling and visibility OK";
    case ForecastVisibility::Kind::metres:
      // 9999 has to be caught before the next test, which it would fail for not being a round
      // thousand, to come out as "9,999 metres".
      if (v.metres == 9999) return "visibility 10 km or more";
      // Round thousands from 5000 up read as kilometres: 6000 gives "6 km", while 5500 gives
      // "5,500 metres" and 3000 "3,000 metres".
      if (v.metres >= 5000 && v.metres % 1000 == 0) return "visibility " + std::to_string(v.metres / 1000) + " km";
      return "visibility " + Grouped(v.metres) + " metres";
    case ForecastVisibility::Kind::statuteMiles: {
      std::string amount;
      if (v.wholeMiles > 0) amount = std::to_string(v.wholeMiles);
      if (v.numerator > 0) {
        if (!amount.empty()) amount += " ";
        amount += std::to_string(v.numerator) + "/" + std::to_string(v.denominator);
      }
      if (amount.empty()) amount = "0";
      // Singular for anything below one mile and for exactly one: "1/2 mile", "1 mile", but "1 1/2
      // miles". With neither whole miles nor a fraction the amount is "0".
      const bool one = v.wholeMiles == 0 || (v.wholeMiles == 1 && v.numerator == 0);
      std::string s = "visibility ";
      if (v.lessThan) s += "less than ";
      s += amount + (one ? " mile" : " miles");
      if (v.moreThan) s += " or more";
      return s;
    }
  }
  return {};
}

std::string_view PhenomenonName(std::string_view code) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"DZ", "drizzle"},      {"RA", "rain"},       {"SN", "snow"},          {"SG", "snow grains"},
      {"IC", "ice crystals"}, {"PL", "ice pellets"}, {"GR", "hail"},          {"GS", "small hail"},
      {"UP", "precipitation"}, {"BR", "mist"},      {"FG", "fog"},           {"FU", "smoke"},
      {"VA", "volcanic ash"}, {"DU", "dust"},       {"SA", "sand"},          {"HZ", "haze"},
      {"PY", "spray"},        {"PO", "dust whirls"}, {"SQ", "squalls"},      {"FC", "funnel cloud"},
      {"SS", "sandstorm"},    {"DS", "duststorm"},
  };
  for (const auto& [c, name] : kNames) {
    if (c == code) return name;
  }
  // A code that is not in the table is shown as it stands. The view then points into the caller's
  // string, which must outlive it.
  return code;
}

std::string PhenomenaText(const ForecastWeather& w) {
  std::string s;
  for (std::size_t i = 0; i < w.phenomena.size(); ++i) {
    // The last of several is joined by "and", those before it by commas: "rain, snow and mist".
    if (i > 0) s += i + 1 == w.phenomena.size() ? " and " : ", ";
    if (w.phenomena[i] == "FC" && w.intensity == WeatherIntensity::heavy) {
      s += "tornado or waterspout";
    } else {
      s += PhenomenonName(w.phenomena[i]);
    }
  }
  return s;
}

std::string WeatherText(const ForecastWeather& w) {
  // A heavy FC on its own is already named "tornado or waterspout" by PhenomenaText, so "heavy" is
  // left off in front of it.
  const bool tornado = w.intensity == WeatherIntensity::heavy && w.phenomena.size() == 1 && w.phenomena[0] == "FC";
  std::string intensity;
  if (w.intensity == WeatherIntensity::light) intensity = "light ";
  if (w.intensity == WeatherIntensity::heavy && !tornado) intensity = "heavy ";
  const std::string phenomena = PhenomenaText(w);
  std::string s;
  const std::string_view d = w.descriptor;
  // The intensity belongs to what falls, not to the storm: heavy TS with RA reads "thunderstorm
  // with heavy rain", and TS without phenomena shows no intensity. Light SH with RA reads "light
  // rain showers".
  if (d == "TS") {
    s = "thunderstorm";
    if (!phenomena.empty()) s += " with " + intensity + phenomena;
  } else if (d == "SH") {
    s = phenomena.empty() ? "showers" : intensity + phenomena + " showers";
  } else {
    std::string descriptor;
    if (d == "FZ") descriptor = "freezing ";
    if (d == "MI") descriptor = "shallow ";
    if (d == "PR") descriptor = "partial ";
    if (d == "BC") descriptor = "patches of ";
    if (d == "DR") descriptor = "low drifting ";
    if (d == "BL") descriptor = "blowing ";
    s = intensity + descriptor + phenomena;
  }
  // Vicinity is kept with the intensities but reads as a place, so it follows the phenomenon for
  // every descriptor.
  if (w.intensity == WeatherIntensity::vicinity) s += " in the vicinity";
  return s;
}

std::string CloudText(const ForecastCloudLayer& layer) {
  std::string s;
  switch (layer.cover) {
    case CloudCoverage::few: s = "few "; break;
    case CloudCoverage::scattered: s = "scattered "; break;
    case CloudCoverage::broken: s = "broken "; break;
    case CloudCoverage::overcast: s = "overcast "; break;
  }
  switch (layer.type) {
    case CloudType::cumulonimbus: s += "cumulonimbus"; break;
    case CloudType::toweringCumulus: s += "towering cumulus"; break;
    case CloudType::none:
      if (layer.cover == CloudCoverage::overcast) {
        // "overcast" stands without a noun, so its trailing blank goes before " at " is added:
        // "overcast at 3,000 feet" beside "broken clouds at 3,000 feet".
        s.pop_back();
      } else {
        s += "clouds";
      }
      break;
  }
  return s + " at " + Grouped(layer.heightFeet) + " feet";
}

std::string SkyText(const ForecastSky& sky) {
  switch (sky.kind) {
    case ForecastSky::Kind::noSignificantCloud:
      return "no significant clouds";
    case ForecastSky::Kind::skyClear:
      return "sky clear";
    case ForecastSky::Kind::clear:
      return "clear below 12,000 feet";
    case ForecastSky::Kind::verticalVisibility:
      // A negative height means that the sky is obscured with no vertical visibility given; 0 feet
      // is a value and is printed.
      if (sky.verticalVisibilityFeet < 0) return "sky obscured";
      return "sky obscured, vertical visibility " + Grouped(sky.verticalVisibilityFeet) + " feet";
    case ForecastSky::Kind::layers:
      break;
  }
  std::string s;
  for (const ForecastCloudLayer& layer : sky.layers) {
    if (!s.empty()) s += ", ";
    s += CloudText(layer);
  }
  return s;
}

void AddPart(std::string& text, const std::string& part) {
  if (part.empty()) return;
  if (!text.empty()) text += ", ";
  text += part;
}

std::string PeriodText(const ForecastPeriod& p, const CTimes& times) {
  std::string lead;
  switch (p.kind) {
    case ForecastPeriodKind::base:
    // The base period and a "from" period show their start only; the other kinds show a range.
    case ForecastPeriodKind::from:
      lead = "From " + times.At(p.start);
      break;
    case ForecastPeriodKind::becoming:
      lead = "Becoming " + times.Range(p.start, p.end);
      break;
    case ForecastPeriodKind::temporary:
      // A temporary change may carry a probability; 0 means that none was given: "Probability 30 %
      // temporarily" against plain "Temporarily".
      lead = p.probabilityPercent > 0 ? "Probability " + std::to_string(p.probabilityPercent) + " % temporarily "
                                      : std::string("Temporarily ");
      lead += times.Range(p.start, p.end);
      break;
    case ForecastPeriodKind::probable:
      lead = "Probability " + std::to_string(p.probabilityPercent) + " % " + times.Range(p.start, p.end);
      break;
    case ForecastPeriodKind::intermittent:
      lead = "Intermittently " + times.Range(p.start, p.end);
      break;
  }
  std::string text = DescribeConditions(p.conditions);
  // Groups the decoder did not know are listed after the known elements, so that the reader sees
  // the period is not fully worded.
  if (!p.unknownGroups.empty()) {
    std::string groups;
    for (const std::string& g : p.unknownGroups) groups += (groups.empty() ? "" : " ") + g;
    AddPart(text, "not understood: " + groups);
  }
  if (text.empty()) text = "no change given";
  return lead + ": " + text;
}

std::string TemperaturesText(const Forecast& f, const CTimes& times) {
  std::string s;
  for (const ForecastTemperature& t : f.temperatures) {
    AddPart(s, std::string(t.maximum ? "maximum " : "minimum ") + std::to_string(t.celsius) + kDegree + "C at " +
                   times.At(t.at));
  }
  // Stays empty without temperatures, which BuildForecastText takes as the sign to leave out the
  // line.
  return s.empty() ? s : "Temperatures: " + s;
}

std::string IssueLine(const Forecast& f) {
  std::string s = "Forecast";
  switch (f.amendment) {
    case ForecastAmendment::amended: s += " (amended)"; break;
    case ForecastAmendment::corrected: s += " (corrected)"; break;
    case ForecastAmendment::delayed: s += " (delayed)"; break;
    case ForecastAmendment::none: break;
  }
  auto date = [](std::int64_t minutes) {
    std::string iso = FormatUtcMinutes(minutes);
    // Puts a blank in place of the character at index 10, so the formatted time must be longer
    // than ten characters.
    iso[10] = ' ';
    return iso;
  };
  s += " issued " + date(f.issueMinutes);
  if (f.hasValidity) s += ", valid " + date(f.validFromMinutes) + " to " + date(f.validToMinutes);
  if (f.status == ForecastStatus::missing) s += ": missing (NIL)";
  if (f.status == ForecastStatus::cancelled) s += ": cancelled (CNL)";
  return s;
}

}  // namespace

std::string DescribeConditions(const ForecastConditions& c) {
  std::string text;
  if (c.wind) AddPart(text, WindText(*c.wind));
  // This phrase stands for visibility and sky, so both are skipped even when they are set.
  if (c.cavok) {
    AddPart(text, "ceiling and visibility OK");
  } else {
    if (c.visibility) AddPart(text, VisibilityText(*c.visibility));
  }
  // Weather that is absent was not mentioned and adds nothing; weather that is present but empty
  // says there is none, which is worth a phrase unless cavok has covered it. Actual phenomena are
  // listed even beside cavok.
  if (c.weather && !(c.cavok && c.weather->empty())) {
    if (c.weather->empty()) AddPart(text, "no significant weather");
    for (const ForecastWeather& w : *c.weather) AddPart(text, WeatherText(w));
  }
  if (c.sky && !c.cavok) AddPart(text, SkyText(*c.sky));
  if (c.windShear) {
    AddPart(text, "wind shear at " + Grouped(c.windShear->heightFeet) + " feet: " +
                      Degrees(c.windShear->directionDegrees) + " at " + std::to_string(c.windShear->speedKnots) +
                      " knots");
  }
  if (c.altimeterHundredthsInches) {
    // Kept in hundredths of an inch: 2992 becomes 29.92. The divisor is a double, or the decimals
    // would be lost.
    AddPart(text, "lowest altimeter " + FormatFixed(*c.altimeterHundredthsInches / 100.0, 2));
  }
  return text;
}

std::string BuildForecastText(const Forecast& f) {
  std::string text = IssueLine(f) + kLineEnd;
  // A forecast without conditions, such as one that only reports itself missing, still gets its
  // issue line and remarks.
  if (f.HasConditions()) {
    const CTimes times(f);
    for (const ForecastPeriod& p : f.periods) text += PeriodText(p, times) + kLineEnd;
    if (const std::string t = TemperaturesText(f, times); !t.empty()) text += t + kLineEnd;
  }
  if (!f.remarks.empty()) {
    // Drops the four characters "RMK " so that the marker does not follow the word "Remarks:".
    const std::string_view remarks = std::string_view(f.remarks).starts_with("RMK ") ? std::string_view(f.remarks).substr(4)
                                                                                     : std::string_view(f.remarks);
    text += "Remarks: " + std::string(remarks) + kLineEnd;
  }
  return text;
}

std::string BuildForecastSection(const Forecast* forecast) {
  std::string text = kLineEnd;
  if (forecast == nullptr) return text + LoadResourceString(IDS_FORECAST_NONE) + kLineEnd;
  return text + BuildForecastText(*forecast);
}

std::string ForecastHeadline(const Forecast& f) {
  std::string s = "TAF";
  switch (f.amendment) {
    case ForecastAmendment::amended: s += " AMD"; break;
    case ForecastAmendment::corrected: s += " COR"; break;
    case ForecastAmendment::delayed: s += " RTD"; break;
    case ForecastAmendment::none: break;
  }
  char buf[48];
  // snprintf cuts a station too long for the buffer instead of running past it. Day, hour and
  // minute take two digits each: the 9th at 17:20 becomes "091720Z".
  std::snprintf(buf, sizeof buf, " %s %02d%02d%02dZ", f.station.c_str(), f.issue.day, f.issue.hour, f.issue.minute);
  s += buf;
  if (f.hasValidity) {
    std::snprintf(buf, sizeof buf, " %02d%02d/%02d%02d", f.validFrom.day, f.validFrom.hour, f.validTo.day,
                  f.validTo.hour);
    s += buf;
  }
  return s;
}

}  // namespace nimbulon

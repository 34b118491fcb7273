/*
 * Turns the text of a terminal forecast into a Forecast, and tells whether a single line begins or
 * continues one. DecodeForecast splits the text into words, reads the header, and then walks the
 * rest: a change group opens a new period, and other words go through ParseElement into the period
 * opened last. Times are placed in a chain, the issue time from the caller's time, the validity
 * from the issue, changes and temperatures from the validity, so that order must hold. A bad
 * header or change group fails the decode; an unrecognised word is kept with its period.
 */
#include "core/forecast/forecast_decoder.h"

#include <array>
#include <cmath>
#include <vector>

#include "core/framework/utc_time.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/framework/cp1252.h"

namespace nimbulon {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool AllDigits(std::string_view s) {
  // Empty is no number, which lets callers cut a word apart and test the pieces without checking
  // their length first.
  if (s.empty()) return false;
  for (char c : s) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

int Number(std::string_view digits) {
  // There is no check for overflow or for other characters: callers test with AllDigits and a
  // length first, four digits at most.
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

// The words of a text: runs of blanks and line ends separate them; the
// first "=" ends the text.
std::vector<std::string_view> Words(std::string_view text) {
  // The words are views into text, so they last no longer than it does; what Forecast keeps is
  // copied into strings.
  if (const std::size_t end = text.find('='); end != std::string_view::npos) text = text.substr(0, end);
  std::vector<std::string_view> words;
  words.reserve(text.size() / 5 + 4);
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool IsStation(std::string_view w) {
  // The first character has to be a letter, which tells KSFO from a visibility such as 9999.
  if (w.size() != 4 || !IsUpper(w[0])) return false;
  for (char c : w.substr(1)) {
    if (!IsUpper(c) && !IsDigit(c)) return false;
  }
  return true;
}

bool RealDayTime(const ForecastDayTime& t, bool endOfPeriod) {
  // Day 31 passes here whatever the month, which is not known until the time is placed. Hour 24
  // passes only as the end of a period, with minute 0.
  return t.day >= 1 && t.day <= 31 && t.hour >= 0 && (t.hour <= 23 || (endOfPeriod && t.hour == 24 && t.minute == 0)) &&
         t.minute >= 0 && t.minute <= 59;
}

// ddhhmmZ.
bool ParseIssueTime(std::string_view w, ForecastDayTime& t) {
  // 121756Z gives day 12, 17:56. The time is filled in before it is checked, so it means nothing
  // when the result is false.
  if (w.size() != 7 || w[6] != 'Z' || !AllDigits(w.substr(0, 6))) return false;
  t = {Number(w.substr(0, 2)), Number(w.substr(2, 2)), Number(w.substr(4, 2))};
  return RealDayTime(t, false);
}

bool IsIssueTime(std::string_view w) {
  ForecastDayTime t;
  return ParseIssueTime(w, t);
}

// ddhh/ddhh: a period, its end up to hour 24.
bool ParsePeriod(std::string_view w, ForecastDayTime& from, ForecastDayTime& to) {
  if (w.size() != 9 || w[4] != '/' || !AllDigits(w.substr(0, 4)) || !AllDigits(w.substr(5, 4))) return false;
  from = {Number(w.substr(0, 2)), Number(w.substr(2, 2)), 0};
  to = {Number(w.substr(5, 2)), Number(w.substr(7, 2)), 0};
  // 0918/1024 runs from 18:00 on the 9th to the end of the 10th; 0924/1024 is refused, as a start
  // cannot be hour 24.
  return RealDayTime(from, false) && RealDayTime(to, true);
}

bool IsPeriod(std::string_view w) {
  ForecastDayTime a, b;
  return ParsePeriod(w, a, b);
}

// FMddhhmm.
bool ParseFrom(std::string_view w, ForecastDayTime& t) {
  if (w.size() != 8 || !w.starts_with("FM") || !AllDigits(w.substr(2))) return false;
  t = {Number(w.substr(2, 2)), Number(w.substr(4, 2)), Number(w.substr(6, 2))};
  return RealDayTime(t, false);
}

// PROB30, PROB40: its percentage, else 0.
int ProbabilityOf(std::string_view w) {
  if (w.size() != 6 || !w.starts_with("PROB") || !AllDigits(w.substr(4))) return 0;
  const int p = Number(w.substr(4));
  return p == 30 || p == 40 ? p : 0;
}

bool IsChangeWord(std::string_view w) {
  // Wider than what DecodeForecast accepts: PROB50 or a malformed FM still counts as a change
  // word, so its line stays with the forecast and the decoder can report it.
  return w.starts_with("FM") || w == "BECMG" || w == "TEMPO" || w == "INTER" ||
         (w.starts_with("PROB") && w.size() == 6);
}

// ---------------------------------------------------------------------------
// The groups of a period

bool ParseWind(std::string_view w, ForecastWind& wind) {
  WindUnit unit;
  // The unit comes off first, so what is left of 24015G25KT is 24015G25: direction 240, speed 15,
  // gust 25.
  if (w.ends_with("KT")) {
    unit = WindUnit::knots;
    w.remove_suffix(2);
  } else if (w.ends_with("MPS")) {
    unit = WindUnit::metresPerSecond;
    w.remove_suffix(3);
  } else if (w.ends_with("KMH")) {
    unit = WindUnit::kilometresPerHour;
    w.remove_suffix(3);
  } else {
    return false;
  }
  if (w.size() < 5) return false;
  const std::string_view direction = w.substr(0, 3);
  const bool variable = direction == "VRB";
  if (!variable && (!AllDigits(direction) || Number(direction) > 360)) return false;
  w.remove_prefix(3);
  const std::size_t g = w.find('G');
  // Without a G, g is npos and substr takes the whole rest as the speed.
  const std::string_view sustained = w.substr(0, g);
  if (!AllDigits(sustained) || sustained.size() < 2 || sustained.size() > 3) return false;
  int gust = 0;
  if (g != std::string_view::npos) {
    const std::string_view peak = w.substr(g + 1);
    if (!AllDigits(peak) || peak.size() < 2 || peak.size() > 3) return false;
    gust = Number(peak);
  }
  // Written only now, so a word that turns out to be no wind leaves the caller's value as it was.
  wind = ForecastWind();
  wind.variable = variable;
  wind.directionDegrees = variable ? 0 : Number(direction);
  wind.unit = unit;
  wind.speed = Number(sustained);
  wind.gust = gust;
  wind.speedKnots = SpeedInKnots(wind.speed, unit);
  wind.gustKnots = SpeedInKnots(gust, unit);
  return true;
}

// dddVddd, after a wind.
bool ParseWindVariation(std::string_view w, int& from, int& to) {
  if (w.size() != 7 || w[3] != 'V' || !AllDigits(w.substr(0, 3)) || !AllDigits(w.substr(4))) return false;
  from = Number(w.substr(0, 3));
  to = Number(w.substr(4));
  return from <= 360 && to <= 360;
}

// n/dSM after its P or M, or without the SM (the whole miles of a
// "1 1/2SM" stand in a word of their own).
bool ParseFraction(std::string_view w, int& numerator, int& denominator) {
  const std::size_t slash = w.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view n = w.substr(0, slash), d = w.substr(slash + 1);
  if (!AllDigits(n) || !AllDigits(d) || n.size() > 2 || d.size() > 2) return false;
  numerator = Number(n);
  denominator = Number(d);
  // A proper fraction only: 1/2 passes, 0/4, 4/4 and 5/4 do not. This also keeps zero out of the
  // division in VisibilityMetres.
  return denominator > 0 && numerator > 0 && numerator < denominator;
}

bool ParseMiles(std::string_view w, ForecastVisibility& v) {
  // At least one character stands before SM, so w[0] below exists.
  if (!w.ends_with("SM") || w.size() < 3) return false;
  w.remove_suffix(2);
  v = ForecastVisibility();
  v.kind = ForecastVisibility::Kind::statuteMiles;
  // P6SM sets moreThan with 6 whole miles; M1/4SM sets lessThan with 1 over 4.
  if (w[0] == 'P' || w[0] == 'M') {
    (w[0] == 'P' ? v.moreThan : v.lessThan) = true;
    w.remove_prefix(1);
  }
  if (AllDigits(w) && w.size() <= 2) {
    v.wholeMiles = Number(w);
    return true;
  }
  return ParseFraction(w, v.numerator, v.denominator);
}

bool ParseMetres(std::string_view w, ForecastVisibility& v) {
  if (w.size() != 4 || !AllDigits(w)) return false;
  v = ForecastVisibility();
  v.kind = ForecastVisibility::Kind::metres;
  v.metres = Number(w);
  v.moreThan = v.metres == 9999;
  return true;
}

constexpr std::array<std::string_view, 8> kDescriptors = {"MI", "PR", "BC", "DR", "BL", "SH", "TS", "FZ"};
constexpr std::array<std::string_view, 22> kPhenomena = {"DZ", "RA", "SN", "SG", "IC", "PL", "GR", "GS",
                                                          "UP", "BR", "FG", "FU", "VA", "DU", "SA", "HZ",
                                                          "PY", "PO", "SQ", "FC", "SS", "DS"};

bool ParseWeather(std::string_view w, ForecastWeather& weather) {
  // Letters and a sign only: most words are told apart at once.
  for (char c : w) {
    if (!IsUpper(c) && c != '-' && c != '+') return false;
  }
  weather = ForecastWeather();
  // Kept apart because w is shortened below, while the stored text shows the sign too.
  const std::string_view text = w;
  if (w.starts_with('-')) {
    weather.intensity = WeatherIntensity::light;
    w.remove_prefix(1);
  } else if (w.starts_with('+')) {
    weather.intensity = WeatherIntensity::heavy;
    w.remove_prefix(1);
  } else if (w.starts_with("VC")) {
    weather.intensity = WeatherIntensity::vicinity;
    w.remove_prefix(2);
  }
  // The codes have two letters each, so an odd rest cannot be split. +TSRA leaves TSRA, read as
  // descriptor TS and phenomenon RA; VCSH leaves the descriptor SH alone.
  if (w.size() < 2 || w.size() % 2 != 0) return false;
  // At most one descriptor is taken; a second one is not among the phenomena and makes the word
  // fail below.
  for (std::string_view d : kDescriptors) {
    if (w.starts_with(d)) {
      weather.descriptor = std::string(d);
      w.remove_prefix(2);
      break;
    }
  }
  for (; !w.empty(); w.remove_prefix(2)) {
    bool known = false;
    for (std::string_view p : kPhenomena) {
      if (w.starts_with(p)) {
        weather.phenomena.emplace_back(p);
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  if (weather.descriptor.empty() && weather.phenomena.empty()) return false;
  weather.text = std::string(text);
  return true;
}

// FEW010, BKN030CB, OVC100TCU.
bool ParseCloudLayer(std::string_view w, ForecastCloudLayer& layer) {
  if (w.size() < 6) return false;
  const std::string_view code = w.substr(0, 3);
  if (code == "FEW") {
    layer.cover = CloudCoverage::few;
  } else if (code == "SCT") {
    layer.cover = CloudCoverage::scattered;
  } else if (code == "BKN") {
    layer.cover = CloudCoverage::broken;
  } else if (code == "OVC") {
    layer.cover = CloudCoverage::overcast;
  } else {
    return false;
  }
  if (!AllDigits(w.substr(3, 3))) return false;
  layer.heightFeet = Number(w.substr(3, 3)) * 100;
  const std::string_view type = w.substr(6);
  if (type.empty()) {
    layer.type = CloudType::none;
  } else if (type == "CB") {
    layer.type = CloudType::cumulonimbus;
  } else if (type == "TCU") {
    layer.type = CloudType::toweringCumulus;
  } else {
    return false;
  }
  return true;
}

// TXM02/1218Z, TN05/1306Z.
bool ParseTemperature(std::string_view w, ForecastTemperature& t) {
  if (w.size() < 9 || w[0] != 'T' || (w[1] != 'X' && w[1] != 'N') || !w.ends_with('Z')) return false;
  t.maximum = w[1] == 'X';
  w.remove_prefix(2);
  w.remove_suffix(1);
  // TXM02/1218Z has come down to M02/1218 here; without its M it must be seven characters, and
  // gives -2 on day 12 at 18:00.
  const bool below = w.starts_with('M');
  if (below) w.remove_prefix(1);
  if (w.size() != 7 || w[2] != '/' || !AllDigits(w.substr(0, 2)) || !AllDigits(w.substr(3))) return false;
  t.celsius = below ? -Number(w.substr(0, 2)) : Number(w.substr(0, 2));
  t.at = {Number(w.substr(3, 2)), Number(w.substr(5, 2)), 0};
  return RealDayTime(t.at, true);
}

// WS020/24045KT.
bool ParseWindShear(std::string_view w, ForecastWindShear& shear) {
  if (w.size() < 13 || !w.starts_with("WS") || w[5] != '/' || !w.ends_with("KT")) return false;
  // Eleven characters are fixed, so the speed is the rest: two digits in WS020/24045KT, which
  // gives 2000 feet, 240 degrees and 45 knots.
  const std::string_view height = w.substr(2, 3), direction = w.substr(6, 3), speed = w.substr(9, w.size() - 11);
  if (!AllDigits(height) || !AllDigits(direction) || !AllDigits(speed) || speed.size() < 2 || speed.size() > 3) {
    return false;
  }
  shear.heightFeet = Number(height) * 100;
  shear.directionDegrees = Number(direction);
  shear.speedKnots = Number(speed);
  return shear.directionDegrees <= 360;
}

// QNH2992INS.
bool ParseAltimeter(std::string_view w, int& hundredths) {
  if (w.size() != 10 || !w.starts_with("QNH") || !w.ends_with("INS") || !AllDigits(w.substr(3, 4))) return false;
  hundredths = Number(w.substr(3, 4));
  return true;
}

ForecastSky SkyOf(ForecastSky::Kind kind) {
  ForecastSky sky;
  sky.kind = kind;
  return sky;
}

ForecastVisibility CavokVisibility() {
  ForecastVisibility v;
  v.kind = ForecastVisibility::Kind::cavok;
  return v;
}

// One group (or two: the whole miles before their fraction) of a period
// into its conditions; the number of words taken, 0 when the word is no
// group of a period or gives an element the period already has.
std::size_t ParseElement(const std::vector<std::string_view>& words, std::size_t i, ForecastPeriod& period,
                         std::vector<ForecastTemperature>& temperatures) {
  ForecastConditions& c = period.conditions;
  const std::string_view w = words[i];
  ForecastWind wind;
  // The parsers are tried in turn. One that matches but finds its element filled returns 0, so the
  // first value stands and the caller keeps the repeated word as unknown.
  if (ParseWind(w, wind)) {
    if (c.wind) return 0;
    c.wind = wind;
    return 1;
  }
  int from = 0, to = 0;
  if (ParseWindVariation(w, from, to)) {
    // A variation needs a wind already read in the same period, and one that has no variation yet.
    if (!c.wind || c.wind->varyingFromDegrees >= 0) return 0;
    c.wind->varyingFromDegrees = from;
    c.wind->varyingToDegrees = to;
    return 1;
  }
  if (w == "CAVOK") {
    if (c.visibility || c.sky) return 0;
    c.cavok = true;
    c.visibility = CavokVisibility();
    c.sky = SkyOf(ForecastSky::Kind::noSignificantCloud);
    // Given but empty, so that as a change CAVOK clears earlier weather through Replace; weather
    // already read in this period stays.
    if (!c.weather) c.weather.emplace();
    return 1;
  }
  ForecastVisibility visibility;
  if (ParseMetres(w, visibility) || ParseMiles(w, visibility)) {
    if (c.visibility) return 0;
    c.visibility = visibility;
    return 1;
  }
  // 1 1/2SM: the whole miles, then the fraction.
  if (w.size() == 1 && IsDigit(w[0]) && i + 1 < words.size() && ParseMiles(words[i + 1], visibility) &&
      visibility.numerator > 0 && !visibility.moreThan && !visibility.lessThan) {
    // The next word has to be a bare fraction. In "1 2SM" it is not, so the 1 ends as unknown and
    // 2SM is read by itself.
    if (c.visibility) return 0;
    visibility.wholeMiles = w[0] - '0';
    c.visibility = visibility;
    return 2;
  }
  if (w == "NSW") {
    // NSW is a list that is given and empty; after real weather in the same period it is not
    // accepted.
    if (c.weather && !c.weather->empty()) return 0;
    c.weather.emplace();
    return 1;
  }
  ForecastWeather weather;
  if (ParseWeather(w, weather)) {
    if (!c.weather) c.weather.emplace();
    c.weather->push_back(std::move(weather));
    return 1;
  }
  ForecastCloudLayer layer;
  if (ParseCloudLayer(w, layer)) {
    if (!c.sky) c.sky = SkyOf(ForecastSky::Kind::layers);
    // Layers do not mix with another kind of sky, so FEW020 after CAVOK, SKC or VV002 is unknown.
    if (c.sky->kind != ForecastSky::Kind::layers) return 0;
    c.sky->layers.push_back(layer);
    return 1;
  }
  const auto clearSky = [&c](ForecastSky::Kind kind) -> std::size_t {
    if (c.sky) return 0;
    c.sky = SkyOf(kind);
    return 1;
  };
  if (w == "NSC" || w == "NCD") return clearSky(ForecastSky::Kind::noSignificantCloud);
  if (w == "SKC") return clearSky(ForecastSky::Kind::skyClear);
  if (w == "CLR") return clearSky(ForecastSky::Kind::clear);
  if (w.size() == 5 && w.starts_with("VV") && (AllDigits(w.substr(2)) || w.substr(2) == "///")) {
    if (c.sky) return 0;
    c.sky = SkyOf(ForecastSky::Kind::verticalVisibility);
    c.sky->verticalVisibilityFeet = AllDigits(w.substr(2)) ? Number(w.substr(2)) * 100 : -1;
    return 1;
  }
  ForecastTemperature temperature;
  if (ParseTemperature(w, temperature)) {
    // Temperatures belong to the forecast as a whole, whichever period they stand in; their
    // minutes are filled in at the end of DecodeForecast.
    temperatures.push_back(temperature);
    return 1;
  }
  ForecastWindShear shear;
  if (ParseWindShear(w, shear)) {
    if (c.windShear) return 0;
    c.windShear = shear;
    return 1;
  }
  int hundredths = 0;
  if (ParseAltimeter(w, hundredths)) {
    if (c.altimeterHundredthsInches) return 0;
    c.altimeterHundredthsInches = hundredths;
    return 1;
  }
  return 0;
}

// Where remarks begin: RMK, and the notes that end US forecasts.
bool BeginsRemarks(const std::vector<std::string_view>& words, std::size_t i) {
  const std::string_view w = words[i];
  if (w == "RMK") return true;
  const std::string_view next = i + 1 < words.size() ? words[i + 1] : std::string_view();
  // AMD or NXT alone does not begin remarks; without the second word it ends as an unknown group.
  return (w == "AMD" && (next == "NOT" || next == "LTD")) || (w == "NXT" && next == "FCST");
}

std::string Join(const std::vector<std::string_view>& words, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t i = from; i < to; ++i) {
    if (!s.empty()) s.push_back(' ');
    s.append(words[i]);
  }
  return s;
}

bool Fail(ForecastDecodeError* error, ForecastError what, std::string_view group) {
  // The group is copied, since it may be a view into the caller's text. The constant false lets
  // callers fail and return in one statement.
  if (error != nullptr) *error = ForecastDecodeError{what, std::string(group)};
  return false;
}

// Within two days: the longest validity is 30 hours.
constexpr std::int64_t kLongestValidityMinutes = 48 * 60;

// The earliest placement after the given time: the end of a period that
// began then.
std::int64_t PlaceAfter(const ForecastDayTime& t, std::int64_t after) {
  return EarliestDayOfMonthAfter(t.day, t.hour, t.minute, after);
}

// The latest placement not after the given time: a forecast is never
// issued after it is read, by more than a clock's error.
std::int64_t PlaceNotAfter(const ForecastDayTime& t, std::int64_t latest) {
  return LatestDayOfMonth(t.day, t.hour, t.minute, latest);
}

// An issue time up to a day past the reading time is still believed. Read on 12 December at 12:00,
// 121756Z falls on that day, while 140000Z lies beyond the 13th at 12:00 and goes back to 14
// November.
constexpr std::int64_t kClockErrorMinutes = 24 * 60;

}  // namespace

std::int64_t PlaceDayTime(const ForecastDayTime& t, std::int64_t near) {
  // Nearest in either direction, which carries times over the end of a month: day 01 near 31
  // December is 1 January.
  return NearestDayOfMonth(t.day, t.hour, t.minute, near);
}

bool DecodeForecast(std::string_view text, std::int64_t near, Forecast& forecast, ForecastDecodeError* error) {
  // Cleared first, so a failure leaves what was read up to then and nothing of an earlier
  // forecast.
  forecast = Forecast();
  if (error != nullptr) *error = ForecastDecodeError();
  if (text.size() > kMaxForecastText) return Fail(error, ForecastError::tooLong, {});
  const std::vector<std::string_view> words = Words(text);
  if (words.empty()) return Fail(error, ForecastError::empty, {});

  // The header.
  std::size_t i = 0;
  if (words[i] == "TAF") ++i;
  // These words may repeat; the last one decides.
  for (; i < words.size(); ++i) {
    if (words[i] == "AMD") {
      forecast.amendment = ForecastAmendment::amended;
    } else if (words[i] == "COR") {
      forecast.amendment = ForecastAmendment::corrected;
    } else if (words[i] == "RTD") {
      forecast.amendment = ForecastAmendment::delayed;
    } else {
      break;
    }
  }
  if (i >= words.size() || !IsStation(words[i])) {
    return Fail(error, ForecastError::noStation, i < words.size() ? words[i] : std::string_view());
  }
  forecast.station = std::string(words[i++]);
  if (i >= words.size() || !ParseIssueTime(words[i], forecast.issue)) {
    return Fail(error, ForecastError::noIssueTime, forecast.station);
  }
  forecast.issueMinutes = PlaceNotAfter(forecast.issue, near + kClockErrorMinutes);
  if (forecast.issueMinutes == kNoForecastTime) return Fail(error, ForecastError::noIssueTime, words[i]);
  ++i;

  // Marks the first word after the header: the kept text is built up to it and the periods begin
  // at it.
  std::size_t headerEnd = i;
  if (i < words.size() && words[i] == "NIL") {
    forecast.status = ForecastStatus::missing;
    headerEnd = i + 1;
  } else {
    if (i >= words.size() || !ParsePeriod(words[i], forecast.validFrom, forecast.validTo)) {
      return Fail(error, ForecastError::noValidity, i < words.size() ? words[i] : std::string_view());
    }
    // 0918/1024 issued on the 9th starts that day at 18:00 and ends 30 hours later, at the end of
    // the 10th. An end written before its start, such as 1218/1018, is placed in the next month
    // and fails the length test below.
    forecast.validFromMinutes = PlaceDayTime(forecast.validFrom, forecast.issueMinutes);
    forecast.validToMinutes = forecast.validFromMinutes == kNoForecastTime
                                  ? kNoForecastTime
                                  : PlaceAfter(forecast.validTo, forecast.validFromMinutes);
    if (forecast.validToMinutes == kNoForecastTime ||
        forecast.validToMinutes - forecast.validFromMinutes > kLongestValidityMinutes) {
      return Fail(error, ForecastError::noValidity, words[i]);
    }
    forecast.hasValidity = true;
    ++i;
    headerEnd = i;
    if (i < words.size() && (words[i] == "NIL" || words[i] == "CNL")) {
      forecast.status = words[i] == "NIL" ? ForecastStatus::missing : ForecastStatus::cancelled;
      headerEnd = i + 1;
    }
  }

  // The text as kept: the header, then each change group on a line of its
  // own, indented as the public feed writes them.
  forecast.text.reserve(text.size() + 48);
  forecast.text = "TAF";
  // The word TAF is written once above, whether or not the source had it.
  for (std::size_t h = words[0] == "TAF" ? 1 : 0; h < headerEnd; ++h) {
    forecast.text.push_back(' ');
    forecast.text.append(words[h]);
  }
  if (!forecast.HasConditions()) {
    // Whatever follows NIL or CNL is no forecast.
    if (headerEnd < words.size()) forecast.remarks = Join(words, headerEnd, words.size());
    if (!forecast.remarks.empty()) forecast.text += " " + forecast.remarks;
    return true;
  }

  forecast.periods.reserve(8);
  // The base exists before the walk begins, so periods.back() is valid throughout and groups ahead
  // of the first change word have a place.
  forecast.periods.emplace_back();
  forecast.periods.back().start = forecast.validFrom;
  forecast.periods.back().startMinutes = forecast.validFromMinutes;
  for (i = headerEnd; i < words.size();) {
    const std::string_view w = words[i];
    if (BeginsRemarks(words, i)) {
      forecast.remarks = Join(words, i, words.size());
      forecast.text += " " + forecast.remarks;
      break;
    }
    ForecastPeriod change;
    std::size_t taken = 0;
    // A digit after FM marks a change. If its time is bad the decode fails, since the groups after
    // it would otherwise land in the period before.
    if (w.starts_with("FM") && w.size() >= 3 && IsDigit(w[2])) {
      if (!ParseFrom(w, change.start)) return Fail(error, ForecastError::badChangeGroup, w);
      change.kind = ForecastPeriodKind::from;
      change.startMinutes = PlaceDayTime(change.start, forecast.validFromMinutes);
      taken = 1;
    } else if (w == "BECMG" || w == "TEMPO" || w == "INTER" || w.starts_with("PROB")) {
      // p is where the period is expected: the next word, or the one after in PROB30 TEMPO
      // 1218/1222.
      std::size_t p = i + 1;
      if (w == "BECMG") {
        change.kind = ForecastPeriodKind::becoming;
      } else if (w == "TEMPO") {
        change.kind = ForecastPeriodKind::temporary;
      } else if (w == "INTER") {
        change.kind = ForecastPeriodKind::intermittent;
      } else {
        change.probabilityPercent = ProbabilityOf(w);
        if (change.probabilityPercent == 0) return Fail(error, ForecastError::badChangeGroup, w);
        change.kind = ForecastPeriodKind::probable;
        if (p < words.size() && words[p] == "TEMPO") {
          // The percentage stays, so PROB30 TEMPO is a temporary period with 30 percent.
          change.kind = ForecastPeriodKind::temporary;
          ++p;
        }
      }
      if (p >= words.size() || !ParsePeriod(words[p], change.start, change.end)) {
        // The bound keeps the quoted words inside the list when the text ends at the change word.
        return Fail(error, ForecastError::badChangeGroup, Join(words, i, std::min(p + 1, words.size())));
      }
      change.hasWrittenEnd = true;
      change.startMinutes = PlaceDayTime(change.start, forecast.validFromMinutes);
      change.endMinutes = change.startMinutes == kNoForecastTime ? kNoForecastTime
                                                                 : PlaceAfter(change.end, change.startMinutes);
      if (change.endMinutes == kNoForecastTime) return Fail(error, ForecastError::badChangeGroup, words[p]);
      taken = p + 1 - i;
    }
    if (taken > 0) {
      // Reached by an FM that has no place in the calendar; the other kinds have failed above
      // already.
      if (change.startMinutes == kNoForecastTime) return Fail(error, ForecastError::badChangeGroup, w);
      // Five spaces here and one before each word indent the line by six.
      forecast.text += "\n     ";
      for (std::size_t k = i; k < i + taken; ++k) {
        forecast.text.push_back(' ');
        forecast.text.append(words[k]);
      }
      forecast.periods.push_back(std::move(change));
      i += taken;
      continue;
    }
    // Fetched anew for each word, because adding a period can move the others in memory.
    ForecastPeriod& period = forecast.periods.back();
    taken = ParseElement(words, i, period, forecast.temperatures);
    if (taken == 0) {
      period.unknownGroups.emplace_back(w);
      taken = 1;
    }
    for (std::size_t k = i; k < i + taken; ++k) {
      forecast.text.push_back(' ');
      forecast.text.append(words[k]);
    }
    i += taken;
  }

  // The base and each FM last until the next FM, or the end of the validity.
  std::int64_t end = forecast.validToMinutes;
  // Walking backwards, each start becomes the end of the one before. With validity 1218/1324 and
  // FM130200, the FM ends with the 13th and the base at 02:00 that day. BECMG, TEMPO, PROB and
  // INTER keep their written end. The max gives an FM placed past that end an empty period instead
  // of a negative one.
  for (auto p = forecast.periods.rbegin(); p != forecast.periods.rend(); ++p) {
    if (p->kind != ForecastPeriodKind::base && p->kind != ForecastPeriodKind::from) continue;
    p->endMinutes = std::max(end, p->startMinutes);
    end = p->startMinutes;
  }
  for (ForecastTemperature& t : forecast.temperatures) t.atMinutes = PlaceDayTime(t.at, forecast.validFromMinutes);
  return true;
}

std::string ForecastErrorText(const ForecastDecodeError& error) {
  const std::string group = Cp1252ToUtf8(error.group);
  switch (error.error) {
    case ForecastError::none:
      return {};
    case ForecastError::empty:
      return LoadMessage(IDS_FORECAST_EMPTY);
    case ForecastError::tooLong:
      return FormatMessage1(LoadMessage(IDS_FORECAST_TOO_LONG), std::to_string(kMaxForecastText));
    case ForecastError::noStation:
      return group.empty() ? LoadMessage(IDS_FORECAST_NO_STATION)
                           : FormatMessage1(LoadMessage(IDS_FORECAST_BAD_STATION), group);
    case ForecastError::noIssueTime:
      return FormatMessage1(LoadMessage(IDS_FORECAST_NO_ISSUE_TIME), group);
    case ForecastError::noValidity:
      return group.empty() ? LoadMessage(IDS_FORECAST_NO_VALIDITY)
                           : FormatMessage1(LoadMessage(IDS_FORECAST_BAD_VALIDITY), group);
    case ForecastError::badChangeGroup:
      return FormatMessage1(LoadMessage(IDS_FORECAST_BAD_CHANGE), group);
  }
  return {};
}

bool StartsForecast(std::string_view line) {
  // Every line of every source comes here: the first words are looked at
  // where they lie, nothing is copied.
  std::string_view words[3];
  std::size_t n = 0, i = 0;
  while (n < 3 && i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words[n++] = line.substr(start, i - start);
    // A line whose first word is neither TAF nor a station is dropped here, before more of it is
    // scanned.
    if (n == 1 && words[0] != "TAF" && !IsStation(words[0])) return false;
  }
  if (n == 0) return false;
  // TAF alone is enough, even when the rest of the header is on the next line.
  if (words[0] == "TAF") return true;
  // KPIT 091720Z 0918/1024: a station, its issue time and a validity,
  // which no observation has.
  return n == 3 && IsIssueTime(words[1]) && IsPeriod(words[2]);
}

bool ContinuesForecast(std::string_view line) {
  if (line.empty()) return false;
  std::size_t first = 0;
  while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
  // Splitting at line feeds leaves a carriage return on blank lines with CR LF ends, so that
  // counts as blank too.
  if (first == line.size() || line[first] == '\r') return false;  // a blank line ends it
  std::size_t end = first;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  const std::string_view word = line.substr(first, end - first);
  // An indented report or forecast is one of its own.
  if (word == "METAR" || word == "SPECI" || word == "TAF") return false;
  // Unindented text needs a change word, so a report that starts at the margin is not swallowed.
  return first > 0 || IsChangeWord(word);
}

}  // namespace nimbulon

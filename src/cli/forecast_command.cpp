/*
 * Runs the two forecast commands. The first streams each forecast of its files or of standard
 * input through a collector and prints it as one line of JSON, whether it could be decoded or not.
 * The second gathers forecasts in one table, applies them to a weather set at a given time and
 * saves the set if a report changed. Both read their arguments with ParseArgs and return their
 * exit codes, where the commands built on CArgs throw for bad usage.
 */
#include "forecast_command.h"

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli_json.h"
#include "console_platform.h"
#include "core/forecast/forecast_import.h"
#include "core/forecast/forecast_store.h"
#include "core/forecast/forecast_text.h"
#include "core/forecast/forecast_weather.h"
#include "core/framework/cp1252.h"
#include "core/framework/document.h"
#include "core/framework/file_io.h"
#include "core/framework/import_summary.h"
#include "core/framework/utc_time.h"
#include "core/import/report_sources.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {

const char kTafHelp[] =
    "usage: nimbulon-cli taf [FILE...]\n"
    "Decodes every terminal aerodrome forecast (TAF) of the files (or of standard\n"
    "input) and prints one JSON object per forecast: \"accepted\", the station, the\n"
    "amendment, the status (NIL, CNL), the issue time and the validity (UTC, as\n"
    "2026-12-09T18:00Z), and the periods in their order (base, FM, BECMG, TEMPO,\n"
    "PROB, INTER) with their times and conditions: wind (knots, and the unit of the\n"
    "text), visibility, weather, clouds, wind shear, the groups not understood and\n"
    "the period in plain language; then TX/TN and the remarks. A forecast that\n"
    "cannot be read gives \"accepted\": false and the reason. A file may be plain\n"
    "text, a forecast cycle file of the public feed or its CSV cache of forecasts,\n"
    "plain or gzip; its reports are passed over. A cycle file or table cut short\n"
    "gives the forecasts it holds and exit 1.\n";

const char kForecastHelp[] =
    "usage: nimbulon-cli forecast SET.wx --at YYYY-MM-DDTHH:MMZ [--worst-case] [FILE...]\n"
    "Gives every report of the set whose station has a forecast the forecast\n"
    "weather at that UTC time, as Forecast Weather does: wind, visibility, clouds\n"
    "and thunderstorms from the base, every FM at or before it and every BECMG\n"
    "ended by then; with --worst-case also from the TEMPO, PROB and INTER periods\n"
    "covering it, where they are worse. Temperature, dew point and altimeter stay.\n"
    "The forecasts are those of the files (as taf reads them), else the ones the\n"
    "desktop program keeps in ~/.local/share/nimbulon/forecasts.txt. Prints the\n"
    "summary and saves the set; exit 1 when no station of the set has a forecast or\n"
    "the time lies outside them all (the set then stays as it was).\n";

namespace {

// The same values as in cli_args.h. Including that header here as well would make these names
// ambiguous in the two commands below, which lie outside this inner namespace.
constexpr int kOk = 0;
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;

struct CommandArgs {
  std::vector<std::string> positional;
  // The text as typed; RunForecastCommand parses it.
  std::optional<std::string> at;
  bool worstCase = false;
  bool help = false;
};

// Nullopt with the message in error when the arguments are not usable.
std::optional<CommandArgs> ParseArgs(int argc, char** argv, bool forecast, std::string& error) {
  CommandArgs a;
  // Starts at 2, past the program and the command name.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      // Reading goes on after this, so an unknown option later on the line is still an error.
      a.help = true;
    } else if (forecast && arg == "--worst-case") {
      a.worstCase = true;
    } else if (forecast && arg == "--at") {
      if (i + 1 >= argc) {
        error = "--at needs a value";
        return std::nullopt;
      }
      // The next argument is taken whatever it looks like, and a second --at replaces the first.
      a.at = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      // The options of the forecast command end up here when forecast is false. Only a double dash
      // marks an option: a word such as -x is taken as a file name.
      error = "unknown option " + arg;
      return std::nullopt;
    } else {
      a.positional.push_back(arg);
    }
  }
  return a;
}

const char* KindName(const ForecastPeriod& p) {
  // There is no default, so a compiler that warns about unhandled enumerators points here when a
  // kind is added; the return below covers values outside the enumeration.
  switch (p.kind) {
    case ForecastPeriodKind::base: return "base";
    case ForecastPeriodKind::from: return "FM";
    case ForecastPeriodKind::becoming: return "BECMG";
    case ForecastPeriodKind::temporary: return "TEMPO";
    case ForecastPeriodKind::probable: return "PROB";
    case ForecastPeriodKind::intermittent: return "INTER";
  }
  return "";
}

const char* UnitName(WindUnit unit) {
  switch (unit) {
    case WindUnit::knots: return "KT";
    case WindUnit::metresPerSecond: return "MPS";
    case WindUnit::kilometresPerHour: return "KMH";
  }
  return "";
}

const char* CoverName(CloudCoverage cover) {
  switch (cover) {
    case CloudCoverage::few: return "FEW";
    case CloudCoverage::scattered: return "SCT";
    case CloudCoverage::broken: return "BKN";
    case CloudCoverage::overcast: return "OVC";
  }
  return "";
}

std::string Utf8(const std::string& cp1252) { return Cp1252ToUtf8(cp1252); }

// A key appears only for what the forecast states, so a reader can tell a thing not mentioned from
// one stated as nothing. With CAVOK the visibility, weather and sky keys are left out even if
// those members are filled, because cavok speaks for all three.
Json ConditionsJson(const ForecastConditions& c) {
  Json j = Json::object();
  if (c.wind) {
    const ForecastWind& w = *c.wind;
    Json wind;
    // A variable wind has no direction to give, so one key takes the other's place.
    if (w.variable) {
      wind["variable"] = true;
    } else {
      wind["directionDegrees"] = w.directionDegrees;
    }
    wind["speedKnots"] = w.speedKnots;
    // A gust of 0 means none was given. The value in the text's own unit decides for both gust
    // keys, so they appear together or not at all.
    if (w.gust > 0) wind["gustKnots"] = w.gustKnots;
    wind["unit"] = UnitName(w.unit);
    wind["speed"] = w.speed;
    if (w.gust > 0) wind["gust"] = w.gust;
    // A negative start means that no range of directions was given.
    if (w.varyingFromDegrees >= 0) {
      wind["varyingFromDegrees"] = w.varyingFromDegrees;
      wind["varyingToDegrees"] = w.varyingToDegrees;
    }
    j["wind"] = wind;
  }
  if (c.cavok) j["cavok"] = true;
  if (c.visibility && !c.cavok) {
    const ForecastVisibility& v = *c.visibility;
    Json vis;
    if (v.kind == ForecastVisibility::Kind::metres) {
      vis["metres"] = v.metres;
    } else {
      // The cast keeps the fraction, which integer division would drop: 1 1/2 miles gives 1 + 1.0
      // / 2 = 1.5. The denominator must not be 0, also for whole miles.
      vis["statuteMiles"] = v.wholeMiles + static_cast<double>(v.numerator) / v.denominator;
    }
    if (v.moreThan) vis["orMore"] = true;
    if (v.lessThan) vis["lessThan"] = true;
    j["visibility"] = vis;
  }
  if (c.weather && !c.cavok) {
    Json weather = Json::array();
    for (const ForecastWeather& w : *c.weather) weather.push_back(w.text);
    j["weather"] = weather;  // empty: no significant weather
  }
  if (c.sky && !c.cavok) {
    switch (c.sky->kind) {
      case ForecastSky::Kind::layers: {
        Json clouds = Json::array();
        for (const ForecastCloudLayer& l : c.sky->layers) {
          Json layer;
          layer["cover"] = CoverName(l.cover);
          layer["heightFeet"] = l.heightFeet;
          // Only these two cloud types are named; a layer of any other type has no type key.
          if (l.type == CloudType::cumulonimbus) layer["type"] = "CB";
          if (l.type == CloudType::toweringCumulus) layer["type"] = "TCU";
          clouds.push_back(layer);
        }
        j["clouds"] = clouds;
        break;
      }
      case ForecastSky::Kind::verticalVisibility:
        // A negative height becomes null, so the key still shows that the sky was given as a
        // vertical visibility.
        j["verticalVisibilityFeet"] =
            c.sky->verticalVisibilityFeet >= 0 ? Json(c.sky->verticalVisibilityFeet) : Json(nullptr);
        break;
      case ForecastSky::Kind::noSignificantCloud: j["sky"] = "NSC"; break;
      case ForecastSky::Kind::skyClear: j["sky"] = "SKC"; break;
      case ForecastSky::Kind::clear: j["sky"] = "CLR"; break;
    }
  }
  if (c.windShear) {
    j["windShear"] = {{"heightFeet", c.windShear->heightFeet},
                      {"directionDegrees", c.windShear->directionDegrees},
                      {"speedKnots", c.windShear->speedKnots}};
  }
  // Dividing by a double keeps the decimals: 2992 gives 29.92.
  if (c.altimeterHundredthsInches) j["altimeterInches"] = *c.altimeterHundredthsInches / 100.0;
  return j;
}

// The value that marks a missing time becomes null and is not formatted as a date.
Json Time(std::int64_t minutes) { return minutes == kNoForecastTime ? Json(nullptr) : Json(FormatUtcMinutes(minutes)); }

// The top-level keys are present in every decoded forecast, with null or an empty array where
// there is nothing to tell, unlike the keys of the conditions.
Json ForecastJson(const Forecast& f) {
  Json j;
  j["accepted"] = true;
  j["station"] = Utf8(f.station);
  switch (f.amendment) {
    case ForecastAmendment::none: j["amendment"] = nullptr; break;
    case ForecastAmendment::amended: j["amendment"] = "AMD"; break;
    case ForecastAmendment::corrected: j["amendment"] = "COR"; break;
    case ForecastAmendment::delayed: j["amendment"] = "RTD"; break;
  }
  switch (f.status) {
    case ForecastStatus::normal: j["status"] = "normal"; break;
    case ForecastStatus::missing: j["status"] = "NIL"; break;
    case ForecastStatus::cancelled: j["status"] = "CNL"; break;
  }
  j["issued"] = Time(f.issueMinutes);
  // The two times count only when hasValidity is set; without it both are null, whatever the
  // members hold.
  j["validFrom"] = f.hasValidity ? Time(f.validFromMinutes) : Json(nullptr);
  j["validTo"] = f.hasValidity ? Time(f.validToMinutes) : Json(nullptr);
  Json periods = Json::array();
  for (const ForecastPeriod& p : f.periods) {
    Json period;
    period["kind"] = KindName(p);
    // The probability stands apart from the kind: a TEMPO period with a probability of 30 has the
    // kind TEMPO, probability 30 and temporary true.
    if (p.probabilityPercent > 0) period["probability"] = p.probabilityPercent;
    if (p.kind == ForecastPeriodKind::temporary) period["temporary"] = true;
    period["from"] = Time(p.startMinutes);
    period["to"] = Time(p.endMinutes);
    period["conditions"] = ConditionsJson(p.conditions);
    // Made as an array from the start, so a period without such groups gives [] and not null.
    Json unknown = Json::array();
    for (const std::string& g : p.unknownGroups) unknown.push_back(Utf8(g));
    period["unknownGroups"] = unknown;
    period["text"] = Utf8(DescribeConditions(p.conditions));
    periods.push_back(period);
  }
  j["periods"] = periods;
  Json temperatures = Json::array();
  for (const ForecastTemperature& t : f.temperatures) {
    // The three pairs make one object for each temperature.
    temperatures.push_back({{"kind", t.maximum ? "max" : "min"}, {"celsius", t.celsius}, {"at", Time(t.atMinutes)}});
  }
  j["temperatures"] = temperatures;
  j["remarks"] = Utf8(f.remarks);
  Json unknown = Json::array();
  for (const std::string& g : f.UnknownGroups()) unknown.push_back(Utf8(g));
  j["unknownGroups"] = unknown;
  j["text"] = Utf8(f.text);
  return j;
}

// Prints every forecast of the open source; false when a read error ended
// it early.
bool PrintForecasts(CReportSourceReader& source, CConsolePlatform& platform) {
  // The collector needs a table to fill, but nothing reads it here: the output comes from the
  // callback, and the table goes when the function returns.
  CForecastTable table;
  ImportCounts counts;
  CForecastCollector collector(table, counts, platform.CurrentUtcMinutes());
  collector.SetEachForecast([](std::string_view text, const Forecast* forecast, const ForecastDecodeError& error) {
    Json j;
    // A null forecast means the text could not be decoded; the reason and the text itself are
    // printed, so no input given to the callback is dropped silently.
    if (forecast != nullptr) {
      j = ForecastJson(*forecast);
    } else {
      j["accepted"] = false;
      j["error"] = ForecastErrorText(error);
      j["text"] = Utf8(std::string(text));
    }
    // One object to a line. The texts were converted to UTF-8 before this because the dump throws
    // on other bytes.
    std::cout << j.dump() << '\n';
  });
  // The import needs somewhere to put reports; those found in the source are collected here and
  // dropped.
  CKeyedMap<CSAData> reports;
  ImportCounts reportCounts;
  return ImportReportSource(source, reports, reportCounts, platform, {}, {}, &collector);
}

// Returns the exit code along with printing, so a caller can return the call directly or store its
// result and go on.
int Fail(const std::string& message) {
  std::cerr << message << '\n';
  return kBadInput;
}

}  // namespace

int RunTafCommand(int argc, char** argv, CConsolePlatform& platform) {
  std::string error;
  const std::optional<CommandArgs> args = ParseArgs(argc, argv, false, error);
  if (!args) {
    // After a mistake the help goes to standard error, which keeps standard output free for JSON;
    // when asked for, it goes to standard output.
    std::fprintf(stderr, "nimbulon-cli: %s\n\n%s", error.c_str(), kTafHelp);
    return kBadUsage;
  }
  if (args->help) {
    std::fputs(kTafHelp, stdout);
    return kOk;
  }
  if (args->positional.empty()) {
    std::string bytes;
    char buf[65536];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, stdin)) > 0) {
      bytes.append(buf, n);
      // Checked after every block of 64 KiB, so an endless input is given up soon after it passes
      // the limit. The new reader serves only to word the message.
      if (bytes.size() > kMaxReportSourceBytes) return Fail(CReportSourceReader().ErrorCause(SourceError::tooLarge));
    }
    CReportSourceReader source;
    if (const SourceError e = source.OpenBytes(std::move(bytes)); e != SourceError::none) {
      return Fail(source.ErrorCause(e));
    }
    if (!PrintForecasts(source, platform)) return kBadInput;
    // Asked after the forecasts are printed, so an input cut short still gives what it holds
    // before the command fails.
    if (source.Wholeness() != SourceError::none) return Fail(source.ErrorCause(source.Wholeness()));
    return kOk;
  }
  // Nothing sets this back to success, so one bad file among good ones makes the exit code 1 while
  // the others are still printed.
  int result = kOk;
  for (const std::string& path : args->positional) {
    CReportSourceReader source;
    if (const SourceError e = source.Open(path); e != SourceError::none) {
      // An error of the file system has its own message, built from the path; the other causes
      // concern the content and get the path put in front.
      result = Fail(e == SourceError::file ? CDocument::FileErrorMessage(source.FileErrorOf(), path, false)
                                           : path + ": " + source.ErrorCause(e));
      continue;
    }
    if (!PrintForecasts(source, platform)) {
      result = Fail(CDocument::FileErrorMessage(FileError::ioError, path, false));
    } else if (source.Wholeness() != SourceError::none) {
      // What was read is printed; the rest is not there.
      result = Fail(path + ": " + source.ErrorCause(source.Wholeness()));
    }
  }
  std::cout << std::flush;
  return result;
}

int RunForecastCommand(int argc, char** argv, CConsolePlatform& platform) {
  std::string error;
  std::optional<CommandArgs> args = ParseArgs(argc, argv, true, error);
  std::optional<std::int64_t> at;
  // When ParseArgs has failed, its message is already in error and these checks are skipped. They
  // are skipped for --help too, which needs neither a set nor a time.
  if (args && !args->help) {
    if (args->positional.empty()) {
      error = "missing arguments";
    } else if (!args->at) {
      error = "forecast needs --at YYYY-MM-DDTHH:MMZ";
    } else if (!(at = ParseUtcMinutes(*args->at))) {
      error = "--at is no UTC date and time as YYYY-MM-DDTHH:MMZ: " + *args->at;
    }
  }
  if (!args || (!args->help && !error.empty())) {
    std::fprintf(stderr, "nimbulon-cli: %s\n\n%s", error.c_str(), kForecastHelp);
    return kBadUsage;
  }
  if (args->help) {
    std::fputs(kForecastHelp, stdout);
    return kOk;
  }
  const std::string& setPath = args->positional[0];
  // Locked before the set is read, and held in an object that lives past the save, so that
  // reading, changing and writing fall under one lock.
  CFileLock lock;
  if (const FileError locked = lock.Lock(setPath); locked != FileError::none) {
    return Fail(CDocument::FileErrorMessage(locked, setPath, true));
  }
  CStationDoc stations(platform);
  CNimbxDoc set(platform, stations);
  if (!set.OnOpenDocument(setPath)) return kBadInput;
  set.SetPathName(setPath);

  // With files named, the store has no path and serves only as the table they are read into; the
  // desktop program's forecasts are then not loaded.
  CForecastStore store(args->positional.size() > 1 ? std::string() : ForecastStorePath(platform.UserDataDirectory()));
  if (args->positional.size() > 1) {
    for (std::size_t i = 1; i < args->positional.size(); ++i) {
      ImportCounts counts;
      std::string failure;
      // All files fill the same table. Unlike in taf, the first one that fails ends the command,
      // and the set has not been changed by then.
      if (!ReadForecastFile(args->positional[i], store.Table(), platform.CurrentUtcMinutes(), counts, platform,
                            nullptr, &failure)) {
        return Fail(failure);
      }
    }
  } else {
    int unreadable = 0;
    if (const FileError loaded = store.Load(platform, unreadable); loaded != FileError::none) {
      return Fail(CDocument::FileErrorMessage(loaded, store.Path(), false));
    }
  }
  ForecastWeatherCounts counts;
  std::string failure;
  // A refusal, such as a time outside the forecasts, returns before the save, so the file keeps
  // its content.
  if (!set.SetForecastWeather(store.Table(), *at, args->worstCase, counts, failure)) return Fail(failure);
  std::cout << FormatForecastWeatherSummary(*at, args->worstCase, counts) << std::flush;
  // The set is written only when at least one report changed; otherwise the file is not touched
  // and the command still succeeds. The summary is already out at this point, so only the exit
  // code and the document's own message can tell of a failed save.
  if (counts.changed > 0 && !set.OnSaveDocument(setPath)) return kBadInput;
  return kOk;
}

}  // namespace nimbulon

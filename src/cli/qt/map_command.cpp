/*
 * Turns the map command's arguments into pictures of a weather set. They are parsed into one
 * struct first, so a usage error ends the run before anything is loaded. RunMapCommand then loads
 * the stations and the set, indexes both and plans a scene for the requested pixel size. PNG and
 * SVG draw that one scene, while the PDF writer is handed the index, projection and options
 * instead. A failing stage ends the command with its exit code.
 */
#include "map_command.h"

#include <QGuiApplication>
#include <QLocale>

#include <charconv>
#include <filesystem>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "area_option.h"
#include "cli_documents.h"
#include "painting.h"
#include "console_platform.h"
#include "core/framework/cp1252.h"
#include "core/framework/document.h"
#include "core/framework/file_io.h"
#include "core/map/map_index.h"
#include "core/map/map_scene.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "paint/map_page.h"
#include "paint/map_painter.h"
#include "paint/text_pages.h"

namespace nimbulon {

const char kMapHelp[] =
    "usage: nimbulon-cli map SET.wx [--stations STATIONS.loc] [--png FILE]\n"
    "         [--svg FILE] [--pdf FILE] [--size WxH]\n"
    "         [--area MINLON,MAXLON,MINLAT,MAXLAT] [--current ID] [--plots]\n"
    "         [--aloft LEVEL] [--celsius] [--no-labels]\n"
    "Draws the weather map of the set as the map window shows it: land, lakes,\n"
    "rivers, coastlines, country borders, state and province borders, the\n"
    "graticule, a dot per report the station database places, coloured by its\n"
    "flight rules (VFR green, MVFR blue, IFR red, LIFR magenta), with wind barbs\n"
    "and storm marks, the database's other stations as faint dots when few\n"
    "enough are in view, the labels and the legend. At least one of --png, --svg\n"
    "and --pdf is needed; --pdf writes a landscape page with the set's name and\n"
    "the date above the map. --size defaults to 1024x768 (16 to 8192 pixels a\n"
    "side); --area (whole minutes of arc, east and north positive) to the listed\n"
    "station area's defaults. --current highlights that station's report.\n"
    "--plots draws station plots where they fit (temperature, dew point,\n"
    "visibility, altimeter, sky cover), --celsius their temperatures in Celsius;\n"
    "--aloft 1 or 2 adds the barbs of that winds-aloft layer. --no-labels leaves\n"
    "out every text.\n";

void PrintMapHelp(std::FILE* out) {
  std::fputs(kMapHelp, out);
  std::fputs(kDefaultStationsHelp, out);
}

namespace {

constexpr int kOk = 0;
constexpr int kBadInput = 1;
constexpr int kBadUsage = 2;
// These limits also stand as plain numbers in the help text and in the --size error message, so
// all three change together.
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;

// An empty png, svg or pdf means that output was not asked for, which is why the parser refuses
// empty file names. stations is optional instead, so an absent option differs from an empty value.
struct MapArgs {
  std::string set;
  std::optional<std::string> stations;
  std::string png, svg, pdf;
  int width = 1024;
  int height = 768;
  StationArea area;
  std::string current;
  bool labels = true;
  bool plots = false;
  bool celsius = false;
  int aloft = 0;
  bool help = false;
};

// Splits at the first lower-case x: 800x600 gives 800 and 600, while 800x600x2 fails because its
// second piece, 600x2, has text left after the number. The width may already be written when the
// height fails, so the results count only on true.
bool ParseSize(const std::string& text, int& width, int& height) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](std::string_view piece, int& value) {
    auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars stops quietly at the first character it cannot use, hence the end check; an empty
    // piece or an overflowing number shows in ec.
    return ec == std::errc() && ptr == piece.data() + piece.size() && value >= kMinSide && value <= kMaxSide;
  };
  const std::string_view all(text);
  return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

// Nullopt with the message shown when the arguments are not usable.
std::optional<MapArgs> ParseMapArgs(int argc, char** argv, std::string& error) {
  MapArgs a;
  std::vector<std::string> positional;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument whatever it looks like and moves i past it, so the loop does not
    // read it again as an option or as the set. In "--png --svg" the PNG file name is therefore
    // --svg.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--no-labels") {
      a.labels = false;
    } else if (arg == "--plots") {
      a.plots = true;
    } else if (arg == "--celsius") {
      a.celsius = true;
    } else if (arg == "--stations" || arg == "--png" || arg == "--svg" || arg == "--pdf" || arg == "--size" ||
               arg == "--area" || arg == "--current" || arg == "--aloft") {
      const auto v = value();
      if (!v) return std::nullopt;
      if (arg == "--stations") {
        a.stations = *v;
      } else if (arg == "--png" || arg == "--svg" || arg == "--pdf") {
        if (v->empty()) {
          error = arg + " needs a file name";
          return std::nullopt;
        }
        (arg == "--png" ? a.png : arg == "--svg" ? a.svg : a.pdf) = *v;
      } else if (arg == "--aloft") {
        // The layers of the winds-aloft dialog: the first and the second.
        if (*v != "1" && *v != "2") {
          error = "--aloft needs 1 or 2 (the first or the second winds-aloft layer): " + *v;
          return std::nullopt;
        }
        a.aloft = (*v)[0] - '0';
      } else if (arg == "--size") {
        if (!ParseSize(*v, a.width, a.height)) {
          error = "--size needs WxH, each from 16 to 8192: " + *v;
          return std::nullopt;
        }
      } else if (arg == "--area") {
        if (!ParseAreaOption(*v, a.area, error)) return std::nullopt;
        if (a.area.minLon >= a.area.maxLon || a.area.minLat >= a.area.maxLat) {
          error = "--area needs each minimum below its maximum";
          return std::nullopt;
        }
      } else {
        a.current = Utf8ToCp1252(*v);
      }
    } else if (arg.size() > 1 && arg[0] == '-' && arg[1] == '-') {
      // Only two leading dashes count as an option here. A word such as -x goes on to the
      // positional arguments and is taken as the set.
      error = "unknown option " + arg;
      return std::nullopt;
    } else {
      positional.push_back(arg);
    }
  }
  // Help wins over a missing set or output, but not over an option error, which has already
  // returned from the loop.
  if (a.help) return a;
  if (positional.size() != 1) {
    error = positional.empty() ? "missing arguments" : "too many arguments";
    return std::nullopt;
  }
  if (a.png.empty() && a.svg.empty() && a.pdf.empty()) {
    error = "map needs --png FILE, --svg FILE or --pdf FILE";
    return std::nullopt;
  }
  a.set = positional[0];
  return a;
}

}  // namespace

int RunMapCommand(int argc, char** argv, CConsolePlatform& platform) {
  std::string error;
  const std::optional<MapArgs> args = ParseMapArgs(argc, argv, error);
  if (!args) {
    std::fprintf(stderr, "nimbulon-cli: %s\n\n", error.c_str());
    PrintMapHelp(stderr);
    return kBadUsage;
  }
  if (args->help) {
    PrintMapHelp(stdout);
    return kOk;
  }

  CStationDoc stations(platform);
  if (!LoadStations(stations, args->stations, platform)) return kBadInput;
  CNimbxDoc set(platform, stations);
  if (!set.OnOpenDocument(args->set)) return kBadInput;

  // Held to the end of the function though never read again: Qt needs a living application object
  // for the fonts and painting below.
  const std::unique_ptr<QGuiApplication> painting = StartPainting();

  CMapIndex index;
  index.Build(set.GetReports(), set.GetWindsAloft(), stations.GetStations());
  // -1 stands for no highlighted report. An ID that was given but is not in the index ends the
  // command, so a mistyped --current does not yield a map without its highlight.
  int current = -1;
  if (!args->current.empty()) {
    current = index.FindReport(args->current);
    if (current < 0) {
      std::cerr << Cp1252ToUtf8(LoadResourceString(IDS_NO_REPORT)) << '\n';
      return kBadInput;
    }
  }
  const GeoRect area{double(args->area.minLon), double(args->area.maxLon), double(args->area.minLat),
                     double(args->area.maxLat)};
  const CMapProjection projection = CMapProjection::Fit(area, args->width, args->height);
  MapPaintOptions paint;
  paint.labels = args->labels;
  paint.legendContent = MapLegendContent{args->plots, args->aloft, args->celsius};
  MapPlanOptions options;
  options.plots = args->plots;
  options.celsius = args->celsius;
  options.aloftLayer = args->aloft;
  // options holds what the user asked for; plan is derived from it for this image's pixel size and
  // paint settings. The PDF below is given options, because plan belongs to the image.
  const MapPlanOptions plan = PlanOptionsFor(options, args->width, args->height, paint);
  CMapScene scene;
  PlanMapScene(index, &CompiledBaseMap(), projection, current, plan, scene);
  // Named as the program names a set: by its file, without the folder.
  const std::string title =
      MapPageTitle(set.GetTitle().empty() ? Utf8ToCp1252(std::filesystem::path(args->set).stem().string()) : set.GetTitle());
  // Prints the message and hands back the exit code, so each output can report and leave in one
  // statement. Outputs go in the order PNG, SVG, PDF; when one fails, later ones are not tried and
  // earlier files stay.
  auto failed = [](FileError error, const std::string& path) {
    std::cerr << CDocument::FileErrorMessage(error, path, true) << '\n';
    return kBadInput;
  };
  if (!args->png.empty()) {
    const QImage image = RenderMapImage(scene, index, paint);
    std::string bytes;
    // Neither rendering nor encoding supplies a FileError, so a null image and a failed encoding
    // are both reported as an I/O error, before the file is written.
    if (image.isNull() || !EncodePng(image, bytes)) return failed(FileError::ioError, args->png);
    if (const FileError saved = WriteFileSafely(args->png, bytes); saved != FileError::none) {
      return failed(saved, args->png);
    }
  }
  if (!args->svg.empty()) {
    if (const FileError saved = WriteMapSvg(args->svg, scene, index, paint, title); saved != FileError::none) {
      return failed(saved, args->svg);
    }
  }
  if (!args->pdf.empty()) {
    MapPageRequest page;
    page.index = &index;
    page.base = &CompiledBaseMap();
    page.shown = projection;
    page.currentReport = current;
    page.plan = options;
    page.paint = paint;
    page.title = title;
    if (const FileError saved = WriteMapPdf(args->pdf, page, DefaultPageSize(QLocale())); saved != FileError::none) {
      return failed(saved, args->pdf);
    }
  }
  return kOk;
}

}  // namespace nimbulon

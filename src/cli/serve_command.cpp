/*
 * Answers FlightGear's weather requests from a set file until the user interrupts. RunServeCommand
 * settles the port, loads the set once, starts the server and then blocks while requests come in.
 * Each request goes through CServedSet::Reports, which compares the file's stamp with the last one
 * and reloads on a difference, so a save needs no restart. The first Load must succeed before the
 * server starts, since Reports hands out the set it left behind.
 */
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "cli_args.h"
#include "console_platform.h"
#include "export_command.h"
#include "core/app/settings_table.h"
#include "core/export/report_compose.h"
#include "core/export/weather_sharing.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {

const char kServeHelp[] =
    "usage: nimbulon-cli serve SET.wx [--port N]\n"
    "Shares the set with FlightGear on this computer until interrupted (Ctrl+C),\n"
    "as Share Weather with FlightGear does: a web server on 127.0.0.1 only, port N\n"
    "(default 5510; 0 takes any free one), answering GET /STATION.TXT and\n"
    "GET /STATION (any case) with the station's file of the public feed, 404 for a\n"
    "station without a report, 405 for other methods and 400 for anything else.\n"
    "The set is read again whenever its file changes, so a save shows at\n"
    "FlightGear's next fetch. Prints the FlightGear options that point it here,\n"
    "then one line per request.\n";

namespace {

// The set as its file holds it now: read again when the file changed since
// the last look, the last good one kept when it cannot be read.
class CServedSet {
 public:
  CServedSet(std::string path, CConsolePlatform& platform) : m_path(std::move(path)), m_platform(platform) {}

  // The new document is built aside and replaces m_pSet only after it opened, so a failed read
  // leaves the last good set in place.
  bool Load() {
    // Taken before the read: a save that lands during it leaves an older stamp here, and the next
    // look reads again.
    const Stamp stamp = StampOf();
    auto set = std::make_unique<CNimbxDoc>(m_platform, m_stations);
    // Kept even when the open fails, so an unreadable file is tried and reported once per change,
    // not at each request.
    m_stamp = stamp;
    if (!set->OnOpenDocument(m_path)) return false;
    m_pSet = std::move(set);
    return true;
  }

  // The reference is good only until a later call reloads, as that destroys the document it points
  // into.
  const CReportTable& Reports() {
    if (StampOf() != m_stamp && !Load()) {
      std::cerr << m_path << " could not be read again: still serving what it held before.\n";
    }
    return m_pSet->GetReports();
  }

 private:
  struct Stamp {
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool operator!=(const Stamp& other) const { return time != other.time || size != other.size; }
  };
  Stamp StampOf() const {
    // With an error code these calls do not throw. A missing file gets the earliest time and the
    // largest size, so its removal and its return both count as changes.
    std::error_code error;
    Stamp stamp;
    stamp.time = std::filesystem::last_write_time(m_path, error);
    stamp.size = std::filesystem::file_size(m_path, error);
    return stamp;
  }

  std::string m_path;
  CConsolePlatform& m_platform;
  // Initialised from m_platform, so it must stay below it; being above m_pSet, it outlives the set
  // built with it.
  CStationDoc m_stations{m_platform};
  std::unique_ptr<CNimbxDoc> m_pSet;
  Stamp m_stamp;
};

}  // namespace

int RunServeCommand(const CArgs& args, CConsolePlatform& platform) {
  args.Expect(1, 1);
  long port = ReadSettingInt(platform, settings::kFlightGearPort);
  if (const auto text = args.Get("--port")) {
    std::size_t used = 0;
    try {
      port = std::stol(*text, &used);
    } catch (const std::exception&) {
      used = 0;
    }
    // The whole text must be the number: "5510x" stops after 4 of 5 characters and is refused.
    if (used != text->size() || port < 0 || port > 65535) throw UsageError{"--port is 0 to 65535"};
  }
  const std::string& path = args.Positional()[0];
  CServedSet served(path, platform);
  if (!served.Load()) return kBadInput;

  // The answer function holds served by reference, so served must live until StopFeedServer has
  // run.
  const FeedServerStart start =
      platform.StartFeedServer(static_cast<std::uint16_t>(port), [&served](const FeedRequest& request) {
        const FeedAnswer answer = AnswerFeedRequest(request, served.Reports(), CurrentMinutesUtc());
        std::cout << request.method << ' ' << request.target << ' ' << answer.status << std::endl;
        return answer;
      });
  if (start.end == FeedServerStart::End::portInUse) {
    std::cerr << "Port " << port << " on this computer is in use by another program: choose another with --port.\n";
    return kBadInput;
  }
  if (start.end != FeedServerStart::End::started) {
    std::cerr << "The weather cannot be shared with FlightGear: " << start.error << '\n';
    return kBadInput;
  }
  // The port comes from the server's answer, not from the request: with --port 0 only start.port
  // is the one taken.
  std::cout << "Sharing " << path << " with FlightGear on http://127.0.0.1:" << start.port
            << "/ until interrupted.\nStart FlightGear with:\n  fgfs";
  for (const std::string& option : FlightGearOptions(start.port)) std::cout << ' ' << option;
  std::cout << std::endl;

  platform.ServeUntilStopped();
  platform.StopFeedServer();
  return kOk;
}

}  // namespace nimbulon

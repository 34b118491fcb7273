#pragma once
// The weather feed for FlightGear on this computer. FlightGear's real
// weather asks a web server for the report of the station nearest the
// aircraft, by an address in which [station] stands for the station:
//   GET /KSFO.TXT  ->  "2026/12/12 17:56\nKSFO 121756Z 27015KT ...\n"
// the station's file of the public feed. The feed answers from a set as it
// is at the moment of each request, so an edit shows at the next fetch.
// The platform runs the server (loopback only); this side decides every
// answer, and CWeatherSharing is the desktop program's command that shares
// one set.

#include <cstdint>
#include <string>
#include <vector>

#include "core/framework/document.h"
#include "core/framework/keyed_map.h"
#include "core/framework/platform.h"
#include "core/weather/weather_data.h"

namespace nimbulon {

class CNimbxDoc;

// The address FlightGear is pointed at, and its options that do it.
std::string FlightGearMetarUrl(std::uint16_t port);
std::vector<std::string> FlightGearOptions(std::uint16_t port);

// The answer to one request: GET /<station>.TXT or GET /<station> (the
// identifier in any case, the extension too) gets the station's file, 200;
// a station without a report (or one no report can name) 404; another
// method 405; any other target 400. Now is the time composed reports state
// (minutes since 1970, UTC).
FeedAnswer AnswerFeedRequest(const FeedRequest& request, const CKeyedMap<CSAData>& reports, std::int64_t now);

class CWeatherSharing : private CView {
 public:
  explicit CWeatherSharing(CPlatformServices& platform);
  ~CWeatherSharing() override;
  CWeatherSharing(const CWeatherSharing&) = delete;
  CWeatherSharing& operator=(const CWeatherSharing&) = delete;

  bool IsSharing() const { return SharedSet() != nullptr; }
  // The set shared, none when sharing is off.
  const CNimbxDoc* SharedSet() const;
  std::uint16_t Port() const { return m_nPort; }

  // The command is there to turn sharing off, or on for an active set.
  bool IsCommandEnabled(const CNimbxDoc* active) const { return IsSharing() || active != nullptr; }
  // Turns sharing off when it is on, else shares the active set on the
  // port of the settings: a port in use offers a free one instead (kept in
  // the settings when taken); a start tells how to point FlightGear here.
  void OnCommand(CNimbxDoc* active);
  // Sharing ends with its set: the set's owner calls this before it goes.
  void OnSetClosing(const CDocument* set);
  void Stop();

  // What the status bar shows while sharing (UTF-8), empty when off.
  std::string StatusText() const;

 private:
  void OnUpdate(int) override {}
  bool Start(CNimbxDoc& set);

  CPlatformServices& m_platform;
  std::uint16_t m_nPort = 0;
};

}  // namespace nimbulon

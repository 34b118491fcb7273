/*
 * Answers requests for one station's report out of a live weather set, and turns that service on
 * and off for the desktop program. A request passes through AnswerFeedRequest, which checks the
 * method, then the target, and then looks up the station and composes its text. CWeatherSharing
 * attaches itself to the shared document as a view, and that link is what on and off mean: the
 * request callback and the status text both reach the set through it. The port is held beside the
 * link and tells Stop whether a server is running.
 */
#include "core/export/weather_sharing.h"

#include <optional>

#include "core/app/settings_table.h"
#include "core/export/report_compose.h"
#include "core/export/weather_export.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/weather/nimbx_doc.h"

namespace nimbulon {
namespace {

constexpr int kOk = 200;
constexpr int kBadRequest = 400;
constexpr int kNotFound = 404;
constexpr int kBadMethod = 405;
// Identifiers longer than any station's are no request for one.
constexpr std::size_t kMaxRequestedId = 8;

bool IsLetterOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view end = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    // The suffix is compared as it stands and the text in capitals, so the suffix has to be passed
    // in capitals.
    if (Upper(end[i]) != suffix[i]) return false;
  }
  return true;
}

// The station a target asks for, in capitals; none for any other target.
std::optional<std::string> RequestedStation(std::string_view target) {
  if (target.empty() || target[0] != '/') return std::nullopt;
  std::string_view id = target.substr(1);
  // The extension goes before the length is checked: "ksfo.txt" leaves "ksfo" and becomes "KSFO",
  // while ".TXT" alone leaves nothing and is turned down.
  if (EndsWithNoCase(id, ".TXT")) id.remove_suffix(4);
  if (id.empty() || id.size() > kMaxRequestedId) return std::nullopt;
  std::string station;
  for (char c : id) {
    if (!IsLetterOrDigit(c)) return std::nullopt;
    station += Upper(c);
  }
  return station;
}

}  // namespace

std::string FlightGearMetarUrl(std::uint16_t port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/[station].TXT";
}

std::vector<std::string> FlightGearOptions(std::uint16_t port) {
  return {"--enable-real-weather-fetch", "--prop:/environment/realwx/metar-url=" + FlightGearMetarUrl(port)};
}

FeedAnswer AnswerFeedRequest(const FeedRequest& request, const CKeyedMap<CSAData>& reports, std::int64_t now) {
  if (request.method != "GET") return {kBadMethod, "Only GET is answered here.\n"};
  const std::optional<std::string> station = RequestedStation(request.target);
  if (!station) return {kBadRequest, "Ask for /STATION.TXT, such as /KSFO.TXT.\n"};
  std::optional<ReportText> text;
  if (const CSAData* report = reports.Lookup(*station)) text = ReportTextOf(*report, now, TypeWord::without);
  if (!text) return {kNotFound, "No report for " + *station + ".\n"};
  // The date line takes the time that comes with the report text, not now, so the two lines agree.
  return {kOk, CycleDateLine(text->minutes) + "\n" + text->text + "\n"};
}

CWeatherSharing::CWeatherSharing(CPlatformServices& platform) : m_platform(platform) {}

CWeatherSharing::~CWeatherSharing() { Stop(); }

const CNimbxDoc* CWeatherSharing::SharedSet() const { return static_cast<const CNimbxDoc*>(GetDocument()); }

void CWeatherSharing::OnCommand(CNimbxDoc* active) {
  if (IsSharing()) {
    Stop();
  } else if (active != nullptr) {
    Start(*active);
  }
}

bool CWeatherSharing::Start(CNimbxDoc& set) {
  // The answers read the set through this view, which its end clears.
  auto answer = [this](const FeedRequest& request) {
    const CNimbxDoc* shared = SharedSet();
    if (shared == nullptr) return FeedAnswer{kNotFound, "Nothing is shared.\n"};
    return AnswerFeedRequest(request, shared->GetReports(), CurrentMinutesUtc());
  };
  const int setting = ReadSettingInt(m_platform, settings::kFlightGearPort);
  // A setting outside 0 to 65535 becomes 0 instead of being cut to 16 bits, which would turn 70000
  // into 4464.
  const auto port = static_cast<std::uint16_t>(setting >= 0 && setting <= 0xFFFF ? setting : 0);
  FeedServerStart start = m_platform.StartFeedServer(port, answer);
  if (start.end == FeedServerStart::End::portInUse) {
    const std::string question = FormatMessage1(LoadMessage(IDS_SHARE_PORT_IN_USE), std::to_string(port));
    if (m_platform.MessageBox(question, MsgIcon::question, MsgButtons::yesNo) != MsgAnswer::yes) return false;
    // Port 0 leaves the choice to the platform; the port it took is saved only once the server
    // runs, so the next start asks for that one first.
    start = m_platform.StartFeedServer(0, answer);
    if (start.end == FeedServerStart::End::started) WriteSettingInt(m_platform, settings::kFlightGearPort, start.port);
  }
  if (start.end != FeedServerStart::End::started) {
    m_platform.MessageBox(FormatMessage1(LoadMessage(IDS_SHARE_FAILED), start.error), MsgIcon::exclamation,
                          MsgButtons::ok);
    return false;
  }
  // The view is added only after a successful start, so a failed one leaves sharing off.
  set.AddView(this);
  m_nPort = start.port;
  std::string options;
  // Each option brings a line feed before it; substr(1) below drops the first.
  for (const std::string& option : FlightGearOptions(m_nPort)) options += "\n" + option;
  m_platform.MessageBox(FormatMessage2(LoadMessage(IDS_SHARE_STARTED), set.GetTitle(), options.substr(1)),
                        MsgIcon::information, MsgButtons::ok);
  return true;
}

void CWeatherSharing::OnSetClosing(const CDocument* set) {
  if (set != nullptr && set == GetDocument()) Stop();
}

void CWeatherSharing::Stop() {
  if (CDocument* shared = GetDocument()) shared->RemoveView(this);
  // The port stands for a running server, so a second Stop, as when the destructor follows
  // OnSetClosing, does not stop the platform's server again.
  if (m_nPort != 0) m_platform.StopFeedServer();
  m_nPort = 0;
}

std::string CWeatherSharing::StatusText() const {
  const CNimbxDoc* shared = SharedSet();
  if (shared == nullptr) return {};
  return FormatMessage2(LoadMessage(IDS_SHARE_STATUS), shared->GetTitle(), std::to_string(m_nPort));
}

}  // namespace nimbulon

// The weather feed's server as FlightGear meets it, with a client of the
// test's own: the station files of a set as it is at each request, the
// other answers, and the limits a client cannot pass (size, connections,
// time, the loopback address).

#include "net/weather_feed_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>

#include <memory>
#include <string>

#include "core/export/report_compose.h"
#include "core/export/weather_sharing.h"
#include "core/import/report_decoder.h"
#include "support/http_test_client.h"

namespace nimbulon::testing {
namespace {

using namespace std::chrono_literals;

class FeedServerTest : public ::testing::Test {
 protected:
  FeedServerTest() {
    auto r = std::make_unique<CSAData>();
    DecodeReportLine("METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992", *r);
    reports.SetAt("KSFO", std::move(r));
  }

  std::uint16_t Start(const CWeatherFeedServer::Limits& limits = {}) {
    const FeedServerStart start = server.Start(
        0, [this](const FeedRequest& request) { return AnswerFeedRequest(request, reports, CurrentMinutesUtc()); },
        limits);
    EXPECT_EQ(start.end, FeedServerStart::End::started) << start.error;
    return start.port;
  }

  HttpExchange Exchange(std::uint16_t port, const std::vector<std::string>& pieces, HttpExchangeOptions options = {}) {
    options.pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); };
    return ExchangeHttp(port, pieces, options);
  }
  HttpExchange Get(std::uint16_t port, const std::string& target, const std::string& method = "GET") {
    return Exchange(port, {HttpGet(target, method)});
  }

  CKeyedMap<CSAData> reports;
  CWeatherFeedServer server;
};

TEST_F(FeedServerTest, AnswersAsTheFeedDoesFromTheSetAsItIsNow) {
  const std::uint16_t port = Start();
  const HttpExchange known = Get(port, "/KSFO.TXT");
  EXPECT_EQ(known.Status(), 200) << known.received;
  EXPECT_TRUE(known.HasHeader("Content-Type: text/plain")) << known.received;
  EXPECT_TRUE(known.HasHeader("Cache-Control: no-cache")) << known.received;
  EXPECT_EQ(known.Body().substr(17), "KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992\n");
  EXPECT_EQ(Get(port, "/ksfo").Body(), known.Body());

  const HttpExchange unknown = Get(port, "/KSEA.TXT");
  EXPECT_EQ(unknown.Status(), 404);
  EXPECT_EQ(unknown.Body(), "No report for KSEA.\n");
  const HttpExchange post = Get(port, "/KSFO.TXT", "POST");
  EXPECT_EQ(post.Status(), 405);
  EXPECT_TRUE(post.HasHeader("Allow: GET")) << post.received;
  EXPECT_EQ(Get(port, "/../weather.wx").Status(), 400);

  // An edit shows at the next request.
  reports.Lookup("KSFO")->m_lWindSpeed = 30;
  EXPECT_NE(Get(port, "/KSFO.TXT").Body().find(" 27030G25KT "), std::string::npos);
  auto seattle = std::make_unique<CSAData>();
  DecodeReportLine("METAR KSEA 121753Z 20008KT 10SM OVC012 09/07 A3001", *seattle);
  reports.SetAt("KSEA", std::move(seattle));
  EXPECT_EQ(Get(port, "/KSEA.TXT").Status(), 200);

  // A client that asks the connection closed after the answer has it so.
  HttpExchangeOptions toTheEnd;
  toTheEnd.untilAnswered = false;
  const HttpExchange closing = Exchange(port, {HttpGet("/KSFO.TXT")}, toTheEnd);
  EXPECT_TRUE(closing.closed);
  EXPECT_TRUE(closing.HasHeader("Connection: close")) << closing.received;
  EXPECT_LT(closing.elapsed, 1000ms);

  // Two requests on one connection, as a client that keeps it open sends
  // them: both answered.
  HttpExchangeOptions both;
  both.untilAnswered = false;
  both.quiet = 500ms;
  const std::string keep = "GET /KSFO.TXT HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  const HttpExchange two = Exchange(port, {keep + keep}, both);
  EXPECT_EQ(two.received.find("HTTP/1.1 200"), 0u);
  EXPECT_NE(two.received.find("HTTP/1.1 200", 10), std::string::npos) << two.received;
}

TEST_F(FeedServerTest, ARequestTooLargeIsRefusedAndClosed) {
  CWeatherFeedServer::Limits limits;
  limits.maxConnectionBytes = 4096;
  const std::uint16_t port = Start(limits);
  const std::string big = "GET /KSFO.TXT HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(20000, 'a') + "\r\n\r\n";
  HttpExchangeOptions options;
  options.untilAnswered = false;
  const HttpExchange refused = Exchange(port, {big}, options);
  EXPECT_EQ(refused.Status(), 400) << refused.received.substr(0, 200);
  EXPECT_EQ(refused.Body(), "Request too large\n");
  EXPECT_TRUE(refused.closed);
  // The server goes on answering others.
  EXPECT_EQ(Get(port, "/KSFO.TXT").Status(), 200);
}

TEST_F(FeedServerTest, ConnectionsAreBoundedInNumberAndTime) {
  CWeatherFeedServer::Limits limits;
  limits.maxConnections = 1;
  limits.idleTimeoutMs = 300;
  limits.lifetimeMs = 900;
  const std::uint16_t port = Start(limits);

  // A client that sends nothing is closed once idle; while it holds the
  // only connection, another is told the server is busy.
  HttpExchange second;
  bool tried = false;
  const auto opened = std::chrono::steady_clock::now();
  HttpExchangeOptions silent;
  silent.untilAnswered = false;
  silent.pump = [&] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (tried || std::chrono::steady_clock::now() - opened < 100ms) return;
    tried = true;
    HttpExchangeOptions events;
    events.pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); };
    second = ExchangeHttp(port, {HttpGet("/KSFO.TXT")}, events);
  };
  const HttpExchange idle = ExchangeHttp(port, {}, silent);
  EXPECT_TRUE(idle.closed);
  EXPECT_GE(idle.elapsed, 250ms);
  EXPECT_LT(idle.elapsed, 2500ms);
  EXPECT_EQ(second.Status(), 503) << second.received;

  // One that keeps trickling bytes of a request that never ends is closed
  // at the end of its time, and the connection is free again.
  std::vector<std::string> trickle(60, "a");
  trickle.front() = "GET /KSFO.TXT HTTP/1.1\r\nX-Slow: ";
  HttpExchangeOptions slow;
  slow.untilAnswered = false;
  slow.pause = 50ms;
  const HttpExchange dripping = Exchange(port, trickle, slow);
  EXPECT_TRUE(dripping.closed);
  EXPECT_GE(dripping.elapsed, 800ms);
  EXPECT_LT(dripping.elapsed, 2500ms);
  EXPECT_EQ(Get(port, "/KSFO.TXT").Status(), 200);
}

TEST_F(FeedServerTest, ListensOnTheLoopbackAddressOnly) {
  const std::uint16_t port = Start();
  QString outside;
  for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback()) outside = address.toString();
  }
  if (outside.isEmpty()) GTEST_SKIP() << "this machine has no address beyond loopback";
  const std::string host = outside.toStdString();
  HttpExchangeOptions options;
  options.host = host.c_str();
  EXPECT_FALSE(Exchange(port, {HttpGet("/KSFO.TXT")}, options).connected) << host;
}

TEST_F(FeedServerTest, APortInUseIsToldApart) {
  QTcpServer other;
  ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
  const FeedServerStart start = server.Start(other.serverPort(), [](const FeedRequest&) { return FeedAnswer{}; });
  EXPECT_EQ(start.end, FeedServerStart::End::portInUse);
  EXPECT_FALSE(server.IsRunning());
  // Stopping closes the port for good.
  const std::uint16_t port = Start();
  server.Stop();
  EXPECT_FALSE(Get(port, "/KSFO.TXT").connected);
}

}  // namespace
}  // namespace nimbulon::testing

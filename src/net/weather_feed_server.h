#pragma once
// The weather feed's web server with Qt's HTTP server: it listens on the
// loopback address only and hands every request to the caller's answer,
// on the thread of its event loop. What a client may ask of it is bounded:
// so many connections at once, so many bytes on one connection (a feed
// request is one short GET), and so long for each connection, idle or not.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/framework/platform.h"

namespace nimbulon {

class CWeatherFeedServer {
 public:
  struct Limits {
    int maxConnections = 16;
    std::int64_t maxConnectionBytes = 16 * 1024;
    int idleTimeoutMs = 15000;  // without a byte from the client
    int lifetimeMs = 120000;    // from the connection's start
  };
  using Answer = std::function<FeedAnswer(const FeedRequest&)>;

  CWeatherFeedServer();
  ~CWeatherFeedServer();
  CWeatherFeedServer(const CWeatherFeedServer&) = delete;
  CWeatherFeedServer& operator=(const CWeatherFeedServer&) = delete;

  // Listens on 127.0.0.1 at the port (0: any free one), stopping first
  // what runs. Needs a QCoreApplication.
  FeedServerStart Start(std::uint16_t port, Answer answer, const Limits& limits);
  FeedServerStart Start(std::uint16_t port, Answer answer) { return Start(port, std::move(answer), Limits{}); }
  // Closes the listening socket and every connection.
  void Stop();
  bool IsRunning() const;

 private:
  class CHttpServer;
  std::unique_ptr<CHttpServer> m_pServer;
};

}  // namespace nimbulon

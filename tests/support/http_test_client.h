#pragma once
// A plain HTTP client for the tests of the weather feed's server: one
// connection to 127.0.0.1, the test's bytes sent as they are, everything
// read until the server closes or stops answering. It runs on a thread of
// its own while the caller's wait keeps its own event loop turning, so a
// server on the test's thread answers meanwhile.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace nimbulon::testing {

struct HttpExchange {
  bool connected = false;
  bool closed = false;  // the server closed the connection
  std::string received;
  std::chrono::milliseconds elapsed{0};

  // The status of the first answer, 0 without one.
  int Status() const {
    return received.size() >= 12 && received.compare(0, 5, "HTTP/") == 0 ? std::stoi(received.substr(9, 3)) : 0;
  }
  std::string Body() const {
    const std::size_t end = received.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : received.substr(end + 4);
  }
  bool HasHeader(const std::string& line) const { return received.find("\r\n" + line + "\r\n") != std::string::npos; }
  // Whether the first answer has all of its body.
  bool Answered() const {
    const std::size_t end = received.find("\r\n\r\n");
    const std::size_t length = received.find("\r\nContent-Length: ");
    if (end == std::string::npos || length == std::string::npos || length > end) return false;
    return received.size() - (end + 4) >= std::stoul(received.substr(length + 18));
  }
};

struct HttpExchangeOptions {
  std::function<void()> pump;  // the caller's events while it waits
  bool untilAnswered = true;   // stop at the end of the first answer
  std::chrono::milliseconds quiet{3000};  // stop after this long without a byte
  std::chrono::milliseconds pause{0};     // between the pieces sent
  const char* host = "127.0.0.1";
};

// Connects to host:port, sends the pieces one after another, and reads
// until the answer is whole (when asked), the server closes, or it is
// silent for quiet.
inline HttpExchange ExchangeHttp(std::uint16_t port, const std::vector<std::string>& pieces,
                                 const HttpExchangeOptions& options = {}) {
  const auto& [pump, untilAnswered, quiet, pause, host] = options;
  HttpExchange result;
  std::atomic<bool> done{false};
  std::thread client([&] {
    const auto start = std::chrono::steady_clock::now();
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, host, &address.sin_addr);
    result.connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    for (std::size_t i = 0; result.connected && i < pieces.size(); ++i) {
      if (i > 0) std::this_thread::sleep_for(pause);
      // A server that closed early refuses the rest; what it said is read.
      if (::send(fd, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL) < 0) break;
    }
    while (result.connected) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        result.closed = true;
        break;
      }
      result.received.append(buffer, static_cast<std::size_t>(n));
      if (untilAnswered && result.Answered()) break;
    }
    ::close(fd);
    result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    done = true;
  });
  while (!done) {
    if (pump) {
      pump();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  client.join();
  return result;
}

// A GET of the target, as FlightGear's fetcher sends it.
inline std::string HttpGet(const std::string& target, const std::string& method = "GET") {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: FlightGear\r\nConnection: close\r\n\r\n";
}

}  // namespace nimbulon::testing

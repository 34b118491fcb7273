#pragma once
// A small HTTP server on 127.0.0.1 for the download tests, on a thread of
// its own: each path answers as the test scripted it, and the faults a real
// or a hostile server has are scripted too (a status other than 200,
// silence, a connection closed or reset in the middle of the body, a body
// larger than it should be, bytes that trickle, header lines without end).
// One connection at a time, read to the end of its request.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/gzip_bytes.h"

namespace nimbulon::testing {

struct HttpAnswer {
  std::string head;  // status line and headers, each ending in CR LF, without the empty line; none: no answer
  std::string body;
  std::size_t sent = std::string::npos;  // how much of the body is sent; all when npos
  bool stall = false;  // after sending, keep the connection open and say nothing more
  // A body in chunks of this size, each announced (chunked transfer); 0 sends it as it is.
  std::size_t chunk = 0;
  bool reset = false;  // after sending, break the connection off with a reset instead of closing it
  int dripMs = 0;      // send one byte at a time, this long apart
  // Sent as it stands instead of the head and the body, when not empty.
  std::string raw;
  // Sent over and over after the rest, until the client goes.
  std::string endless;
};

inline HttpAnswer HttpOk(std::string body, const std::string& type = "application/octet-stream") {
  HttpAnswer a;
  a.head = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n";
  a.body = std::move(body);
  return a;
}

// A 200 whose body ends with the connection (no length, no chunks).
inline HttpAnswer HttpWithoutLength(std::string body) {
  HttpAnswer a;
  a.head = "HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\nConnection: close\r\n";
  a.body = std::move(body);
  return a;
}

// A status line and then header lines without end.
inline HttpAnswer HttpEndlessHead() {
  HttpAnswer a;
  a.raw = "HTTP/1.1 200 OK\r\n";
  a.endless = "X-Padding: 0123456789abcdef\r\n";
  return a;
}

// A small body sent gzip-encoded that unpacks to this many bytes.
inline HttpAnswer HttpGzipBomb(std::size_t unpacked) {
  HttpAnswer a = HttpOk(GzipBytes(std::string(unpacked, '\0')), "text/csv");
  a.head.insert(a.head.find("Content-Length"), "Content-Encoding: gzip\r\n");
  return a;
}

inline HttpAnswer HttpStatus(int status, const std::string& reason) {
  HttpAnswer a;
  const std::string body = "<html><body>" + reason + "</body></html>\n";
  a.head = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n";
  a.body = body;
  return a;
}

class CHttpTestServer {
 public:
  CHttpTestServer() {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(m_listen, 8);
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
    if (::pipe(m_stop) != 0) m_stop[0] = m_stop[1] = -1;
    m_thread = std::thread([this] { Serve(); });
  }
  ~CHttpTestServer() {
    const char c = 0;
    [[maybe_unused]] const auto n = ::write(m_stop[1], &c, 1);
    m_thread.join();
    ::close(m_listen);
    ::close(m_stop[0]);
    ::close(m_stop[1]);
  }
  CHttpTestServer(const CHttpTestServer&) = delete;
  CHttpTestServer& operator=(const CHttpTestServer&) = delete;

  // The address of a path on this server.
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

  void Answer(const std::string& path, HttpAnswer answer) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_answers[path] = std::move(answer);
  }

  // The requests so far, each its request line and headers.
  std::vector<std::string> Requests() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
  }

 private:
  // False once the test ends the server.
  bool WaitFor(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    return (fds[1].revents & POLLIN) == 0;
  }

  void Serve() {
    while (WaitFor(m_listen)) {
      const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Handle(client);
      ::close(client);
    }
  }

  // False once the test ends the server or the client has gone.
  bool Send(int client, std::string_view out) {
    while (!out.empty()) {
      pollfd fds[2] = {{client, POLLOUT, 0}, {m_stop[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if ((fds[1].revents & POLLIN) != 0) return false;
      // A client that gives up early closes its end; what is left is dropped.
      const ssize_t n = ::send(client, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (n <= 0) return false;
      out.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // False when the test ends the server meanwhile.
  bool Pause(int ms) {
    pollfd fd = {m_stop[0], POLLIN, 0};
    return ::poll(&fd, 1, ms) <= 0;
  }

  void Handle(int client) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      if (!WaitFor(client)) return;
      const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    HttpAnswer answer = HttpStatus(404, "Not Found");
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      m_requests.push_back(request.substr(0, request.find("\r\n\r\n")));
      if (auto it = m_answers.find(path); it != m_answers.end()) answer = it->second;
    }
    const std::string body = answer.body.substr(0, answer.sent);
    // No head at all: a server that takes the request and never answers.
    std::string out = answer.head.empty() ? std::string() : answer.head + "\r\n";
    if (answer.chunk == 0) {
      out += body;
    } else {
      for (std::size_t at = 0; at < body.size(); at += answer.chunk) {
        const std::string piece = body.substr(at, answer.chunk);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        out += size + piece + "\r\n";
      }
      if (answer.sent == std::string::npos) out += "0\r\n\r\n";
    }
    if (!answer.raw.empty()) out = answer.raw;
    if (answer.dripMs > 0) {
      for (char c : out) {
        if (!Pause(answer.dripMs) || !Send(client, std::string_view(&c, 1))) return;
      }
    } else if (!Send(client, out)) {
      return;
    }
    if (!answer.endless.empty()) {
      std::string many;
      while (many.size() < 4096) many += answer.endless;
      while (Send(client, many)) {
      }
      return;
    }
    if (answer.reset) {
      // Closed with nothing to linger for: the peer gets a reset.
      const linger now{1, 0};
      ::setsockopt(client, SOL_SOCKET, SO_LINGER, &now, sizeof now);
      return;
    }
    if (!answer.stall) return;
    // Silence until the client gives up or the test ends.
    while (WaitFor(client) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
    }
  }

  int m_listen = -1;
  int m_stop[2] = {-1, -1};
  std::uint16_t m_port = 0;
  mutable std::mutex m_mutex;
  std::map<std::string, HttpAnswer> m_answers;
  std::vector<std::string> m_requests;
  std::thread m_thread;
};

}  // namespace nimbulon::testing

#pragma once
// A small HTTP server on 127.0.0.1 for the download tests, on a thread of
// its own: each path answers as the test scripted it, and the faults a real
// server has are scripted too (a status other than 200, silence, a
// connection closed in the middle of the body, a body larger than it should
// be). One connection at a time, read to the end of its request.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nimbulon::testing {

struct HttpAnswer {
  std::string head;  // status line and headers, each ending in CR LF, without the empty line; none: no answer
  std::string body;
  std::size_t sent = std::string::npos;  // how much of the body is sent; all when npos
  bool stall = false;  // after sending, keep the connection open and say nothing more
  // A body in chunks of this size, each announced (chunked transfer); 0 sends it as it is.
  std::size_t chunk = 0;
};

inline HttpAnswer HttpOk(std::string body, const std::string& type = "application/octet-stream") {
  HttpAnswer a;
  a.head = "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n";
  a.body = std::move(body);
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
    // A client that gives up early closes its end; what is left is dropped.
    for (std::size_t at = 0; at < out.size();) {
      const ssize_t n = ::send(client, out.data() + at, out.size() - at, MSG_NOSIGNAL);
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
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

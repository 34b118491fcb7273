#include "net/weather_feed_server.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

namespace nimbulon {
namespace {

// Answers written here, past the HTTP server, to connections it never
// gets or no longer reads.
constexpr char kTooLarge[] =
    "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: 18\r\nConnection: close\r\n\r\n"
    "Request too large\n";
constexpr char kBusy[] =
    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain\r\nContent-Length: 21\r\nConnection: close\r\n"
    "\r\nToo many connections\n";

// Writes a last answer and closes; the socket goes once it is closed.
void Refuse(QTcpSocket* socket, const char* answer) {
  QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
  socket->write(answer);
  socket->disconnectFromHost();
}

std::string MethodName(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
  }
}

// Accepts connections from this computer only, so many at once, and keeps
// each within its bytes and its time. The guards come before the HTTP
// server's own reading, so they see every byte first.
class CGuardedTcpServer : public QTcpServer {
 public:
  explicit CGuardedTcpServer(const CWeatherFeedServer::Limits& limits) : m_limits(limits) {}

 protected:
  void incomingConnection(qintptr descriptor) override {
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
      delete socket;
      return;
    }
    if (!socket->peerAddress().isLoopback()) {
      socket->abort();
      socket->deleteLater();
      return;
    }
    if (*m_pOpen >= m_limits.maxConnections) {
      Refuse(socket, kBusy);
      return;
    }
    ++*m_pOpen;
    connect(socket, &QObject::destroyed, [open = m_pOpen] { --*open; });
    // A closed connection goes, whoever closed it.
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);

    auto close = [socket] {
      QObject::disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
      socket->disconnectFromHost();
    };
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, close);
    idle->start(m_limits.idleTimeoutMs);
    QTimer::singleShot(m_limits.lifetimeMs, socket, close);
    connect(socket, &QIODevice::readyRead, socket,
            [socket, idle, bytes = std::int64_t{0}, limit = m_limits.maxConnectionBytes]() mutable {
              idle->start();
              bytes += socket->bytesAvailable();
              if (bytes <= limit) return;
              // The HTTP server reads nothing more of it.
              QObject::disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
              Refuse(socket, kTooLarge);
            });
    addPendingConnection(socket);
  }

 private:
  CWeatherFeedServer::Limits m_limits;
  // Shared with the sockets, which may outlive this object's own part.
  std::shared_ptr<int> m_pOpen = std::make_shared<int>(0);
};

}  // namespace

class CWeatherFeedServer::CHttpServer : public QAbstractHttpServer {
 public:
  explicit CHttpServer(Answer answer) : m_answer(std::move(answer)) {}

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
    const QUrl url = request.url();
    FeedRequest feed;
    feed.method = MethodName(request.method());
    feed.target = url.path(QUrl::FullyEncoded).toStdString();
    if (url.hasQuery()) {
      feed.target += '?';
      feed.target += url.query(QUrl::FullyEncoded).toStdString();
    }
    // A client that asks to close after the answer has it closed.
    const bool close = request.value("Connection").trimmed().compare("close", Qt::CaseInsensitive) == 0;
    Respond(request, socket, m_answer(feed), close);
    if (close) socket->disconnectFromHost();
    return true;
  }

  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
    Respond(request, socket, FeedAnswer{400, "Bad request\n"}, false);
  }

 private:
  static void Respond(const QHttpServerRequest& request, QTcpSocket* socket, const FeedAnswer& answer,
                      bool close) {
    const QByteArray body = QByteArray::fromStdString(answer.body);
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(answer.status));
    responder.writeHeader("Content-Type", "text/plain");
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    // The weather changes with every edit: nothing keeps an old answer.
    responder.writeHeader("Cache-Control", "no-cache");
    if (answer.status == 405) responder.writeHeader("Allow", "GET");
    if (close) responder.writeHeader("Connection", "close");
    responder.writeBody(body);
  }

  Answer m_answer;
};

CWeatherFeedServer::CWeatherFeedServer() = default;

CWeatherFeedServer::~CWeatherFeedServer() { Stop(); }

FeedServerStart CWeatherFeedServer::Start(std::uint16_t port, Answer answer, const Limits& limits) {
  Stop();
  FeedServerStart start;
  auto tcp = std::make_unique<CGuardedTcpServer>(limits);
  if (!tcp->listen(QHostAddress(QHostAddress::LocalHost), port)) {
    start.end = tcp->serverError() == QAbstractSocket::AddressInUseError ? FeedServerStart::End::portInUse
                                                                           : FeedServerStart::End::failed;
    start.error = tcp->errorString().toStdString();
    return start;
  }
  start.end = FeedServerStart::End::started;
  start.port = tcp->serverPort();
  m_pServer = std::make_unique<CHttpServer>(std::move(answer));
  m_pServer->bind(tcp.release());
  return start;
}

void CWeatherFeedServer::Stop() {
  if (m_pServer == nullptr) return;
  // The connections end before the server that reads them.
  for (QTcpServer* tcp : m_pServer->servers()) {
    tcp->close();
    for (QTcpSocket* socket : tcp->findChildren<QTcpSocket*>()) socket->abort();
  }
  m_pServer.reset();
}

bool CWeatherFeedServer::IsRunning() const { return m_pServer != nullptr; }

}  // namespace nimbulon

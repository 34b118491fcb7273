#include "net/http_download.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/version.h"
#include "core/framework/http_response.h"

namespace nimbulon {
namespace {

using End = DownloadResult::End;

// Redirects followed before the last answer counts as the server's.
constexpr int kMaxRedirects = 10;

// The socket layer takes a reset for an orderly end of the connection, and
// closes its descriptor as it does. A second descriptor of the same socket
// outlives that and still tells the two apart: after the peer's FIN the
// socket waits for our close (CLOSE_WAIT), after its reset it is closed.
class CResetWatch {
 public:
  CResetWatch() = default;
  CResetWatch(const CResetWatch&) = delete;
  CResetWatch& operator=(const CResetWatch&) = delete;
  ~CResetWatch() { Close(); }

  void Watch(qintptr descriptor) {
    Close();
    if (descriptor >= 0) m_fd = ::fcntl(static_cast<int>(descriptor), F_DUPFD_CLOEXEC, 0);
  }
  bool WasReset() const {
    if (m_fd < 0) return false;
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error != 0) return true;
    tcp_info info{};
    length = sizeof info;
    return ::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 && info.tcpi_state == TCP_CLOSE;
  }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd = -1;
};

End EndOf(HttpVerdict verdict) {
  switch (verdict) {
    case HttpVerdict::headTooLong:
      return End::headTooLong;
    case HttpVerdict::badAnswer:
      return End::badAnswer;
    case HttpVerdict::badEncoding:
      return End::badEncoding;
    case HttpVerdict::tooLarge:
      return End::tooLarge;
    case HttpVerdict::incomplete:
      return End::incomplete;
    case HttpVerdict::reset:
      return End::reset;
    case HttpVerdict::compressedDamaged:
      return End::compressedDamaged;
    case HttpVerdict::compressedTruncated:
      return End::compressedTruncated;
    case HttpVerdict::unpacksTooLarge:
      return End::unpacksTooLarge;
    case HttpVerdict::reading:
    case HttpVerdict::done:
      break;
  }
  return End::failed;
}

bool IsRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Nothing in a request line or header value that could end it.
bool IsPlain(const QByteArray& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) > ' ' && c != 0x7f; });
}

QByteArray BasicCredentials(const QString& user, const QString& password) {
  return "Basic " + (user + ':' + password).toUtf8().toBase64();
}

// Where one request goes and what it says.
struct Exchange {
  bool tls = false;
  QString host;  // of the connection: the server, or an http proxy
  quint16 port = 0;
  QNetworkProxy socketProxy{QNetworkProxy::NoProxy};
  QByteArray request;
};

// The exchange for an http or https address, through the proxy the system
// names for it: http through an http proxy asks the proxy for the whole
// address, anything else goes through the proxy as a tunnel.
std::optional<Exchange> ExchangeFor(const QUrl& address) {
  const QString scheme = address.scheme().toLower();
  if ((scheme != "http" && scheme != "https") || address.host().isEmpty()) return std::nullopt;
  Exchange e;
  e.tls = scheme == "https";
  const int defaultPort = e.tls ? 443 : 80;
  e.host = address.host();
  e.port = static_cast<quint16>(address.port(defaultPort));

  QNetworkProxy proxy(QNetworkProxy::NoProxy);
  const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(address));
  if (!proxies.isEmpty()) proxy = proxies.first();
  const bool httpProxy =
      proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy;
  const bool askProxy = httpProxy && !e.tls;
  if (askProxy) {
    e.host = proxy.hostName();
    e.port = proxy.port();
  } else if (httpProxy) {
    e.socketProxy = QNetworkProxy(QNetworkProxy::HttpProxy, proxy.hostName(), proxy.port(), proxy.user(),
                                  proxy.password());
  } else if (proxy.type() == QNetworkProxy::Socks5Proxy) {
    e.socketProxy = proxy;
  }

  QUrl url = address.adjusted(QUrl::RemoveFragment);
  if (url.path().isEmpty()) url.setPath(QStringLiteral("/"));
  const QByteArray target = askProxy ? url.adjusted(QUrl::RemoveUserInfo).toEncoded()
                                     : url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
  QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
  if (host.contains(':')) host = '[' + host + ']';
  if (url.port() != -1 && url.port() != defaultPort) host += ':' + QByteArray::number(url.port());
  if (!IsPlain(target) || !IsPlain(host)) return std::nullopt;

  e.request = "GET " + target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: Nimbulon/" + kVersion +
              "\r\nAccept: */*\r\nAccept-Encoding: gzip\r\nConnection: close\r\n";
  if (!url.userName().isEmpty()) {
    e.request += "Authorization: " + BasicCredentials(url.userName(), url.password()) + "\r\n";
  }
  if (askProxy && !proxy.user().isEmpty()) {
    e.request += "Proxy-Authorization: " + BasicCredentials(proxy.user(), proxy.password()) + "\r\n";
  }
  e.request += "\r\n";
  return e;
}

// The address a redirect leads to, when it may be followed: http or https,
// never from https to http.
std::optional<QUrl> RedirectTarget(const QUrl& from, const std::optional<std::string>& location) {
  if (!location || location->empty()) return std::nullopt;
  const QByteArray text = QByteArray::fromStdString(*location);
  if (!IsPlain(text)) return std::nullopt;
  const QUrl to = from.resolved(QUrl::fromEncoded(text));
  const QString scheme = to.scheme().toLower();
  if (!to.isValid() || to.host().isEmpty() || (scheme != "http" && scheme != "https")) return std::nullopt;
  if (from.scheme().toLower() == "https" && scheme != "https") return std::nullopt;
  return to;
}

}  // namespace

DownloadResult CHttpDownload::Run(const DownloadRequest& request, const Progress& onProgress) {
  DownloadResult result;
  // Proxies as the desktop or the environment sets them.
  QNetworkProxyFactory::setUseSystemConfiguration(true);
  QUrl address(QString::fromStdString(request.url));

  QEventLoop loop;
  QTimer idle;
  idle.setSingleShot(true);
  idle.setInterval(request.idleTimeoutMs);
  QTimer overall;
  overall.setSingleShot(true);
  overall.setInterval(request.overallTimeoutMs);
  // Set by a reason of ours to stop (a limit, Cancel) or by the socket's
  // own failure; the answer's verdict otherwise decides.
  std::optional<End> decided;
  std::unique_ptr<QTcpSocket> socket;
  auto stop = [&](End end) {
    if (decided) return;
    decided = end;
    if (socket) socket->abort();
    loop.quit();
  };
  m_cancel = [&] { stop(End::cancelled); };
  QObject::connect(&idle, &QTimer::timeout, &loop, [&] { stop(End::timedOut); });
  QObject::connect(&overall, &QTimer::timeout, &loop, [&] { stop(End::tookTooLong); });
  if (request.overallTimeoutMs > 0) overall.start();

  for (int redirects = 0; !decided; ++redirects) {
    const std::optional<Exchange> exchange = ExchangeFor(address);
    if (!exchange) {
      result.error = "Not an address that can be downloaded: " + address.toString().toStdString();
      decided = End::failed;
      break;
    }
    CHttpResponseReader reader(request.maxBytes, request.maxBytes);
    CResetWatch watch;
    socket = exchange->tls ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    socket->setProxy(exchange->socketProxy);
    QTcpSocket* s = socket.get();

    auto answered = [&] { return decided || reader.Verdict() != HttpVerdict::reading; };
    auto take = [&] {
      const QByteArray bytes = s->readAll();
      if (bytes.isEmpty() || answered()) return;
      idle.start();
      if (reader.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))) !=
          HttpVerdict::reading) {
        loop.quit();
        return;
      }
      if (onProgress && reader.BodyBytes() > 0) {
        const auto announced = reader.AnnouncedBytes();
        onProgress(static_cast<std::int64_t>(reader.BodyBytes()),
                   announced ? static_cast<std::int64_t>(*announced) : -1);
      }
    };
    // The end of the connection: whatever came before it, then the end
    // itself, told apart from a reset.
    auto ended = [&] {
      if (answered()) return;
      take();
      if (!answered()) reader.End(watch.WasReset());
      loop.quit();
    };
    const QByteArray requestBytes = exchange->request;
    QObject::connect(s, &QTcpSocket::connected, &loop, [&, s, requestBytes] {
      watch.Watch(s->socketDescriptor());
      if (!exchange->tls) s->write(requestBytes);
    });
    if (exchange->tls) {
      QObject::connect(static_cast<QSslSocket*>(s), &QSslSocket::encrypted, &loop,
                       [s, requestBytes] { s->write(requestBytes); });
    }
    QObject::connect(s, &QTcpSocket::readyRead, &loop, take);
    QObject::connect(s, &QTcpSocket::disconnected, &loop, ended);
    QObject::connect(s, &QTcpSocket::errorOccurred, &loop, [&, s](QAbstractSocket::SocketError error) {
      if (answered()) return;
      if (error == QAbstractSocket::RemoteHostClosedError) {
        ended();
        return;
      }
      result.error = s->errorString().toStdString();
      stop(End::failed);
    });

    idle.start();
    if (exchange->tls) {
      static_cast<QSslSocket*>(s)->connectToHostEncrypted(exchange->host, exchange->port);
    } else {
      s->connectToHost(exchange->host, exchange->port);
    }
    if (!answered()) loop.exec();
    idle.stop();
    QObject::disconnect(s, nullptr, &loop, nullptr);
    s->abort();
    watch.Close();
    if (decided) break;

    if (reader.Verdict() != HttpVerdict::done) {
      result.end = EndOf(reader.Verdict());
      if (result.end == End::badEncoding) result.error = reader.BadCoding();
      break;
    }
    if (reader.Status() == 200) {
      result.end = End::done;
      result.body = reader.TakeBody();
      break;
    }
    if (IsRedirect(reader.Status()) && redirects < kMaxRedirects) {
      if (const std::optional<QUrl> next = RedirectTarget(address, reader.Header("location"))) {
        address = *next;
        continue;
      }
    }
    result.end = End::httpStatus;
    result.status = reader.Status();
    result.reason = reader.Reason();
    break;
  }
  m_cancel = nullptr;
  overall.stop();
  socket.reset();
  if (decided) result.end = *decided;
  if (result.end != End::done) result.body.clear();
  return result;
}

void CHttpDownload::Cancel() {
  if (m_cancel) m_cancel();
}

}  // namespace nimbulon

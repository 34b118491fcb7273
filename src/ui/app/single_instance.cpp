#include "ui/app/single_instance.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app/handover_message.h"

namespace nimbulon {

namespace {

// While the user answers a dialog, requests wait and are looked at again
// this often.
constexpr int kModalRetryMs = 200;

// A folder only this user can enter: a real folder (lstat: no link),
// owned by the user, mode 0700.
bool IsPrivateFolder(const QByteArray& path) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0777) == 0700;
}

// Whether the program at the other end of a connected socket runs as this
// user (the kernel's record of who connected or listened).
bool PeerIsThisUser(qintptr descriptor) {
  struct ucred cred {};
  socklen_t length = sizeof cred;
  if (descriptor < 0 ||
      ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 ||
      length != sizeof cred) {
    return false;
  }
  return cred.uid == ::geteuid();
}

}  // namespace

CSingleInstance::CSingleInstance(const QString& settingsFile, QObject* parent)
    : QObject(parent), m_strName(ServerName(settingsFile)) {}

CSingleInstance::~CSingleInstance() = default;

QString CSingleInstance::PrivateFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.startsWith('/') && IsPrivateFolder(runtime)) return QFile::decodeName(runtime);
  // The shared temporary folder: another user may have put something under
  // this name first, so what is there is checked, never trusted.
  const QByteArray own = QFile::encodeName(QDir::tempPath()) + "/nimbulon-" + QByteArray::number(::geteuid());
  if (::mkdir(own.constData(), 0700) == 0) {
    // The umask must not leave it half open, or closed to its owner.
    const int fd = ::open(own.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
      ::fchmod(fd, 0700);
      ::close(fd);
    }
  } else if (errno != EEXIST) {
    return {};
  }
  return IsPrivateFolder(own) ? QFile::decodeName(own) : QString();
}

QString CSingleInstance::ServerName(const QString& settingsFile) {
  const QString folder = PrivateFolder();
  if (folder.isEmpty()) return {};
  const QString key = QString::number(::geteuid()) + '\n' + QFileInfo(settingsFile).absoluteFilePath();
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return folder + "/nimbulon-" + QString::fromLatin1(hash);
}

namespace {

using Clock = std::chrono::steady_clock;

// The process at the other end of a connected socket; 0 when unknown.
pid_t PeerProcess(int fd) {
  struct ucred cred {};
  socklen_t length = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred) return 0;
  return cred.pid;
}

bool ProcessLives(pid_t pid) { return pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH; }

int MsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<long long>(0, left));
}

// A non-blocking connection to the socket at path; -1 with errno set.
int ConnectTo(const QString& name) {
  const QByteArray path = QFile::encodeName(name);
  sockaddr_un address{};
  if (path.size() >= qsizetype(sizeof address.sun_path)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

// Nothing listens on the socket's path: it was left behind (or something
// else lies there), and may be replaced.
bool NobodyListens(const QString& name) {
  const int fd = ConnectTo(name);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == ECONNREFUSED || errno == ENOENT;
}

// The requests of a hand-over, each within the size one request may have.
std::vector<std::string> Requests(const QStringList& files) {
  std::vector<std::string> requests;
  std::vector<std::string> paths;
  std::size_t payload = 0;
  for (const QString& f : files) {
    const std::string path = QFile::encodeName(QFileInfo(f).absoluteFilePath()).toStdString();
    // No file can have such a name; the open would fail anyway.
    if (!HandOverPathIsValid(path)) continue;
    if (!paths.empty() && payload + path.size() + 1 > kMaxHandOverPayload) {
      requests.push_back(HandOverRequest(paths));
      paths.clear();
      payload = 0;
    }
    payload += path.size() + 1;
    paths.push_back(path);
  }
  if (requests.empty() || !paths.empty()) requests.push_back(HandOverRequest(paths));
  return requests;
}

enum class Exchange { answered, closed, timedOut };

// Sends the requests from the first unanswered one and reads their
// answers until all came, the connection ended or the time ran out.
Exchange SendRequests(int fd, pid_t peer, const std::vector<std::string>& requests, std::size_t& answered,
                      Clock::time_point deadline, const std::function<void()>& onWait) {
  std::string out;
  for (std::size_t i = answered; i < requests.size(); ++i) out += requests[i];
  std::size_t sent = 0;
  std::string in;
  const Clock::time_point noteAt = Clock::now() + std::chrono::seconds(3);
  bool noted = false;
  while (answered < requests.size()) {
    const int left = MsLeft(deadline);
    if (left == 0) return Exchange::timedOut;
    if (!noted && Clock::now() >= noteAt) {
      noted = true;
      onWait();
    }
    pollfd p{fd, short(POLLIN | (sent < out.size() ? POLLOUT : 0)), 0};
    if (::poll(&p, 1, std::min(left, 200)) < 0 && errno != EINTR) return Exchange::closed;
    // A stopped program still lives and may answer; one that is gone never
    // will (its end also ends the connection).
    if (!ProcessLives(peer)) return Exchange::closed;
    if ((p.revents & POLLOUT) != 0) {
      const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) sent += std::size_t(n);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return Exchange::closed;
    }
    if ((p.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char buf[64];
      const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return Exchange::closed;
      if (n > 0) in.append(buf, std::size_t(n));
      while (in.size() >= kHandOverAnswer.size()) {
        if (std::string_view(in).substr(0, kHandOverAnswer.size()) != kHandOverAnswer) return Exchange::closed;
        in.erase(0, kHandOverAnswer.size());
        ++answered;
      }
    }
  }
  return Exchange::answered;
}

}  // namespace

CSingleInstance::HandOverResult CSingleInstance::HandOver(const QStringList& files, int waitMs) {
  m_nRunningPid = 0;
  if (m_strName.isEmpty()) return HandOverResult::noProgram;
  const std::vector<std::string> requests = Requests(files);
  std::size_t answered = 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  auto onWait = [this] {
    std::fprintf(stderr, "nimbulon: waiting for the running program (process %lld) to answer\n",
                 static_cast<long long>(m_nRunningPid));
  };
  for (;;) {
    const int fd = ConnectTo(m_strName);
    if (fd < 0) {
      // Its queue of connections is full: it lives, but does not take them.
      if (errno == EAGAIN && MsLeft(deadline) > 0) {
        ::usleep(100 * 1000);
        continue;
      }
      if (errno == EAGAIN) return HandOverResult::noAnswer;
      // Nobody listens (any more): whatever it had taken went with it.
      return HandOverResult::noProgram;
    }
    // Files go to this user's own program only.
    if (!PeerIsThisUser(fd)) {
      ::close(fd);
      return HandOverResult::noProgram;
    }
    const pid_t peer = PeerProcess(fd);
    m_nRunningPid = peer;
    const Exchange exchange = SendRequests(fd, peer, requests, answered, deadline, onWait);
    // Closing tells a program that reads the request only now that its
    // sender has gone: it drops it.
    ::close(fd);
    if (exchange == Exchange::answered) return HandOverResult::handedOver;
    if (exchange == Exchange::timedOut || MsLeft(deadline) == 0) return HandOverResult::noAnswer;
    // It turned the connection down (its queue was full, or it is on its
    // way out): asked again, or found gone.
    ::usleep(200 * 1000);
  }
}

namespace {

// Held while a start looks whether the socket is left behind and takes
// its name, so that two starts at once do not each replace the other's.
class CNameLock {
 public:
  explicit CNameLock(const QString& name) {
    m_fd = ::open(QFile::encodeName(name + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(2);
    while (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK || MsLeft(deadline) == 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
      }
      ::usleep(20 * 1000);
    }
  }
  ~CNameLock() {
    if (m_fd >= 0) ::close(m_fd);
  }
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
};

// Whether the client of a connection is still there to read an answer.
bool ClientIsThere(QLocalSocket* socket) {
  if (socket->state() != QLocalSocket::ConnectedState) return false;
  pollfd p{static_cast<int>(socket->socketDescriptor()), 0, 0};
  // Only a client that closed its end entirely has gone: POLLHUP, never
  // for a client that only ended its writing.
  return ::poll(&p, 1, 0) == 0 || (p.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0;
}

}  // namespace

bool CSingleInstance::Listen() {
  if (m_strName.isEmpty()) return false;
  const CNameLock lock(m_strName);
  if (!lock.Held()) return false;
  // QLocalServer puts its socket in place with a rename, which would take
  // the name from a program that holds it: what is there is looked at
  // first. Only one left behind by a program that did not end cleanly goes;
  // one that runs, even stopped, keeps its socket.
  if (QFileInfo::exists(m_strName) || QFileInfo(m_strName).isSymLink()) {
    if (!NobodyListens(m_strName) || !QLocalServer::removeServer(m_strName)) return false;
  }
  auto* server = new QLocalServer(this);
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(m_strName)) {
    delete server;
    return false;
  }
  m_pServer = server;
  connect(m_pServer, &QLocalServer::newConnection, this, &CSingleInstance::Serve);
  return true;
}

void CSingleInstance::Serve() {
  while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
    // Another user's program may not hand this user files.
    if (!PeerIsThisUser(socket->socketDescriptor()) || m_nConnections >= kMaxConnections) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    ++m_nConnections;
    connect(socket, &QObject::destroyed, this, [this] { --m_nConnections; });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A connection that sends nothing, or a request that never ends, does
    // not hold a place for long.
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
    idle->start(kIdleMs);
    auto reader = std::make_shared<CHandOverReader>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, reader, idle] {
      std::vector<std::string> paths;
      while (socket->bytesAvailable() > 0) {
        // In pieces, so the bytes held stay within one request and a piece.
        reader->Append(socket->read(64 * 1024).toStdString());
        for (;;) {
          const CHandOverReader::Status status = reader->Next(paths);
          if (status == CHandOverReader::Status::incomplete) break;
          // Not ours, or not whole: nothing of it is opened.
          if (status == CHandOverReader::Status::malformed || !ClientIsThere(socket)) {
            socket->abort();
            return;
          }
          QStringList files;
          for (const std::string& p : paths) files << QFile::decodeName(QByteArray::fromStdString(p));
          const int cost = std::max<int>(1, int(files.size()));
          if (m_nQueuedFiles + cost > kMaxQueuedFiles) {
            socket->abort();
            return;
          }
          m_queue.push_back(files);
          m_nQueuedFiles += cost;
          socket->write(kHandOverAnswer.data(), qint64(kHandOverAnswer.size()));
          socket->flush();
          idle->start(kIdleMs);
          PostDelivery();
        }
      }
    });
  }
}

void CSingleInstance::PostDelivery(int delayMs) {
  if (m_bDeliveryPosted) return;
  m_bDeliveryPosted = true;
  QTimer::singleShot(delayMs, this, [this] {
    m_bDeliveryPosted = false;
    Deliver();
  });
}

void CSingleInstance::Deliver() {
  // A request that comes while an earlier one shows its message box waits
  // for the running delivery, which takes it after the box closes.
  if (m_bDelivering || m_queue.empty()) return;
  // So does one that comes while the user answers any other dialog.
  if (QApplication::activeModalWidget() != nullptr) {
    PostDelivery(kModalRetryMs);
    return;
  }
  m_bDelivering = true;
  while (!m_queue.empty()) {
    const QStringList files = std::move(m_queue.front());
    m_queue.pop_front();
    m_nQueuedFiles -= std::max<int>(1, int(files.size()));
    emit openRequested(files);
  }
  m_bDelivering = false;
}

}  // namespace nimbulon

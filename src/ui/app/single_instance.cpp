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
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace nimbulon {

namespace {

// Request: "open\n", one absolute path per line, "end\n". Answer: "ok\n".
constexpr char kBegin[] = "open\n";
constexpr char kEnd[] = "end\n";
// A path may end in "end": only "end" on a line of its own ends a request
// (the request's first line ends in a line feed too).
constexpr char kEndLine[] = "\nend\n";
constexpr char kAnswer[] = "ok\n";
// A request never holds more than this; anything longer is not ours.
constexpr qint64 kMaxRequest = 1 << 20;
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

bool CSingleInstance::HandOver(const QStringList& files, int timeoutMs) {
  if (m_strName.isEmpty()) return false;
  QLocalSocket socket;
  socket.connectToServer(m_strName);
  if (!socket.waitForConnected(timeoutMs)) return false;
  // Files go to this user's own program only.
  if (!PeerIsThisUser(socket.socketDescriptor())) {
    socket.abort();
    return false;
  }
  QByteArray request = kBegin;
  for (const QString& f : files) request += QFileInfo(f).absoluteFilePath().toUtf8() + '\n';
  request += kEnd;
  socket.write(request);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // A program that hangs or died with its socket left behind does not
  // answer; this start then carries on by itself.
  QByteArray answer;
  while (answer.size() < qsizetype(sizeof(kAnswer) - 1) && socket.waitForReadyRead(timeoutMs)) {
    answer += socket.readAll();
  }
  socket.disconnectFromServer();
  return answer.startsWith(kAnswer);
}

bool CSingleInstance::Listen() {
  if (m_strName.isEmpty()) return false;
  m_pServer = new QLocalServer(this);
  m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_pServer->listen(m_strName)) {
    // Left behind by a program that did not end cleanly (HandOver found
    // nobody answering on it).
    QLocalServer::removeServer(m_strName);
    if (!m_pServer->listen(m_strName)) return false;
  }
  connect(m_pServer, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = m_pServer->nextPendingConnection()) {
      // Another user's program may not hand this user files.
      if (!PeerIsThisUser(socket->socketDescriptor()) || m_nConnections >= kMaxConnections) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      ++m_nConnections;
      connect(socket, &QObject::destroyed, this, [this] { --m_nConnections; });
      auto buffer = std::make_shared<QByteArray>();
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        if (buffer->size() > kMaxRequest || !buffer->startsWith(kBegin)) {
          if (buffer->size() >= qsizetype(sizeof(kBegin) - 1)) socket->abort();
          return;
        }
        if (!buffer->endsWith(kEndLine)) return;
        QStringList files;
        const QList<QByteArray> lines = buffer->split('\n');
        for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
          if (!lines[i].isEmpty()) files << QString::fromUtf8(lines[i]);
        }
        buffer->clear();
        const int cost = std::max<int>(1, int(files.size()));
        if (m_nQueuedFiles + cost > kMaxQueuedFiles) {
          socket->abort();
          return;
        }
        m_queue.push_back(files);
        m_nQueuedFiles += cost;
        socket->write(kAnswer);
        socket->flush();
        PostDelivery();
      });
    }
  });
  return true;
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

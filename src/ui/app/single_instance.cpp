#include "ui/app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace nimbulon {

namespace {

// Request: "open\n", one absolute path per line, "end\n". Answer: "ok\n".
constexpr char kBegin[] = "open\n";
constexpr char kEnd[] = "end\n";
constexpr char kAnswer[] = "ok\n";
// A request never holds more than this; anything longer is not ours.
constexpr qint64 kMaxRequest = 1 << 20;

}  // namespace

CSingleInstance::CSingleInstance(const QString& settingsFile, QObject* parent)
    : QObject(parent), m_strName(ServerName(settingsFile)) {}

CSingleInstance::~CSingleInstance() = default;

QString CSingleInstance::ServerName(const QString& settingsFile) {
  const QString key = QString::number(::getuid()) + '\n' + QFileInfo(settingsFile).absoluteFilePath();
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  return "nimbulon-" + QString::number(::getuid()) + "-" + QString::fromLatin1(hash);
}

bool CSingleInstance::HandOver(const QStringList& files, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(m_strName);
  if (!socket.waitForConnected(timeoutMs)) return false;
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
      auto buffer = std::make_shared<QByteArray>();
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        if (buffer->size() > kMaxRequest || !buffer->startsWith(kBegin)) {
          if (buffer->size() >= qsizetype(sizeof(kBegin) - 1)) socket->abort();
          return;
        }
        if (!buffer->endsWith(kEnd)) return;
        QStringList files;
        const QList<QByteArray> lines = buffer->split('\n');
        for (qsizetype i = 1; i + 2 < lines.size(); ++i) {
          if (!lines[i].isEmpty()) files << QString::fromUtf8(lines[i]);
        }
        buffer->clear();
        socket->write(kAnswer);
        socket->flush();
        emit openRequested(files);
      });
    }
  });
  return true;
}

}  // namespace nimbulon

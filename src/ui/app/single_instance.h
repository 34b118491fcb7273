#pragma once
// One program per user and settings file: a second start hands its
// documents to the running one over a local socket and ends; without
// documents it only raises the running one.
//
// The socket lives in a folder only this user can enter, and both ends
// check that the other is this user's program. Requests wait in a bounded
// queue and are delivered one at a time, never while a dialog is open, so a
// message box about one file cannot be buried under the next.

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>

class QLocalServer;

namespace nimbulon {

class CSingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit CSingleInstance(const QString& settingsFile, QObject* parent = nullptr);
  ~CSingleInstance() override;

  // The folder of the socket: XDG_RUNTIME_DIR when it is the user's own
  // (owned by the user, mode 0700, no link), else such a folder made in the
  // temporary folder. Empty when neither is safe; there is then no
  // hand-over and every start runs by itself.
  static QString PrivateFolder();
  // The socket's path: in PrivateFolder(), per user and per settings file.
  // Empty with PrivateFolder().
  static QString ServerName(const QString& settingsFile);

  // True when a running program of this user answered and took the files.
  bool HandOver(const QStringList& files, int timeoutMs = 3000);
  // Starts answering later starts; false when the name cannot be taken.
  bool Listen();

  // Files (a request without files counts one) that may wait to be opened;
  // a request beyond is refused, and its program starts by itself.
  static constexpr int kMaxQueuedFiles = 256;
  // Connections served at once; more are not a user starting programs.
  static constexpr int kMaxConnections = 64;

 signals:
  // Files to open (absolute paths); empty to just come to the front.
  void openRequested(const QStringList& files);

 private:
  void PostDelivery(int delayMs = 0);
  void Deliver();

  QString m_strName;
  QLocalServer* m_pServer = nullptr;
  std::deque<QStringList> m_queue;
  int m_nQueuedFiles = 0;
  int m_nConnections = 0;
  bool m_bDelivering = false;
  bool m_bDeliveryPosted = false;
};

}  // namespace nimbulon

#pragma once
// One program per user and settings file: a second start hands its
// documents to the running one over a local socket and ends; without
// documents it only raises the running one.
//
// The socket lives in a folder only this user can enter, and both ends
// check that the other is this user's program. The messages are those of
// core/app/handover_message.h. Requests wait in a bounded queue and are
// delivered one at a time, never while a dialog is open, so a message box
// about one file cannot be buried under the next.
//
// A running program that is busy (a long import) or stopped still holds
// its socket: the second start then waits for its answer as long as it
// lives, up to a limit, opens nothing itself meanwhile, and never takes the
// socket from it. Only a socket nobody listens on is replaced.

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

  enum class HandOverResult {
    handedOver,  // the running program took the files
    noProgram,   // nobody runs on these settings (or not this user's
                 // program): this start runs by itself
    noAnswer,    // a running program did not answer in time; nothing may
                 // be opened here, as it may still take the request
  };
  // Hands the files (made absolute) to a running program of this user,
  // waiting up to waitMs for its answer while it lives.
  HandOverResult HandOver(const QStringList& files, int waitMs = kHandOverWaitMs);
  // The process of the program HandOver last found running; 0 if none.
  qint64 RunningProcessId() const { return m_nRunningPid; }

  // Starts answering later starts; false when the name cannot be taken,
  // among others because a running program holds it.
  bool Listen();

  // How long a second start waits for a running program that lives.
  static constexpr int kHandOverWaitMs = 60000;
  // A connection that brings no whole request for this long is closed.
  static constexpr int kIdleMs = 5000;
  // Files (a request without files counts one) that may wait to be opened;
  // a request beyond is refused, and its program starts by itself.
  static constexpr int kMaxQueuedFiles = 256;
  // Connections served at once; more are not a user starting programs.
  static constexpr int kMaxConnections = 64;

 signals:
  // Files to open (absolute paths); empty to just come to the front.
  void openRequested(const QStringList& files);

 private:
  void Serve();
  void PostDelivery(int delayMs = 0);
  void Deliver();

  QString m_strName;
  QLocalServer* m_pServer = nullptr;
  std::deque<QStringList> m_queue;
  int m_nQueuedFiles = 0;
  int m_nConnections = 0;
  qint64 m_nRunningPid = 0;
  bool m_bDelivering = false;
  bool m_bDeliveryPosted = false;
};

}  // namespace nimbulon

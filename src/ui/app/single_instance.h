#pragma once
// One program per user and settings file: a second start hands its
// documents to the running one over a local socket and ends; without
// documents it only raises the running one.

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;

namespace nimbulon {

class CSingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit CSingleInstance(const QString& settingsFile, QObject* parent = nullptr);
  ~CSingleInstance() override;

  // The socket's name: per user and per settings file.
  static QString ServerName(const QString& settingsFile);

  // True when a running program answered and took the files.
  bool HandOver(const QStringList& files, int timeoutMs = 3000);
  // Starts answering later starts; false when the name cannot be taken.
  bool Listen();

 signals:
  // Files to open (absolute paths); empty to just come to the front.
  void openRequested(const QStringList& files);

 private:
  QString m_strName;
  QLocalServer* m_pServer = nullptr;
};

}  // namespace nimbulon

#pragma once
// Files waiting to be opened: they go out one request after another, and
// never while a dialog or message box is open, so nothing opens inside a
// box the user is answering and a message about one file is never buried
// under the next. While a dialog is open the queue looks again every
// kModalRetryMs.

#include <QObject>
#include <QStringList>

#include <deque>
#include <functional>

namespace nimbulon {

class COpenQueue : public QObject {
  Q_OBJECT
 public:
  explicit COpenQueue(std::function<void(const QStringList&)> open, QObject* parent = nullptr);

  static constexpr int kModalRetryMs = 200;

  // Queues the files; they open from the event loop, once no dialog is open.
  void Push(QStringList files);
  bool IsEmpty() const { return m_queue.empty(); }

 private:
  void Post(int delayMs);
  void Deliver();

  std::function<void(const QStringList&)> m_open;
  std::deque<QStringList> m_queue;
  bool m_bDelivering = false;
  bool m_bPosted = false;
};

}  // namespace nimbulon

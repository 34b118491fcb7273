#include "ui/app/open_queue.h"

#include <QApplication>
#include <QTimer>

#include <utility>

namespace nimbulon {

COpenQueue::COpenQueue(std::function<void(const QStringList&)> open, QObject* parent)
    : QObject(parent), m_open(std::move(open)) {}

void COpenQueue::Push(QStringList files) {
  m_queue.push_back(std::move(files));
  Post(0);
}

void COpenQueue::Post(int delayMs) {
  if (m_bPosted) return;
  m_bPosted = true;
  QTimer::singleShot(delayMs, this, [this] {
    m_bPosted = false;
    Deliver();
  });
}

void COpenQueue::Deliver() {
  // Files queued while an earlier request shows its message box wait for
  // the running delivery, which takes them once the box has closed.
  if (m_bDelivering || m_queue.empty()) return;
  if (QApplication::activeModalWidget() != nullptr) {
    Post(kModalRetryMs);
    return;
  }
  m_bDelivering = true;
  while (!m_queue.empty()) {
    const QStringList files = std::move(m_queue.front());
    m_queue.pop_front();
    m_open(files);
  }
  m_bDelivering = false;
}

}  // namespace nimbulon

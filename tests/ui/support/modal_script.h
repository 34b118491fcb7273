#pragma once
// Answers the modal dialogs and message boxes a test's action opens, in
// order: each step waits for the next modal widget that has not been
// answered yet and acts on it. Steps left over when the script ends fail
// the test, so a box that never came is noticed.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <vector>

namespace nimbulon::testing {

// Accepts the print dialog as the user's Print button would.
inline void AcceptPrintDialog(QWidget* w) {
  auto* dialog = qobject_cast<QPrintDialog*>(w);
  ASSERT_NE(dialog, nullptr) << "expected the print dialog, got " << w->metaObject()->className();
  QMetaObject::invokeMethod(dialog, "accept");
}

class CModalScript {
 public:
  CModalScript() {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start();
  }
  ~CModalScript() {
    m_timer.stop();
    EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " modal step(s) never came";
  }
  CModalScript(const CModalScript&) = delete;
  CModalScript& operator=(const CModalScript&) = delete;

  // Any modal widget: the step gets it.
  CModalScript& Then(std::function<void(QWidget*)> step) {
    m_steps.push_back(std::move(step));
    return *this;
  }
  // The same for a step that itself waits in further modal widgets (it
  // presses a button that opens message boxes or dialogs, which the next
  // steps answer): a timer does not fire again while its own handler runs,
  // so this step runs from a timer of its own.
  CModalScript& ThenLater(std::function<void(QWidget*)> step) {
    return Then([step = std::move(step)](QWidget* w) {
      QPointer<QWidget> target(w);
      QTimer::singleShot(0, w, [step, target] {
        if (target != nullptr) step(target);
      });
    });
  }
  // A message box: records its title and text, presses the button.
  CModalScript& Answer(QMessageBox::StandardButton button) {
    return Then([this, button](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr) << "expected a message box, got " << w->metaObject()->className();
      titles.push_back(box->windowTitle());
      texts.push_back(box->text());
      QAbstractButton* b = box->button(button);
      ASSERT_NE(b, nullptr) << "the box has no such button: " << box->text().toStdString();
      b->click();
    });
  }
  // A message box: records its title and text, presses the button of that
  // object name (one the program added to the standard ones).
  CModalScript& Press(const QString& objectName) {
    return Then([this, objectName](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr) << "expected a message box, got " << w->metaObject()->className();
      titles.push_back(box->windowTitle());
      texts.push_back(box->text());
      auto* b = box->findChild<QAbstractButton*>(objectName);
      ASSERT_NE(b, nullptr) << "the box has no button " << objectName.toStdString();
      b->click();
    });
  }
  // A file dialog: chooses the path (or cancels with an empty one).
  CModalScript& ChooseFile(const QString& path) {
    return Then([path](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      ASSERT_NE(dialog, nullptr) << "expected a file dialog, got " << w->metaObject()->className();
      if (path.isEmpty()) {
        dialog->reject();
        return;
      }
      dialog->selectFile(path);
      QMetaObject::invokeMethod(dialog, "accept");
    });
  }
  // Any dialog: rejected (Escape).
  CModalScript& Reject() {
    return Then([](QWidget* w) {
      if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
    });
  }

  // Modal widgets this test does not answer (a progress dialog that may or
  // may not come up): never handed to a step.
  CModalScript& Ignore(std::function<bool(QWidget*)> which) {
    m_ignored.push_back(std::move(which));
    return *this;
  }

  std::size_t Pending() const { return m_steps.size(); }

  std::vector<QString> titles;
  std::vector<QString> texts;

 private:
  void Poll() {
    if (m_steps.empty()) return;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    for (const auto& done : m_done) {
      if (done == modal) return;
    }
    for (const auto& ignored : m_ignored) {
      if (ignored(modal)) return;
    }
    m_done.emplace_back(modal);
    auto step = std::move(m_steps.front());
    m_steps.pop_front();
    // A step may open the next modal widget; it is answered by the next
    // poll, from that widget's own event loop.
    step(modal);
  }

  QTimer m_timer;
  std::deque<std::function<void(QWidget*)>> m_steps;
  std::vector<QPointer<QWidget>> m_done;
  std::vector<std::function<bool(QWidget*)>> m_ignored;
};

// Runs posted events and deferred deletions, so closed windows are gone.
inline void FlushEvents() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
}

}  // namespace nimbulon::testing

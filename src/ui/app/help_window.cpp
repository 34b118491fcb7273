/*
 * Shows the manual pages in a text browser held by a single top-level window. Callers reach it
 * through Instance and ShowPage, which turns a page name into a resource URL and loads it. Closing
 * the window deletes it, so a reference from Instance must not be kept past a close.
 */
#include "ui/app/help_window.h"

#include <QBoxLayout>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QToolButton>

#include "core/resources/string_ids.h"
#include "ui/app/artwork.h"

namespace nimbulon {

CHelpWindow& CHelpWindow::Instance() {
  static QPointer<CHelpWindow> window;
  // QPointer clears itself when the closed window is deleted, so the next call builds a new one
  // instead of returning a dangling object.
  if (window == nullptr) window = new CHelpWindow;
  return *window;
}

QString CHelpWindow::ManualUrl(const QString& page) {
  LoadIcon(IDI_RAINCLOUD);  // makes sure the compiled-in pages are registered
  return "qrc:/nimbulon/manual/" + page;
}

CHelpWindow::CHelpWindow() {
  setObjectName("helpWindow");
  setAttribute(Qt::WA_DeleteOnClose);
  // An open help window alone must not keep the application running once its other windows have
  // closed.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle("Nimbulon Help");
  setWindowIcon(LoadIcon(IDR_MAINFRAME));
  m_pBrowser = new QTextBrowser(this);
  m_pBrowser->setObjectName("helpBrowser");
  m_pBrowser->setOpenLinks(true);
  m_pBrowser->setOpenExternalLinks(true);
  // The browser takes a page's linked style sheet only partly; give it as
  // the default so headings and tables look the same on every page.
  QFile css(ManualUrl("style.css").mid(3));
  // QFile wants ":/nimbulon/manual/style.css", hence the cut of "qrc". The sheet affects only
  // pages loaded afterwards, so it is set before any ShowPage.
  if (css.open(QIODevice::ReadOnly)) m_pBrowser->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));

  auto button = [this](const QString& text) {
    auto* b = new QToolButton(this);
    b->setText(text);
    return b;
  };
  QToolButton* contents = button("Contents");
  QToolButton* back = button("Back");
  QToolButton* forward = button("Forward");
  connect(contents, &QToolButton::clicked, this, [this] { ShowPage("index.html"); });
  connect(back, &QToolButton::clicked, m_pBrowser, &QTextBrowser::backward);
  connect(forward, &QToolButton::clicked, m_pBrowser, &QTextBrowser::forward);
  connect(m_pBrowser, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
  connect(m_pBrowser, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
  // The history starts empty, and the browser's signals take over from here.
  back->setEnabled(false);
  forward->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(m_pBrowser);
  resize(720, 560);
}

void CHelpWindow::ShowPage(const QString& page) {
  m_pBrowser->setSource(QUrl(ManualUrl(page)));
  show();
  raise();
  activateWindow();
}

}  // namespace nimbulon

#pragma once
// The manual in its own window: the pages compiled into the program,
// with back, forward and contents.

#include <QWidget>

class QTextBrowser;

namespace nimbulon {

class CHelpWindow : public QWidget {
  Q_OBJECT
 public:
  // The one help window, created on first use.
  static CHelpWindow& Instance();
  // Shows a page of the manual ("index.html") and brings the window up.
  void ShowPage(const QString& page);
  QTextBrowser* Browser() const { return m_pBrowser; }
  static QString ManualUrl(const QString& page);

 private:
  CHelpWindow();
  QTextBrowser* m_pBrowser;
};

}  // namespace nimbulon

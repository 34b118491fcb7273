#pragma once
// Dialog 100 "About Nimbulon": the picture at the top-left, the version and
// OK.

#include <QDialog>
#include <QPixmap>

namespace nimbulon {

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap m_picture;
};

}  // namespace nimbulon

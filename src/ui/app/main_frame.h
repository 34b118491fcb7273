#pragma once

#include <QMainWindow>

namespace nimbulon {

class CMainFrame : public QMainWindow {
  Q_OBJECT
 public:
  explicit CMainFrame(QWidget* parent = nullptr);
};

}  // namespace nimbulon

#include <QApplication>

#include "ui/app/main_frame.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  nimbulon::CMainFrame frame;
  frame.show();
  return app.exec();
}

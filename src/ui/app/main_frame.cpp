#include "ui/app/main_frame.h"

#include <QMdiArea>

#include "core/framework/cp1252.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"

namespace nimbulon {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromStdString(Cp1252ToUtf8(LoadResourceString(IDR_MAINFRAME))));
  setCentralWidget(new QMdiArea(this));
  resize(663, 468);
}

}  // namespace nimbulon

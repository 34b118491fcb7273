/*
 * Shows a picture with the version and an OK button laid over it. The constructor loads the
 * picture and derives the fixed window size from it, and paintEvent draws it beneath the child
 * widgets.
 */
#include "ui/app/about_dlg.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "core/app/version.h"
#include "core/resources/string_ids.h"
#include "ui/app/artwork.h"

namespace nimbulon {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent), m_picture(LoadBitmap(IDB_ABOUT)) {
  setObjectName(QString("d%1").arg(IDD_ABOUTBOX));
  setWindowTitle("About Nimbulon");
  auto* version = new QLabel(QString("Version ") + kVersion, this);
  version->setObjectName("versionText");
  // The text stands on the picture's sky.
  version->setStyleSheet("color: #0d2a55; background: transparent;");
  auto* ok = new QPushButton("OK", this);
  ok->setObjectName("c1");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  // The stretches share the spare height 3 to 2 above and below the version, which places it on
  // the picture.
  layout->addStretch(3);
  auto* versionRow = new QHBoxLayout;
  versionRow->addStretch();
  versionRow->addWidget(version);
  versionRow->addSpacing(40);
  layout->addLayout(versionRow);
  layout->addStretch(2);
  auto* buttonRow = new QHBoxLayout;
  buttonRow->addStretch();
  buttonRow->addWidget(ok);
  layout->addLayout(buttonRow);
  // A picture of 300 x 200 gives a window of 300 x 244, the extra strip lying below the picture;
  // without a picture the size is 400 x 200.
  setFixedSize(m_picture.isNull() ? QSize(400, 200) : m_picture.size() + QSize(0, 44));
}

void CAboutDlg::paintEvent(QPaintEvent* event) {
  // Qt paints child widgets after their parent, so the label and button stay visible over the
  // picture.
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_picture);
}

}  // namespace nimbulon

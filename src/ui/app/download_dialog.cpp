#include "ui/app/download_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/resources/string_ids.h"
#include "ui/editing/form_layout.h"

namespace nimbulon {

CDownloadDialog::CDownloadDialog(const DownloadChoice& choice, QWidget* parent) : QDialog(parent) {
  setObjectName(QString("d%1").arg(IDD_DOWNLOAD));
  setWindowTitle(QStringLiteral("Download Current Weather"));
  m_pUrl = new QLineEdit(QString::fromStdString(choice.url), this);
  m_pUrl->setObjectName(ControlName(IDC_DOWNLOAD_URL));
  // Room for the whole default address.
  m_pUrl->setMinimumWidth(m_pUrl->fontMetrics().horizontalAdvance(QString(64, 'x')));
  auto* label = new QLabel(QStringLiteral("&Address of the current reports :"), this);
  label->setBuddy(m_pUrl);
  m_pAreaOnly = new QCheckBox(QStringLiteral("&Only the stations inside the listed station area"), this);
  m_pAreaOnly->setObjectName(ControlName(IDC_DOWNLOAD_AREA_ONLY));
  m_pAreaOnly->setChecked(choice.areaOnly);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_pUrl);
  layout->addWidget(m_pAreaOnly);
  layout->addWidget(MakeOkCancelButtons(this));
  m_pUrl->setFocus();
}

DownloadChoice CDownloadDialog::Choice() const {
  DownloadChoice choice;
  choice.url = m_pUrl->text().trimmed().toStdString();
  choice.areaOnly = m_pAreaOnly->isChecked();
  return choice;
}

void CDownloadDialog::accept() {
  if (m_onOk && !m_onOk(Choice())) {
    m_pUrl->setFocus();
    m_pUrl->selectAll();
    return;
  }
  QDialog::accept();
}

}  // namespace nimbulon

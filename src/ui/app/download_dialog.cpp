/*
 * Edits a DownloadChoice: the constructor fills the fields from one, and Choice reads them back
 * into a new one. On OK, accept passes that choice to the callback and either closes the dialog or
 * keeps it open with the refused address selected.
 */
#include "ui/app/download_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/import/weather_download.h"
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
  // The buddy makes the label's underlined letter move the focus to the edit field, so the letters
  // marked with & must differ within the dialog.
  label->setBuddy(m_pUrl);
  m_pAreaOnly = new QCheckBox(QStringLiteral("&Only the stations inside the listed station area"), this);
  m_pAreaOnly->setObjectName(ControlName(IDC_DOWNLOAD_AREA_ONLY));
  m_pAreaOnly->setChecked(choice.areaOnly);
  m_pForecasts = new QCheckBox(QStringLiteral("&Forecasts too"), this);
  m_pForecasts->setObjectName(ControlName(IDC_DOWNLOAD_FORECASTS));
  m_pForecasts->setChecked(choice.forecasts);
  m_pForecastUrl = new QLineEdit(QString::fromStdString(choice.forecastUrl), this);
  m_pForecastUrl->setObjectName(ControlName(IDC_DOWNLOAD_FORECAST_URL));
  auto* forecastLabel = new QLabel(QStringLiteral("Address of the current forecast&s :"), this);
  forecastLabel->setBuddy(m_pForecastUrl);
  // The forecasts' address is asked for only when they are wanted.
  auto follow = [this, forecastLabel](bool on) {
    m_pForecastUrl->setEnabled(on);
    forecastLabel->setEnabled(on);
  };
  connect(m_pForecasts, &QCheckBox::toggled, this, follow);
  // The box was set before the connection was made, and toggled fires only on a change, so the
  // starting state is applied by hand.
  follow(choice.forecasts);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_pUrl);
  layout->addWidget(m_pAreaOnly);
  layout->addWidget(m_pForecasts);
  layout->addWidget(forecastLabel);
  layout->addWidget(m_pForecastUrl);
  layout->addWidget(MakeOkCancelButtons(this));
  m_pUrl->setFocus();
}

DownloadChoice CDownloadDialog::Choice() const {
  DownloadChoice choice;
  // Blanks around a pasted address are dropped here, so the callback and the check in accept see
  // the trimmed text.
  choice.url = m_pUrl->text().trimmed().toStdString();
  choice.areaOnly = m_pAreaOnly->isChecked();
  choice.forecasts = m_pForecasts->isChecked();
  // The forecast address is returned even when the box is off, so callers must look at forecasts
  // before using it.
  choice.forecastUrl = m_pForecastUrl->text().trimmed().toStdString();
  return choice;
}

void CDownloadDialog::accept() {
  const DownloadChoice choice = Choice();
  // Without a callback the dialog closes at once.
  if (m_onOk && !m_onOk(choice)) {
    // The address that was refused.
    QLineEdit* refused = IsDownloadAddress(choice.url) && choice.forecasts ? m_pForecastUrl : m_pUrl;
    // The forecast field is picked only when forecasts are wanted and the reports' address passes
    // the check; otherwise it is the reports' field. Selecting all lets typing replace the
    // address.
    refused->setFocus();
    refused->selectAll();
    // Returning before QDialog::accept keeps the dialog open with its entries.
    return;
  }
  QDialog::accept();
}

}  // namespace nimbulon

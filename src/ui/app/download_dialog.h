#pragma once
// The Download Current Weather dialog: the address of the current reports,
// whether only the stations of the listed area are kept, and whether the
// forecasts come too, from their own address. What OK does
// with them is the caller's: the dialog closes only when its onOk takes
// them.

#include <QDialog>

#include <functional>

#include "core/framework/platform.h"

class QCheckBox;
class QLineEdit;

namespace nimbulon {

class CDownloadDialog : public QDialog {
  Q_OBJECT
 public:
  CDownloadDialog(const DownloadChoice& choice, QWidget* parent = nullptr);
  void SetOnOk(std::function<bool(const DownloadChoice&)> onOk) { m_onOk = std::move(onOk); }

  DownloadChoice Choice() const;
  QLineEdit* UrlEdit() const { return m_pUrl; }
  QCheckBox* AreaOnlyBox() const { return m_pAreaOnly; }
  QCheckBox* ForecastsBox() const { return m_pForecasts; }
  QLineEdit* ForecastUrlEdit() const { return m_pForecastUrl; }

  void accept() override;

 private:
  QLineEdit* m_pUrl;
  QCheckBox* m_pAreaOnly;
  QCheckBox* m_pForecasts;
  QLineEdit* m_pForecastUrl;
  std::function<bool(const DownloadChoice&)> m_onOk;
};

}  // namespace nimbulon

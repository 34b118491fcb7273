#pragma once
// The Forecast Weather dialog: the UTC date and hour whose forecast weather
// the set's reports take, inside the time the forecasts cover, and whether
// temporary and probable conditions count (worst case). What OK does with
// them is the caller's: the dialog closes only when its onOk takes them.

#include <QDialog>

#include <cstdint>
#include <functional>

#include "core/framework/platform.h"

class QCheckBox;
class QDateTime;
class QDateTimeEdit;

namespace nimbulon {

class CForecastDialog : public QDialog {
  Q_OBJECT
 public:
  CForecastDialog(const ForecastChoice& choice, QWidget* parent = nullptr);
  void SetOnOk(std::function<bool(const ForecastChoice&)> onOk) { m_onOk = std::move(onOk); }

  ForecastChoice Choice() const;
  QDateTimeEdit* HourEdit() const { return m_pHour; }
  QCheckBox* WorstCaseBox() const { return m_pWorstCase; }

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  ForecastChoice m_choice;
  QDateTimeEdit* m_pHour;
  QCheckBox* m_pWorstCase;
  std::function<bool(const ForecastChoice&)> m_onOk;
};

// Minutes since 1970 as a UTC date and time, and back.
QDateTime UtcDateTimeOf(std::int64_t minutes);
std::int64_t MinutesOfDateTime(const QDateTime& time);

}  // namespace nimbulon

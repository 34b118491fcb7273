/*
 * Asks for a whole UTC hour within the span the forecasts cover, and whether worst-case conditions
 * count. Times travel as minutes since 1970 and become QDateTime only for the edit box. The
 * constructor derives the selectable hours from the choice it is given, Choice reads the controls
 * back into a copy, and accept offers that copy to the callback before closing.
 */
#include "ui/forecast/forecast_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QTimeZone>
#include <QVBoxLayout>

#include "core/forecast/forecast_weather.h"
#include "core/resources/string_ids.h"
#include "ui/editing/form_layout.h"

namespace nimbulon {

QDateTime UtcDateTimeOf(std::int64_t minutes) { return QDateTime::fromSecsSinceEpoch(minutes * 60, QTimeZone::utc()); }

// Whole minutes only: 90 seconds gives 1.
std::int64_t MinutesOfDateTime(const QDateTime& time) { return time.toSecsSinceEpoch() / 60; }

namespace {

constexpr std::int64_t kHour = 60;

}  // namespace

CForecastDialog::CForecastDialog(const ForecastChoice& choice, QWidget* parent)
    : QDialog(parent), m_choice(choice) {
  setObjectName(QString("d%1").arg(IDD_FORECAST_WEATHER));
  setWindowTitle(QStringLiteral("Forecast Weather"));

  auto* range = new QLabel(QStringLiteral("The forecasts of this set's stations cover %1 to %2.")
                               .arg(QString::fromStdString(FormatForecastHour(choice.firstMinutes)),
                                    QString::fromStdString(FormatForecastHour(choice.lastMinutes))),
                           this);
  range->setObjectName(ControlName(IDC_FORECAST_RANGE));
  range->setWordWrap(true);

  // Whole hours of the span: its first hour to the last one it covers.
  const std::int64_t first = (choice.firstMinutes + kHour - 1) / kHour * kHour;
  // The end of the span is exclusive, hence the minus one: a span of 605 to 1080 gives hours 660
  // to 1020. A span with no whole hour in it, such as 605 to 650, would give 660 to 600; the max
  // makes that the single hour 660 instead of a reversed range.
  const std::int64_t last = std::max(first, (choice.lastMinutes - 1) / kHour * kHour);
  m_pHour = new QDateTimeEdit(this);
  m_pHour->setObjectName(ControlName(IDC_FORECAST_AT));
  m_pHour->setTimeSpec(Qt::UTC);
  // The quoted part is literal text, so minutes are not a section the user can edit.
  m_pHour->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH':00 UTC'"));
  m_pHour->setDateTimeRange(UtcDateTimeOf(first), UtcDateTimeOf(last));
  // The edit box brings a time outside its range to the nearer end.
  m_pHour->setDateTime(UtcDateTimeOf(choice.atMinutes));
  m_pHour->setCalendarPopup(true);
  auto* label = new QLabel(QStringLiteral("&Date and hour :"), this);
  label->setBuddy(m_pHour);

  m_pWorstCase = new QCheckBox(QStringLiteral("Include &temporary and probable conditions (worst case)"), this);
  m_pWorstCase->setObjectName(ControlName(IDC_FORECAST_WORST_CASE));
  m_pWorstCase->setChecked(choice.worstCase);

  auto* form = new QFormLayout;
  form->addRow(label, m_pHour);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(range);
  layout->addLayout(form);
  layout->addWidget(m_pWorstCase);
  layout->addWidget(MakeOkCancelButtons(this));
  m_pHour->setFocus();
}

ForecastChoice CForecastDialog::Choice() const {
  ForecastChoice choice = m_choice;
  // Rounds down to the hour, as the box may hold minutes it does not display: 665 shows as 11:00
  // and comes back as 660.
  choice.atMinutes = MinutesOfDateTime(m_pHour->dateTime()) / kHour * kHour;
  choice.worstCase = m_pWorstCase->isChecked();
  return choice;
}

void CForecastDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The hour is what is most often changed: typing goes there first.
  m_pHour->setSelectedSection(QDateTimeEdit::HourSection);
}

void CForecastDialog::accept() {
  // A refused choice leaves the dialog open, with the focus back on the hour for another try.
  if (m_onOk && !m_onOk(Choice())) {
    m_pHour->setFocus();
    return;
  }
  QDialog::accept();
}

}  // namespace nimbulon

#pragma once
// The marks of the check, the same in every window: an error is a red
// disc with a bar, a warning an amber triangle with "!", information a
// blue disc with "i". (A report's flight-rule colour is the map's,
// FlightRulesColor of paint/map_painter.h.)

#include <QIcon>

#include "core/check/report_check.h"

namespace nimbulon {

inline constexpr int kCheckMarkSize = 16;

const QIcon& SeverityIcon(CheckSeverity severity);
// "Error", "Warning", "Information".
QString SeverityText(CheckSeverity severity);

}  // namespace nimbulon

/*
 * Writes a changed age limit to the settings before signalling it through one shared object, so
 * receivers that read the settings find the new value.
 */
#include "ui/check/check_settings.h"

#include "core/app/settings_table.h"
#include "core/check/report_check.h"

namespace nimbulon {

CCheckSettings& CCheckSettings::Instance() {
  static CCheckSettings settings;
  return settings;
}

void CCheckSettings::SetMaxAgeHours(CPlatformServices& platform, int hours) {
  if (ReadCheckMaxAgeHours(platform) == hours) return;
  WriteSettingInt(platform, settings::kCheckMaxAgeHours, hours);
  emit maxAgeChanged();
}

}  // namespace nimbulon

/*
 * Moves the map's View choices between the settings, the menu commands and the check marks. A
 * command goes through ApplyMapChoiceCommand, which returns changed choices without storing them;
 * WriteMapChoices has to be called to keep them. The three switches over command ids must list the
 * same ids, or a command would be recognised but do nothing or show no check.
 */
#include "core/map/map_choices.h"

#include "core/app/settings_table.h"
#include "core/resources/string_ids.h"

namespace nimbulon {

MapViewChoices ReadMapChoices(CPlatformServices& platform) {
  MapViewChoices c;
  c.plots = ReadSettingInt(platform, settings::kMapPlots) != 0;
  c.celsius = ReadSettingInt(platform, settings::kMapCelsius) != 0;
  const int layer = ReadSettingInt(platform, settings::kMapAloftLayer);
  // A stored 3 or -1 becomes 0 here. WriteMapChoices stores the layer as given, so this is where
  // the range is enforced.
  c.aloftLayer = layer == 1 || layer == 2 ? layer : 0;
  c.legendFolded = ReadSettingInt(platform, settings::kMapLegendFolded) != 0;
  return c;
}

void WriteMapChoices(CPlatformServices& platform, const MapViewChoices& choices) {
  WriteSettingInt(platform, settings::kMapPlots, choices.plots ? 1 : 0);
  WriteSettingInt(platform, settings::kMapCelsius, choices.celsius ? 1 : 0);
  WriteSettingInt(platform, settings::kMapAloftLayer, choices.aloftLayer);
  WriteSettingInt(platform, settings::kMapLegendFolded, choices.legendFolded ? 1 : 0);
}

bool IsMapChoiceCommand(unsigned id) {
  switch (id) {
    case ID_MAP_PLOTS:
    case ID_MAP_CELSIUS:
    case ID_MAP_ALOFT_OFF:
    case ID_MAP_ALOFT_1:
    case ID_MAP_ALOFT_2:
    case ID_MAP_LEGEND:
      return true;
    default:
      return false;
  }
}

MapViewChoices ApplyMapChoiceCommand(unsigned id, MapViewChoices c) {
  switch (id) {
    case ID_MAP_PLOTS: c.plots = !c.plots; break;
    case ID_MAP_CELSIUS: c.celsius = !c.celsius; break;
    case ID_MAP_ALOFT_OFF: c.aloftLayer = 0; break;
    case ID_MAP_ALOFT_1: c.aloftLayer = 1; break;
    case ID_MAP_ALOFT_2: c.aloftLayer = 2; break;
    case ID_MAP_LEGEND: c.legendFolded = !c.legendFolded; break;
    default: break;
  }
  return c;
}

std::optional<bool> MapChoiceChecked(unsigned id, const MapViewChoices& c) {
  switch (id) {
    case ID_MAP_PLOTS: return c.plots;
    case ID_MAP_CELSIUS: return c.celsius;
    // The three layer items act as a radio group: for a layer of 0 to 2 exactly one of them is
    // checked.
    case ID_MAP_ALOFT_OFF: return c.aloftLayer == 0;
    case ID_MAP_ALOFT_1: return c.aloftLayer == 1;
    case ID_MAP_ALOFT_2: return c.aloftLayer == 2;
    // The choice stores folded but the item stands for the legend being open, so the check is the
    // opposite of the flag.
    case ID_MAP_LEGEND: return !c.legendFolded;
    default: return std::nullopt;
  }
}

}  // namespace nimbulon

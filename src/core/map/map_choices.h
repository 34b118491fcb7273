#pragma once
// The map windows' View choices, kept in the settings and shared by every
// map window: station plots where they fit, Celsius for their
// temperatures, the winds-aloft layer shown and the legend folded or not;
// and the View commands that change them.

#include <optional>

namespace nimbulon {

class CPlatformServices;

struct MapViewChoices {
  bool plots = true;
  bool celsius = false;
  int aloftLayer = 0;  // 0 none, 1 or 2
  bool legendFolded = false;

  bool operator==(const MapViewChoices& other) const = default;
};

// As the settings have them; a layer out of range reads as none.
MapViewChoices ReadMapChoices(CPlatformServices& platform);
void WriteMapChoices(CPlatformServices& platform, const MapViewChoices& choices);

// Whether the command is one of these choices.
bool IsMapChoiceCommand(unsigned id);
// The choices after the command: a toggle turns its choice over, a layer
// command picks that layer.
MapViewChoices ApplyMapChoiceCommand(unsigned id, MapViewChoices choices);
// Whether its menu item shows a check; nullopt for another command.
std::optional<bool> MapChoiceChecked(unsigned id, const MapViewChoices& choices);

}  // namespace nimbulon

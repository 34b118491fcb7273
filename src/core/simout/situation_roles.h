#pragma once
// The four stations of a situation, by number: the edits of the situation
// dialog, and what a station picked on the map becomes there.

namespace nimbulon {

enum SituationRole : int {
  kRoleDeparture = 0,
  kRoleEnRoute = 1,
  kRoleArrival = 2,
  kRoleAircraft = 3,  // the aircraft position
};
inline constexpr int kSituationRoleCount = 4;

}  // namespace nimbulon

#pragma once
// What a station picked on the map becomes in the situation dialog. The
// map hands these to the application's situation hook by number.

namespace nimbulon {

enum SituationRole : int {
  kRoleDeparture = 0,
  kRoleEnRoute = 1,
  kRoleArrival = 2,
  kRoleAircraftPosition = 3,
};
inline constexpr int kSituationRoleCount = 4;

}  // namespace nimbulon

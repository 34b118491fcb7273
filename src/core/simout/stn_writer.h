#pragma once
// The situation-file writer's pieces that stand on their own: the check of
// the library before the situation dialog opens, and the simulator version
// code handed to it. The writer itself is CSituation::WriteStn.

#include <cstdint>

namespace nimbulon {

class CPlatformServices;

// Whether the situation-file library beside the program can be used: 0
// when it loads and reports version 6, else -1 after saying why ("not
// found" or "bad version").
int BglDecCheck(CPlatformServices& platform);

// The version code the library takes, from the "FS Version" setting (0 5a,
// 1 5.1, 2 95): 1 for 5a, 2 for the others. A stray value counts as the
// entry Options shows for it (95), so the code is always 1 or 2.
std::int16_t FsVersionCode(int setting);
// The same from the settings, with the default Options shows (95).
std::int16_t FsVersionCode(CPlatformServices& platform);

}  // namespace nimbulon

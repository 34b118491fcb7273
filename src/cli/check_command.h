#pragma once
// nimbulon-cli check: the findings of a set's check, as text or as JSON,
// with an exit code a script can act on.

namespace nimbulon {

class CArgs;
class CConsolePlatform;

extern const char kCheckHelp[];

// Exit codes: 0 no errors or warnings, 1 errors (or a file that cannot be
// read), 3 warnings only; a UsageError (2) for bad arguments.
inline constexpr int kCheckWarnings = 3;

int RunCheckCommand(const CArgs& args, CConsolePlatform& platform);

}  // namespace nimbulon

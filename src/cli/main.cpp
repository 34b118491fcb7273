// nimbulon-cli: batch use of the weather and station files.

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char kUsage[] =
    "usage: nimbulon-cli COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  help    show this text\n"
    "\n"
    "Every command takes --help.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  if (command == "help" || command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  std::fprintf(stderr, "nimbulon-cli: unknown command '%s'\n\n%s", command.c_str(), kUsage);
  return 2;
}

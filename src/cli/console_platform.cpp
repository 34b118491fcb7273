#include "console_platform.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>


namespace nimbulon {

MsgAnswer CConsolePlatform::MessageBox(const std::string& text, MsgIcon, MsgButtons buttons) {
  ++m_messages;
  std::fprintf(stderr, "%s\n", text.c_str());
  switch (buttons) {
    case MsgButtons::ok:
      return MsgAnswer::ok;
    case MsgButtons::yesNo:
      return MsgAnswer::no;
    default:
      return MsgAnswer::cancel;
  }
}

std::optional<std::string> CConsolePlatform::ChooseFileToOpen(const std::string&) { return std::nullopt; }

std::optional<std::string> CConsolePlatform::ChooseFileToSave(const std::string&, const std::string&) {
  return std::nullopt;
}

std::string CConsolePlatform::GetProfileString(const std::string&, const std::string&,
                                               const std::string& defaultValue) {
  return defaultValue;
}

void CConsolePlatform::WriteProfileString(const std::string&, const std::string&, const std::string&) {}

int CConsolePlatform::GetProfileInt(const std::string&, const std::string&, int defaultValue) { return defaultValue; }

void CConsolePlatform::WriteProfileInt(const std::string&, const std::string&, int) {}

void CConsolePlatform::SetProgress(int) {}
void CConsolePlatform::BeginWaitCursor() {}
void CConsolePlatform::EndWaitCursor() {}

std::string CConsolePlatform::ProgramDirectory() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "./";
  return exe.parent_path().string() + "/";
}

std::string CConsolePlatform::UserDataDirectory() const {
  // As the desktop program finds it: only an absolute XDG_DATA_HOME counts.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/nimbulon/";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return {};
  return std::string(home) + "/.local/share/nimbulon/";
}

std::optional<std::string> CConsolePlatform::LoadComponentVersion(const std::string&) { return std::nullopt; }

bool CConsolePlatform::StartProgram(const std::string&, const std::vector<std::string>&, const std::string&) {
  return false;
}

bool CConsolePlatform::RunSearchDialog(const std::function<void(const std::string&, int)>&) { return false; }

}  // namespace nimbulon

#include "ui/app/recent_files.h"

#include <algorithm>

#include "core/app/settings_table.h"

namespace nimbulon {

void CRecentFileList::Load(CPlatformServices& platform) {
  m_paths.clear();
  for (const SettingKey& key : settings::kRecentFile) {
    std::string path = ReadSetting(platform, key);
    if (!path.empty() && std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end()) {
      m_paths.push_back(std::move(path));
    }
  }
}

void CRecentFileList::Save(CPlatformServices& platform) const {
  for (int i = 0; i < kSize; ++i) {
    WriteSetting(platform, settings::kRecentFile[i], i < int(m_paths.size()) ? m_paths[i] : std::string());
  }
}

void CRecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  Remove(path);
  m_paths.insert(m_paths.begin(), path);
  if (m_paths.size() > kSize) m_paths.resize(kSize);
}

void CRecentFileList::Remove(const std::string& path) {
  m_paths.erase(std::remove(m_paths.begin(), m_paths.end(), path), m_paths.end());
}

std::string CRecentFileList::MenuText(int index) const {
  std::string text = "&" + std::to_string(index + 1) + " ";
  for (char c : m_paths.at(static_cast<std::size_t>(index))) {
    text += c;
    if (c == '&') text += '&';
  }
  return text;
}

}  // namespace nimbulon

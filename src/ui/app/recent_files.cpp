/*
 * Keeps the recent paths in a vector and moves them to and from the settings. Load replaces the
 * vector, so it belongs before Add and Remove. Those two change only memory; the settings follow
 * when Save is called.
 */
#include "ui/app/recent_files.h"

#include <algorithm>

#include "core/app/settings_table.h"
#include "ui/app/qt_platform.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {

void CRecentFileList::Load(CQtPlatform& platform) {
  m_paths.clear();
  const auto text = [&platform](const SettingKey& key) {
    return platform.ReadSettingText(key.section, key.key).value_or(QString());
  };
  // A missing mark reads as empty text, so settings that were never written count as the old form
  // too. That is why the save below also asks for at least one path.
  const bool oldForm = text(settings::kRecentFileEncoding) != settings::kRecentFileEncodingUtf8;
  for (const SettingKey& key : settings::kRecentFile) {
    const QString value = text(key);
    if (value.isEmpty()) continue;
    // The old form gives back the very bytes of the path.
    std::string path = oldForm ? FromQString(value) : PathFromQString(value);
    if (std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end()) m_paths.push_back(std::move(path));
  }
  if (oldForm && !m_paths.empty()) Save(platform);
}

void CRecentFileList::Save(CQtPlatform& platform) const {
  for (int i = 0; i < kSize; ++i) {
    const SettingKey& key = settings::kRecentFile[i];
    // Slots past the end are written empty; otherwise a removed path would return at the next
    // Load.
    platform.WriteSettingText(key.section, key.key, i < int(m_paths.size()) ? PathToQString(m_paths[i]) : QString());
  }
  const SettingKey& encoding = settings::kRecentFileEncoding;
  platform.WriteSettingText(encoding.section, encoding.key, settings::kRecentFileEncodingUtf8);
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
  // Built in steps: GCC 12 warns (-Wrestrict) about "&" + std::string.
  std::string text = "&";
  text += std::to_string(index + 1);
  text += ' ';
  // Index 0 with the path a&b gives "&1 a&&b"; an index outside the list makes at() throw.
  for (char c : m_paths.at(static_cast<std::size_t>(index))) {
    text += c;
    if (c == '&') text += '&';
  }
  return text;
}

}  // namespace nimbulon

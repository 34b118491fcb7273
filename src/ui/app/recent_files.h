#pragma once
// The recent-file list of the File menu: four paths, newest first, kept in
// "Recent File List"/"File1".."File4" as the file system spells them (the
// settings file is UTF-8).

#include <string>
#include <vector>

namespace nimbulon {

class CQtPlatform;

class CRecentFileList {
 public:
  static constexpr int kSize = 4;

  // A list written the old way, each byte of a path as a Windows-1252
  // character (no "Encoding" beside it), is read that way once and written
  // back as the file system spells it.
  void Load(CQtPlatform& platform);
  void Save(CQtPlatform& platform) const;

  // Puts the path first, dropping an older entry for it and the oldest
  // entry beyond four.
  void Add(const std::string& path);
  void Remove(const std::string& path);
  const std::vector<std::string>& Paths() const { return m_paths; }

  // The menu text of entry index: "&1 path", with '&' in the path doubled.
  std::string MenuText(int index) const;

 private:
  std::vector<std::string> m_paths;
};

}  // namespace nimbulon

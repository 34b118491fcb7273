#include "core/framework/file_io.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/framework/text_line_reader.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CTempDir;
using testing::ReadAll;

TEST(FileIo, OpenErrorsAreNamed) {
  CTempDir dir;
  std::string bytes;
  EXPECT_EQ(ReadFileBytes(dir.File("missing.wx"), bytes), FileError::notFound);
  EXPECT_EQ(ReadFileBytes(dir.File("nofolder/x.wx"), bytes), FileError::notFound);
  EXPECT_EQ(ReadFileBytes(dir.Path().string(), bytes), FileError::accessDenied);
  CTextLineReader reader;
  EXPECT_EQ(reader.Open(dir.File("missing.awx")), FileError::notFound);
  EXPECT_FALSE(reader.IsOpen());
}

TEST(FileIo, SafeSaveReplacesWholeAndLeavesNoTemporaryFile) {
  CTempDir dir;
  const std::string path = dir.Write("set.wx", "old bytes");
  ASSERT_EQ(WriteFileSafely(path, "new"), FileError::none);
  EXPECT_EQ(ReadAll(path), "new");
  ASSERT_EQ(WriteFileSafely(path, ""), FileError::none);
  EXPECT_EQ(ReadAll(path), "");
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  EXPECT_EQ(files, 1);
}

TEST(FileIo, SafeSaveKeepsTheOldFilesPermissions) {
  CTempDir dir;
  namespace fs = std::filesystem;
  const std::string path = dir.Write("private.wx", "old");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
  ASSERT_EQ(WriteFileSafely(path, "new"), FileError::none);
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(FileIo, SafeSaveThroughALinkReplacesTheFileItPointsTo) {
  CTempDir dir;
  namespace fs = std::filesystem;
  const std::string real = dir.Write("real.wx", "old");
  fs::create_symlink(real, dir.File("link.wx"));
  ASSERT_EQ(WriteFileSafely(dir.File("link.wx"), "new"), FileError::none);
  EXPECT_TRUE(fs::is_symlink(dir.File("link.wx")));
  EXPECT_EQ(ReadAll(real), "new");
}

TEST(FileIo, FailedSavesLeaveTheOldFile) {
  CTempDir dir;
  EXPECT_EQ(WriteFileSafely(dir.File("gone/set.wx"), "x"), FileError::notFound);

  const std::string readOnly = dir.Write("ro.wx", "keep");
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  EXPECT_EQ(WriteFileSafely(readOnly, "lost"), FileError::accessDenied);
  EXPECT_EQ(ReadAll(readOnly), "keep");

  if (geteuid() != 0) {  // root writes into any folder
    const auto locked = dir.Path() / "locked";
    std::filesystem::create_directory(locked);
    const std::string inside = dir.Write("locked/set.wx", "keep");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(WriteFileSafely(inside, "lost"), FileError::accessDenied);
    EXPECT_EQ(ReadAll(inside), "keep");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  }
}

TEST(FileIo, DiskFullIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // Writing to /dev/full fails with "no space"; the rename never happens.
  CTempDir dir;
  std::error_code ec;
  std::filesystem::create_symlink("/dev/full", dir.File("set.wx.saving~"), ec);
  if (ec) GTEST_SKIP() << "cannot link";
  EXPECT_EQ(WriteFileSafely(dir.File("set.wx"), std::string(1 << 20, 'x')), FileError::diskFull);
  EXPECT_FALSE(std::filesystem::exists(dir.File("set.wx")));
}

}  // namespace
}  // namespace nimbulon

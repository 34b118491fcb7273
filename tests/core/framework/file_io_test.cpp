#include "core/framework/file_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

  // Saved by root, a user's file stays the user's, with its group: the
  // permissions mean what they meant.
  if (geteuid() == 0) {
    const std::string theirs = dir.Write("theirs.wx", "old");
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    chmod(theirs.c_str(), 0660);
    ASSERT_EQ(WriteFileSafely(theirs, "new"), FileError::none);
    struct stat st {};
    stat(theirs.c_str(), &st);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0660u);
  }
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

// Every file in the folder, by name.
std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileIo, BinaryReadsTakeOnlyRegularFilesWithinTheLimit) {
  CTempDir dir;
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  // Sparse: no disk space, but a size the read must refuse before reading.
  const std::string justOver = dir.Write("over.wx", "");
  ASSERT_EQ(truncate(justOver.c_str(), static_cast<off_t>(kMaxBinaryFileBytes + 1)), 0);
  const std::string fourGigabytes = dir.Write("4g.wx", "");
  ASSERT_EQ(truncate(fourGigabytes.c_str(), off_t{4} << 30), 0);
  const std::string small = dir.Write("small.wx", "abc");
  std::filesystem::create_symlink(small, dir.File("link.wx"));
  struct Case {
    std::string path;
    FileError error;
    std::string bytes;
  };
  const Case cases[] = {
      // A FIFO without a writer must not block the read.
      {dir.File("fifo"), FileError::accessDenied, ""},
      {"/dev/zero", FileError::accessDenied, ""},
      {justOver, FileError::tooLarge, ""},
      {fourGigabytes, FileError::tooLarge, ""},
      {small, FileError::none, "abc"},
      {dir.File("link.wx"), FileError::none, "abc"},
  };
  for (const auto& c : cases) {
    std::string bytes = "left over";
    EXPECT_EQ(ReadFileBytes(c.path, bytes), c.error) << c.path;
    EXPECT_EQ(bytes, c.bytes) << c.path;
  }
}

// The temporary file of a save once had a fixed name, opened following
// links: a link planted there by another user made the save overwrite the
// file it pointed to.
TEST(FileIo, SafeSaveLeavesALinkPlantedAtATemporaryNameAlone) {
  CTempDir dir;
  namespace fs = std::filesystem;
  const std::string victim = dir.Write("victim", "precious");
  chmod(victim.c_str(), 0644);
  const std::string path = dir.Write("set.wx", "old");
  chmod(path.c_str(), 0600);
  fs::create_symlink(victim, dir.File("set.wx.saving~"));
  ASSERT_EQ(WriteFileSafely(path, "new"), FileError::none);
  EXPECT_EQ(ReadAll(victim), "precious");
  struct stat st {};
  stat(victim.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  EXPECT_TRUE(fs::is_symlink(dir.File("set.wx.saving~")));
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"set.wx", "set.wx.saving~", "victim"}));
}

TEST(FileIo, SafeSaveReplacesOnlyARegularFile) {
  CTempDir dir;
  namespace fs = std::filesystem;
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0666), 0);
  fs::create_symlink(dir.File("fifo"), dir.File("link-to-fifo"));
  fs::create_directory(dir.File("folder"));
  std::vector<std::string> targets = {dir.File("fifo"), dir.File("link-to-fifo"), dir.File("folder")};
  // A twin of /dev/null, where root may make one; the real one is not
  // risked here.
  if (mknod(dir.File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) targets.push_back(dir.File("null"));
  for (const auto& target : targets) {
    EXPECT_EQ(WriteFileSafely(target, "bytes"), FileError::accessDenied) << target;
  }
  EXPECT_TRUE(fs::is_fifo(dir.File("fifo")));
  EXPECT_TRUE(fs::is_symlink(dir.File("link-to-fifo")));
  EXPECT_TRUE(fs::is_directory(dir.File("folder")));
  if (targets.size() == 4) {
    EXPECT_TRUE(fs::is_character_file(dir.File("null")));
  }
  // Nothing was left behind.
  EXPECT_EQ(Names(dir.Path()).size(), targets.size());
}

TEST(FileIo, SafeSaveTakesTheLongestNameTheFolderAllows) {
  CTempDir dir;
  const std::string name(255, 'n');
  ASSERT_EQ(WriteFileSafely(dir.File(name), "first"), FileError::none);
  ASSERT_EQ(WriteFileSafely(dir.File(name), "second"), FileError::none);
  EXPECT_EQ(ReadAll(dir.File(name)), "second");
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{name});
}

// What the save's writes see: the file's mode at the first write, and a
// script of short writes, interruptions and failures.
struct WriteScript {
  static inline std::vector<long> steps;  // > 0: at most this many bytes; < 0: fail with -errno
  static inline std::size_t next = 0;
  static inline int modeAtFirstWrite = -1;
  static long Write(int fd, const void* data, std::size_t size) {
    if (modeAtFirstWrite < 0) {
      struct stat st {};
      fstat(fd, &st);
      modeAtFirstWrite = static_cast<int>(st.st_mode & 07777);
    }
    const long step = next < steps.size() ? steps[next++] : static_cast<long>(size);
    if (step < 0) {
      errno = static_cast<int>(-step);
      return -1;
    }
    return static_cast<long>(write(fd, data, std::min(size, static_cast<std::size_t>(step))));
  }
};

class CScriptedWrites {
 public:
  explicit CScriptedWrites(std::vector<long> steps) {
    WriteScript::steps = std::move(steps);
    WriteScript::next = 0;
    WriteScript::modeAtFirstWrite = -1;
    m_previous = detail::SetSaveWriteForTesting(&WriteScript::Write);
  }
  ~CScriptedWrites() { detail::SetSaveWriteForTesting(m_previous); }

 private:
  detail::SaveWriteFunction m_previous;
};

TEST(FileIo, SafeSaveWritesEveryByteThroughShortAndInterruptedWrites) {
  CTempDir dir;
  const std::string path = dir.Write("set.wx", "old");
  chmod(path.c_str(), 0640);
  std::string bytes(100000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  {
    CScriptedWrites script({1, -EINTR, 4096, -EINTR, -EINTR, 3, 65536});
    ASSERT_EQ(WriteFileSafely(path, bytes), FileError::none);
    // The bytes never lay in a file others could read: it had the old
    // file's mode before the first of them.
    EXPECT_EQ(WriteScript::modeAtFirstWrite, 0640);
  }
  EXPECT_EQ(ReadAll(path), bytes);
  struct stat st {};
  stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A large file goes out in pieces, each short write of one resumed.
  bytes.resize(3 * 262144 + 17);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13 + i / 4099);
  {
    CScriptedWrites script({262144, 262143, 5, 262144});
    ASSERT_EQ(WriteFileSafely(path, bytes), FileError::none);
  }
  EXPECT_EQ(ReadAll(path), bytes);
}

TEST(FileIo, FailedWritesReportTheCauseAndLeaveTheOldFile) {
  struct Case {
    int err;
    FileError error;
  };
  for (const Case c : {Case{ENOSPC, FileError::diskFull}, Case{EDQUOT, FileError::diskFull},
                       Case{EIO, FileError::ioError}, Case{EFBIG, FileError::ioError}}) {
    CTempDir dir;
    const std::string path = dir.Write("set.wx", "keep");
    {
      CScriptedWrites script({1000, -c.err});
      EXPECT_EQ(WriteFileSafely(path, std::string(1 << 20, 'x')), c.error) << c.err;
    }
    EXPECT_EQ(ReadAll(path), "keep");
    // A new file is not created either.
    {
      CScriptedWrites script({-c.err});
      EXPECT_EQ(WriteFileSafely(dir.File("new.wx"), "x"), c.error) << c.err;
    }
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"set.wx"});
  }
}

TEST(FileIo, NewFilesFollowTheUmask) {
  CTempDir dir;
  const mode_t saved = umask(027);
  const FileError error = WriteFileSafely(dir.File("new.wx"), "x");
  umask(saved);
  ASSERT_EQ(error, FileError::none);
  struct stat st {};
  stat(dir.File("new.wx").c_str(), &st);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Runs body in a child process; true when it exited with 0.
template <class Body>
pid_t Fork(Body body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  return pid;
}

bool Succeeded(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A save killed midway (kill -9) leaves its temporary beside the file. The
// next open (RemoveStaleSaves) or save of the file removes the temporaries
// of that file's saves that no running save holds, and nothing else: not
// another file's, not one a save still holds, not what merely looks alike.
TEST(FileIo, TheNextOpenOrSaveRemovesWhatAKilledSaveLeft) {
  namespace fs = std::filesystem;
  for (const bool byOpen : {true, false}) {
    for (const std::string& name : {std::string("set.wx"), std::string(255, 'n')}) {
      CTempDir dir;
      const std::string path = dir.Write(name, "old");
      std::string tooShort = ".";
      tooShort += name.substr(0, 200);
      tooShort += ".saving-abcdefghi~";
      const std::vector<std::string> others = {
          ".other.wx.saving-abcdefghij~",  // another file's
          ".saving-abcdefghij~",           // earlier versions' unnamed form
          tooShort,                        // nine letters
          ".set.wx.saving-ABCDEFGHIJ~",    // capitals
          "set.wx.saving-abcdefghij~",     // not hidden
      };
      for (const std::string& other : others) dir.Write(other, "x");
      const std::vector<std::string> before = Names(dir.Path());

      int started[2];
      ASSERT_EQ(pipe(started), 0);
      const pid_t saver = fork();
      if (saver == 0) {
        static int startedFd;
        startedFd = started[1];
        detail::SetSaveWriteForTesting([](int, const void*, std::size_t) -> long {
          char c = 's';
          if (write(startedFd, &c, 1) != 1) _exit(3);
          pause();
          return -1;
        });
        WriteFileSafely(path, "new");
        _exit(2);
      }
      char c;
      ASSERT_EQ(read(started[0], &c, 1), 1);
      close(started[0]);
      close(started[1]);
      std::vector<std::string> during = Names(dir.Path());
      ASSERT_EQ(during.size(), before.size() + 1);
      // While the save runs its temporary stays.
      RemoveStaleSaves(path);
      EXPECT_EQ(Names(dir.Path()), during);

      kill(saver, SIGKILL);
      int status = 0;
      ASSERT_EQ(waitpid(saver, &status, 0), saver);
      EXPECT_EQ(Names(dir.Path()), during);
      EXPECT_EQ(ReadAll(path), "old");

      // Another temporary of this file, which a save holds, stays too.
      std::string live;
      for (const std::string& n : during) {
        if (std::find(before.begin(), before.end(), n) == before.end()) live = n;
      }
      ASSERT_GT(live.size(), 2u);
      char& letter = live[live.size() - 2];
      letter = letter == 'q' ? 'r' : 'q';
      const int held = open(dir.File(live).c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
      ASSERT_GE(held, 0);
      ASSERT_EQ(flock(held, LOCK_EX), 0);

      if (byOpen) {
        RemoveStaleSaves(path);
        EXPECT_EQ(ReadAll(path), "old");
      } else {
        ASSERT_EQ(WriteFileSafely(path, "next"), FileError::none);
        EXPECT_EQ(ReadAll(path), "next");
      }
      std::vector<std::string> expected = before;
      expected.push_back(live);
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(Names(dir.Path()), expected) << byOpen << " " << name.size();
      close(held);
      EXPECT_TRUE(fs::remove(dir.File(live)));
    }
  }
}

// Two saves of one file at once once shared one temporary file and mixed
// their bytes, or one found its temporary file renamed away.
TEST(FileIo, TwoSavesOfOneFileAtOnceNeverMix) {
  CTempDir dir;
  const std::string path = dir.Write("set.wx", std::string(200000, 'o'));
  auto saver = [&](char c) {
    return Fork([&path, c] {
      const std::string bytes(200000, c);
      for (int i = 0; i < 60; ++i) {
        if (WriteFileSafely(path, bytes) != FileError::none) return 1;
      }
      return 0;
    });
  };
  const pid_t a = saver('a');
  const pid_t b = saver('b');
  EXPECT_TRUE(Succeeded(a));
  EXPECT_TRUE(Succeeded(b));
  const std::string last = ReadAll(path);
  EXPECT_TRUE(last == std::string(200000, 'a') || last == std::string(200000, 'b'));
  EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"set.wx"});
}

// Read, add one letter, save: two processes doing it at once under the lock
// keep every letter, on a file that exists and on one the first save
// creates.
TEST(FileLock, TwoReadChangeSavesAtOnceKeepBothChanges) {
  constexpr int kRounds = 60;
  for (const bool exists : {true, false}) {
    CTempDir dir;
    const std::string path = dir.File("set.wx");
    if (exists) dir.Write("set.wx", "");
    auto changer = [&](char c) {
      return Fork([&path, c] {
        for (int i = 0; i < kRounds; ++i) {
          CFileLock lock;
          if (lock.Lock(path) != FileError::none) return 1;
          std::string bytes;
          const FileError read = ReadFileBytes(path, bytes);
          if (read != FileError::none && read != FileError::notFound) return 2;
          if (WriteFileSafely(path, bytes + c) != FileError::none) return 3;
        }
        return 0;
      });
    };
    const pid_t a = changer('a');
    const pid_t b = changer('b');
    EXPECT_TRUE(Succeeded(a));
    EXPECT_TRUE(Succeeded(b));
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'a'), kRounds) << exists;
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'b'), kRounds) << exists;
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"set.wx"});
  }
}

// The holder keeps the lock until told (over a pipe) to let go.
TEST(FileLock, WaitsForTheHolderAndCoversTheSave) {
  CTempDir dir;
  const std::string path = dir.Write("set.wx", "old");
  int locked[2], release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t holder = Fork([&] {
    CFileLock lock;
    if (lock.Lock(path) != FileError::none) return 1;
    // The save moves the lock to the new file, which the waiter must then
    // find locked too.
    if (WriteFileSafely(path, "holder") != FileError::none) return 2;
    char c = 'l';
    if (write(locked[1], &c, 1) != 1) return 3;
    if (read(release[0], &c, 1) != 1) return 4;
    return 0;
  });
  char c;
  ASSERT_EQ(read(locked[0], &c, 1), 1);
  CFileLock lock;
  EXPECT_EQ(lock.Lock(path, 50), FileError::accessDenied);
  EXPECT_FALSE(lock.IsLocked());
  c = 'r';
  ASSERT_EQ(write(release[1], &c, 1), 1);
  EXPECT_EQ(lock.Lock(path), FileError::none);
  EXPECT_TRUE(Succeeded(holder));
  EXPECT_EQ(ReadAll(path), "holder");
  // This program's own save does not wait for the lock it holds.
  EXPECT_EQ(WriteFileSafely(path, "mine"), FileError::none);
  EXPECT_EQ(ReadAll(path), "mine");
  for (int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);

  // Nothing but a regular file is locked for a change.
  ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
  CFileLock fifo;
  EXPECT_EQ(fifo.Lock(dir.File("fifo")), FileError::accessDenied);
  EXPECT_EQ(fifo.Lock(dir.File("none/set.wx")), FileError::notFound);
}

}  // namespace
}  // namespace nimbulon

// The platform services on Qt: dialogs, settings, components, programs,
// the Search dialog and the hand-over to a running program.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ui/app/search_dialog.h"
#include "ui/app/single_instance.h"
#include "ui/support/modal_script.h"
#include "ui/app/qt_platform.h"
#include "support/test_files.h"
#include "ui/support/shell_fixture.h"

namespace nimbulon::testing {
namespace {

TEST(QtPlatform, TurnsTheProgramsFiltersIntoQtFilters) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  const Case cases[] = {
      {"Weather Files (*.wx)|*.wx|", {"Weather Files (*.wx)"}},
      {"Compuserve AWX files (*.awx)|*.awx|Text Files(*.txt)|*.txt|All Files(*.*)|*.*|",
       {"Compuserve AWX files (*.awx)", "Text Files (*.txt)", "All Files (*)"}},
      {"Text|*.txt;*.asc|", {"Text (*.txt *.asc)"}},
      {"Sets (*.wx;*.bak)|*.wx;*.bak|Old (*.awx)|*.txt|", {"Sets (*.wx *.bak)", "Old (*.awx) (*.txt)"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ToQtFilters(c.filter), c.expected) << c.filter;
}

TEST(QtPlatform, SettingsLiveInTheIniFileGiven) {
  CTempDir dir;
  const QString file = QString::fromStdString(dir.File("sub/n.ini"));
  {
    CQtPlatform platform(file);
    EXPECT_EQ(platform.SettingsFile(), file);
    EXPECT_EQ(platform.GetProfileString("Preferences", "Pilot Name", "Skyler"), "Skyler");
    EXPECT_EQ(platform.GetProfileInt("StationArea", "min lat", 2000), 2000);
    platform.WriteProfileString("Preferences", "Main Frame position", "22 0 1 ");
    platform.WriteProfileString("Preferences", "Adventure Compiler Dir", "c:\\FltSim5\\adv, old");
    platform.WriteProfileString("Preferences", "Pilot Name", "J\xE9r\xF4me");  // Windows-1252
    platform.WriteProfileInt("StationArea", "max lon", -4500);
  }
  // Another reader of the same file sees every value as written.
  CQtPlatform platform(file);
  EXPECT_EQ(platform.GetProfileString("Preferences", "Main Frame position", ""), "22 0 1 ");
  EXPECT_EQ(platform.GetProfileString("Preferences", "Adventure Compiler Dir", ""), "c:\\FltSim5\\adv, old");
  EXPECT_EQ(platform.GetProfileString("Preferences", "Pilot Name", ""), "J\xE9r\xF4me");
  EXPECT_EQ(platform.GetProfileInt("StationArea", "max lon", 0), -4500);

  // Integers are read as the private-profile reader does: a sign and the
  // leading digits; text without digits reads 0.
  QFile ini(file);
  ASSERT_TRUE(ini.open(QIODevice::Append));
  ini.write("\n[Ints]\na= 12abc\nb=-7\nc=abc\nd=99999999999\n");
  ini.close();
  CQtPlatform reread(file);
  EXPECT_EQ(reread.GetProfileInt("Ints", "a", 5), 12);
  EXPECT_EQ(reread.GetProfileInt("Ints", "b", 5), -7);
  EXPECT_EQ(reread.GetProfileInt("Ints", "c", 5), 0);
  EXPECT_EQ(reread.GetProfileInt("Ints", "d", 5), 2147483647);
  EXPECT_EQ(reread.GetProfileInt("Ints", "missing", 5), 5);
}

TEST(QtPlatform, SettingsFileComesFromTheCommandLineThenTheEnvironment) {
  EXPECT_EQ(ResolveSettingsFile("/tmp/given.ini"), "/tmp/given.ini");
  const QByteArray saved = qgetenv("NIMBULON_SETTINGS");
  qputenv("NIMBULON_SETTINGS", "/tmp/from-env.ini");
  EXPECT_EQ(ResolveSettingsFile({}), "/tmp/from-env.ini");
  qunsetenv("NIMBULON_SETTINGS");
  EXPECT_TRUE(ResolveSettingsFile({}).endsWith("/nimbulon.ini"));
  qputenv("NIMBULON_SETTINGS", saved);
}

TEST(QtPlatform, MessageBoxesCarryTheTitleIconAndButtons) {
  CTempDir dir;
  CQtPlatform platform(QString::fromStdString(dir.File("n.ini")));
  struct Case {
    MsgButtons buttons;
    QMessageBox::StandardButton press;  // NoButton: Escape
    MsgAnswer expected;
  };
  const Case cases[] = {
      {MsgButtons::yesNoCancel, QMessageBox::Yes, MsgAnswer::yes},
      {MsgButtons::yesNoCancel, QMessageBox::NoButton, MsgAnswer::cancel},
      {MsgButtons::yesNo, QMessageBox::No, MsgAnswer::no},
      {MsgButtons::yesNo, QMessageBox::NoButton, MsgAnswer::no},
      {MsgButtons::okCancel, QMessageBox::Cancel, MsgAnswer::cancel},
      {MsgButtons::ok, QMessageBox::NoButton, MsgAnswer::ok},
  };
  for (const auto& c : cases) {
    CModalScript script;
    script.Then([&c](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), "Nimbx Windows Application");
      EXPECT_EQ(box->text(), "Are you sure you want to delete KSEA ?");
      EXPECT_EQ(box->icon(), QMessageBox::Question);
      if (c.press == QMessageBox::NoButton) {
        QTest::keyClick(box, Qt::Key_Escape);
      } else {
        box->button(c.press)->click();
      }
    });
    EXPECT_EQ(platform.MessageBox("Are you sure you want to delete KSEA ?", MsgIcon::question, c.buttons),
              c.expected);
  }
}

TEST(QtPlatform, SearchDialogUpperCasesAndReportsBeforeItCloses) {
  CTempDir dir;
  CQtPlatform platform(QString::fromStdString(dir.File("n.ini")));
  CModalScript script;
  script.Then([](QWidget* w) {
    auto* dialog = qobject_cast<CSearchDialog*>(w);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Search");
    auto* where = dialog->findChild<QComboBox*>("c1047");
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(where->currentText(), "in Name");
    EXPECT_EQ(where->count(), 2);
    EXPECT_EQ(where->itemText(0), "in ID");
    auto* find = dialog->findChild<QLineEdit*>("c1017");
    ASSERT_NE(find, nullptr);
    QTest::keyClicks(find, "ks");
    EXPECT_EQ(find->text(), "KS");
    QTest::keyClicks(find, "ea");
    where->setCurrentIndex(0);
    QTest::keyClick(find, Qt::Key_Return);
  });
  std::string found;
  int where = -1;
  bool shownWhileRunning = false;
  EXPECT_TRUE(platform.RunSearchDialog([&](const std::string& f, int w) {
    found = f;
    where = w;
    shownWhileRunning = QApplication::activeModalWidget() != nullptr;
  }));
  EXPECT_EQ(found, "KSEA");
  EXPECT_EQ(where, 0);
  EXPECT_TRUE(shownWhileRunning);

  // Cancel calls nothing.
  CModalScript cancel;
  cancel.Reject();
  bool called = false;
  EXPECT_FALSE(platform.RunSearchDialog([&](const std::string&, int) { called = true; }));
  EXPECT_FALSE(called);
}

TEST(QtPlatform, ComponentsAndProgramsAreLoadedAndStartedDirectly) {
  CTempDir dir;
  CQtPlatform platform(QString::fromStdString(dir.File("n.ini")), QString::fromStdString(dir.Path().string()));
  EXPECT_EQ(platform.ProgramDirectory(), dir.Path().string() + "/");
  EXPECT_EQ(platform.LoadComponentVersion(dir.File("BGLDEC.DLL")), std::nullopt);
  EXPECT_EQ(platform.LoadComponentVersion(NIMBULON_TEST_COMPONENT), "6.0 test");

  // Arguments reach the program as they are: no shell splits or runs them.
  const std::string odd = "a b;touch hacked";
  ASSERT_TRUE(platform.StartProgram("/usr/bin/touch", {odd}, dir.Path().string()));
  const QString made = QString::fromStdString(dir.File(odd));
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(made); }, 5000));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.File("hacked"))));
  EXPECT_FALSE(platform.StartProgram(dir.File("no-such-program"), {}, dir.Path().string()));
}

// The user's runtime folder and the temporary folder of a test: inside a
// temporary folder of its own, put back when the test ends.
class CRuntimeFolders {
 public:
  CRuntimeFolders() : m_savedRuntime(qgetenv("XDG_RUNTIME_DIR")), m_savedTemp(qgetenv("TMPDIR")) {
    std::filesystem::create_directory(Runtime());
    chmod(Runtime().c_str(), 0700);
    std::filesystem::create_directory(Temp());
    chmod(Temp().c_str(), 01777);
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(Runtime()));
    qputenv("TMPDIR", QByteArray::fromStdString(Temp()));
  }
  ~CRuntimeFolders() {
    Restore("XDG_RUNTIME_DIR", m_savedRuntime);
    Restore("TMPDIR", m_savedTemp);
  }
  std::string Runtime() const { return m_dir.File("run"); }
  std::string Temp() const { return m_dir.File("tmp"); }
  std::string Own() const { return Temp() + "/nimbulon-" + std::to_string(geteuid()); }
  const CTempDir& Dir() const { return m_dir; }

 private:
  static void Restore(const char* name, const QByteArray& value) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  CTempDir m_dir;
  QByteArray m_savedRuntime;
  QByteArray m_savedTemp;
};

// Where the socket of these settings is, as a path (an older name without
// a folder lived in the temporary folder).
std::string SocketPath(const QString& settings) {
  const QString name = CSingleInstance::ServerName(settings);
  return (QDir::isAbsolutePath(name) ? name : QDir::tempPath() + "/" + name).toStdString();
}

// A client that connects and sends bytes, left open; -1 when it cannot
// connect.
int SendRaw(const std::string& path, const std::string& bytes) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != ssize_t(bytes.size())) {
    close(fd);
    return -1;
  }
  return fd;
}

// What the server answered before it closed the connection (waits for
// either, handling this program's events meanwhile).
std::string Answer(int fd) {
  std::string answer;
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents();
    char buf[64];
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) answer.append(buf, std::size_t(n));
    if (n == 0 || (n < 0 && errno != EAGAIN) || answer.find('\n') != std::string::npos) return answer;
    // Back as soon as the answer is there.
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 1);
  }
  ADD_FAILURE() << "no answer";
  return answer;
}

std::string ReadPipe(int fd) {
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, std::size_t(n));
  return out;
}

// A child process (another user, in the tests below) whose output comes
// through a pipe; Finish() handles this program's events until it ends.
class CChild {
 public:
  template <class Body>
  explicit CChild(Body body) {
    EXPECT_EQ(pipe(m_out), 0);
    EXPECT_EQ(pipe(m_ready), 0);
    m_pid = fork();
    if (m_pid == 0) {
      close(m_out[0]);
      close(m_ready[0]);
      _exit(body(m_out[1], m_ready[1]));
    }
    close(m_out[1]);
    close(m_ready[1]);
  }
  ~CChild() {
    if (m_pid > 0) Finish();
    close(m_ready[0]);
  }
  // Waits until the child says it is ready (one byte on its ready pipe).
  bool WaitReady() {
    char c;
    return read(m_ready[0], &c, 1) == 1;
  }
  std::string Finish() {
    int status = 0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }, 20000));
    m_pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    const std::string text = ReadPipe(m_out[0]);
    close(m_out[0]);
    return text;
  }

 private:
  pid_t m_pid = -1;
  int m_out[2] = {-1, -1};
  int m_ready[2] = {-1, -1};
};

constexpr uid_t kNobody = 65534;

bool BecomeAnotherUser() { return setgid(kNobody) == 0 && setuid(kNobody) == 0; }

// The running program's end of the hand-over, recording what it is asked
// to open.
struct CRunningInstance {
  explicit CRunningInstance(const QString& settings) : instance(settings), listening(instance.Listen()) {
    QObject::connect(&instance, &CSingleInstance::openRequested, [this](const QStringList& f) { requests << f; });
  }
  CSingleInstance instance;
  bool listening;
  QList<QStringList> requests;
};

TEST(SingleInstance, ASecondStartHandsItsFileToTheRunningProgram) {
  CRuntimeFolders folders;
  CTempDir dir;
  const QString settings = QString::fromStdString(dir.File("n.ini"));
  CRunningInstance running(settings);
  ASSERT_TRUE(running.listening);
  const QList<QStringList>& requests = running.requests;

  auto secondStart = [&](const QStringList& args) {
    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(dir.Path().string()));
    second.start(NIMBULON_PROGRAM, QStringList({"--settings", settings}) + args);
    EXPECT_TRUE(second.waitForStarted(5000));
    // Answer it from this event loop while it waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitCode(), 0);
  };
  secondStart({"set.wx"});
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests[0], QStringList({QString::fromStdString(dir.File("set.wx"))}));
  // Without a file the running program only comes forward.
  secondStart({});
  ASSERT_EQ(requests.size(), 2);
  EXPECT_TRUE(requests[1].isEmpty());
  // Another settings file is another program.
  EXPECT_NE(CSingleInstance::ServerName(settings), CSingleInstance::ServerName(settings + "2"));
}

// The socket once lived under a predictable name in the shared temporary
// folder, where another user could take the name first.
TEST(SingleInstance, TheSocketLivesInAFolderOnlyTheUserCanEnter) {
  CRuntimeFolders folders;
  const QString settings = QString::fromStdString(folders.Dir().File("n.ini"));
  auto folderOf = [&] { return std::filesystem::path(CSingleInstance::ServerName(settings).toStdString()).parent_path(); };
  EXPECT_EQ(folderOf(), folders.Runtime());
  EXPECT_EQ(CSingleInstance::ServerName(settings).toStdString().rfind(folders.Runtime() + "/nimbulon-", 0), 0u);

  // A runtime folder that others may enter, a link, a relative path or
  // none: a private folder of the user's own in the temporary folder.
  const std::string open = folders.Dir().File("open");
  std::filesystem::create_directory(open);
  chmod(open.c_str(), 0755);
  std::filesystem::create_directory_symlink(folders.Runtime(), folders.Dir().File("link"));
  for (const std::string& runtime : {open, folders.Dir().File("link"), std::string("run"), std::string()}) {
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime));
    EXPECT_EQ(folderOf(), folders.Own()) << runtime;
    struct stat st {};
    ASSERT_EQ(lstat(folders.Own().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
  }

  // What another user put there first is never used: then there is no
  // hand-over, and every start runs by itself.
  qunsetenv("XDG_RUNTIME_DIR");
  auto plant = [&](const std::function<void(const std::string&)>& make) {
    std::filesystem::remove_all(folders.Own());
    make(folders.Own());
    EXPECT_TRUE(CSingleInstance::ServerName(settings).isEmpty());
    CSingleInstance instance(settings);
    EXPECT_FALSE(instance.Listen());
    EXPECT_FALSE(instance.HandOver({"set.wx"}));
  };
  plant([&](const std::string& own) { std::filesystem::create_directory_symlink(folders.Runtime(), own); });
  plant([](const std::string& own) {
    mkdir(own.c_str(), 0700);
    chmod(own.c_str(), 0777);
  });
  if (geteuid() == 0) {
    plant([](const std::string& own) {
      mkdir(own.c_str(), 0700);
      EXPECT_EQ(chown(own.c_str(), kNobody, kNobody), 0);
    });
  }
}

// Another user who listens on the socket's path first gets nothing, and
// the start carries on by itself.
TEST(SingleInstance, FilesAreNeverHandedToAnotherUsersProgram) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  CRuntimeFolders folders;
  const QString settings = QString::fromStdString(folders.Dir().File("n.ini"));
  const std::string path = SocketPath(settings);
  CChild other([&](int out, int ready) {
    // Bound where this user's program would be, listening as the other
    // user (the kernel records who listened).
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 1;
    chmod(path.c_str(), 0777);
    if (!BecomeAnotherUser() || listen(server, 4) != 0) return 2;
    if (write(ready, "r", 1) != 1) return 3;
    const int client = accept(server, nullptr, nullptr);
    std::string request;
    char buf[256];
    ssize_t n;
    while (request.find("end\n") == std::string::npos && (n = read(client, buf, sizeof buf)) > 0) {
      request.append(buf, std::size_t(n));
    }
    send(client, "ok\n", 3, MSG_NOSIGNAL);
    return write(out, request.data(), request.size()) < 0 ? 4 : 0;
  });
  ASSERT_TRUE(other.WaitReady());
  CSingleInstance start(settings);
  EXPECT_FALSE(start.HandOver({"/home/someone/secret-plans.wx"}, 5000));
  EXPECT_EQ(other.Finish(), "");
}

// A client of another user who reaches the socket (here: its folder opened
// up) is dropped unanswered; nothing of its request is opened.
TEST(SingleInstance, ARequestFromAnotherUserIsDropped) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  CRuntimeFolders folders;
  const QString settings = QString::fromStdString(folders.Dir().File("n.ini"));
  CRunningInstance running(settings);
  ASSERT_TRUE(running.listening);
  const std::string path = SocketPath(settings);
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // Only folders of this test are opened up.
  if (folder.string().rfind(folders.Dir().Path().string(), 0) == 0) chmod(folder.c_str(), 0711);
  chmod(path.c_str(), 0777);
  CChild other([&](int out, int) {
    if (!BecomeAnotherUser()) return 1;
    const int fd = SendRaw(path, "open\n/tmp/planted.wx\nend\n");
    if (fd < 0) return 2;
    std::string answer;
    pollfd p{fd, POLLIN, 0};
    char buf[64];
    ssize_t n;
    while (poll(&p, 1, 10000) == 1 && (n = read(fd, buf, sizeof buf)) > 0) answer.append(buf, std::size_t(n));
    const std::string text = "connected:" + answer;
    return write(out, text.data(), text.size()) < 0 ? 3 : 0;
  });
  EXPECT_EQ(other.Finish(), "connected:");
  FlushEvents();
  EXPECT_TRUE(running.requests.isEmpty());
}

// However many requests come while the first one's handler runs (a message
// box, in the program), they are delivered after it, in order, and at most
// kMaxQueuedFiles of them wait; the rest are refused.
TEST(SingleInstance, RequestsWaitInABoundedQueueAndComeOneAtATime) {
  CRuntimeFolders folders;
  const QString settings = QString::fromStdString(folders.Dir().File("n.ini"));
  CSingleInstance running(settings);
  ASSERT_TRUE(running.Listen());
  const std::string path = SocketPath(settings);
  constexpr int kExtra = 20;
  QStringList delivered;
  int depth = 0;
  int deepest = 0;
  int answered = 0;
  int refused = 0;
  QObject::connect(&running, &CSingleInstance::openRequested, [&](const QStringList& files) {
    deepest = std::max(deepest, ++depth);
    delivered << files;
    if (delivered.size() == 1) {
      // While this runs, one client after another asks.
      for (int i = 0; i < CSingleInstance::kMaxQueuedFiles + kExtra; ++i) {
        const int fd = SendRaw(path, "open\n/f" + std::to_string(i) + "\nend\n");
        ASSERT_GE(fd, 0);
        (Answer(fd) == "ok\n" ? answered : refused)++;
        close(fd);
      }
    }
    --depth;
  });
  const int first = SendRaw(path, "open\n/first\nend\n");
  ASSERT_GE(first, 0);
  EXPECT_EQ(Answer(first), "ok\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return delivered.size() == 1 + CSingleInstance::kMaxQueuedFiles; }, 20000));
  FlushEvents();
  close(first);
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(answered, CSingleInstance::kMaxQueuedFiles);
  EXPECT_EQ(refused, kExtra);
  ASSERT_EQ(delivered.size(), 1 + CSingleInstance::kMaxQueuedFiles);
  EXPECT_EQ(delivered[0], "/first");
  EXPECT_EQ(delivered[1], "/f0");
  EXPECT_EQ(delivered.back(), "/f" + QString::number(CSingleInstance::kMaxQueuedFiles - 1));
}

// A request that comes in pieces ends only with "end" on a line of its own,
// not with the first path that ends in "end".
TEST(SingleInstance, APathEndingInEndDoesNotEndTheRequest) {
  CRuntimeFolders folders;
  const QString settings = QString::fromStdString(folders.Dir().File("n.ini"));
  CRunningInstance running(settings);
  ASSERT_TRUE(running.listening);
  const int fd = SendRaw(SocketPath(settings), "open\n/sets/weekend\n");
  ASSERT_GE(fd, 0);
  // The first piece is read (nothing left unread on the socket) before the
  // rest is sent.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        int unread = -1;
        return ioctl(fd, SIOCOUTQ, &unread) == 0 && unread == 0;
      },
      5000));
  ASSERT_EQ(send(fd, "/sets/monday\nend\n", 17, MSG_NOSIGNAL), 17);
  EXPECT_EQ(Answer(fd), "ok\n");
  close(fd);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !running.requests.isEmpty(); }, 5000));
  EXPECT_EQ(running.requests, QList<QStringList>({{"/sets/weekend", "/sets/monday"}}));
}

using HandOverTest = ShellTest;

// Each handed-over file that cannot be opened says so in a message box of
// its own, one after the other: once each request opened a box inside the
// last, until the stack ran out. A FIFO and /dev/zero are refused at once.
TEST_F(HandOverTest, FilesThatCannotBeOpenedAreReportedOneAtATime) {
  CRuntimeFolders folders;
  Start({}, true);
  const std::string path = SocketPath(SettingsFile());
  const std::string fifo = Dir().File("fifo.wx");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::string> files = {fifo, "/dev/zero"};
  for (int i = 0; i < 20; ++i) files.push_back(Dir().File("missing" + std::to_string(i) + ".wx"));
  std::vector<int> clients;
  for (const auto& f : files) {
    clients.push_back(SendRaw(path, "open\n" + f + "\nend\n"));
    ASSERT_GE(clients.back(), 0);
  }
  CModalScript script;
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < files.size(); ++i) {
    script.Then([&](QWidget* w) {
      int boxes = 0;
      for (QWidget* top : QApplication::topLevelWidgets()) boxes += qobject_cast<QMessageBox*>(top) && top->isVisible();
      EXPECT_EQ(boxes, 1);
      auto* box = qobject_cast<QMessageBox*>(w);
      ASSERT_NE(box, nullptr);
      texts.push_back(box->text().toStdString());
      box->button(QMessageBox::Ok)->click();
    });
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return script.Pending() == 0; }, 30000));
  FlushEvents();
  for (int fd : clients) close(fd);
  std::vector<std::string> expected = {"Unable to read from " + fifo + ", it is opened by someone else.",
                                       "Unable to read from /dev/zero, it is opened by someone else."};
  for (std::size_t i = 2; i < files.size(); ++i) {
    expected.push_back(files[i] + "\nCannot find this file.\nPlease verify that the correct path and file name are given.");
  }
  std::sort(texts.begin(), texts.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts, expected);
  // Only the new set of the start is open.
  EXPECT_EQ(App().Documents().size(), 1u);
  EXPECT_FALSE(Main().isHidden());
}

}  // namespace
}  // namespace nimbulon::testing

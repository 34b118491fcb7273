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
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/app/handover_message.h"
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

std::string Request(const std::vector<std::string>& paths) { return HandOverRequest(paths); }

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

// What the server answered (waits for it, handling this program's events
// meanwhile): its first line, or with untilClosed all it sent before it
// closed the connection.
std::string Answer(int fd, bool untilClosed = false) {
  std::string answer;
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    QCoreApplication::processEvents();
    char buf[64];
    const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
    if (n > 0) answer.append(buf, std::size_t(n));
    if (n == 0 || (n < 0 && errno != EAGAIN) || (!untilClosed && answer.find('\n') != std::string::npos)) {
      return answer;
    }
    // Back as soon as the answer is there.
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, 1);
  }
  ADD_FAILURE() << (untilClosed ? "the connection stayed open" : "no answer");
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
    EXPECT_EQ(instance.HandOver({"set.wx"}), CSingleInstance::HandOverResult::noProgram);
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
  EXPECT_EQ(start.HandOver({"/home/someone/secret-plans.wx"}, 5000), CSingleInstance::HandOverResult::noProgram);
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
    const int fd = SendRaw(path, Request({"/tmp/planted.wx"}));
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
        const int fd = SendRaw(path, Request({"/f" + std::to_string(i)}));
        ASSERT_GE(fd, 0);
        (Answer(fd) == "ok\n" ? answered : refused)++;
        close(fd);
      }
    }
    --depth;
  });
  const int first = SendRaw(path, Request({"/first"}));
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

// A request that comes in pieces is taken once it is whole, not before.
TEST(SingleInstance, ARequestInPiecesIsTakenWhenWhole) {
  CRuntimeFolders folders;
  const QString settings = QString::fromStdString(folders.Dir().File("n.ini"));
  CRunningInstance running(settings);
  ASSERT_TRUE(running.listening);
  const std::string request = Request({"/sets/weekend", "/sets/monday"});
  const std::size_t cut = request.find("monday");
  const int fd = SendRaw(SocketPath(settings), request.substr(0, cut));
  ASSERT_GE(fd, 0);
  // The first piece is read (nothing left unread on the socket) before the
  // rest is sent.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        int unread = -1;
        return ioctl(fd, SIOCOUTQ, &unread) == 0 && unread == 0;
      },
      5000));
  FlushEvents();
  EXPECT_TRUE(running.requests.isEmpty());
  const std::string rest = request.substr(cut);
  ASSERT_EQ(send(fd, rest.data(), rest.size(), MSG_NOSIGNAL), ssize_t(rest.size()));
  EXPECT_EQ(Answer(fd), "ok\n");
  close(fd);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !running.requests.isEmpty(); }, 5000));
  EXPECT_EQ(running.requests, QList<QStringList>({{"/sets/weekend", "/sets/monday"}}));
}

// Requests one after another on a connection are each taken and answered;
// anything that is not a whole request of absolute paths ends the
// connection unanswered with nothing of it opened, and the program goes on
// answering others.
TEST(SingleInstance, PipelinedRequestsAreTakenAndMalformedOnesDropped) {
  CRuntimeFolders folders;
  const QString settings = QString::fromStdString(folders.Dir().File("n.ini"));
  CRunningInstance running(settings);
  ASSERT_TRUE(running.listening);
  const std::string path = SocketPath(settings);

  int fd = SendRaw(path, Request({"/sets/a.wx"}) + Request({"/sets/b.wx", "/sets/c.wx"}) + Request({}));
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return running.requests.size() == 3; }, 5000));
  shutdown(fd, SHUT_WR);
  EXPECT_EQ(Answer(fd, true), "ok\nok\nok\n");
  close(fd);
  EXPECT_EQ(running.requests, QList<QStringList>({{"/sets/a.wx"}, {"/sets/b.wx", "/sets/c.wx"}, {}}));
  running.requests.clear();

  using namespace std::string_literals;
  const std::string malformed[] = {
      // Two requests of the old line protocol: once "end" and "open" were
      // opened in the program's own folder.
      "open\n/sets/a.wx\nend\nopen\n/sets/b.wx\nend\n",
      "open 7\nset.wx\0"s,          // a relative path
      "open 10\n/sets/a.wx"s,       // a path without its end
      "open 4\n/a\0\0"s,            // an empty path
      "open 011\n/sets/a.wx\0"s,    // a count written another way
      "open -1\n",
      "open 99999999\n",           // more than a request may carry
      "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n",
      Request({"/sets/first.wx"}) + "open\n/sets/second.wx\nend\n",
  };
  for (const std::string& bytes : malformed) {
    fd = SendRaw(path, bytes);
    ASSERT_GE(fd, 0);
    const std::string answers = Answer(fd, true);
    close(fd);
    // Only the whole first request of the last case was answered.
    EXPECT_EQ(answers, bytes.rfind("open 15\n", 0) == 0 ? "ok\n" : "") << bytes;
  }
  FlushEvents();
  EXPECT_EQ(running.requests, QList<QStringList>({{"/sets/first.wx"}}));

  fd = SendRaw(path, Request({"/sets/after.wx"}));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(Answer(fd), "ok\n");
  close(fd);
  EXPECT_TRUE(QTest::qWaitFor([&] { return running.requests.size() == 2; }, 5000));
  EXPECT_EQ(running.requests.back(), QStringList({"/sets/after.wx"}));
}

// Connections that never send anything are closed after a while, so as
// many of them as the program serves do not keep a second start from
// handing its file over; a request whose client has gone is dropped.
TEST(SingleInstance, IdleConnectionsAndGoneClientsDoNotHoldTheProgram) {
  CRuntimeFolders folders;
  CTempDir dir;
  const QString settings = QString::fromStdString(dir.File("n.ini"));
  CRunningInstance running(settings);
  ASSERT_TRUE(running.listening);
  const std::string path = SocketPath(settings);

  // Sent whole, its client gone before the program looked at it.
  {
    const int gone = SendRaw(path, Request({"/sets/gone.wx"}));
    ASSERT_GE(gone, 0);
    close(gone);
  }
  std::vector<int> idle;
  for (int i = 0; i < CSingleInstance::kMaxConnections; ++i) {
    idle.push_back(SendRaw(path, ""));
    ASSERT_GE(idle.back(), 0);
    // Taken at once, so the connections never wait in the kernel's queue.
    QCoreApplication::processEvents();
  }
  FlushEvents();
  QProcess second;
  second.setWorkingDirectory(QString::fromStdString(dir.Path().string()));
  second.start(NIMBULON_PROGRAM, {"--settings", settings, "set.wx"});
  ASSERT_TRUE(second.waitForStarted(5000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  FlushEvents();
  EXPECT_EQ(running.requests, QList<QStringList>({{QString::fromStdString(dir.File("set.wx"))}}));
  // The idle ones were closed by the program.
  for (int fd : idle) {
    char c;
    EXPECT_EQ(recv(fd, &c, 1, MSG_DONTWAIT), 0);
    close(fd);
  }
}

// A helper program that runs the hand-over's listening end by itself and
// prints each request ("open" and its paths), so that a test can stop it
// as a busy or stopped program would be.
class CPeer {
 public:
  explicit CPeer(const QString& settings) {
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(NIMBULON_HANDOVER_PEER, {settings});
    EXPECT_TRUE(m_process.waitForStarted(5000));
    m_pid = static_cast<pid_t>(m_process.processId());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Output().find("listening\n") != std::string::npos; }, 10000));
  }
  ~CPeer() {
    Signal(SIGCONT);
    m_process.kill();
    m_process.waitForFinished(5000);
  }
  pid_t Pid() const { return m_pid; }
  void Signal(int signal) const {
    if (m_process.state() != QProcess::NotRunning) ::kill(m_pid, signal);
  }
  bool Running() const { return m_process.state() != QProcess::NotRunning; }
  const std::string& Output() {
    m_output += m_process.readAllStandardOutput().toStdString();
    return m_output;
  }

 private:
  QProcess m_process;
  pid_t m_pid = 0;
  std::string m_output;
};

ino_t SocketInode(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// A running program (the helper) that has just been stopped.
class StoppedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(socket, 0u);
    first.Signal(SIGSTOP);
  }
  CRuntimeFolders folders;
  CTempDir dir;
  const QString settings = QString::fromStdString(dir.File("n.ini"));
  CPeer first{settings};
  const std::string path = SocketPath(settings);
  const ino_t socket = SocketInode(path);
};

// A running program that does not answer for longer than the old limit of
// three seconds (stopped, as a busy one would be) keeps its socket, and
// the second start waits for it and hands the file over once it goes on.
TEST_F(StoppedProgram, GetsTheFileOnceItGoesOn) {
  QProcess second;
  second.setWorkingDirectory(QString::fromStdString(dir.Path().string()));
  second.start(NIMBULON_PROGRAM, {"--settings", settings, "set.wx"});
  ASSERT_TRUE(second.waitForStarted(5000));
  EXPECT_FALSE(second.waitForFinished(5000)) << "the second start gave up on a program that lives";
  EXPECT_EQ(SocketInode(path), socket);

  first.Signal(SIGCONT);
  EXPECT_TRUE(second.waitForFinished(20000));
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&] { return first.Output().find("open ") != std::string::npos; }, 5000));
  EXPECT_EQ(first.Output(), "listening\nopen " + dir.File("set.wx") + "\n");
  EXPECT_EQ(SocketInode(path), socket);
}

// A program stopped for longer than a second start waits: that start
// opens nothing, leaves the socket alone and goes, and the program drops
// the request it finds when it goes on, its sender gone. Only a socket left
// by a program that ended is taken over.
TEST_F(StoppedProgram, NothingIsOpenedTwiceAndOnlyALeftSocketIsTakenOver) {
  CSingleInstance second(settings);
  EXPECT_EQ(second.HandOver({QString::fromStdString(dir.File("late.wx"))}, 1500),
            CSingleInstance::HandOverResult::noAnswer);
  EXPECT_EQ(second.RunningProcessId(), first.Pid());
  EXPECT_FALSE(second.Listen());
  EXPECT_EQ(SocketInode(path), socket);

  first.Signal(SIGCONT);
  CSingleInstance third(settings);
  EXPECT_EQ(third.HandOver({QString::fromStdString(dir.File("next.wx"))}, 10000),
            CSingleInstance::HandOverResult::handedOver);
  EXPECT_TRUE(QTest::qWaitFor([&] { return first.Output().find("next.wx") != std::string::npos; }, 5000));
  EXPECT_EQ(first.Output(), "listening\nopen " + dir.File("next.wx") + "\n");

  first.Signal(SIGKILL);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !first.Running(); }, 5000));
  ASSERT_NE(SocketInode(path), 0u) << "a killed program leaves its socket behind";
  CSingleInstance fourth(settings);
  EXPECT_EQ(fourth.HandOver({}), CSingleInstance::HandOverResult::noProgram);
  EXPECT_TRUE(fourth.Listen());
  EXPECT_NE(SocketInode(path), 0u);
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
    clients.push_back(SendRaw(path, Request({f})));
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

// Download Current Weather as a pilot runs it, against a server of the
// test's own on 127.0.0.1: the dialog and its settings, the window that
// keeps painting while the bytes arrive, Cancel, and every failure leaving
// the set as it was with one message.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <chrono>
#include <string>
#include <vector>

#include "core/import/weather_download.h"
#include "core/framework/archive.h"
#include "support/http_test_server.h"
#include "ui/app/progress_wnd.h"
#include "ui/support/shell_fixture.h"

namespace nimbulon::testing {
namespace {

const std::string kCache = ReadAll(NIMBULON_SAMPLES "/metars-cache.csv.gz");

bool IsDownloadWait(QWidget* w) { return w->objectName() == kDownloadWaitDialogName; }

class DownloadTest : public ShellTest {
 protected:
  void SetUp() override {
    // A short wait for silence and a small body, so that the faults show
    // at once.
    m_limits = detail::SetDownloadLimitsForTesting({std::uint64_t{1} << 20, 1500});
    server.Answer("/cache.csv.gz", HttpOk(kCache, "application/gzip"));
  }
  void TearDown() override {
    ShellTest::TearDown();
    detail::SetDownloadLimitsForTesting(m_limits);
  }

  // Fills in the dialog with the address, all stations, and presses OK.
  static std::function<void(QWidget*)> ChooseAddress(const std::string& url) {
    return [url](QWidget* w) {
      ASSERT_EQ(w->objectName(), QString("d%1").arg(IDD_DOWNLOAD));
      auto* edit = w->findChild<QLineEdit*>(QString("c%1").arg(IDC_DOWNLOAD_URL));
      auto* area = w->findChild<QCheckBox*>(QString("c%1").arg(IDC_DOWNLOAD_AREA_ONLY));
      ASSERT_NE(edit, nullptr);
      ASSERT_NE(area, nullptr);
      edit->setText(QString::fromStdString(url));
      area->setChecked(false);
      w->findChild<QPushButton*>("c1")->click();
    };
  }

  // Runs the command with the address; the texts of the message boxes.
  std::vector<QString> Download(const std::string& url) {
    CModalScript script;
    script.Ignore(IsDownloadWait).Then(ChooseAddress(url)).Answer(QMessageBox::Ok);
    Main().Action(ID_WEATHER_DOWNLOAD)->trigger();
    FlushEvents();
    return script.texts;
  }

  CHttpTestServer server;

 private:
  DownloadLimits m_limits;
};

TEST_F(DownloadTest, TheReportsArriveInTheSetWithTheSummary) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  const std::string url = server.Url("/cache.csv.gz");
  CModalScript script;
  QString shownUrl;
  bool areaOnly = false;
  script.Ignore(IsDownloadWait)
      .Then([&](QWidget* w) {
        // The dialog opens on the public service's address, stations of
        // the listed area only.
        shownUrl = w->findChild<QLineEdit*>(QString("c%1").arg(IDC_DOWNLOAD_URL))->text();
        areaOnly = w->findChild<QCheckBox*>(QString("c%1").arg(IDC_DOWNLOAD_AREA_ONLY))->isChecked();
        ChooseAddress(url)(w);
      })
      .Answer(QMessageBox::Ok);
  Main().Action(ID_WEATHER_DOWNLOAD)->trigger();
  FlushEvents();
  EXPECT_EQ(shownUrl, "https://aviationweather.gov/data/cache/metars.cache.csv.gz");
  EXPECT_TRUE(areaOnly);
  ASSERT_EQ(script.texts.size(), 1u);
  EXPECT_EQ(script.texts[0], QString::fromStdString("Import results from " + url +
                                                    " :\n\nNew locations : 43\nDuplicate locations : 0\n"
                                                    "Unknown format : 1\n\nImported reports with errors : 0, with "
                                                    "warnings : 43\n"));
  EXPECT_EQ(doc->GetReports().GetCount(), 43u);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(Active()->findChild<QListWidget*>("c1001")->count(), 43);
  EXPECT_EQ(Main().ProgressWnd().Percent(), 0);
  // The choice is kept for the next time.
  EXPECT_EQ(ReadSettingText("Download/URL"), QString::fromStdString(url));
  EXPECT_EQ(ReadSettingText("Download/Listed Area Only"), "0");
  // The menu and the toolbar hold the command.
  EXPECT_EQ(Main().Action(ID_WEATHER_DOWNLOAD)->text(), "Download &Current Weather...");
  EXPECT_TRUE(Main().ToolBar()->actions().contains(Main().Action(ID_WEATHER_DOWNLOAD)));
}

TEST_F(DownloadTest, AnAddressThatCannotBeDownloadedKeepsTheDialogOpen) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  CModalScript script;
  QPointer<QWidget> dialog;
  bool openAfterTheMessage = false;
  script
      .ThenLater([&](QWidget* w) {
        dialog = w;
        w->findChild<QLineEdit*>(QString("c%1").arg(IDC_DOWNLOAD_URL))->setText("ftp://weather.example/x");
        w->findChild<QPushButton*>("c1")->click();
        openAfterTheMessage = dialog != nullptr && dialog->isVisible();
        if (dialog != nullptr) qobject_cast<QDialog*>(dialog.data())->reject();
      })
      .Answer(QMessageBox::Ok);
  Main().Action(ID_WEATHER_DOWNLOAD)->trigger();
  FlushEvents();
  ASSERT_EQ(script.texts.size(), 1u);
  EXPECT_EQ(script.texts[0], "Could not download the current weather from ftp://weather.example/x:\n"
                             "Only http:// and https:// addresses can be downloaded.");
  EXPECT_TRUE(openAfterTheMessage);
  // Cancelled in the end: nothing asked of the network, nothing kept.
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(ReadSettingText("Download/URL"), "");
  EXPECT_FALSE(doc->IsModified());
}

// The set's file as it would be saved now.
std::string SetBytes(CNimbxDoc& doc) {
  CArchive ar;
  doc.Serialize(ar);
  return ar.TakeBytes();
}

TEST_F(DownloadTest, EveryFailureSaysWhyAndLeavesTheSetAsItWas) {
  // The overall limit from the settings, as the user set it.
  WriteSetting("Download/Timeout", "2");
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  ImportCounts imported;
  ASSERT_TRUE(doc->ImportAwxPath(NIMBULON_SAMPLES "/eastern-us.awx", imported));
  doc->SetModifiedFlag(false);
  const std::string before = SetBytes(*doc);
  const std::string table = ReadAll(NIMBULON_SAMPLES "/metars-cache.csv");
  const std::string twentyRows = FirstLines(table, 26);

  HttpAnswer silent;  // takes the request and never answers
  silent.stall = true;
  server.Answer("/silent", silent);
  HttpAnswer closed = HttpOk(kCache);
  closed.sent = kCache.size() / 2;
  server.Answer("/closed", closed);
  HttpAnswer announced = HttpOk("");
  announced.head = "HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\nConnection: close\r\n";
  announced.stall = true;
  server.Answer("/announced-too-large", announced);
  HttpAnswer streamed = HttpOk(std::string(3 << 20, 'x'));
  streamed.head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n";
  streamed.chunk = 64 << 10;
  server.Answer("/streamed-too-large", streamed);
  // Without a length: a reset, and an orderly end after twenty rows.
  HttpAnswer reset = HttpWithoutLength(twentyRows);
  reset.reset = true;
  server.Answer("/reset", reset);
  server.Answer("/rows-missing", HttpWithoutLength(twentyRows));
  HttpAnswer trickle = HttpOk(kCache);
  trickle.dripMs = 200;
  server.Answer("/trickle", trickle);
  server.Answer("/endless-head", HttpEndlessHead());
  server.Answer("/bomb", HttpGzipBomb(std::size_t{3} << 20));

  const struct {
    const char* path;
    const char* cause;
  } cases[] = {
      {"/missing", "The server answered 404 Not Found instead of sending the data."},
      {"/silent", "The server sent nothing for 2 seconds."},
      {"/closed", "The connection ended before all of the data had arrived."},
      {"/announced-too-large", "It holds more than 1 MB."},
      {"/streamed-too-large", "It holds more than 1 MB."},
      {"/reset", "The connection was broken off before all of the data had arrived."},
      {"/rows-missing", "It announces 44 reports but holds 20: it is incomplete."},
      {"/trickle", "The download did not finish within 2 seconds."},
      {"/endless-head", "The server sent more than 64 KB of header lines."},
      {"/bomb", "Its compressed data unpacks to more than 1 MB."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string url = server.Url(c.path);
    const auto start = std::chrono::steady_clock::now();
    const std::vector<QString> texts = Download(url);
    // Generous: it catches a download without end, it is no speed figure.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], QString::fromStdString("Could not download the current weather from " + url + ":\n" + c.cause));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(SetBytes(*doc), before);
    EXPECT_EQ(Main().ProgressWnd().Percent(), 0);
  }
}

TEST_F(DownloadTest, CancelStopsADownloadUnderWay) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  // Half the body, then silence: the download is under way until Cancel.
  HttpAnswer half = HttpOk(kCache);
  half.sent = kCache.size() / 2;
  half.stall = true;
  server.Answer("/half", half);
  const std::string url = server.Url("/half");

  CModalScript script;
  int percentWhileWaiting = 0;
  QString bytesShown;
  script.Then(ChooseAddress(url)).Then([&](QWidget* w) {
    ASSERT_TRUE(IsDownloadWait(w));
    // Once the first bytes are in, the cloud has moved; then Cancel.
    auto* poll = new QTimer(w);
    QObject::connect(poll, &QTimer::timeout, w, [&, w, poll] {
      auto* bytes = w->findChild<QLabel*>(kDownloadBytesLabelName);
      if (bytes == nullptr || bytes->text().isEmpty()) return;
      poll->stop();
      bytesShown = bytes->text();
      percentWhileWaiting = Main().ProgressWnd().Percent();
      w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    poll->start(5);
  });
  Main().Action(ID_WEATHER_DOWNLOAD)->trigger();
  FlushEvents();
  EXPECT_FALSE(bytesShown.isEmpty());
  EXPECT_GT(percentWhileWaiting, 0);
  // Cancelled: no message, the cloud off, the set as it was.
  EXPECT_TRUE(script.texts.empty());
  EXPECT_EQ(Main().ProgressWnd().Percent(), 0);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(doc->GetReports().IsEmpty());
}

}  // namespace
}  // namespace nimbulon::testing

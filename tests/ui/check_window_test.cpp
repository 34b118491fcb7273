// The check as a pilot meets it: the marks of the weather list and the
// form's observation time, then Weather > Check Set's window from the menu
// and from the import's summary.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>

#include "core/import/report_import.h"
#include "core/map/flight_rules.h"
#include "core/stations/station_doc.h"
#include "paint/map_painter.h"
#include "support/editing_fixture.h"
#include "ui/check/check_frame.h"
#include "ui/check/check_settings.h"
#include "ui/check/check_view.h"
#include "ui/editing/sa_view.h"
#include "ui/support/shell_fixture.h"

namespace nimbulon::testing {
namespace {

// ---------------------------------------------------------------------------
// The list's marks and the form's time, the fake platform's clock set to
// 2026-04-07 00:00 UTC.

class CheckMarksTest : public WeatherWindowTest {
 protected:
  CheckMarksTest() {
    m_platform.nowMinutes = MinutesSinceEpoch(2026, 4, 7, 0, 0);
    AddStation("KSEA", "SEATTLE TACOMA INTL", 429);
    AddStation("KPAE", "SNOHOMISH CO", 606);
    AddStation("KBFI", "BOEING FIELD", 21);
    // VFR, clean, observed 67 minutes ago: the newest of the set.
    AddReport(ReportBuilder("KSEA", "METAR KSEA 062253Z 18010KT 10SM SCT025 BKN080 13/09 A2992")
                  .Layer1(kCoverSCT, 2500)
                  .Layer2(kCoverBKN, 8000)
                  .Wind(180, 10)
                  .Altimeter(29.92)
                  .Temperatures(55, 48)
                  .Visibility(10));
    // IFR under a ceiling of 800 ft, with a dew point above the temperature.
    AddReport(ReportBuilder("KBFI", "METAR KBFI 062250Z 18010KT 2SM OVC008 11/14 A2992")
                  .Layer1(kCoverOVC, 800)
                  .Wind(180, 10)
                  .Altimeter(29.92)
                  .Temperatures(51, 57)
                  .Visibility(2));
    // Typed, LIFR, no time.
    AddReport(ReportBuilder("KPAE").Layer1(kCoverOVC, 200).Altimeter(29.92).Temperatures(40, 38).Visibility(0));
    // A station the database lacks, four hours older than the newest.
    AddReport(ReportBuilder("KXYZ", "METAR KXYZ 061853Z 18010KT 10SM SCT025 13/09 A2992")
                  .Layer1(kCoverSCT, 2500)
                  .Altimeter(29.92)
                  .Temperatures(55, 48)
                  .Visibility(10));
  }
  ~CheckMarksTest() override { CCheckSettings::Instance().SetMaxAgeHours(m_platform, 3); }

  static int Row(CSAFrame* f, const char* station) {
    const QList<QListWidgetItem*> items = List(f)->findItems(station, Qt::MatchExactly);
    return items.isEmpty() ? -1 : List(f)->row(items.first());
  }
};

TEST_F(CheckMarksTest, EachItemShowsItsFlightRulesItsWorstFindingAndItsAge) {
  CSAFrame* f = OpenWindow();
  CSAListView* list = f->ListView();
  const struct {
    const char* station;
    int rules;
    std::optional<CheckSeverity> sign;
    const char* age;
  } cases[] = {
      {"KSEA", kRulesVFR, std::nullopt, "22:53Z, 1 h ago"},
      {"KBFI", kRulesIFR, CheckSeverity::error, "22:50Z, 1 h ago"},
      {"KPAE", kRulesLIFR, std::nullopt, ""},
      {"KXYZ", kRulesVFR, CheckSeverity::warning, "18:53Z, 5 h ago"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.station);
    const int row = Row(f, c.station);
    ASSERT_GE(row, 0);
    EXPECT_EQ(list->FlightRulesOfRow(row), c.rules);
    EXPECT_EQ(list->SignOfRow(row), c.sign);
    EXPECT_EQ(list->ObservationTextOfRow(row), c.age);
  }
  // The item's text stays the station: the list's order and its searches
  // go by it.
  EXPECT_EQ(Items(f), QStringList({"KBFI", "KPAE", "KSEA", "KXYZ"}));

  // The tooltip names the rules, the time and every finding.
  EXPECT_EQ(list->ToolTipOfRow(Row(f, "KBFI")),
            "KBFI: IFR, 22:50Z, 1 h ago\n"
            "Error: Dew point 57 \u00B0F is above the temperature 51 \u00B0F");
  EXPECT_EQ(list->ToolTipOfRow(Row(f, "KXYZ")),
            "KXYZ: VFR, 18:53Z, 5 h ago\n"
            "Warning: KXYZ is not in the station database: no map position, no weather area\n"
            "Warning: Observed 061853Z, 4 h before the newest report of the set (062253Z)");

  // The dot is painted in the map's colour of the rules.
  const QImage shot = List(f)->viewport()->grab().toImage();
  for (const char* station : {"KSEA", "KBFI", "KPAE"}) {
    const QRect item = List(f)->visualItemRect(List(f)->item(Row(f, station)));
    const QColor dot = shot.pixelColor(item.left() + 3 + 5, item.center().y());
    EXPECT_EQ(dot.rgb(), FlightRulesColor(list->FlightRulesOfRow(Row(f, station))).rgb()) << station;
  }
}

TEST_F(CheckMarksTest, MarksFollowAnEditAndTheAgeLimit) {
  CSAFrame* f = OpenWindow();
  CSAListView* list = f->ListView();
  m_doc.SelectReport("KSEA");
  m_main->RunCommand(ID_RECORD_EDIT);
  TypeInto(Edit(f, 1006), "60");  // a dew point above 55
  QTest::mouseClick(Button(f, 1014), Qt::LeftButton);
  EXPECT_EQ(list->SignOfRow(Row(f, "KSEA")), CheckSeverity::error);
  EXPECT_EQ(list->ToolTipOfRow(Row(f, "KSEA")).count("Error: "), 1);

  // Five hours of age limit and KXYZ is old no more, yet still unknown.
  EXPECT_EQ(list->ToolTipOfRow(Row(f, "KXYZ")).count("Warning: "), 2);
  CCheckSettings::Instance().SetMaxAgeHours(m_platform, 5);
  EXPECT_EQ((m_platform.settings[{"Check", "Max Age Hours"}]), "5");
  EXPECT_EQ(list->ToolTipOfRow(Row(f, "KXYZ")).count("Warning: "), 1);
  m_stations.GetStations().SetAt("KXYZ", std::make_unique<CStationData>());
  m_doc.UpdateAllViews(HINT_RELIST);
  EXPECT_EQ(list->SignOfRow(Row(f, "KXYZ")), std::nullopt);
}

TEST_F(CheckMarksTest, TheFormShowsWhenTheCurrentReportWasObserved) {
  CSAFrame* f = OpenWindow();
  auto* observed = f->Form()->findChild<QLabel*>("observed");
  ASSERT_NE(observed, nullptr);
  m_doc.SelectReport("KXYZ");
  EXPECT_EQ(observed->text(), "18:53Z, 5 h ago");
  EXPECT_TRUE(observed->isVisible());
  m_doc.SelectReport("KPAE");
  EXPECT_EQ(observed->text(), "");
  m_doc.SelectReport("KSEA");
  m_main->RunCommand(ID_RECORD_ADD);
  EXPECT_EQ(observed->text(), "");
  QTest::mouseClick(Button(f, 1013), Qt::LeftButton);
  EXPECT_EQ(observed->text(), "22:53Z, 1 h ago");
  // The age goes on with the clock.
  m_platform.nowMinutes += 3 * 24 * 60;
  f->Form()->ShowObservationTime();
  EXPECT_EQ(observed->text(), "22:53Z, 3 days ago");
}

// ---------------------------------------------------------------------------
// The results window in the running program.

class CheckWindowTest : public ShellTest {
 protected:
  // Imports these lines into the active set, answering the summary with
  // its button or with OK.
  void Import(const std::string& lines, bool showFindings) {
    const std::string path = Dir().Write("in.awx", lines);
    CModalScript script;
    script.ChooseFile(QString::fromStdString(path));
    if (showFindings) {
      script.Press("findings");
    } else {
      script.Answer(QMessageBox::Ok);
    }
    Main().Action(ID_WEATHER_IMPORT)->trigger();
    FlushEvents();
    summary = script.texts.empty() ? QString() : script.texts.back();
  }
  CCheckFrame* CheckWindow() {
    for (CDocFrame* f : Main().DocFrames()) {
      if (auto* c = qobject_cast<CCheckFrame*>(f)) return c;
    }
    return nullptr;
  }
  static QStringList Column(CCheckView* view, int column) {
    QStringList texts;
    for (int row = 0; row < view->Model()->rowCount(); ++row) {
      texts << view->Model()->index(row, column).data().toString();
    }
    return texts;
  }
  QString summary;
};

constexpr const char* kLines =
    "METAR KSEA 121756Z 18010KT 10SM SCT025 BKN080 13/09 A2992\r\n"
    "METAR KBFI 121756Z 18010KT 10SM SCT025 BKN080 11/14 A2992\r\n"
    "METAR KPAE 121756Z 18010KT 10SM -RA SCT025 BKN080 13/09 A2992 RMK AO2\r\n";

TEST_F(CheckWindowTest, TheSummarysButtonOpensTheResultsWhichFollowTheSet) {
  Start();
  for (const char* id : {"KSEA", "KBFI", "KPAE"}) {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    App().StationDoc()->GetStations().SetAt(id, std::move(s));
  }
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  Import(kLines, true);
  EXPECT_TRUE(summary.endsWith("\nImported reports with errors : 1, with warnings : 0\n")) << summary.toStdString();
  CCheckFrame* window = CheckWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Active(), window);
  EXPECT_TRUE(window->windowTitle().endsWith(" - Check")) << window->windowTitle().toStdString();
  CCheckView* view = window->View();
  EXPECT_EQ(Column(view, CCheckResultsModel::kStation), QStringList({"KBFI", "KPAE"}));
  EXPECT_EQ(Column(view, CCheckResultsModel::kSeverity), QStringList({"Error", "Information"}));
  EXPECT_EQ(
      Column(view, CCheckResultsModel::kFinding),
      QStringList({"Dew point 57 \u00B0F is above the temperature 51 \u00B0F", "Unread groups: -RA; remarks AO2"}));
  EXPECT_EQ(view->Summary()->text(), "3 reports: 1 with errors, 0 with warnings; 1 unread-group notes");

  // Information can be left out, and stays so.
  view->ShowInformation()->click();
  EXPECT_EQ(Column(view, CCheckResultsModel::kStation), QStringList({"KBFI"}));
  EXPECT_EQ(ReadSettingText("Check/Show Information"), "0");
  view->ShowInformation()->click();

  // The set changes under it: a report more, with a station the database
  // lacks, then one less.
  Import("METAR KXYZ 121756Z 18010KT 10SM SCT025 BKN080 13/09 A2992\r\n", false);
  EXPECT_TRUE(summary.endsWith("errors : 0, with warnings : 1\n"));
  EXPECT_EQ(Column(view, CCheckResultsModel::kStation), QStringList({"KBFI", "KXYZ", "KPAE"}));
  doc->SelectReport("KBFI");
  {
    CModalScript script;
    script.Answer(QMessageBox::Yes);
    doc->OnCommand(ID_RECORD_DELETE);
  }
  FlushEvents();
  EXPECT_EQ(Column(view, CCheckResultsModel::kStation), QStringList({"KXYZ", "KPAE"}));
  // A station added to the database is seen at once.
  auto s = std::make_unique<CStationData>();
  s->m_strID = "KXYZ";
  App().StationDoc()->GetStations().SetAt("KXYZ", std::move(s));
  App().StationDoc()->UpdateAllViews(HINT_STATION_LIST);
  FlushEvents();
  EXPECT_EQ(Column(view, CCheckResultsModel::kStation), QStringList({"KPAE"}));

  // Check Set again, from the weather window, brings the same window to
  // the front.
  const std::size_t windows = Main().DocFrames().size();
  for (CDocFrame* f : Main().FramesOf(doc)) {
    if (qobject_cast<CSAFrame*>(f) != nullptr) Main().MdiArea()->setActiveSubWindow(f);
  }
  ASSERT_NE(Active(), window);
  Main().RunCommand(ID_WEATHER_CHECK);
  EXPECT_EQ(Active(), window);
  EXPECT_EQ(Main().DocFrames().size(), windows);
}

TEST_F(CheckWindowTest, ColumnsSortAndADoubleClickShowsTheReport) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  Import(std::string(kLines) + "METAR KAAA 121756Z 18010KT 10SM CLR VV002 13/09 A2992\r\n", false);
  Main().RunCommand(ID_WEATHER_CHECK);
  CCheckFrame* window = CheckWindow();
  ASSERT_NE(window, nullptr);
  CCheckView* view = window->View();
  QHeaderView* header = view->Table()->horizontalHeader();
  // Worst first; the database is empty, so every station is unknown.
  EXPECT_EQ(Column(view, CCheckResultsModel::kSeverity).first(), "Error");
  EXPECT_EQ(Column(view, CCheckResultsModel::kSeverity).last(), "Information");
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
  QStringList stations = Column(view, CCheckResultsModel::kStation);
  EXPECT_EQ(stations.first(), "KAAA");
  EXPECT_EQ(stations.last(), "KSEA");
  EXPECT_TRUE(std::is_sorted(stations.begin(), stations.end()));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
  EXPECT_EQ(Column(view, CCheckResultsModel::kStation).first(), "KSEA");

  // A double click on a finding of KBFI: its report in the set's weather
  // window, which comes to the front.
  const int row = static_cast<int>(Column(view, CCheckResultsModel::kStation).indexOf("KBFI"));
  ASSERT_GE(row, 0);
  QTableView* table = view->Table();
  const QRect cell = table->visualRect(view->Model()->index(row, CCheckResultsModel::kFinding));
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
  FlushEvents();
  ASSERT_NE(doc->GetCurrentReport(), nullptr);
  EXPECT_EQ(doc->GetCurrentReport()->m_strStation, "KBFI");
  auto* weather = qobject_cast<CSAFrame*>(Active());
  ASSERT_NE(weather, nullptr);
  EXPECT_EQ(weather->GetDocument(), doc);
  EXPECT_EQ(weather->ListView()->List()->currentItem()->text(), "KBFI");

  // With the set's weather windows closed, Enter on a row opens one.
  Main().MdiArea()->setActiveSubWindow(window);
  weather->close();
  FlushEvents();
  const int aaa = static_cast<int>(Column(view, CCheckResultsModel::kStation).indexOf("KAAA"));
  table->setFocus();
  table->selectRow(aaa);
  QTest::keyClick(table, Qt::Key_Return);
  FlushEvents();
  auto* reopened = qobject_cast<CSAFrame*>(Active());
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(doc->GetCurrentReport()->m_strStation, "KAAA");

  // While a report is edited the report stays; only the window comes up.
  Main().RunCommand(ID_RECORD_EDIT);
  Main().MdiArea()->setActiveSubWindow(window);
  table->selectRow(static_cast<int>(Column(view, CCheckResultsModel::kStation).indexOf("KSEA")));
  QTest::keyClick(table, Qt::Key_Return);
  FlushEvents();
  EXPECT_EQ(Active(), reopened);
  EXPECT_EQ(doc->GetCurrentReport()->m_strStation, "KAAA");
  EXPECT_EQ(doc->GetMode(), kModeEdit);
  doc->CancelEdit();
}

TEST_F(CheckWindowTest, TheAgeLimitOfTheWindowIsTheSettingsAndTheListsFollowIt) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  Import(
      "METAR KSEA 121756Z 18010KT 10SM SCT025 BKN080 13/09 A2992\r\n"
      "METAR KBFI 121356Z 18010KT 10SM SCT025 BKN080 13/09 A2992\r\n",
      false);
  Main().RunCommand(ID_WEATHER_CHECK);
  CCheckView* view = CheckWindow()->View();
  EXPECT_EQ(view->MaxAge()->value(), 3);
  EXPECT_EQ(view->Counts().warnings, 3);  // two unknown stations, one old report
  CSAFrame* weather = nullptr;
  for (CDocFrame* f : Main().FramesOf(doc)) {
    if (auto* w = qobject_cast<CSAFrame*>(f)) weather = w;
  }
  ASSERT_NE(weather, nullptr);
  const int bfi = static_cast<int>(
      weather->ListView()->List()->row(weather->ListView()->List()->findItems("KBFI", Qt::MatchExactly).first()));
  EXPECT_EQ(weather->ListView()->ToolTipOfRow(bfi).count("Warning: "), 2);
  view->MaxAge()->setValue(4);
  EXPECT_EQ(ReadSettingText("Check/Max Age Hours"), "4");
  EXPECT_EQ(view->Counts().warnings, 2);
  EXPECT_EQ(weather->ListView()->ToolTipOfRow(bfi).count("Warning: "), 1);
  view->MaxAge()->setValue(3);
}

}  // namespace
}  // namespace nimbulon::testing

// The weather map window on the sample set, driven as a pilot does: opened
// through its command, clicked, zoomed, panned, asked for tooltips and for
// a station to hand to the situation.

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDate>
#include <QPrintDialog>
#include <QPushButton>
#include <QPrinter>
#include <QTextDocument>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "core/framework/import_summary.h"
#include "core/simout/situation_roles.h"
#include "core/stations/station_area.h"
#include "core/stations/station_doc.h"
#include "ui/editing/sa_frame.h"
#include "ui/editing/sa_view.h"
#include "ui/framework/print_preview.h"
#include "ui/map/map_frame.h"
#include "ui/map/map_view.h"
#include "ui/support/shell_fixture.h"
#include "ui/support/simout_fixture.h"
#include "ui/weather/report_view.h"
#include "support/pdf_text.h"

namespace nimbulon::testing {
namespace {

class MapWindowTest : public ShellTest {
 protected:
  // The program on the sample set: stations and real weather imported
  // through the core, as the first start with the samples does.
  CNimbxDoc& StartOnSamples() {
    Start();
    ImportCounts counts;
    EXPECT_TRUE(App().StationDoc()->ImportWinPlannerFile(NIMBULON_SAMPLES "/airports.txt", counts));
    CNimbxDoc* doc = ActiveWeather();
    EXPECT_NE(doc, nullptr);
    ImportCounts reports;
    EXPECT_TRUE(doc->ImportAwxPath(NIMBULON_SAMPLES "/eastern-us.awx", reports));
    EXPECT_EQ(reports.newLocations, 44);
    doc->UpdateAllViews(HINT_RELIST);
    m_pForm = dynamic_cast<CSAFrame*>(Active());
    EXPECT_NE(m_pForm, nullptr);
    return *doc;
  }
  // A map window opened through Window > New Map Window, painted once.
  CMapFrame* OpenMap() {
    Main().UpdateCommandUI();
    EXPECT_TRUE(Main().Action(ID_WINDOW_NEW_MAP)->isEnabled());
    Main().Action(ID_WINDOW_NEW_MAP)->trigger();
    auto* frame = dynamic_cast<CMapFrame*>(Active());
    EXPECT_NE(frame, nullptr);
    if (frame != nullptr) Paint(frame);
    return frame;
  }
  static void Paint(CMapFrame* frame) {
    FlushEvents();
    frame->View()->repaint();
  }
  // Where a station stands in the map's view.
  QPoint At(CMapFrame* frame, const std::string& id) {
    const CStationData* s = App().StationDoc()->GetStations().Lookup(id);
    EXPECT_NE(s, nullptr) << id;
    if (s == nullptr) return {};
    const CMapProjection& p = frame->View()->Projection();
    return QPointF(p.ViewX(s->m_dLongitude), p.ViewY(s->m_dLatitude)).toPoint();
  }
  // The lower right corner of the listed area lies in the Atlantic.
  static QPoint Sea(CMapFrame* frame) { return QPoint(frame->View()->width() - 3, frame->View()->height() - 3); }
  // The current report as the map shows it: ringed, a dot or a plot.
  static std::string CurrentOnMap(CMapFrame* frame) {
    const CMapScene& scene = frame->View()->Scene();
    const int report = scene.current >= 0       ? scene.marks[std::size_t(scene.current)].report
                       : scene.currentPlot >= 0 ? scene.plots[std::size_t(scene.currentPlot)].report
                                                : -1;
    return report < 0 ? std::string() : frame->View()->Index().Reports()[std::size_t(report)].id;
  }
  QString StationBox() { return m_pForm->findChild<QLineEdit*>("c1002")->text(); }

  CSAFrame* m_pForm = nullptr;
};

TEST_F(MapWindowTest, AClickOnAStationMakesItsReportCurrentAndTheFormFollows) {
  CNimbxDoc& doc = StartOnSamples();
  CMapFrame* map = OpenMap();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetDocument(), &doc);
  EXPECT_EQ(Main().CurrentMenu(), kMenuWeather);
  // The first view is the listed station area of the settings.
  const StationArea area = ReadStationArea(App().Platform());
  EXPECT_EQ(map->View()->Projection(),
            CMapProjection::Fit(GeoRect{double(area.minLon), double(area.maxLon), double(area.minLat),
                                        double(area.maxLat)},
                                map->View()->width(), map->View()->height()));
  EXPECT_GT(map->View()->Scene().marks.size() + map->View()->Scene().plots.size(), 20u);
  EXPECT_EQ(map->View()->Scene().current, -1);

  // Burke Lakefront (KBKL) reports too, a few pixels away: the nearer wins.
  QTest::mouseClick(map->View(), Qt::LeftButton, {}, At(map, "KCLE"));
  ASSERT_NE(doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(doc.GetCurrentReport()->m_strStation, "KCLE");
  EXPECT_EQ(StationBox(), "KCLE");
  EXPECT_EQ(App().StationDoc()->GetCurrentStation()->m_strID, "KCLE");
  Paint(map);
  EXPECT_EQ(CurrentOnMap(map), "KCLE");

  // The map follows a report chosen elsewhere.
  doc.SelectReport("KPIT");
  Paint(map);
  EXPECT_EQ(CurrentOnMap(map), "KPIT");
  EXPECT_EQ(StationBox(), "KPIT");

  // A click on the open sea changes nothing.
  QTest::mouseClick(map->View(), Qt::LeftButton, {}, Sea(map));
  EXPECT_EQ(doc.GetCurrentReport()->m_strStation, "KPIT");
}

TEST_F(MapWindowTest, TheStationMenuHandsTheStationToTheSituationHook) {
  CNimbxDoc& doc = StartOnSamples();
  CMapFrame* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const QPoint cle = At(map, "KCLE");

  // The program opens the situation dialog with the station picked; with
  // nothing to hand it to, the choices are there, disabled.
  {
    std::unique_ptr<QMenu> menu(map->View()->BuildContextMenu(cle, nullptr));
    ASSERT_NE(menu->findChild<QAction*>("pick0"), nullptr);
    EXPECT_TRUE(menu->findChild<QAction*>("pick0")->isEnabled());
  }
  App().m_onSituationPick = nullptr;
  {
    std::unique_ptr<QMenu> menu(map->View()->BuildContextMenu(cle, nullptr));
    auto* pick = menu->findChild<QAction*>("pick0");
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->text(), "Use as departure");
    EXPECT_FALSE(pick->isEnabled());
  }
  std::vector<std::tuple<CNimbxDoc*, int, std::string>> picks;
  App().m_onSituationPick = [&picks](CNimbxDoc& d, int role, const std::string& id) {
    picks.emplace_back(&d, role, id);
  };

  // A right click shows the menu; its entries name the four roles.
  QContextMenuEvent event(QContextMenuEvent::Mouse, cle, map->View()->mapToGlobal(cle));
  QApplication::sendEvent(map->View(), &event);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  QStringList texts;
  for (QAction* a : popup->actions()) {
    if (!a->isSeparator() && !a->text().isEmpty()) texts << a->text();
  }
  EXPECT_TRUE(texts.contains("Use as departure"));
  EXPECT_TRUE(texts.contains("Use as en route"));
  EXPECT_TRUE(texts.contains("Use as arrival"));
  EXPECT_TRUE(texts.contains("Use as aircraft position"));
  EXPECT_TRUE(texts.contains("&Fit Set\tHome"));
  EXPECT_TRUE(texts.contains("&Zoom to Selection\tZ"));
  auto* arrival = popup->findChild<QAction*>(QStringLiteral("pick%1").arg(kRoleArrival));
  ASSERT_NE(arrival, nullptr);
  EXPECT_TRUE(arrival->isEnabled());
  arrival->trigger();
  popup->close();
  FlushEvents();
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_EQ(std::get<0>(picks[0]), &doc);
  EXPECT_EQ(std::get<1>(picks[0]), 2);
  EXPECT_EQ(std::get<2>(picks[0]), "KCLE");

  // Elsewhere the menu holds only the fit commands.
  std::unique_ptr<QMenu> empty(map->View()->BuildContextMenu(Sea(map), nullptr));
  EXPECT_EQ(empty->findChild<QAction*>("pick0"), nullptr);
  EXPECT_FALSE(empty->actions().isEmpty());
}

TEST_F(MapWindowTest, ZoomPanAndFitKeepTheMapWhereTheUserWantsIt) {
  StartOnSamples();
  CMapFrame* map = OpenMap();
  ASSERT_NE(map, nullptr);
  CMapView* view = map->View();
  const CMapProjection first = view->Projection();

  // The wheel zooms around the cursor.
  const QPointF cursor(140, 90);
  const double lon = first.Longitude(cursor.x()), lat = first.Latitude(cursor.y());
  QWheelEvent wheel(cursor, view->mapToGlobal(cursor), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view, &wheel);
  EXPECT_GT(view->Projection().PixelsPerMinute(), first.PixelsPerMinute() * 1.2);
  EXPECT_NEAR(view->Projection().ViewX(lon), cursor.x(), 1e-6);
  EXPECT_NEAR(view->Projection().ViewY(lat), cursor.y(), 1e-6);

  // A drag pans, and is no click.
  CNimbxDoc* doc = ActiveWeather();
  const CMapProjection before = view->Projection();
  const QPoint from = At(map, "KCLE");
  QTest::mousePress(view, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(60, 25)), view->mapToGlobal(QPointF(from + QPoint(60, 25))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &move);
  QTest::mouseRelease(view, Qt::LeftButton, {}, from + QPoint(60, 25));
  EXPECT_EQ(doc->GetCurrentReport(), nullptr);
  EXPECT_NEAR(view->Projection().ViewX(before.Longitude(from.x())), from.x() + 60, 1e-6);
  EXPECT_NEAR(view->Projection().ViewY(before.Latitude(from.y())), from.y() + 25, 1e-6);

  // Keys: an arrow pans, minus zooms out, Shift+Home comes back to the
  // listed area, Home (and F, as before) shows the whole set.
  view->setFocus();
  const CMapProjection panned = view->Projection();
  QTest::keyClick(view, Qt::Key_Left);
  EXPECT_GT(view->Projection().ViewX(panned.CenterLon()), view->width() / 2.0);
  QTest::keyClick(view, Qt::Key_Minus);
  EXPECT_LT(view->Projection().PixelsPerMinute(), panned.PixelsPerMinute());
  QTest::keyClick(view, Qt::Key_Plus);
  EXPECT_NEAR(view->Projection().PixelsPerMinute(), panned.PixelsPerMinute(), 1e-9);
  QTest::keyClick(view, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(view->Projection(), first);
  QTest::keyClick(view, Qt::Key_Home);
  GeoRect bounds;
  ASSERT_TRUE(view->Index().ReportBounds(bounds));
  const CMapProjection fitted = view->Projection();
  EXPECT_GE(fitted.ViewX(bounds.minLon), 29.0);
  EXPECT_LE(fitted.ViewX(bounds.maxLon), view->width() - 29.0);
  EXPECT_GE(fitted.ViewY(bounds.maxLat), 29.0);
  EXPECT_LE(fitted.ViewY(bounds.minLat), view->height() - 29.0);
  QTest::keyClick(view, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClick(view, Qt::Key_F);
  EXPECT_EQ(view->Projection(), fitted);

  // Zoom to Selection: only with a current report, which it brings to the
  // middle, close enough for its plot.
  Main().UpdateCommandUI();
  EXPECT_FALSE(Main().Action(ID_MAP_ZOOM_SELECTION)->isEnabled());
  QTest::keyClick(view, Qt::Key_Z);
  EXPECT_EQ(view->Projection(), fitted);
  doc->SelectReport("KPIT");
  Main().UpdateCommandUI();
  ASSERT_TRUE(Main().Action(ID_MAP_ZOOM_SELECTION)->isEnabled());
  Main().RunCommand(ID_MAP_ZOOM_SELECTION);
  const CMapProjection& zoomed = view->Projection();
  const CStationData* pit = App().StationDoc()->GetStations().Lookup("KPIT");
  EXPECT_NEAR(zoomed.CenterLon(), pit->m_dLongitude, 1e-6);
  EXPECT_NEAR(zoomed.CenterLat(), pit->m_dLatitude, 1e-6);
  EXPECT_GE(zoomed.PixelsPerMinute(), 0.8);
  Paint(map);
  EXPECT_EQ(CurrentOnMap(map), "KPIT");
  EXPECT_GE(map->View()->Scene().currentPlot, 0) << "close enough for its plot";

  // The fit commands of the View menu reach the active map, and only it.
  Main().UpdateCommandUI();
  EXPECT_TRUE(Main().Action(ID_MAP_FIT_AREA)->isEnabled());
  Main().RunCommand(ID_MAP_FIT_AREA);
  EXPECT_EQ(view->Projection(), first);
  Main().MdiArea()->setActiveSubWindow(m_pForm);
  Main().UpdateCommandUI();
  EXPECT_FALSE(Main().Action(ID_MAP_FIT_SET)->isEnabled());
  EXPECT_TRUE(Main().Action(ID_WINDOW_NEW_MAP)->isEnabled());
}

TEST_F(MapWindowTest, TooltipIsTheReportAndADoubleClickOpensItsWindow) {
  CNimbxDoc& doc = StartOnSamples();
  CMapFrame* map = OpenMap();
  ASSERT_NE(map, nullptr);
  const QPoint cle = At(map, "KCLE");
  QHelpEvent help(QEvent::ToolTip, cle, map->View()->mapToGlobal(cle));
  QApplication::sendEvent(map->View(), &help);
  // The tip's text as the user reads it, rich text taken off.
  QTextDocument tipText;
  tipText.setHtml(QToolTip::text());
  const QString tip = tipText.toPlainText();
  QToolTip::hideText();
  EXPECT_TRUE(tip.contains("METAR KCLE 251554Z")) << tip.toStdString();

  // A double click makes the report current and opens its window, whose
  // text is the tip's.
  EXPECT_EQ(doc.GetCurrentReport(), nullptr);
  QTest::mouseDClick(map->View(), Qt::LeftButton, {}, cle);
  FlushEvents();
  auto* report = dynamic_cast<CReportFrame*>(Active());
  ASSERT_NE(report, nullptr);
  ASSERT_NE(doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(doc.GetCurrentReport()->m_strStation, "KCLE");
  EXPECT_EQ(report->View()->toPlainText().trimmed(), tip.trimmed());
}

TEST_F(MapWindowTest, ViewChoicesAreKeptAndEveryMapWindowFollowsThem) {
  CNimbxDoc& doc = StartOnSamples();
  // Winds aloft for one report, so the layer has a barb to show.
  auto winds = std::make_unique<CAlData>();
  winds->m_strStation = "KPIT";
  winds->m_lDir1 = 250, winds->m_lSpeed1 = 45, winds->m_lTop1 = 12000, winds->m_lBottom1 = 3000;
  doc.GetWindsAloft().SetAt("KPIT", std::move(winds));
  doc.UpdateAllViews(HINT_RELIST);
  CMapFrame* first = OpenMap();
  CMapFrame* second = OpenMap();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The defaults: plots on, Fahrenheit, no winds aloft, the legend open.
  Main().UpdateCommandUI();
  EXPECT_TRUE(Main().Action(ID_MAP_PLOTS)->isChecked());
  EXPECT_FALSE(Main().Action(ID_MAP_CELSIUS)->isChecked());
  EXPECT_TRUE(Main().Action(ID_MAP_ALOFT_OFF)->isChecked());
  EXPECT_FALSE(Main().Action(ID_MAP_ALOFT_1)->isChecked());
  EXPECT_TRUE(Main().Action(ID_MAP_LEGEND)->isChecked());
  EXPECT_FALSE(second->View()->Scene().plots.empty()) << "the listed area is near enough for plots";
  EXPECT_TRUE(second->View()->Scene().aloft.empty());

  Main().RunCommand(ID_MAP_ALOFT_1);
  Main().RunCommand(ID_MAP_CELSIUS);
  Main().RunCommand(ID_MAP_PLOTS);
  Main().UpdateCommandUI();
  EXPECT_TRUE(Main().Action(ID_MAP_ALOFT_1)->isChecked());
  EXPECT_FALSE(Main().Action(ID_MAP_ALOFT_OFF)->isChecked());
  EXPECT_TRUE(Main().Action(ID_MAP_CELSIUS)->isChecked());
  EXPECT_FALSE(Main().Action(ID_MAP_PLOTS)->isChecked());
  EXPECT_EQ(ReadSettingText("Map/Winds Aloft Layer"), "1");
  EXPECT_EQ(ReadSettingText("Map/Celsius"), "1");
  EXPECT_EQ(ReadSettingText("Map/Station Plots"), "0");
  // The other window follows at once.
  Paint(first);
  EXPECT_EQ(first->View()->Choices(), second->View()->Choices());
  EXPECT_TRUE(first->View()->Scene().plots.empty());
  ASSERT_EQ(first->View()->Scene().aloft.size(), 1u);
  EXPECT_EQ(first->View()->Scene().aloft[0].speed, 45);

  // A click on the legend's title folds it, for every map and the next
  // start.
  const QRectF legend = first->View()->LegendRect();
  QTest::mouseClick(first->View(), Qt::LeftButton, {}, legend.topLeft().toPoint() + QPoint(12, 8));
  EXPECT_TRUE(first->View()->Choices().legendFolded);
  EXPECT_TRUE(second->View()->Choices().legendFolded);
  EXPECT_LT(first->View()->LegendRect().height(), legend.height());
  EXPECT_EQ(ReadSettingText("Map/Legend Folded"), "1");
  EXPECT_EQ(doc.GetCurrentReport(), nullptr) << "the click was the legend's";
  Main().RunCommand(ID_MAP_LEGEND);
  EXPECT_FALSE(first->View()->Choices().legendFolded);

  // Outside a map the choices are not there to check.
  Main().MdiArea()->setActiveSubWindow(m_pForm);
  Main().UpdateCommandUI();
  EXPECT_FALSE(Main().Action(ID_MAP_ALOFT_1)->isEnabled());
  EXPECT_FALSE(Main().Action(ID_MAP_ALOFT_1)->isChecked());
  // A new window opens with the choices kept.
  CMapFrame* third = OpenMap();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->View()->Choices().aloftLayer, 1);
  EXPECT_TRUE(third->View()->Choices().celsius);
}

TEST_F(MapWindowTest, PrintAndPrintPreviewShowTheMapAsShownWithATitle) {
  CNimbxDoc& doc = StartOnSamples();
  CMapFrame* map = OpenMap();
  ASSERT_NE(map, nullptr);
  doc.SelectReport("KCLE");
  Main().RunCommand(ID_MAP_ZOOM_SELECTION);
  map->View()->ZoomAt(2.0, QPointF(map->View()->width() / 2.0, map->View()->height() / 2.0));
  // Thunder Bay lies west of what the window shows, and so of the page,
  // which is as wide as the window and may be taller.
  const CStationData* west = App().StationDoc()->GetStations().Lookup("CYQT");
  ASSERT_LT(west->m_dLongitude, map->View()->Projection().Visible().minLon);
  const std::string pdf = Dir().File("map.pdf");
  App().Printer().setOutputFormat(QPrinter::PdfFormat);
  App().Printer().setOutputFileName(QString::fromStdString(pdf));
  Main().UpdateCommandUI();
  ASSERT_TRUE(Main().Action(ID_FILE_PRINT)->isEnabled());
  {
    CModalScript script;
    script.Ignore(IsStatusDialog).Then(AcceptPrintDialog);
    Main().RunCommand(ID_FILE_PRINT);
  }
  auto pages = testing::PdfPages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  const std::string title = doc.GetTitle() + " - " + QDate::currentDate().toString(Qt::ISODate).toStdString();
  EXPECT_NE(pages[0].find(title), std::string::npos) << pages[0];
  // What the window shows near Cleveland: its plot and its neighbours'.
  EXPECT_NE(pages[0].find("KCLE"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("KPIT"), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("CYQT"), std::string::npos) << "Thunder Bay is off the window";

  // Print Preview shows that page, and its Print button prints it.
  std::filesystem::remove(pdf);
  Main().UpdateCommandUI();
  ASSERT_TRUE(Main().Action(ID_FILE_PRINT_PREVIEW)->isEnabled());
  int previewed = 0;
  {
    CModalScript script;
    script.Ignore(IsStatusDialog)
        .Then([&previewed](QWidget* w) {
          auto* preview = qobject_cast<CPrintPreviewDlg*>(w);
          ASSERT_NE(preview, nullptr) << w->metaObject()->className();
          previewed = preview->PageCount();
          preview->Button("previewPrint")->click();
        })
        .Then(AcceptPrintDialog);
    Main().RunCommand(ID_FILE_PRINT_PREVIEW);
  }
  EXPECT_EQ(previewed, 1);
  pages = testing::PdfPages(pdf);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_NE(pages[0].find(title), std::string::npos) << pages[0];
}

TEST_F(MapWindowTest, MapWindowsOpenWhereTheLastOneClosedAndFollowTheDatabase) {
  StartOnSamples();
  CMapFrame* first = OpenMap();
  CMapFrame* second = OpenMap();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(first->geometry(), QRect(QPoint(30, 20), QSize(600, 360)));
  EXPECT_EQ(CNimbxApp::HelpPageFor(first), "map.html");
  second->move(44, 33);
  second->close();
  FlushEvents();
  EXPECT_EQ(ReadSettingText("Preferences/Map Frame position"), "22 0 1 -1 -1 -4 -23 44 33 644 393 ");
  Main().MdiArea()->setActiveSubWindow(first);
  CMapFrame* third = OpenMap();
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->geometry().topLeft(), QPoint(44, 33));

  // Stations deleted from the database leave the map.
  EXPECT_GT(first->View()->Scene().marks.size(), 0u);
  App().StationDoc()->DeleteAllStations();
  Paint(first);
  EXPECT_TRUE(first->View()->Scene().marks.empty());
  EXPECT_EQ(first->View()->Index().UnplacedReports(), 44u);
}

}  // namespace
}  // namespace nimbulon::testing

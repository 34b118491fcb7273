// The station window: its panes, the form whole at the default size and
// after tiling, and closing, which hides it and keeps its place.

#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "support/stations_fixture.h"

namespace nimbulon::testing {
namespace {

using StationFrameTest = StationWindowTest;

std::string SavedPlacement(CFakePlatform& platform) {
  return platform.GetProfileString("Preferences", "Station Frame position", "(none)");
}

bool WholeInSight(QWidget* w) { return w->isVisible() && w->visibleRegion().boundingRect() == w->rect(); }

TEST_F(StationFrameTest, TheFormFitsItsWindowWholeAndTilingKeepsItsButtonsInSight) {
  AddStation("KCLE", "CLEVELAND-HOPKINS INTERNATIONAL AIRPORT OF NORTHEASTERN OHIO");
  m_stations.SelectStation("KCLE");
  CStationFrame* f = OpenWindow();
  EXPECT_EQ(f->geometry(), QRect(QPoint(20, 16), QSize(589 - 20, 337 - 16)));
  ASSERT_EQ(f->Splitter()->count(), 2);
  EXPECT_EQ(f->Splitter()->sizes().at(0), 290);
  EXPECT_EQ(m_stations.GetViews().size(), 2u);

  auto* pane = f->findChild<QScrollArea*>();
  ASSERT_NE(pane, nullptr);
  for (unsigned command : {ID_RECORD_EDIT, ID_RECORD_ADD}) {
    m_main->RunCommand(command);
    QApplication::processEvents();
    EXPECT_FALSE(pane->verticalScrollBar()->isVisible());
    EXPECT_FALSE(pane->horizontalScrollBar()->isVisible());
    const unsigned store = command == ID_RECORD_ADD ? 1012u : 1014u;
    for (unsigned id : {1002u, 1022u, 1023u, 1024u, 1025u, 1026u, store, 1013u}) {
      EXPECT_TRUE(WholeInSight(Control<QWidget>(id))) << id;
    }
    QTest::mouseClick(Button(1013), Qt::LeftButton);
  }

  // Tiled beside a weather window, at the right and partly out of sight in
  // the main window of a first start, its buttons stay in sight.
  OpenWeatherWindow();
  m_main->MdiArea()->setActiveSubWindow(f);
  m_main->RunCommand(ID_WINDOW_TILE_HORZ);
  m_main->RunCommand(ID_RECORD_ADD);
  QApplication::processEvents();
  for (unsigned id : {1012u, 1013u}) EXPECT_TRUE(WholeInSight(Control<QWidget>(id))) << id;

}

TEST_F(StationFrameTest, ClosingHidesTheWindowAndKeepsItsPlace) {
  m_platform.WriteProfileString("Preferences", "Station Frame position", "22 0 1 -1 -1 -4 -23 10 20 410 320 ");
  AddStation("KCLE", "CLEVELAND");
  m_stations.SelectStation("KCLE");
  CSAFrame* weather = OpenWeatherWindow();
  CStationFrame* f = OpenWindow();
  EXPECT_EQ(f->geometry(), QRect(10, 20, 400, 300));
  ASSERT_EQ(m_main->CurrentMenu(), kMenuStations);
  f->move(30, 40);
  m_stations.SetModifiedFlag(false);

  EXPECT_FALSE(f->close());
  EXPECT_TRUE(f->isHidden());
  EXPECT_EQ(SavedPlacement(m_platform), "22 0 1 -1 -1 -4 -23 30 40 430 340 ");
  // The window used before comes to the front with its menu.
  EXPECT_EQ(m_main->ActiveFrame(), weather);
  EXPECT_EQ(m_main->CurrentMenu(), kMenuWeather);
  // The database, its views and its state stay as they were.
  EXPECT_EQ(m_stations.GetViews().size(), 2u);
  EXPECT_FALSE(m_stations.IsModified());
  EXPECT_EQ(m_stations.GetCurrentStation(), m_stations.GetStations().Lookup("KCLE"));

  // Closing the last window in sight leaves the main window's own menu.
  weather->close();
  FlushEvents();
  EXPECT_EQ(m_main->ActiveFrame(), nullptr);
  EXPECT_EQ(m_main->CurrentMenu(), kMenuMain);

  // Shown again: where it was, as it was.
  f->show();
  m_main->MdiArea()->setActiveSubWindow(f);
  EXPECT_EQ(f->geometry(), QRect(30, 40, 400, 300));
  EXPECT_EQ(m_main->CurrentMenu(), kMenuStations);
  EXPECT_EQ(Edit(1002)->text(), "KCLE");
  EXPECT_EQ(Selected(), "KCLE\tCLEVELAND");
}

}  // namespace
}  // namespace nimbulon::testing

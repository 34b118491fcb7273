// The weather window: its panes, the saved placement every new window
// opens at, and what closing one leaves behind.

#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include "core/app/settings_table.h"
#include "core/resources/string_ids.h"
#include "support/editing_fixture.h"

namespace nimbulon::testing {
namespace {

using FrameTest = WeatherWindowTest;

std::string SavedPlacement(CFakePlatform& platform) {
  return platform.GetProfileString("Preferences", "Frame position", "(none)");
}

TEST_F(FrameTest, FirstWindowOpensAtTheDefaultPlaceAndWritesItBack) {
  CSAFrame* f = OpenWindow();
  EXPECT_EQ(f->MenuId(), 3u);
  EXPECT_EQ(f->GetDocument(), &m_doc);
  EXPECT_TRUE(f->m_bRestorePos);
  EXPECT_EQ(f->geometry(), QRect(QPoint(57, 52), QSize(626 - 57, 373 - 52)));
  ASSERT_EQ(f->Splitter()->count(), 2);
  EXPECT_EQ(f->Splitter()->sizes().at(0), 370);
  EXPECT_EQ(m_doc.GetViews().size(), 2u);

  f->close();
  FlushEvents();
  EXPECT_EQ(SavedPlacement(m_platform), "22 0 1 -1 -1 -4 -23 57 52 626 373 ");
  EXPECT_TRUE(m_doc.GetViews().empty());
}

TEST_F(FrameTest, EveryNewWindowOpensWhereTheLastOneClosed) {
  m_platform.WriteProfileString("Preferences", "Frame position", "22 0 1 -1 -1 -4 -23 10 20 410 320 ");
  CSAFrame* f1 = OpenWindow();
  CSAFrame* f2 = OpenWindow();
  EXPECT_EQ(f1->geometry(), QRect(10, 20, 400, 300));
  // The second steps aside rather than hiding the first exactly.
  EXPECT_EQ(f2->size(), QSize(400, 300));
  const QPoint step = f2->pos() - f1->pos();
  EXPECT_GT(step.x(), 0);
  EXPECT_EQ(step.x(), step.y());
  CSAFrame* f2b = OpenWindow();
  EXPECT_EQ(f2b->pos(), f1->pos() + 2 * step);
  f2b->close();
  FlushEvents();

  f2->move(30, 40);
  f2->close();
  FlushEvents();
  EXPECT_EQ(SavedPlacement(m_platform), "22 0 1 -1 -1 -4 -23 30 40 430 340 ");
  // The other window still follows the set after its sibling left.
  EXPECT_EQ(m_doc.GetViews().size(), 2u);
  f1->resize(500, 350);
  f1->close();
  FlushEvents();
  EXPECT_EQ(SavedPlacement(m_platform), "22 0 1 -1 -1 -4 -23 10 20 510 370 ");

  CSAFrame* f3 = OpenWindow();
  EXPECT_EQ(f3->geometry(), QRect(10, 20, 500, 350));
}

// Every control of the form shows at the default window size, however
// long the report's source line; tiled windows keep their buttons in sight.
TEST_F(FrameTest, TheFormFitsItsWindowWholeAndTilingKeepsItsButtonsInSight) {
  CSAData report = MakeReport("KCLE");
  report.m_strReport = "METAR KCLE 251554Z 20015KT 10SM FEW055 OVC070 03/M02 A3011 RMK AO2 SLP205 T00331017 " +
                       std::string(300, 'X');
  AddReport(report);
  m_doc.SelectReport("KCLE");
  CSAFrame* first = OpenWindow();
  m_main->RunCommand(ID_RECORD_EDIT);
  QApplication::processEvents();
  auto* pane = first->findChild<QScrollArea*>();
  ASSERT_NE(pane, nullptr);
  EXPECT_FALSE(pane->verticalScrollBar()->isVisible());
  EXPECT_FALSE(pane->horizontalScrollBar()->isVisible());
  auto wholeInSight = [](QWidget* w) { return w->isVisible() && w->visibleRegion().boundingRect() == w->rect(); };
  for (unsigned id : {1014u, 1013u, 1044u, 1018u, 1011u}) EXPECT_TRUE(wholeInSight(Control<QWidget>(first, id))) << id;
  // The whole source text stays the label's, for reading back.
  EXPECT_EQ(Label(first, 1016)->text().toStdString(), report.m_strReport);

  QTest::mouseClick(Button(first, 1013), Qt::LeftButton);
  CSAFrame* second = OpenWindow();
  m_main->RunCommand(ID_WINDOW_TILE_HORZ);
  m_main->RunCommand(ID_RECORD_EDIT);
  QApplication::processEvents();
  ASSERT_EQ(m_main->ActiveFrame(), second);
  for (unsigned id : {1014u, 1013u}) EXPECT_TRUE(wholeInSight(Control<QWidget>(second, id))) << id;
}

TEST_F(FrameTest, AnEmptyPlacementLeavesThePositionToTheMainWindow) {
  m_platform.WriteProfileString("Preferences", "Frame position", "");
  CSAFrame* f = OpenWindow();
  EXPECT_FALSE(f->m_bRestorePos);
  EXPECT_TRUE(f->isVisible());
  EXPECT_NE(f->geometry(), QRect(QPoint(57, 52), QSize(569, 321)));
}

TEST_F(FrameTest, AMaximizedPlacementOpensMaximized) {
  m_platform.WriteProfileString("Preferences", "Frame position", "22 0 3 -1 -1 -4 -23 57 52 626 373 ");
  CSAFrame* f = OpenWindow();
  EXPECT_TRUE(f->isMaximized());
  f->close();
  FlushEvents();
  // Its normal rectangle is the one it was given.
  EXPECT_EQ(SavedPlacement(m_platform), "22 0 3 -1 -1 -4 -23 57 52 626 373 ");
}

}  // namespace
}  // namespace nimbulon::testing

/*
 * Shows a main frame without the rest of the program and checks its title and its MDI area.
 */
#include "ui/app/main_frame.h"

#include <gtest/gtest.h>

#include <QMdiArea>

namespace nimbulon {
namespace {

TEST(MainFrame, OpensTitledNimbulon) {
  CMainFrame frame;
  frame.show();
  EXPECT_EQ(frame.windowTitle(), "Nimbulon");
  EXPECT_NE(qobject_cast<QMdiArea*>(frame.centralWidget()), nullptr);
  EXPECT_TRUE(frame.isVisible());
}

}  // namespace
}  // namespace nimbulon

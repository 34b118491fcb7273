// The weather list: its order, the selection that follows the current
// report, a user's selection, and its enabling by the set's mode.

#include "core/resources/string_ids.h"
#include "support/editing_fixture.h"

namespace nimbulon::testing {
namespace {

using ListTest = WeatherWindowTest;

void ClickItem(QListWidget* list, int row) {
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

TEST_F(ListTest, ListsEveryStationWithoutRegardToCase) {
  CSAFrame* f = OpenWindow();
  EXPECT_EQ(List(f)->count(), 0);
  EXPECT_TRUE(List(f)->isEnabled());

  for (const char* id : {"KSEA", "kbfi", "KPAE"}) AddReport(MakeReport(id));
  m_doc.UpdateAllViews(HINT_RELIST);
  EXPECT_EQ(Items(f), QStringList({"kbfi", "KPAE", "KSEA"}));
  EXPECT_EQ(Selected(f), "");
}

TEST_F(ListTest, SelectsTheCurrentStationsItem) {
  struct Case {
    std::vector<std::string> keys;
    std::string current;
    const char* selected;
  };
  const Case cases[] = {
      {{"ABC", "ABCD"}, "ABCD", "ABCD"},
      {{"ABCD", "ABC"}, "ABC", "ABC"},
      // The item that is the station itself, before one that only matches
      // without regard to case.
      {{"ABC", "abc"}, "abc", "abc"},
      {{"abc", "ABC"}, "ABC", "ABC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    m_doc.SelectReport("");  // nothing current while the set is emptied
    m_doc.GetReports().RemoveAll();
    for (const std::string& key : c.keys) AddReport(MakeReport(key));
    CSAFrame* f = OpenWindow();
    m_doc.SelectReport(c.current);
    EXPECT_EQ(Selected(f), c.selected);
    f->close();
    FlushEvents();
  }
}

TEST_F(ListTest, FollowingTheSetIsNoSelectionOfItsOwn) {
  AddReport(MakeReport("ABCD"));
  AddReport(MakeReport("ABD"));
  CSAFrame* f = OpenWindow();
  // A current report the list does not hold under its name (an import
  // may leave one): its prefix picks the item, and the set keeps the
  // report it had.
  CSAData ab = MakeReport("AB");
  m_doc.m_pCurrent = &ab;
  m_doc.UpdateAllViews(HINT_REFRESH);
  EXPECT_EQ(Selected(f), "ABCD");
  EXPECT_EQ(m_doc.GetCurrentReport(), &ab);
  m_doc.m_pCurrent = nullptr;
}

TEST_F(ListTest, AUsersSelectionMakesTheReportCurrentInEveryWindow) {
  AddStation("KSEA", "Seattle Tacoma", 433);
  for (const char* id : {"KBFI", "KPAE", "KSEA"}) AddReport(MakeReport(id));
  CSAFrame* f1 = OpenWindow();
  CSAFrame* f2 = OpenWindow();
  m_main->MdiArea()->tileSubWindows();

  ClickItem(List(f1), 2);
  ASSERT_NE(m_doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(m_doc.GetCurrentReport()->m_strStation, "KSEA");
  EXPECT_EQ(m_stations.GetCurrentStation()->m_strID, "KSEA");
  EXPECT_EQ(m_doc.GetMode(), kModeBrowse);
  EXPECT_FALSE(m_doc.IsModified());
  for (CSAFrame* f : {f1, f2}) {
    EXPECT_EQ(Selected(f), "KSEA");
    EXPECT_EQ(Edit(f, 1002)->text(), "KSEA");
    EXPECT_EQ(Label(f, 1019)->text(), "Seattle Tacoma");
  }

  // The keyboard moves the selection as well.
  List(f2)->setFocus();
  QTest::keyClick(List(f2), Qt::Key_Up);
  EXPECT_EQ(m_doc.GetCurrentReport()->m_strStation, "KPAE");
  EXPECT_EQ(Selected(f1), "KPAE");
  EXPECT_EQ(Edit(f1, 1002)->text(), "KPAE");
  QTest::keyClick(List(f2), Qt::Key_Home);
  EXPECT_EQ(m_doc.GetCurrentReport()->m_strStation, "KBFI");
}

TEST_F(ListTest, FollowsAFindThatFoundNothingAndTakesAClickOnTheSameItem) {
  for (const char* id : {"KBFI", "KPAE", "KSEA"}) AddReport(MakeReport(id));
  m_doc.SelectReport("KPAE");
  CSAFrame* f = OpenWindow();
  EXPECT_EQ(Selected(f), "KPAE");

  m_platform.searchAnswers.push_back({true, "KXXX", 0});
  m_main->RunCommand(ID_WEATHER_FIND);
  ASSERT_EQ(m_platform.messages.size(), 1u);
  EXPECT_EQ(m_doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(Edit(f, 1002)->text(), "");
  EXPECT_EQ(Selected(f), "");

  // The item the list showed before is a choice like any other.
  ClickItem(List(f), 1);
  ASSERT_NE(m_doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(m_doc.GetCurrentReport()->m_strStation, "KPAE");
  EXPECT_EQ(Edit(f, 1002)->text(), "KPAE");
  m_doc.SelectReport("");
  EXPECT_EQ(Selected(f), "");
  ClickItem(List(f), 1);
  EXPECT_EQ(Selected(f), "KPAE");
  EXPECT_EQ(m_doc.GetCurrentReport()->m_strStation, "KPAE");
}

TEST_F(ListTest, TakingTheFocusChoosesNothing) {
  for (const char* id : {"KBFI", "KPAE", "KSEA"}) AddReport(MakeReport(id));
  CSAFrame* f = OpenWindow();
  f->activateWindow();
  List(f)->setFocus(Qt::TabFocusReason);
  FlushEvents();
  EXPECT_TRUE(List(f)->hasFocus());
  EXPECT_EQ(m_doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(Selected(f), "");
  // The first arrow key is a choice.
  QTest::keyClick(List(f), Qt::Key_Down);
  ASSERT_NE(m_doc.GetCurrentReport(), nullptr);
}

TEST_F(ListTest, IsLockedWhileAReportIsAddedOrEdited) {
  AddReport(MakeReport("KSEA"));
  m_doc.SelectReport("KSEA");
  CSAFrame* f = OpenWindow();
  for (unsigned command : {ID_RECORD_ADD, ID_RECORD_EDIT}) {
    SCOPED_TRACE(command);
    m_main->RunCommand(command);
    EXPECT_FALSE(List(f)->isEnabled());
    QTest::mouseClick(Button(f, 1013), Qt::LeftButton);
    EXPECT_TRUE(List(f)->isEnabled());
    EXPECT_EQ(Selected(f), "KSEA");
  }
}

}  // namespace
}  // namespace nimbulon::testing

// The weather form: its layouts, adding, editing and cancelling a report,
// validation with its prompts and focus, and random weather.

#include <QAction>

#include "core/editing/random_weather.h"
#include "core/resources/string_ids.h"
#include "support/editing_fixture.h"

namespace nimbulon::testing {
namespace {

using FormTest = WeatherWindowTest;

// Every value of the form, in the order of the table it comes from.
const unsigned kValueIds[] = {1003, 1004, 1017, 1005, 1006, 1007, 1008, 1009, 1011, 1010, 1015, 1044};

// KSEA is in both the station database and the report set, KXYZ in the set alone. That separates
// what comes from the report, such as the wind, from the name and the bolt, which need the station
// entry.
TEST_F(FormTest, BrowseShowsTheCurrentReportLocked) {
  AddStation("KSEA", "Seattle Tacoma", 433);
  AddReport(MakeReport("KSEA"));
  AddReport(MakeReport("KXYZ"));
  m_doc.SelectReport("KSEA");
  CSAFrame* f = OpenWindow();

  EXPECT_EQ(Edit(f, 1002)->text(), "KSEA");
  EXPECT_EQ(Edit(f, 1007)->text(), "29.92");
  EXPECT_EQ(Edit(f, 1003)->text(), "180");
  EXPECT_EQ(Edit(f, 1017)->text(), "18");
  EXPECT_EQ(Combo(f, 1010)->currentText(), "SCT");
  EXPECT_EQ(Combo(f, 1015)->currentText(), "OVC");
  EXPECT_TRUE(Control<QCheckBox>(f, 1044)->isChecked());
  EXPECT_EQ(Label(f, 1016)->text(), "KSEA 121756Z 18010KT");
  EXPECT_EQ(Label(f, 1019)->text(), "Seattle Tacoma");
  EXPECT_TRUE(Label(f, 1028)->isVisible());

  EXPECT_FALSE(Edit(f, 1002)->isEnabled());
  for (unsigned id : kValueIds) EXPECT_FALSE(Control<QWidget>(f, id)->isEnabled()) << id;
  // These belong to adding or editing: 1012 is Add, 1014 Accept, 1013 Cancel and 1045 the list
  // that chooses Manual or a random level.
  for (unsigned id : {1012u, 1014u, 1013u, 1018u, 1045u}) EXPECT_FALSE(Control<QWidget>(f, id)->isVisible()) << id;

  // A station the database does not know has no name and no bolt.
  m_doc.SelectReport("KXYZ");
  EXPECT_EQ(Label(f, 1019)->text(), "");
  EXPECT_FALSE(Label(f, 1028)->isVisible());

  // Nor has the form when no report is current, as after an import.
  m_doc.SelectReport("KSEA");
  // Writing the member tells no view, unlike SelectReport, so the refresh has to be sent by hand
  // before the form can empty itself.
  m_doc.m_pCurrent = nullptr;
  m_doc.UpdateAllViews(HINT_REFRESH);
  EXPECT_EQ(Edit(f, 1002)->text(), "");
  EXPECT_EQ(Label(f, 1019)->text(), "");
  EXPECT_FALSE(Label(f, 1028)->isVisible());
}

// Both windows share one document and so one mode: the Add command unlocks both forms and locks
// both lists. The station is typed in the second window alone, and storing it there has to bring
// the first back to browsing with the new report selected.
TEST_F(FormTest, AddStoresTheFormWithDefaultsAndEveryWindowFollows) {
  AddReport(MakeReport("KSEA"));
  m_doc.SelectReport("KSEA");
  CSAFrame* f1 = OpenWindow();
  CSAFrame* f2 = OpenWindow();

  m_main->RunCommand(ID_RECORD_ADD);
  for (CSAFrame* f : {f1, f2}) {
    EXPECT_TRUE(Edit(f, 1002)->isEnabled());
    EXPECT_EQ(Edit(f, 1002)->text(), "");
    EXPECT_EQ(Edit(f, 1007)->text(), "29.92");
    EXPECT_TRUE(Button(f, 1012)->isVisible());
    EXPECT_FALSE(Button(f, 1014)->isVisible());
    EXPECT_TRUE(Button(f, 1013)->isVisible());
    EXPECT_FALSE(List(f)->isEnabled());
  }
  QLineEdit* station = Edit(f2, 1002);
  EXPECT_TRUE(station->hasFocus());

  // Capitals, four characters at most.
  QTest::keyClicks(station, "kbfix");
  EXPECT_EQ(station->text(), "KBFI");
  QTest::keyClick(station, Qt::Key_Return);  // Add is the default button

  const CSAData* added = m_doc.GetReports().Lookup("KBFI");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->m_strReport, "Manual Input");
  // Only the station was typed, so the other values are the ones an empty form starts with. The
  // altimeter starts at 29.92 where the numbers below start at 0, because 0 lies outside the 27 to
  // 32 the form accepts.
  EXPECT_DOUBLE_EQ(added->m_dAltimeter, 29.92);
  EXPECT_EQ(added->m_lCloud1Cover, kCoverCLR);
  EXPECT_EQ(added->m_lCloud2Cover, kCoverCLR);
  EXPECT_EQ(added->m_lCloud1Alt, 0);
  EXPECT_EQ(added->m_lWindDir, 0);
  EXPECT_EQ(added->m_lVisibility, 0);
  EXPECT_EQ(added->m_lThunder, 0);
  EXPECT_EQ(m_doc.GetCurrentReport(), added);
  EXPECT_EQ(m_doc.GetMode(), kModeBrowse);
  for (CSAFrame* f : {f1, f2}) {
    EXPECT_EQ(Items(f), QStringList({"KBFI", "KSEA"}));
    EXPECT_EQ(Selected(f), "KBFI");
    EXPECT_TRUE(List(f)->isEnabled());
    EXPECT_EQ(Edit(f, 1002)->text(), "KBFI");
    EXPECT_FALSE(Button(f, 1012)->isVisible());
  }
  EXPECT_TRUE(m_platform.messages.empty());
}

TEST_F(FormTest, AddWithoutStationAsksForAValidId) {
  CSAFrame* f = OpenWindow();
  m_main->RunCommand(ID_RECORD_ADD);
  // The station is still empty here. The refusal stores nothing and leaves the mode at Add, so the
  // user can fill in the station and press the button again.
  QTest::mouseClick(Button(f, 1012), Qt::LeftButton);

  ASSERT_EQ(m_platform.messages.size(), 1u);
  EXPECT_EQ(m_platform.messages[0].text, "Bad station ID !\nPlease type a valid ID.");
  EXPECT_EQ(m_platform.messages[0].icon, MsgIcon::exclamation);
  EXPECT_TRUE(m_doc.GetReports().IsEmpty());
  EXPECT_EQ(m_doc.GetMode(), kModeAdd);
}

// Typing a report for a station that has one asks before anything is
// dropped: No goes on with what was typed, Yes replaces the stored report
// and its winds aloft, as Accept would.
TEST_F(FormTest, AddOfAStationTheSetHoldsAsksToReplaceIt) {
  AddReport(MakeReport("KSEA"));
  AddWinds(MakeWinds("KSEA"));
  CSAFrame* f = OpenWindow();
  m_main->RunCommand(ID_RECORD_ADD);
  TypeInto(Edit(f, 1002), "KSEA");
  // The stored report has a wind speed of 10. Typing 99 shows which of the two the set holds
  // afterwards: still 10 after No, 99 after Yes.
  TypeInto(Edit(f, 1004), "99");

  // The answer has to be queued before the click, because the question is asked and answered while
  // the click is being handled.
  m_platform.answers.push_back(MsgAnswer::no);
  QTest::mouseClick(Button(f, 1012), Qt::LeftButton);
  ASSERT_EQ(m_platform.messages.size(), 1u);
  EXPECT_EQ(m_platform.messages[0].text, "KSEA already has a report in this set.\nReplace it with the one you typed?");
  EXPECT_EQ(m_platform.messages[0].buttons, MsgButtons::yesNo);
  EXPECT_EQ(m_doc.GetMode(), kModeAdd);
  EXPECT_EQ(Edit(f, 1004)->text(), "99");
  EXPECT_EQ(m_doc.GetReports().Lookup("KSEA")->m_lWindSpeed, 10);

  m_platform.answers.push_back(MsgAnswer::yes);
  QTest::mouseClick(Button(f, 1012), Qt::LeftButton);
  EXPECT_EQ(m_doc.GetMode(), kModeBrowse);
  EXPECT_EQ(m_doc.GetReports().GetCount(), 1u);
  const CSAData* replaced = m_doc.GetReports().Lookup("KSEA");
  EXPECT_EQ(replaced->m_lWindSpeed, 99);
  EXPECT_EQ(replaced->m_strReport, "Manual Input");
  EXPECT_EQ(m_doc.GetCurrentReport(), replaced);
  // The typed report came without winds aloft, so the station has none now.
  EXPECT_EQ(m_doc.GetWindsAloft().Lookup("KSEA"), nullptr);
  EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(FormTest, EditAcceptsAndCancelDropsTheChanges) {
  AddReport(MakeReport("KSEA"));
  CSAData noCover = MakeReport("KPAE");
  // A cover is shown as the combo entry with the same index, and Qt uses index -1 for no entry.
  // The missing cover can therefore pass through the form as it is.
  noCover.m_lCloud1Cover = -1;
  AddReport(noCover);
  m_doc.SelectReport("KSEA");
  CSAFrame* f1 = OpenWindow();
  CSAFrame* f2 = OpenWindow();

  m_main->RunCommand(ID_RECORD_EDIT);
  EXPECT_FALSE(Edit(f2, 1002)->isEnabled());
  // The station is the key the report is stored under, so Edit keeps its box locked and the focus
  // starts in the wind direction instead.
  EXPECT_TRUE(Edit(f2, 1003)->hasFocus());
  EXPECT_TRUE(Button(f2, 1014)->isVisible());
  EXPECT_FALSE(Button(f2, 1012)->isVisible());
  for (unsigned id : kValueIds) EXPECT_TRUE(Control<QWidget>(f2, id)->isEnabled()) << id;

  TypeInto(Edit(f2, 1004), "25");
  TypeInto(Edit(f2, 1005), "-100");  // the lowest temperature is allowed
  // Key_Enter is the key on the number pad, while the Add test presses Key_Return. The default
  // button has to answer to both.
  QTest::keyClick(Edit(f2, 1005), Qt::Key_Enter);  // Accept is the default button
  const CSAData* ksea = m_doc.GetReports().Lookup("KSEA");
  EXPECT_EQ(ksea->m_lWindSpeed, 25);
  EXPECT_EQ(ksea->m_lTemperature, -100);
  // Editing values by hand keeps the report's source text. Only the added reports in these tests
  // get "Manual Input".
  EXPECT_EQ(ksea->m_strReport, "KSEA 121756Z 18010KT");
  EXPECT_EQ(m_doc.GetMode(), kModeBrowse);
  EXPECT_TRUE(m_doc.IsModified());
  EXPECT_EQ(Edit(f1, 1004)->text(), "25");

  // Cancel, by button and by Escape, reloads the stored report.
  m_main->RunCommand(ID_RECORD_EDIT);
  TypeInto(Edit(f1, 1004), "77");
  QTest::mouseClick(Button(f1, 1013), Qt::LeftButton);
  EXPECT_EQ(m_doc.GetMode(), kModeBrowse);
  // The pointer was looked up before this edit began. It can still be read because Cancel leaves
  // the stored report alone and only reloads the boxes, so 77 never reaches it.
  EXPECT_EQ(ksea->m_lWindSpeed, 25);
  EXPECT_EQ(Edit(f1, 1004)->text(), "25");
  m_main->RunCommand(ID_RECORD_EDIT);
  TypeInto(Edit(f1, 1004), "77");
  QTest::keyClick(Edit(f1, 1004), Qt::Key_Escape);
  EXPECT_EQ(m_doc.GetMode(), kModeBrowse);
  EXPECT_EQ(Edit(f1, 1004)->text(), "25");

  // A layer without coverage stays without one unless the user picks one.
  m_doc.SelectReport("KPAE");
  EXPECT_EQ(Combo(f1, 1010)->currentIndex(), -1);
  m_main->RunCommand(ID_RECORD_EDIT);
  QTest::mouseClick(Button(f1, 1014), Qt::LeftButton);
  // Accept must write -1 back. Index 0 would be a real cover, and the user did not choose one.
  EXPECT_EQ(m_doc.GetReports().Lookup("KPAE")->m_lCloud1Cover, -1);
  EXPECT_TRUE(m_platform.messages.empty());
}

// Deleting the current report leaves none current. The report that remains is not selected in its
// place, and the form falls back to its empty state, with the altimeter at its default of 29.92.
TEST_F(FormTest, DeleteLeavesEveryWindowWithoutTheReport) {
  AddReport(MakeReport("KSEA"));
  AddReport(MakeReport("KBFI"));
  m_doc.SelectReport("KSEA");
  CSAFrame* f1 = OpenWindow();
  CSAFrame* f2 = OpenWindow();
  m_platform.answers.push_back(MsgAnswer::yes);
  m_main->RunCommand(ID_RECORD_DELETE);

  EXPECT_EQ(m_platform.messages.at(0).text, "Are you sure you want to delete KSEA ?");
  for (CSAFrame* f : {f1, f2}) {
    EXPECT_EQ(Items(f), QStringList({"KBFI"}));
    EXPECT_EQ(Selected(f), "");
    EXPECT_EQ(Edit(f, 1002)->text(), "");
    EXPECT_EQ(Edit(f, 1007)->text(), "29.92");
  }
}

// One attempt at Accept: the box to fill, the text typed into it and the prompt expected in
// return.
struct BadValue {
  unsigned id;
  const char* text;
  const char* prompt;
};

TEST_F(FormTest, AcceptRefusesTheFirstBadValueWithItsPromptAndFocus) {
  // Text that is not a number gets the plain prompt even in a box with limits: "29,92" is told to
  // be a number, while "32.01" is told the range. The range cases lie just outside the limits,
  // such as 361 against 360, to show that the limits are exact.
  const BadValue cases[] = {
      {1007, "26.99", "Please enter a number between 27 and 32."},
      {1007, "32.01", "Please enter a number between 27 and 32."},
      {1007, "29,92", "Please enter a number."},
      {1003, "361", "Please enter an integer between 0 and 360."},
      {1008, "51", "Please enter an integer between 0 and 50."},
      {1009, "100000", "Please enter an integer between 0 and 99999."},
      {1011, "-1", "Please enter an integer between 0 and 99999."},
      {1004, "ten", "Please enter an integer."},
      {1017, "", "Please enter an integer."},
      {1006, "12.5", "Please enter an integer."},
  };
  CSAData stored = MakeReport("KSEA");
  AddReport(stored);
  m_doc.SelectReport("KSEA");
  CSAFrame* f = OpenWindow();

  for (const BadValue& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " \"" + c.text + "\"");
    m_main->RunCommand(ID_RECORD_EDIT);
    TypeInto(Edit(f, 1005), "60");  // a good change that must not be stored
    TypeInto(Edit(f, c.id), c.text);
    QTest::mouseClick(Button(f, 1014), Qt::LeftButton);

    // Taking the messages also empties the platform's record, so each pass counts its own prompt
    // alone.
    const auto messages = m_platform.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.prompt);
    EXPECT_EQ(messages[0].icon, MsgIcon::exclamation);
    EXPECT_TRUE(Edit(f, c.id)->hasFocus());
    EXPECT_EQ(m_doc.GetMode(), kModeEdit);
    EXPECT_EQ(m_doc.GetReports().Lookup("KSEA")->m_lTemperature, stored.m_lTemperature);
    // Cancel drops the bad value and returns to browsing. Otherwise it would still be in its box
    // during the next case, and since reading stops at the first failure, the wrong prompt could
    // appear.
    QTest::mouseClick(Button(f, 1013), Qt::LeftButton);
  }

  // Reading stops at the first failure: of two bad values, the one read
  // first (the altimeter before the direction) is the one reported.
  m_main->RunCommand(ID_RECORD_EDIT);
  // The direction is typed first and the altimeter second, the reverse of the order they are read
  // in. The altimeter's prompt therefore cannot come from the order of typing.
  TypeInto(Edit(f, 1003), "400");
  TypeInto(Edit(f, 1007), "40");
  QTest::mouseClick(Button(f, 1014), Qt::LeftButton);
  const auto messages = m_platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Please enter a number between 27 and 32.");
  EXPECT_TRUE(Edit(f, 1007)->hasFocus());
}

// Typing stops at four characters, but a stored station is put into the box uncut. Accept checks
// the length again, so the report is neither stored under a shortened "KSEA" nor changed. As Edit
// locks the station box, Cancel is the way out.
TEST_F(FormTest, AStoredStationLongerThanTheBoxIsShownWholeAndRefused) {
  AddReport(MakeReport("KSEAX"));
  m_doc.SelectReport("KSEAX");
  CSAFrame* f = OpenWindow();
  EXPECT_EQ(Edit(f, 1002)->text(), "KSEAX");
  m_main->RunCommand(ID_RECORD_EDIT);
  QTest::mouseClick(Button(f, 1014), Qt::LeftButton);
  ASSERT_EQ(m_platform.messages.size(), 1u);
  EXPECT_EQ(m_platform.messages[0].text, "Please enter no more than 4 characters.");
  EXPECT_EQ(m_doc.GetReports().GetCount(), 1u);
}

// Typed stations turn into capitals, but a stored one must keep its case. If Accept stored it as
// "KBFI", the report would move to another key or appear twice, which the count and the lookup of
// "kbfi" would show.
TEST_F(FormTest, EditKeepsALowerCaseStationUnderItsOwnKey) {
  AddReport(MakeReport("kbfi"));
  m_doc.SelectReport("kbfi");
  CSAFrame* f = OpenWindow();
  EXPECT_EQ(Edit(f, 1002)->text(), "kbfi");
  m_main->RunCommand(ID_RECORD_EDIT);
  TypeInto(Edit(f, 1004), "5");
  QTest::mouseClick(Button(f, 1014), Qt::LeftButton);
  ASSERT_EQ(m_doc.GetReports().GetCount(), 1u);
  ASSERT_NE(m_doc.GetReports().Lookup("kbfi"), nullptr);
  EXPECT_EQ(m_doc.GetReports().Lookup("kbfi")->m_lWindSpeed, 5);
}

TEST_F(FormTest, CommandsFollowTheModeAsSoonAsTheFormEndsIt) {
  AddReport(MakeReport("KSEA"));
  m_doc.SelectReport("KSEA");
  CSAFrame* f = OpenWindow();
  const unsigned browseOnly[] = {ID_WEATHER_FIND, ID_WEATHER_IMPORT, ID_WEATHER_DOWNLOAD, ID_RECORD_ADD,
                                 ID_RECORD_EDIT, ID_RECORD_DELETE};
  for (unsigned id : browseOnly) EXPECT_TRUE(m_main->Action(id)->isEnabled()) << id;

  m_main->RunCommand(ID_RECORD_EDIT);
  for (unsigned id : browseOnly) EXPECT_FALSE(m_main->Action(id)->isEnabled()) << id;
  // No idle update in between: the form's own Cancel brings them back.
  QTest::mouseClick(Button(f, 1013), Qt::LeftButton);
  for (unsigned id : browseOnly) EXPECT_TRUE(m_main->Action(id)->isEnabled()) << id;

  m_main->RunCommand(ID_RECORD_ADD);
  EXPECT_FALSE(m_main->Action(ID_WEATHER_IMPORT)->isEnabled());
  TypeInto(Edit(f, 1002), "KBFI");
  QTest::mouseClick(Button(f, 1012), Qt::LeftButton);
  for (unsigned id : browseOnly) EXPECT_TRUE(m_main->Action(id)->isEnabled()) << id;
}

// Chooses a mode list entry with the keyboard, as a user would: Home for
// "Manual", arrows down from the current entry for the random levels.
void ChooseMode(QComboBox* modes, int index) {
  // The index has to be 0 or at least the current entry, since the loop only moves down. It must
  // also exist in the list: Down stops at the last entry, and a larger index would never be
  // reached.
  modes->setFocus();
  if (index == 0) QTest::keyClick(modes, Qt::Key_Home);
  while (modes->currentIndex() < index) QTest::keyClick(modes, Qt::Key_Down);
}

TEST_F(FormTest, RandomWeatherFillsTheFormForTheStationsElevation) {
  AddStation("KDEN", "Denver", 5000);
  AddReport(MakeReport("KDEN"));
  m_doc.SelectReport("KDEN");
  CSAFrame* f = OpenWindow();
  // A fixed seed makes the form's random weather repeatable. The test runs GenerateRandomWeather
  // with the same seed, level and elevation, and expects the same values in the boxes.
  f->Form()->SetSeedSource([] { return std::uint16_t{4321}; });

  for (int level : {kLevelVFR, kLevelMarginalVFR, kLevelIFR}) {
    SCOPED_TRACE(level);
    // The generator starts afresh for each level because the form is expected to take its seed
    // again for each choice. Carrying one generator through the loop would give other numbers from
    // the second level on.
    CRandomGenerator generator(4321);
    const RandomWeather expected = *GenerateRandomWeather(level, 5000, generator);

    m_main->RunCommand(ID_RECORD_EDIT);
    // Entry 0 is Manual, so each level sits one entry further down: kLevelVFR is entry 1.
    ChooseMode(Combo(f, 1045), level + 1);
    EXPECT_EQ(Label(f, 1016)->text(), QString("Random generated, level %1").arg(level));
    EXPECT_EQ(Edit(f, 1003)->text().toInt(), expected.windDir);
    EXPECT_EQ(Edit(f, 1004)->text().toInt(), expected.windSpeed);
    EXPECT_EQ(Edit(f, 1005)->text().toInt(), expected.temperature);
    EXPECT_EQ(Edit(f, 1006)->text().toInt(), expected.dewpoint);
    EXPECT_DOUBLE_EQ(Edit(f, 1007)->text().toDouble(), expected.altimeter);
    EXPECT_EQ(Edit(f, 1008)->text().toInt(), expected.visibility);
    EXPECT_EQ(Edit(f, 1009)->text().toInt(), expected.cloud1Alt);
    EXPECT_EQ(Edit(f, 1011)->text().toInt(), expected.cloud2Alt);
    // Covers from 0 to kCoverCount - 1 are their own combo index. Any other value has no entry and
    // shows as no choice, so both -1 and kCoverCount become -1.
    const auto shownCover = [](std::int32_t cover) { return cover >= 0 && cover < kCoverCount ? cover : -1; };
    EXPECT_EQ(Combo(f, 1010)->currentIndex(), shownCover(expected.cloud1Cover));
    EXPECT_EQ(Combo(f, 1015)->currentIndex(), shownCover(expected.cloud2Cover));
    // Station, gusts and thunderstorms are the user's.
    EXPECT_EQ(Edit(f, 1002)->text(), "KDEN");
    EXPECT_EQ(Edit(f, 1017)->text(), "18");

    // Back to Manual keeps what was generated.
    ChooseMode(Combo(f, 1045), 0);
    EXPECT_EQ(Label(f, 1016)->text(), QString("Random generated, level %1").arg(level));
    EXPECT_EQ(Edit(f, 1004)->text().toInt(), expected.windSpeed);

    QTest::mouseClick(Button(f, 1014), Qt::LeftButton);
    EXPECT_TRUE(m_platform.messages.empty());
    const CSAData* stored = m_doc.GetReports().Lookup("KDEN");
    // The source text shown in the form is stored with the report. Going back to Manual before
    // Accept does not turn it into manual input.
    EXPECT_EQ(stored->m_strReport, RandomSourceText(level));
    EXPECT_EQ(stored->m_lWindSpeed, expected.windSpeed);
    // One generation makes both the surface weather and the winds aloft, and Accept stores the
    // winds under the same station. The form's value boxes do not include them, so they can only
    // be checked here.
    const CAlData* winds = m_doc.GetWindsAloft().Lookup("KDEN");
    ASSERT_NE(winds, nullptr);
    EXPECT_EQ(winds->m_strStation, "KDEN");
    EXPECT_EQ(winds->m_lTop1, expected.top1);
    EXPECT_EQ(winds->m_lBottom1, expected.bottom1);
    EXPECT_EQ(winds->m_lDir2, expected.dir2);
    EXPECT_EQ(winds->m_lTemp2, expected.temp2);
  }
}

TEST_F(FormTest, RandomWeatherInAddModeIsStoredAsManualInput) {
  CSAFrame* f = OpenWindow();  // no current station: elevation 0
  f->Form()->SetSeedSource([] { return std::uint16_t{7}; });
  CRandomGenerator generator(7);
  // The station typed below does not set the elevation. With none current it is 0, and the
  // expected values have to be generated for that.
  const RandomWeather expected = *GenerateRandomWeather(kLevelVFR, 0, generator);

  m_main->RunCommand(ID_RECORD_ADD);
  TypeInto(Edit(f, 1002), "KNEW");
  ChooseMode(Combo(f, 1045), 1);
  QTest::mouseClick(Button(f, 1012), Qt::LeftButton);

  const CSAData* stored = m_doc.GetReports().Lookup("KNEW");
  ASSERT_NE(stored, nullptr);
  // Unlike Accept, Add records "Manual Input" even for generated values. The generated winds aloft
  // are still stored, under the station that was typed.
  EXPECT_EQ(stored->m_strReport, "Manual Input");
  EXPECT_EQ(stored->m_lVisibility, expected.visibility);
  const CAlData* winds = m_doc.GetWindsAloft().Lookup("KNEW");
  ASSERT_NE(winds, nullptr);
  EXPECT_EQ(winds->m_lBottom1, expected.bottom1);
}

}  // namespace
}  // namespace nimbulon::testing

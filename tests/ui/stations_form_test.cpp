// The station form: its layouts by mode, adding, changing and cancelling
// a station, the prompts and their focus, and the questions of Add,
// Delete and Delete All.

#include <QAction>
#include <QApplication>

#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "support/stations_fixture.h"

namespace nimbulon::testing {
namespace {

using StationFormTest = StationWindowTest;

// Type, name, longitude, latitude and altitude are locked and opened together. The identifier box,
// 1002, is left out because it stays locked while a station is being changed.
const unsigned kValueIds[] = {1022, 1023, 1024, 1025, 1026};

TEST_F(StationFormTest, BrowseShowsTheCurrentStationLocked) {
  // Coordinates are stored in minutes, west and south negative: -4911.0 is 81 × 60 + 51, shown as
  // W081° 51.00', and 2484.9 is 41 × 60 + 24.9.
  AddStation("KCLE", "CLEVELAND-HOPKINS INTL", -4911.0, 2484.9, 791);
  // The last argument stores -1 as the type, which matches no entry of the type box.
  AddStation("XNON", "NO TYPE", -4900.0, 2400.0, 0, -1);
  m_stations.SelectStation("KCLE");
  OpenWindow();

  EXPECT_EQ(m_frame->windowTitle(), "Weather Stations Database");
  EXPECT_EQ(m_frame->MenuId(), 5u);
  EXPECT_EQ(Edit(1002)->text(), "KCLE");
  EXPECT_EQ(Type()->currentText(), "Airport");
  EXPECT_EQ(Edit(1023)->text(), "CLEVELAND-HOPKINS INTL");
  EXPECT_EQ(Edit(1024)->text(), QString::fromUtf8("W081° 51.00'"));
  EXPECT_EQ(Edit(1025)->text(), QString::fromUtf8("N041° 24.90'"));
  EXPECT_EQ(Edit(1026)->text(), "791");
  EXPECT_FALSE(Edit(1002)->isEnabled());
  for (unsigned id : kValueIds) EXPECT_FALSE(Control<QWidget>(id)->isEnabled()) << id;
  // Add, Change and Cancel, in that order, are hidden while browsing; the later tests show which
  // mode brings up which.
  for (unsigned id : {1012u, 1014u, 1013u}) EXPECT_FALSE(Button(id)->isVisible()) << id;
  EXPECT_TRUE(List()->isEnabled());
  EXPECT_EQ(Selected(), "KCLE\tCLEVELAND-HOPKINS INTL");

  // A station stored without a type shows none.
  m_stations.SelectStation("XNON");
  EXPECT_EQ(Type()->currentIndex(), -1);
  // No current station: an empty form.
  m_stations.SelectStation("NONE");
  // Selecting an identifier that is not in the database leaves no station current, which clears
  // the form.
  EXPECT_EQ(Edit(1002)->text(), "");
  // The altitude box holds a number, so an empty form shows 0 there and not a blank.
  EXPECT_EQ(Edit(1026)->text(), "0");
}

TEST_F(StationFormTest, AddStoresWhatWasTypedAndTheListSelectsIt) {
  AddStation("KCLE", "CLEVELAND-HOPKINS INTL");
  // One station is current before Add, so the empty boxes below show that the form was cleared and
  // not merely unlocked.
  m_stations.SelectStation("KCLE");
  OpenWindow();
  EXPECT_TRUE(Enabled(ID_RECORD_ADD));
  m_main->RunCommand(ID_RECORD_ADD);

  // Every box open and empty, Add and Cancel, the list locked.
  EXPECT_TRUE(Edit(1002)->isEnabled());
  EXPECT_TRUE(Edit(1002)->hasFocus());
  EXPECT_EQ(Edit(1002)->text(), "");
  EXPECT_EQ(Type()->currentIndex(), -1);
  EXPECT_EQ(Edit(1026)->text(), "0");
  for (unsigned id : kValueIds) EXPECT_TRUE(Control<QWidget>(id)->isEnabled()) << id;
  EXPECT_TRUE(Button(1012)->isVisible());
  EXPECT_FALSE(Button(1014)->isVisible());
  EXPECT_TRUE(Button(1013)->isVisible());
  EXPECT_FALSE(List()->isEnabled());
  // While a station is being typed none of the record commands may start another task on the same
  // form.
  for (unsigned id : {ID_RECORD_ADD, ID_RECORD_EDIT, ID_RECORD_DELETE}) EXPECT_FALSE(Enabled(id)) << id;

  // Capitals, four characters at most; coordinates as loosely as the
  // Options dialog takes them.
  QTest::keyClicks(Edit(1002), "kpitx");
  // The box turns letters into capitals as they come and takes no fifth one, so the x is lost.
  EXPECT_EQ(Edit(1002)->text(), "KPIT");
  // Null leaves the identifier as it was typed above; only the other boxes are filled.
  TypeStation(nullptr, kTypeVORDME, "PITTSBURGH INTL", "w80 13.8", "40 29.6", "1204");
  QTest::keyClick(Edit(1026), Qt::Key_Return);  // Add is the default button

  const CStationData* added = m_stations.GetStations().Lookup("KPIT");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->m_lType, kTypeVORDME);
  EXPECT_EQ(added->m_strName, "PITTSBURGH INTL");
  // "w80 13.8" is 80 × 60 + 13.8 = 4813.8 minutes, negative because it is west.
  EXPECT_DOUBLE_EQ(added->m_dLongitude, -4813.8);
  EXPECT_DOUBLE_EQ(added->m_dLatitude, 2429.6);  // no letter in a latitude box: north
  EXPECT_EQ(added->m_lAltitude, 1204);
  EXPECT_EQ(m_stations.GetCurrentStation(), added);
  EXPECT_EQ(m_stations.GetMode(), kStationModeBrowse);
  EXPECT_TRUE(m_stations.IsModified());
  // The list is in order of identifier, so the new station comes after KCLE.
  EXPECT_EQ(Entries(), QStringList({"KCLE\tCLEVELAND-HOPKINS INTL", "KPIT\tPITTSBURGH INTL"}));
  EXPECT_EQ(Selected(), "KPIT\tPITTSBURGH INTL");
  EXPECT_TRUE(List()->isEnabled());
  // After storing, the form is filled from the station again, so the loosely typed longitude
  // appears in its full form.
  EXPECT_EQ(Edit(1024)->text(), QString::fromUtf8("W080° 13.80'"));
  EXPECT_FALSE(Button(1012)->isVisible());
  EXPECT_TRUE(m_platform.messages.empty());
}

TEST_F(StationFormTest, AddRefusesAnEmptyIdAndBadValuesAndStaysInAddMode) {
  OpenWindow();
  struct Case {
    const char* id;  // set as a program would: typing stops at four
    const char* altitude;
    std::string message;
    // The number of the box that must have the focus once the prompt is closed, so that the user
    // can correct the value at once.
    unsigned focus;
  };
  // The last two altitudes are each one beyond an end of the range from -1000 to 35000; the ends
  // themselves are tried after the loop.
  const Case cases[] = {
      {"", "0", "Bad station ID !\nPlease type a valid ID.", 1002},
      {"KSEAX", "0", "Please enter no more than 4 characters.", 1002},
      {"KSEA", "high", "Please enter an integer.", 1026},
      {"KSEA", "35001", "Please enter an integer between -1000 and 35000.", 1026},
      {"KSEA", "-1001", "Please enter an integer between -1000 and 35000.", 1026},
  };
  // Add is chosen once for all the cases. A refused station leaves the form in add mode with its
  // text, and the next case types over it.
  m_main->RunCommand(ID_RECORD_ADD);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Edit(1002)->setText(c.id);
    TypeInto(Edit(1026), c.altitude);
    QTest::mouseClick(Button(1012), Qt::LeftButton);
    // Taking the messages also empties the record, so each case counts only its own.
    const auto messages = m_platform.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, c.message);
    EXPECT_EQ(messages[0].icon, MsgIcon::exclamation);
    EXPECT_TRUE(Edit(c.focus)->hasFocus());
    // Nothing may be stored before every box has been accepted, not even when the identifier is
    // good and only the altitude is wrong.
    EXPECT_TRUE(m_stations.GetStations().IsEmpty());
    EXPECT_EQ(m_stations.GetMode(), kStationModeAdd);
    EXPECT_TRUE(Button(1012)->isVisible());
    EXPECT_EQ(Edit(1026)->text(), c.altitude);
  }
  // The edges of the range are taken.
  for (const char* altitude : {"-1000", "35000"}) {
    // An accepted station ends add mode, so unlike the refused cases each of these needs the
    // command again.
    m_main->RunCommand(ID_RECORD_ADD);
    // The sign of the altitude picks the identifier: -1000 is stored as LOW and 35000 as HIGH.
    TypeInto(Edit(1002), altitude[0] == '-' ? "LOW" : "HIGH");
    TypeInto(Edit(1026), altitude);
    QTest::mouseClick(Button(1012), Qt::LeftButton);
  }
  EXPECT_EQ(m_stations.GetStations().Lookup("LOW")->m_lAltitude, -1000);
  EXPECT_EQ(m_stations.GetStations().Lookup("HIGH")->m_lAltitude, 35000);
  EXPECT_TRUE(m_platform.messages.empty());
}

TEST_F(StationFormTest, AddOfAKnownIdAsksWhetherToReplaceIt) {
  AddStation("KCLE", "CLEVELAND-HOPKINS INTL", -4911.0, 2484.9, 791);
  OpenWindow();
  m_main->RunCommand(ID_RECORD_ADD);
  // The identifier is known, but the type, the name and the position all differ, so a partial
  // replacement would show.
  TypeStation("KCLE", kTypeNDB, "BURKE LAKEFRONT", "W081 41.0", "N041 31.0", "583");

  // No: still adding, with everything that was typed.
  m_platform.answers.push_back(MsgAnswer::no);
  // The answer is queued before the click because the question is asked, and answered, inside it.
  QTest::mouseClick(Button(1012), Qt::LeftButton);
  auto messages = m_platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "KCLE is already in the station database.\nReplace it with the one you typed?");
  EXPECT_EQ(messages[0].icon, MsgIcon::question);
  EXPECT_EQ(messages[0].buttons, MsgButtons::yesNo);
  EXPECT_EQ(m_stations.GetMode(), kStationModeAdd);
  EXPECT_EQ(Edit(1023)->text(), "BURKE LAKEFRONT");
  // After No the database still has the old name while the form keeps the new one.
  EXPECT_EQ(m_stations.GetStations().Lookup("KCLE")->m_strName, "CLEVELAND-HOPKINS INTL");

  // Yes: the station takes the typed values, as Change would, and its
  // entry shows them at once.
  m_platform.answers.push_back(MsgAnswer::yes);
  QTest::mouseClick(Button(1012), Qt::LeftButton);
  EXPECT_EQ(m_platform.TakeMessages().size(), 1u);
  const CStationData* station = m_stations.GetStations().Lookup("KCLE");
  // The count stays at one: the known station was replaced and no second KCLE was added.
  EXPECT_EQ(m_stations.GetStations().GetCount(), 1u);
  EXPECT_EQ(station->m_strName, "BURKE LAKEFRONT");
  EXPECT_EQ(station->m_lType, kTypeNDB);
  EXPECT_EQ(station->m_lAltitude, 583);
  // "N041 31.0" is 41 × 60 + 31 = 2491 minutes.
  EXPECT_DOUBLE_EQ(station->m_dLatitude, 2491.0);
  EXPECT_EQ(m_stations.GetCurrentStation(), station);
  EXPECT_EQ(m_stations.GetMode(), kStationModeBrowse);
  EXPECT_EQ(Entries(), QStringList({"KCLE\tBURKE LAKEFRONT"}));
  EXPECT_EQ(Selected(), "KCLE\tBURKE LAKEFRONT");
}

TEST_F(StationFormTest, ChangeShowsInTheListAtOnceAndCancelDropsTheTyping) {
  // The pointer is kept to read the station after each change, which alters it in place and does
  // not store a new one.
  CStationData* cle = AddStation("KCLE", "CLEVELAND", -4911.0, 2484.9, 791);
  AddStation("KCAK", "AKRON", -4886.4, 2455.0, 1228);
  m_stations.SelectStation("KCLE");
  OpenWindow();
  // Adding stations marks the database as modified, so the flag is cleared for the check below to
  // be about the change alone.
  m_stations.SetModifiedFlag(false);

  m_main->RunCommand(ID_RECORD_EDIT);
  EXPECT_FALSE(Edit(1002)->isEnabled());
  // The identifier cannot be changed, so the focus starts in the first box that can.
  EXPECT_TRUE(Type()->hasFocus());
  EXPECT_TRUE(Button(1014)->isVisible());
  EXPECT_FALSE(Button(1012)->isVisible());
  EXPECT_TRUE(Button(1013)->isVisible());
  EXPECT_FALSE(List()->isEnabled());
  TypeInto(Edit(1023), "CLEVELAND-HOPKINS INTL");
  TypeInto(Edit(1026), "792");
  QTest::mouseClick(Button(1014), Qt::LeftButton);
  EXPECT_EQ(cle->m_strName, "CLEVELAND-HOPKINS INTL");
  EXPECT_EQ(cle->m_lAltitude, 792);
  EXPECT_TRUE(m_stations.IsModified());
  EXPECT_EQ(m_stations.GetMode(), kStationModeBrowse);
  EXPECT_EQ(Entries(), QStringList({"KCAK\tAKRON", "KCLE\tCLEVELAND-HOPKINS INTL"}));
  EXPECT_EQ(Selected(), "KCLE\tCLEVELAND-HOPKINS INTL");
  EXPECT_TRUE(List()->isEnabled());

  // Moved out of the listed area, it leaves the list; back in, it returns.
  m_main->RunCommand(ID_RECORD_EDIT);
  // Degrees alone are enough, giving 70 degrees west. Only the list is limited to an area; the
  // station itself stays in the database.
  TypeInto(Edit(1024), "W070");
  QTest::keyClick(Edit(1024), Qt::Key_Return);  // Change is the default button
  EXPECT_EQ(Entries(), QStringList({"KCAK\tAKRON"}));
  EXPECT_EQ(Selected(), "");
  // Nothing is selected in the list now, but KCLE is still the current station, so Edit works on
  // it and can move it back.
  m_main->RunCommand(ID_RECORD_EDIT);
  TypeInto(Edit(1024), "W081 51");
  QTest::mouseClick(Button(1014), Qt::LeftButton);
  EXPECT_EQ(Entries(), QStringList({"KCAK\tAKRON", "KCLE\tCLEVELAND-HOPKINS INTL"}));

  // Cancel (or Escape) drops what was typed.
  m_main->RunCommand(ID_RECORD_EDIT);
  TypeInto(Edit(1023), "TYPO");
  QTest::keyClick(Edit(1023), Qt::Key_Escape);
  EXPECT_EQ(cle->m_strName, "CLEVELAND-HOPKINS INTL");
  // The form is filled from the station again, so the typed text is gone from the box as well as
  // never having reached the database.
  EXPECT_EQ(Edit(1023)->text(), "CLEVELAND-HOPKINS INTL");
  EXPECT_EQ(m_stations.GetMode(), kStationModeBrowse);
  EXPECT_FALSE(Button(1013)->isVisible());
  EXPECT_TRUE(List()->isEnabled());
  m_main->RunCommand(ID_RECORD_ADD);
  QTest::mouseClick(Button(1013), Qt::LeftButton);
  // Cancelling an add goes back to the station that was current before it, and the count shows
  // that nothing was stored.
  EXPECT_EQ(Edit(1002)->text(), "KCLE");
  EXPECT_EQ(m_stations.GetStations().GetCount(), 2u);
}

TEST_F(StationFormTest, AnIdLongerThanFourFromAFileCanStillBeChanged) {
  // Six letters, as a file may supply. The limit of four applies to identifiers typed in Add,
  // while a change leaves the identifier alone and must not refuse it.
  CStationData* vor = AddStation("CLEVOR", "CLEVELAND VOR", -4911.0, 2484.9, 0, kTypeVOR);
  m_stations.SelectStation("CLEVOR");
  OpenWindow();
  EXPECT_EQ(Edit(1002)->text(), "CLEVOR");
  m_main->RunCommand(ID_RECORD_EDIT);
  TypeInto(Edit(1023), "DRYER VOR");
  QTest::mouseClick(Button(1014), Qt::LeftButton);
  EXPECT_TRUE(m_platform.messages.empty());
  EXPECT_EQ(vor->m_strName, "DRYER VOR");
  // Looking up the full identifier must give the same object, so it was neither shortened nor
  // stored anew.
  EXPECT_EQ(m_stations.GetStations().Lookup("CLEVOR"), vor);
}

TEST_F(StationFormTest, DeleteAndDeleteAllAskFirst) {
  AddStation("KCLE", "CLEVELAND");
  AddStation("KCAK", "AKRON");
  m_stations.SelectStation("KCLE");
  OpenWindow();
  // The flag is cleared so that a No can be seen to change nothing, not even the modified state.
  m_stations.SetModifiedFlag(false);

  m_platform.answers.push_back(MsgAnswer::no);
  m_main->RunCommand(ID_RECORD_DELETE);
  auto messages = m_platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Are you sure you want to delete KCLE ?");
  EXPECT_EQ(messages[0].icon, MsgIcon::question);
  EXPECT_EQ(messages[0].buttons, MsgButtons::yesNo);
  EXPECT_EQ(Entries().size(), 2);
  EXPECT_FALSE(m_stations.IsModified());

  m_platform.answers.push_back(MsgAnswer::yes);
  m_main->RunCommand(ID_RECORD_DELETE);
  EXPECT_EQ(m_platform.TakeMessages().size(), 1u);
  EXPECT_EQ(m_stations.GetStations().Lookup("KCLE"), nullptr);
  // No neighbour takes the place of the deleted station: nothing is current, and the form is
  // empty.
  EXPECT_EQ(m_stations.GetCurrentStation(), nullptr);
  EXPECT_EQ(Entries(), QStringList({"KCAK\tAKRON"}));
  EXPECT_EQ(Edit(1002)->text(), "");
  // Nothing current: Edit and Delete wait for a station.
  EXPECT_FALSE(Enabled(ID_RECORD_EDIT));
  EXPECT_FALSE(Enabled(ID_RECORD_DELETE));

  // Delete All has a question of its own and is likewise tried with No first, so that the
  // remaining station proves it was spared.
  m_platform.answers.push_back(MsgAnswer::no);
  m_main->RunCommand(ID_STATIONS_DELETE_ALL);
  messages = m_platform.TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "Are you sure you want to delete all the stations ?");
  EXPECT_EQ(messages[0].icon, MsgIcon::question);
  EXPECT_EQ(Entries().size(), 1);
  m_platform.answers.push_back(MsgAnswer::yes);
  m_main->RunCommand(ID_STATIONS_DELETE_ALL);
  EXPECT_TRUE(m_stations.GetStations().IsEmpty());
  EXPECT_TRUE(Entries().isEmpty());
  // An empty database has nothing to find; Delete All and Import stay.
  EXPECT_FALSE(Enabled(ID_STATIONS_FIND));
  // Delete All does not depend on there being any station, unlike Find.
  EXPECT_TRUE(Enabled(ID_STATIONS_DELETE_ALL));
  EXPECT_TRUE(Enabled(ID_STATIONS_IMPORT));
}

TEST_F(StationFormTest, TheStationsMenuWithItsPromptsAndEnabling) {
  AddStation("KCLE", "CLEVELAND");
  OpenWindow();
  EXPECT_EQ(m_main->CurrentMenu(), kMenuStations);
  QStringList texts, prompts;
  for (unsigned id : {ID_RECORD_ADD, ID_RECORD_EDIT, ID_RECORD_DELETE, ID_STATIONS_DELETE_ALL, ID_STATIONS_FIND,
                      ID_STATIONS_IMPORT}) {
    texts << m_main->Action(id)->text();
    // The status tip is the prompt shown for a command, so one pass over the actions collects both
    // labels and prompts in menu order.
    prompts << m_main->Action(id)->statusTip();
  }
  // What follows the tab in the Find entry is the key shown at the right of the menu.
  EXPECT_EQ(texts, QStringList({"&Add...", "&Edit...", "&Delete", "&Delete All", "&Find...\tCtrl+F",
                                "&Import from WinPlanner text files..."}));
  // Delete All has an empty prompt, and the comparison holds it to that.
  EXPECT_EQ(prompts, QStringList({"Add a new record", "Edit the current record", "Delete the current record", "",
                                  "Find a specific station",
                                  "Import weather stations locations from WinPlanner text files"}));
  // Browse without a current station.
  EXPECT_TRUE(Enabled(ID_RECORD_ADD));
  EXPECT_FALSE(Enabled(ID_RECORD_EDIT));
  EXPECT_FALSE(Enabled(ID_RECORD_DELETE));
  EXPECT_TRUE(Enabled(ID_STATIONS_FIND));
  // The weather set's commands and printing have no handler here.
  EXPECT_FALSE(Enabled(ID_WEATHER_FIND));
  EXPECT_FALSE(Enabled(ID_FILE_PRINT));
  // Selecting a station is enough to enable Edit and Delete; the window need not be opened again.
  m_stations.SelectStation("KCLE");
  EXPECT_TRUE(Enabled(ID_RECORD_EDIT));
  EXPECT_TRUE(Enabled(ID_RECORD_DELETE));
  m_main->RunCommand(ID_RECORD_EDIT);
  // In edit mode even Edit itself is disabled, though there is a current station.
  for (unsigned id : {ID_RECORD_ADD, ID_RECORD_EDIT, ID_RECORD_DELETE}) EXPECT_FALSE(Enabled(id)) << id;
}

// Hiding the window while a station is being added or changed asks first.
TEST_F(StationFormTest, ClosingWhileTypingAsksWhetherToKeepIt) {
  AddStation("KCLE", "CLEVELAND");
  m_stations.SelectStation("KCLE");
  OpenWindow();

  // Nothing typed: no question, the add ends.
  m_main->RunCommand(ID_RECORD_ADD);
  // close returns false because the frame does not accept the close: it hides itself and can be
  // shown again, as the rounds below do.
  EXPECT_FALSE(m_frame->close());
  EXPECT_TRUE(m_frame->isHidden());
  EXPECT_TRUE(m_platform.messages.empty());
  EXPECT_EQ(m_stations.GetMode(), kStationModeBrowse);

  // For each answer: whether the window ends up hidden, and how many stations the database then
  // holds.
  struct Case {
    MsgAnswer answer;
    bool hidden;
    std::size_t stations;
  };
  // The order matters. Cancel leaves the add in progress for the next round to continue, and Yes
  // comes last because KCAK, once stored, would bring up the question about replacing it.
  for (const Case& c : {Case{MsgAnswer::cancel, false, 1u}, Case{MsgAnswer::no, true, 1u},
                        Case{MsgAnswer::yes, true, 2u}}) {
    SCOPED_TRACE(int(c.answer));
    m_frame->show();
    m_main->MdiArea()->setActiveSubWindow(m_frame);
    // After Cancel the form is still in add mode, where the command is disabled, so Add is run
    // only when the previous round ended it.
    if (m_stations.GetMode() != kStationModeAdd) m_main->RunCommand(ID_RECORD_ADD);
    TypeInto(Edit(1002), "KCAK");
    m_platform.answers.push_back(c.answer);
    m_frame->close();
    const auto messages = m_platform.TakeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "The station you are adding has not been stored yet.\nAdd it to the station database?");
    EXPECT_EQ(messages[0].buttons, MsgButtons::yesNoCancel);
    EXPECT_EQ(m_frame->isHidden(), c.hidden);
    EXPECT_EQ(m_stations.GetStations().GetCount(), c.stations);
    // A hidden window has always finished its add, by storing or by dropping it; only the window
    // kept open stays in add mode.
    EXPECT_EQ(m_stations.GetMode(), c.hidden ? kStationModeBrowse : kStationModeAdd);
  }

  // A change names its station; Yes with a value the form refuses keeps
  // the window open on its prompt.
  m_frame->show();
  m_main->MdiArea()->setActiveSubWindow(m_frame);
  // The last round stored KCAK and made it current, so it is the station being changed here.
  m_main->RunCommand(ID_RECORD_EDIT);
  TypeInto(Edit(1026), "99999");
  m_platform.answers.push_back(MsgAnswer::yes);
  m_frame->close();
  auto messages = m_platform.TakeMessages();
  // The question comes first and Yes tries to store the change. The altitude 99999 is above 35000,
  // so the form's own prompt follows.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].text, "Your changes to KCAK have not been stored yet.\nKeep them?");
  EXPECT_EQ(messages[1].text, "Please enter an integer between -1000 and 35000.");
  EXPECT_FALSE(m_frame->isHidden());
  EXPECT_TRUE(Edit(1026)->hasFocus());
  // The refused change is not lost: the window stays in edit mode with the focus on the altitude,
  // ready for correction.
  EXPECT_EQ(m_stations.GetMode(), kStationModeEdit);
}

}  // namespace
}  // namespace nimbulon::testing

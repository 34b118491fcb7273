// The situation dialog driven as a user drives it: typing, focus, the
// buttons and the ways it closes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/resources/string_ids.h"
#include "ui/simout/situation_dlg.h"
#include "ui/support/simout_fixture.h"

namespace nimbulon {
namespace {

using testing::CModalScript;


// The dialog runs here without the program around it: m_platform supplies settings and scripted
// answers and records messages, library calls and compiler runs. Open has to come first, since the
// helpers reach the controls through m_dialog.
class SituationDialog : public testing::SimoutWindowTest {
 protected:
  // The new dialog is built before the assignment destroys the old one, so a reference from an
  // earlier call is dead after this. Waiting for activation matters because focus, on which the
  // lookups depend, goes to the active window.
  CSituationDlg& Open() {
    m_dialog = std::make_unique<CSituationDlg>(m_doc, m_printer, m_main.get());
    m_dialog->show();
    QApplication::setActiveWindow(m_dialog.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    return *m_dialog;
  }
  QLineEdit* Edit(int id) { return m_dialog->Edit(id); }
  QString Name(int id) { return m_dialog->Name(id)->text(); }
  QPushButton* Button(int id) { return m_dialog->Button(id); }
  // Clicks into an edit and types, as a user does.
  void TypeInto(int id, const QString& text) {
    QLineEdit* e = Edit(id);
    e->setFocus(Qt::MouseFocusReason);
    // A line edit selects its text by itself when reached with Tab, but not when focused by the
    // mouse, so the old text is selected here to be replaced.
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  // States come back in the order of the ids given, so one comparison covers a group of buttons
  // and a failure prints them all.
  std::vector<bool> Enabled(std::initializer_list<int> ids) {
    std::vector<bool> states;
    for (int id : ids) states.push_back(Button(id)->isEnabled());
    return states;
  }
  std::string Setting(const char* key) { return m_platform.settings[{"Preferences", key}]; }

  std::unique_ptr<CSituationDlg> m_dialog;
};

TEST_F(SituationDialog, OpensWithEveryControlEmptyAndTheButtonsDisabled) {
  // A report is made current first, so that the null check further down shows that opening the
  // dialog clears it.
  m_doc.SelectReport("KSEA");
  CSituationDlg& d = Open();
  EXPECT_EQ(d.windowTitle(), "Write to situation file");
  EXPECT_EQ(Name(IDC_AIRCRAFT_NAME), "Don't write aircraft position");
  for (int id : {IDC_DEPARTURE_NAME, IDC_ENROUTE_NAME, IDC_ARRIVAL_NAME}) EXPECT_EQ(Name(id), "No Report Avalaible");
  EXPECT_EQ(Edit(IDC_DEP_WIDTH)->text(), "80");
  EXPECT_EQ(Edit(IDC_ARR_TRANSITION)->text(), "40");
  EXPECT_EQ(Edit(IDC_DEP_LAT_FROM)->text(), "");
  EXPECT_EQ(Enabled({IDC_SIT_PRINT, IDC_SIT_STN, IDC_SIT_ADVENTURE, IDC_SIT_WINPLANNER, IDC_SIT_NEAREST}),
            std::vector<bool>(5, false));
  EXPECT_EQ(Enabled({IDC_SIT_FIND, IDC_SIT_CLOSE}), std::vector<bool>(2, true));
  EXPECT_EQ(m_doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(QApplication::focusWidget(), Edit(IDC_AIRCRAFT_ID));
  EXPECT_EQ(d.Situation().m_nActiveEdit, IDC_AIRCRAFT_ID);
  // A QDialog gives Enter to a default button, so none may be one. Enter in an edit is then free
  // to close the dialog.
  for (int id : {IDC_SIT_PRINT, IDC_SIT_STN, IDC_SIT_FIND, IDC_SIT_NEAREST, IDC_SIT_CLOSE, IDC_SIT_ADVENTURE,
                 IDC_SIT_WINPLANNER}) {
    EXPECT_FALSE(Button(id)->isDefault() || Button(id)->autoDefault()) << id;
  }

  // Tab goes through the edits and buttons in the dialog's order.
  const std::vector<int> order = {
      IDC_AIRCRAFT_ID,  IDC_DEPARTURE_ID, IDC_ENROUTE_ID,     IDC_ARRIVAL_ID,   IDC_SIT_PRINT,    IDC_SIT_STN,
      IDC_DEP_LON_FROM, IDC_DEP_LON_TO,   IDC_DEP_LAT_FROM,   IDC_DEP_LAT_TO,   IDC_DEP_TRANSITION, IDC_DEP_WIDTH,
      IDC_ARR_LON_FROM, IDC_ARR_LON_TO,   IDC_ARR_LAT_FROM,   IDC_ARR_LAT_TO,   IDC_ARR_TRANSITION, IDC_ARR_WIDTH,
      IDC_SIT_FIND,     IDC_SIT_NEAREST,  IDC_SIT_CLOSE,      IDC_SIT_ADVENTURE, IDC_SIT_WINPLANNER};
  QWidget* w = Edit(IDC_AIRCRAFT_ID);
  // The walk starts at the aircraft edit, which is order[0], so the comparison begins with the
  // second entry.
  for (std::size_t i = 1; i < order.size(); ++i) {
    // Labels and other widgets that Tab does not stop at are passed over by their focus policy.
    // Disabled buttons are not, so their place in the order is checked as well.
    w = w->nextInFocusChain();
    while (!(w->focusPolicy() & Qt::TabFocus)) w = w->nextInFocusChain();
    EXPECT_EQ(w->objectName(), QString("c%1").arg(order[i])) << "after " << order[i - 1];
  }
}

TEST_F(SituationDialog, TypingLooksUpEveryPrefixInCapitals) {
  Open();
  testing::CCurrentReportView view;
  m_doc.AddView(&view);
  // Five lookups follow: one for the focus, then K, KS and KSE, which find no report and are noted
  // as a dash, and KSEA, which does.
  TypeInto(IDC_DEPARTURE_ID, "ksea");
  // The view is a local object, so it is taken off the document before it goes, and before the
  // typing further down adds lookups of its own.
  m_doc.RemoveView(&view);
  EXPECT_EQ(Edit(IDC_DEPARTURE_ID)->text(), "KSEA");
  // Focusing the edit looks up its empty text first.
  EXPECT_EQ(view.seen, (std::vector<std::string>{"-", "-", "-", "-", "KSEA"}));
  EXPECT_EQ(Name(IDC_DEPARTURE_NAME), "SEATTLE TACOMA INTL");
  // Both longitudes are the station's own, while the latitudes reach 50 minutes to either side:
  // from 46° 36.97' to 48° 16.97' around 47° 26.97'.
  EXPECT_EQ(Edit(IDC_DEP_LON_FROM)->text(), QString::fromUtf8("W122° 18.50'"));
  EXPECT_EQ(Edit(IDC_DEP_LON_TO)->text(), QString::fromUtf8("W122° 18.50'"));
  EXPECT_EQ(Edit(IDC_DEP_LAT_FROM)->text(), QString::fromUtf8("N046° 36.97'"));
  EXPECT_EQ(Edit(IDC_DEP_LAT_TO)->text(), QString::fromUtf8("N048° 16.97'"));
  // Nothing is selected this time, so the letters are added at the end: X and Y fill places five
  // and six, and Z is dropped.
  QTest::keyClicks(Edit(IDC_DEPARTURE_ID), "xyz");
  EXPECT_EQ(Edit(IDC_DEPARTURE_ID)->text(), "KSEAXY") << "at most six characters";
}

// KBFI has a report and KPAE has none, so the four output buttons and Nearest change places:
// either there is a report to write, or there is a reason to look for one nearby.
TEST_F(SituationDialog, TheButtonsFollowTheEnRouteStationAndNearestFillsTheActiveEdit) {
  Open();
  TypeInto(IDC_ENROUTE_ID, "KBFI");
  const std::initializer_list<int> four = {IDC_SIT_PRINT, IDC_SIT_STN, IDC_SIT_ADVENTURE, IDC_SIT_WINPLANNER};
  EXPECT_EQ(Enabled(four), std::vector<bool>(4, true));
  EXPECT_FALSE(Button(IDC_SIT_NEAREST)->isEnabled());
  TypeInto(IDC_ENROUTE_ID, "KPAE");
  EXPECT_EQ(Enabled(four), std::vector<bool>(4, false));
  ASSERT_TRUE(Button(IDC_SIT_NEAREST)->isEnabled());
  // The click leaves the en-route edit the active one, so the station found goes there and is
  // looked up as if typed, which enables the four buttons again.
  QTest::mouseClick(Button(IDC_SIT_NEAREST), Qt::LeftButton);
  EXPECT_EQ(Edit(IDC_ENROUTE_ID)->text(), "KBFI");
  EXPECT_EQ(Name(IDC_ENROUTE_NAME), "BOEING FIELD");
  EXPECT_EQ(Enabled(four), std::vector<bool>(4, true));
  // A report whose station the database lacks fills no en-route area.
  TypeInto(IDC_ENROUTE_ID, "KXXX");
  EXPECT_EQ(Name(IDC_ENROUTE_NAME), "");
  EXPECT_EQ(Enabled(four), std::vector<bool>(4, false));
}

TEST_F(SituationDialog, FindPutsTheStationIntoTheLastIdentifierEdit) {
  Open();
  // Typing here makes the arrival edit the one that Find will fill. The K is overwritten by the
  // station found.
  TypeInto(IDC_ARRIVAL_ID, "K");
  // Two answers are queued, one for each click on Find: a name that is accepted, then a cancelled
  // search.
  m_platform.searchAnswers = {{true, "OLYMPIA", 1}, {false, "", 0}};
  QTest::mouseClick(Button(IDC_SIT_FIND), Qt::LeftButton);
  EXPECT_EQ(Edit(IDC_ARRIVAL_ID)->text(), "KOLM");
  EXPECT_EQ(Name(IDC_ARRIVAL_NAME), "No Report Avalaible");
  // KOLM is in the database but has no report, which is just the case Nearest is offered for.
  EXPECT_TRUE(Button(IDC_SIT_NEAREST)->isEnabled());
  QTest::mouseClick(Button(IDC_SIT_FIND), Qt::LeftButton);
  EXPECT_EQ(Edit(IDC_ARRIVAL_ID)->text(), "KOLM") << "Cancel changes nothing";
  EXPECT_TRUE(m_platform.messages.empty());
}

// WinPlanner stations have identifiers of up to six characters; the edits
// show them whole, so the dialog never takes the station of a prefix (the
// DUNK VOR far east for the DUNKS intersection).
class LongIdentifiers : public SituationDialog {
 protected:
  // DUNK and DUNKS both have reports, so an identifier cut to four letters would find a report,
  // but the wrong one. SEAWAY is exactly six letters long and TOOLONG one more than an edit takes.
  // Coordinates are minutes, with west negative: -7337.5 is W122° 17.5'.
  LongIdentifiers() {
    AddStation("DUNK", "DUNKIRK VOR", -4741.0, 2548.0, 690);
    AddReport(testing::WorkedReport("DUNK"));
    AddStation("DUNKS", "DUNKS INTERSECTION", -7337.5, 2870.0, 0);
    AddReport(testing::WorkedReport("DUNKS"));
    AddStation("SEAWAY", "SEAWAY AIRPARK", -7340.0, 2840.0, 120);
    AddStation("TOOLONG", "TOO LONG", -7341.0, 2841.0, 0);
  }
};

TEST_F(LongIdentifiers, FindNearestAndTheMapPutTheWholeIdentifier) {
  Open();
  // Find by name.
  TypeInto(IDC_DEPARTURE_ID, "K");
  m_platform.searchAnswers = {{true, "DUNKS", 1}};
  QTest::mouseClick(Button(IDC_SIT_FIND), Qt::LeftButton);
  EXPECT_EQ(Edit(IDC_DEPARTURE_ID)->text(), "DUNKS");
  EXPECT_EQ(Name(IDC_DEPARTURE_NAME), "DUNKS INTERSECTION");
  EXPECT_EQ(Edit(IDC_DEP_LON_FROM)->text(), QString::fromUtf8("W122° 17.50'"));
  // DUNKS lies at 2870 minutes north; less 50 that is 2820, or 47 degrees exactly.
  EXPECT_EQ(Edit(IDC_DEP_LAT_FROM)->text(), QString::fromUtf8("N047° 00.00'"));

  // Nearest to KPAE, which has no report: DUNKS, a few miles south.
  TypeInto(IDC_ARRIVAL_ID, "KPAE");
  ASSERT_TRUE(Button(IDC_SIT_NEAREST)->isEnabled());
  QTest::mouseClick(Button(IDC_SIT_NEAREST), Qt::LeftButton);
  EXPECT_EQ(Edit(IDC_ARRIVAL_ID)->text(), "DUNKS");
  EXPECT_EQ(Name(IDC_ARRIVAL_NAME), "DUNKS INTERSECTION");
  // The area given to the library holds the same longitude without signs or point: W, 122 degrees,
  // 17.50 minutes.
  EXPECT_EQ(testing::Field(m_dialog->Situation().m_arrArea.szLon1), "W1221750");

  // The map's "use as aircraft position", and typing up to six characters.
  m_dialog->Preset({kRoleAircraft, "SEAWAY"});
  EXPECT_EQ(Edit(IDC_AIRCRAFT_ID)->text(), "SEAWAY");
  // SEAWAY has no report. An aircraft position needs only a station from the database, so its name
  // is shown all the same.
  EXPECT_EQ(Name(IDC_AIRCRAFT_NAME), "SEAWAY AIRPARK");
  EXPECT_EQ(m_dialog->Situation().m_aircraft.m_strID, "SEAWAY");
  // Six letters of which the first five are a known station: the lookup must not fall back on
  // DUNKS.
  TypeInto(IDC_ENROUTE_ID, "dunksx");
  EXPECT_EQ(Edit(IDC_ENROUTE_ID)->text(), "DUNKSX");
  EXPECT_EQ(Name(IDC_ENROUTE_NAME), "No Report Avalaible") << "an identifier the database lacks";
  EXPECT_TRUE(m_platform.messages.empty());

  // An identifier longer than any edit holds is refused, not cut to TOOLON.
  m_dialog->Preset({kRoleAircraft, "TOOLONG"});
  ASSERT_EQ(m_platform.messages.size(), 1u);
  EXPECT_EQ(m_platform.messages[0].text, "Please enter no more than 6 characters.");
  // The refusal comes before anything is changed, so the edit and the stored aircraft position
  // both still name the earlier station.
  EXPECT_EQ(Edit(IDC_AIRCRAFT_ID)->text(), "SEAWAY");
  EXPECT_EQ(m_dialog->Situation().m_aircraft.m_strID, "SEAWAY");
}

TEST_F(SituationDialog, LeavingAnEndPointEditNormalisesIt) {
  Open();
  TypeInto(IDC_DEP_LAT_FROM, "n47 30");
  // Tab takes the focus away, and that is when the text is read. "n47 30" becomes 47 degrees 30.00
  // minutes in the edit and N0473000 in the area.
  QTest::keyClick(Edit(IDC_DEP_LAT_FROM), Qt::Key_Tab);
  EXPECT_EQ(Edit(IDC_DEP_LAT_FROM)->text(), QString::fromUtf8("N047° 30.00'"));
  EXPECT_EQ(testing::Field(m_dialog->Situation().m_depArea.szLat1), "N0473000");
  EXPECT_EQ(QApplication::focusWidget(), Edit(IDC_DEP_LAT_TO));
  // An edit left empty is read as zero, not kept blank.
  QTest::keyClick(Edit(IDC_DEP_LAT_TO), Qt::Key_Tab);
  EXPECT_EQ(Edit(IDC_DEP_LAT_TO)->text(), QString::fromUtf8("N000° 00.00'"));
}

TEST_F(SituationDialog, CloseEscapeAndTheCloseButtonAllStoreTheAreaSettings) {
  struct Way {
    const char* name;
    std::function<void(CSituationDlg&)> close;
  };
  // Each way is a function on the open dialog, so the loop can put all four through the same
  // checks.
  const Way ways[] = {
      {"Close", [](CSituationDlg& d) { QTest::mouseClick(d.Button(IDC_SIT_CLOSE), Qt::LeftButton); }},
      {"Escape", [](CSituationDlg& d) { QTest::keyClick(d.Edit(IDC_DEP_WIDTH), Qt::Key_Escape); }},
      {"the window's close button", [](CSituationDlg& d) { d.close(); }},
      {"Enter in an edit", [](CSituationDlg& d) { QTest::keyClick(d.Edit(IDC_DEP_WIDTH), Qt::Key_Return); }},
  };
  // The width is different in each round, 60 to 63, so a stored value can only come from the round
  // that typed it.
  int width = 60;
  for (const Way& way : ways) {
    CSituationDlg& d = Open();
    // The first dialog shows the default of 80. Each later one shows what the dialog before it
    // stored, so the round typing 61 opens with 60.
    EXPECT_EQ(Edit(IDC_DEP_WIDTH)->text(), width == 60 ? "80" : QString::number(width - 1)) << way.name;
    TypeInto(IDC_DEP_WIDTH, QString::number(width));
    // Focusing an identifier edit keeps the width just typed.
    TypeInto(IDC_ARRIVAL_ID, "KPAE");
    // Nearest has to be enabled for the check on KPAE to mean anything: were Enter to press it,
    // the edit would take another station.
    ASSERT_TRUE(Button(IDC_SIT_NEAREST)->isEnabled());
    way.close(d);
    EXPECT_TRUE(d.isHidden()) << way.name;
    EXPECT_EQ(d.result(), QDialog::Accepted) << way.name;
    EXPECT_EQ(Edit(IDC_ARRIVAL_ID)->text(), "KPAE") << way.name << " must not run Nearest";
    EXPECT_EQ(Setting("Departure Width"), std::to_string(width)) << way.name;
    EXPECT_EQ(Setting("Arrival Width"), "80");
    ++width;
  }
}

TEST_F(SituationDialog, TheWritersAndPrintUseTheDialogsAreas) {
  // Template folder, compiler folder and simulator version are set before the dialog opens. The
  // version is stored as text and reaches the library as the number 2.
  m_platform.programDirectory = std::string(NIMBULON_FIXTURES) + "/adventure/";
  m_platform.settings[{"Preferences", "Adventure Compiler Dir"}] = m_dir.Path().string();
  m_platform.settings[{"Preferences", "FS Version"}] = "2";
  CSituationDlg& d = Open();
  TypeInto(IDC_AIRCRAFT_ID, "KSEA");
  TypeInto(IDC_DEPARTURE_ID, "KSEA");
  TypeInto(IDC_ENROUTE_ID, "KBFI");
  TypeInto(IDC_DEP_TRANSITION, "15");

  QTest::mouseClick(Button(IDC_SIT_STN), Qt::LeftButton);
  ASSERT_EQ(m_platform.situationCalls.size(), 1u);
  const auto& call = m_platform.situationCalls[0];
  EXPECT_EQ(call.fsVersion, 2);
  EXPECT_EQ(testing::Field(call.enRoute->szLat1), "N0472697");
  EXPECT_EQ(int(call.departure->nTransition), 15) << "the typed text, read when the button is pressed";
  // No arrival was typed, so the library is handed no arrival area at all instead of an empty one.
  EXPECT_FALSE(call.arrival.has_value());
  EXPECT_FALSE(d.isHidden()) << "the dialog stays open";

  {
    CModalScript script;
    // The status window may show while printing and is passed over; the one step of the script
    // accepts the print dialog.
    script.Ignore(testing::IsStatusDialog).Then(testing::AcceptPrintDialog);
    QTest::mouseClick(Button(IDC_SIT_PRINT), Qt::LeftButton);
  }
  const auto pages = testing::PdfPages(Pdf());
  ASSERT_FALSE(pages.empty());
  // A search with rfind from position 0 can match only at the start, so the first page must begin
  // with the departure station's report.
  EXPECT_EQ(pages[0].rfind("Weather report for : KSEA", 0), 0u) << pages[0];
  EXPECT_EQ(m_doc.GetCurrentReport(), nullptr) << "no arrival station, so no current report";
  EXPECT_FALSE(d.isHidden());

  // The adventure is written, compiled, and the dialog closes.
  QTest::mouseClick(Button(IDC_SIT_ADVENTURE), Qt::LeftButton);
  EXPECT_TRUE(d.isHidden());
  ASSERT_EQ(m_platform.ran.size(), 1u);
  EXPECT_EQ(m_platform.ran[0].arguments.at(0), m_dir.File("nb.txt"));
  // 47.445 degrees is 47 degrees 26.7 minutes; the adventure is written in decimal degrees, with
  // CR LF line ends.
  EXPECT_NE(testing::ReadAll(m_dir.File("nb.txt")).find("\tdepartLat  = 47.445000\r\n"), std::string::npos);
  EXPECT_EQ(Setting("Departure Transition"), "15");

  // A failed compile keeps it open.
  CSituationDlg& again = Open();
  // Open has destroyed the first dialog, so d must not be touched from here on.
  TypeInto(IDC_ENROUTE_ID, "KBFI");
  // The next compiler run is made to exit with status 1. The earlier one had no result queued and
  // counted as a success.
  m_platform.runResults = {{ProgramRun::End::exited, 1, "error\n"}};
  QTest::mouseClick(Button(IDC_SIT_ADVENTURE), Qt::LeftButton);
  EXPECT_FALSE(again.isHidden());
  ASSERT_FALSE(m_platform.messages.empty());
  EXPECT_EQ(m_platform.messages.back().icon, MsgIcon::stop);
  // This export runs no compiler, so after the failed compile it can still write its file and
  // close the dialog.
  QTest::mouseClick(Button(IDC_SIT_WINPLANNER), Qt::LeftButton);
  EXPECT_TRUE(again.isHidden());
  EXPECT_TRUE(std::filesystem::exists(m_dir.File("nb.wpa")));
}

}  // namespace
}  // namespace nimbulon

// The winds-aloft dialog on the form's working copy, and what Add and
// Accept make of it in the set.

#include "core/resources/string_ids.h"
#include "support/editing_fixture.h"
#include "ui/editing/winds_aloft_dlg.h"

namespace nimbulon::testing {
namespace {

using WindsAloftTest = WeatherWindowTest;

// Dialog field ids in the order of the record: direction, speed, top,
// bottom, temperature of the first layer, then of the second.
const unsigned kFieldIds[] = {1046, 1047, 1048, 1049, 1054, 1055, 1056, 1057, 1058, 1059};

// The dialog's controls are named "c" and their id, so 1048 is found as "c1048". A missing field
// is recorded by EXPECT, which does not stop the test, and the null goes back to the caller; the
// ids passed here must exist in the dialog.
QLineEdit* Field(QWidget* dlg, unsigned id) {
  auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("c%1").arg(id));
  EXPECT_NE(edit, nullptr) << id;
  return edit;
}

// Keeps the order of kFieldIds, so a place in the list tells the field: index 2 is 1048, the first
// layer's top, and index 7 is 1057, the second layer's.
QStringList Fields(QWidget* dlg) {
  QStringList values;
  for (unsigned id : kFieldIds) values << Field(dlg, id)->text();
  return values;
}

// click() runs the button's handlers before it returns, so the caller can look at once whether the
// dialog stayed open. A failed ASSERT leaves just this function, not the test that called it.
void Press(QWidget* dlg, unsigned id) {
  auto* button = dlg->findChild<QPushButton*>(QStringLiteral("c%1").arg(id));
  ASSERT_NE(button, nullptr) << id;
  button->click();
}

TEST_F(WindsAloftTest, EditsTheWorkingCopyThatAcceptStores) {
  AddStation("KSEA", "Seattle Tacoma", 433);
  AddReport(MakeReport("KSEA"));
  AddWinds(MakeWinds("KSEA"));
  m_doc.SelectReport("KSEA");
  CSAFrame* f = OpenWindow();
  m_main->RunCommand(ID_RECORD_EDIT);

  QStringList shown;
  QString heading, caption;
  {
    // The click on 1018 does not come back until the dialog is closed, so what to do in it is
    // queued first. The results go into locals outside the block, because the dialog is read while
    // it is up and checked afterwards.
    CModalScript script;
    script.Then([&](QWidget* dlg) {
      shown = Fields(dlg);
      heading = dlg->findChild<QLabel*>("c1002")->text();
      caption = dlg->windowTitle();
      // No range but the directions': a low top, a backing wind and a storm.
      TypeInto(Field(dlg, 1048), "-50");
      TypeInto(Field(dlg, 1049), "9000");
      TypeInto(Field(dlg, 1055), "360");
      TypeInto(Field(dlg, 1056), "1000");
      Press(dlg, 1);
    });
    QTest::mouseClick(Button(f, 1018), Qt::LeftButton);
  }
  EXPECT_EQ(caption, "Winds Aloft");
  EXPECT_EQ(heading, "KSEA Seattle Tacoma");
  EXPECT_EQ(shown, QStringList({"200", "25", "12000", "3000", "-5", "240", "45", "65000", "12000", "-40"}));
  // Nothing reaches the set before Accept.
  EXPECT_EQ(m_doc.GetWindsAloft().Lookup("KSEA")->m_lTop1, 12000);

  // Button 1014 is Accept: until now the typed values were in the form's working copy.
  QTest::mouseClick(Button(f, 1014), Qt::LeftButton);
  const CAlData* stored = m_doc.GetWindsAloft().Lookup("KSEA");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->m_strStation, "KSEA");
  EXPECT_EQ(stored->m_lTop1, -50);
  EXPECT_EQ(stored->m_lBottom1, 9000);
  EXPECT_EQ(stored->m_lDir2, 360);
  EXPECT_EQ(stored->m_lSpeed2, 1000);
  EXPECT_EQ(stored->m_lTemp2, -40);
  // Compares pointers: the document's current winds are the very record in the set, not a copy of
  // it.
  EXPECT_EQ(m_doc.GetCurrentWinds(), stored);
}

TEST_F(WindsAloftTest, ATopOfZeroRemovesTheStationsRecordOnAccept) {
  AddReport(MakeReport("KSEA"));
  AddWinds(MakeWinds("KSEA"));
  m_doc.SelectReport("KSEA");
  CSAFrame* f = OpenWindow();
  m_main->RunCommand(ID_RECORD_EDIT);
  {
    CModalScript script;
    script.Then([](QWidget* dlg) {
      // Just the first layer's top is changed; the other nine fields keep the loaded values when
      // the dialog is accepted.
      TypeInto(Field(dlg, 1048), "0");
      Press(dlg, 1);
    });
    QTest::mouseClick(Button(f, 1018), Qt::LeftButton);
  }
  QStringList reopened;
  {
    CModalScript script;
    script.Then([&](QWidget* dlg) {
      reopened = Fields(dlg);
      Press(dlg, 2);
    });
    // Opened again before Accept, so it shows what the working copy became: ten zeros, though a
    // single zero was typed.
    QTest::mouseClick(Button(f, 1018), Qt::LeftButton);
  }
  EXPECT_EQ(reopened, QStringList(10, "0"));

  QTest::mouseClick(Button(f, 1014), Qt::LeftButton);
  EXPECT_EQ(m_doc.GetWindsAloft().Lookup("KSEA"), nullptr);
  EXPECT_EQ(m_doc.GetCurrentWinds(), nullptr);
  EXPECT_TRUE(m_doc.IsModified());
}

TEST_F(WindsAloftTest, ANewStationStartsWithoutTheShownStationsWinds) {
  AddReport(MakeReport("KSEA"));
  AddWinds(MakeWinds("KSEA"));
  m_doc.SelectReport("KSEA");
  CSAFrame* f = OpenWindow();
  m_main->RunCommand(ID_RECORD_ADD);
  TypeInto(Edit(f, 1002), "KBFI");

  QStringList shown;
  QString heading;
  {
    CModalScript script;
    script.Then([&](QWidget* dlg) {
      shown = Fields(dlg);
      heading = dlg->findChild<QLabel*>("c1002")->text();
      Press(dlg, 1);
    });
    QTest::mouseClick(Button(f, 1018), Qt::LeftButton);
  }
  EXPECT_EQ(shown, QStringList(10, "0"));
  // The heading is the identifier, a space and the station's name; with no name found the space
  // remains.
  EXPECT_EQ(heading, "KBFI ");  // unknown to the station database

  // Button 1012 is Add. The dialog was accepted with a top of zero, so the new report is stored
  // without a winds record, and KSEA's winds are untouched.
  QTest::mouseClick(Button(f, 1012), Qt::LeftButton);
  ASSERT_NE(m_doc.GetReports().Lookup("KBFI"), nullptr);
  EXPECT_EQ(m_doc.GetWindsAloft().Lookup("KBFI"), nullptr);
  EXPECT_EQ(m_doc.GetWindsAloft().Lookup("KSEA")->m_lTop1, 12000);
}

TEST_F(WindsAloftTest, AddStoresWindsEnteredForTheNewStation) {
  CSAFrame* f = OpenWindow();
  m_main->RunCommand(ID_RECORD_ADD);
  TypeInto(Edit(f, 1002), "KBFI");
  {
    CModalScript script;
    script.Then([](QWidget* dlg) {
      TypeInto(Field(dlg, 1046), "270");
      // A top other than zero: the untouched zeros alone leave no record, as the test before
      // shows.
      TypeInto(Field(dlg, 1048), "8000");
      Press(dlg, 1);
    });
    QTest::mouseClick(Button(f, 1018), Qt::LeftButton);
  }
  QTest::mouseClick(Button(f, 1012), Qt::LeftButton);
  const CAlData* stored = m_doc.GetWindsAloft().Lookup("KBFI");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->m_strStation, "KBFI");
  EXPECT_EQ(stored->m_lDir1, 270);
  EXPECT_EQ(stored->m_lTop1, 8000);
}

// Directions are 0 to 360 as in the form, with the form's prompt; the
// field that failed keeps the dialog open and takes the focus.
TEST_F(WindsAloftTest, DirectionsOutsideZeroTo360AreRefusedWithTheFormsPrompt) {
  AddReport(MakeReport("KSEA"));
  m_doc.SelectReport("KSEA");
  CSAFrame* f = OpenWindow();
  m_main->RunCommand(ID_RECORD_EDIT);
  struct Case {
    unsigned id;
    const char* text;
    bool accepted;
  };
  // The limits themselves pass, 0 and 360, and the values next to them, -1 and 361, do not. Both
  // layers' directions are tried, 1046 and 1055.
  const Case cases[] = {
      {1046, "400", false}, {1046, "-1", false}, {1055, "361", false},
      {1046, "0", true},    {1055, "360", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
    bool stayedOpen = false, focused = false;
    {
      CModalScript script;
      script.Then([&](QWidget* dlg) {
        TypeInto(Field(dlg, 1048), "9000");
        TypeInto(Field(dlg, c.id), c.text);
        Press(dlg, 1);
        stayedOpen = dlg->isVisible();
        focused = dlg->focusWidget() == Field(dlg, c.id);
        // A refused dialog is still modal; without Cancel the click that opened it would not
        // return.
        if (stayedOpen) Press(dlg, 2);
      });
      QTest::mouseClick(Button(f, 1018), Qt::LeftButton);
    }
    // Takes the messages out of the platform, so the count of one below is for this case and not
    // for the ones before it.
    const auto messages = m_platform.TakeMessages();
    EXPECT_EQ(stayedOpen, !c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(messages.empty());
    } else {
      EXPECT_TRUE(focused);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].text, "Please enter an integer between 0 and 360.");
    }
  }
}

TEST_F(WindsAloftTest, ANonIntegerKeepsTheDialogOpenAndCancelChangesNothing) {
  AddReport(MakeReport("KSEA"));
  AddWinds(MakeWinds("KSEA"));
  m_doc.SelectReport("KSEA");
  CSAFrame* f = OpenWindow();
  m_main->RunCommand(ID_RECORD_EDIT);

  bool stayedOpen = false, focused = false;
  {
    CModalScript script;
    script.Then([&](QWidget* dlg) {
      // The second layer's bottom is read before the first layer's top.
      TypeInto(Field(dlg, 1048), "high");
      TypeInto(Field(dlg, 1058), "x");
      // Two fields are bad, yet one message is expected: reading stops at the first failure, which
      // is 1058 and not 1048, and the focus goes there.
      Press(dlg, 1);
      stayedOpen = dlg->isVisible();
      focused = dlg->focusWidget() == Field(dlg, 1058);
      Press(dlg, 2);
    });
    QTest::mouseClick(Button(f, 1018), Qt::LeftButton);
  }
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(focused);
  ASSERT_EQ(m_platform.messages.size(), 1u);
  EXPECT_EQ(m_platform.messages[0].text, "Please enter an integer.");
  EXPECT_EQ(m_platform.messages[0].icon, MsgIcon::exclamation);

  // Cancelled: the working copy is as loaded, so Accept keeps the record.
  QTest::mouseClick(Button(f, 1014), Qt::LeftButton);
  const CAlData* stored = m_doc.GetWindsAloft().Lookup("KSEA");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->m_lTop1, 12000);
  EXPECT_EQ(stored->m_lBottom2, 12000);
}

}  // namespace
}  // namespace nimbulon::testing

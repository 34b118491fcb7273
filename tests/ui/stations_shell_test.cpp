// The station window in the running program: made at start-up, hidden and
// shown again with its place kept between runs; the Options dialog with
// and without settings; the Search dialog in each of its callers; and
// quitting while a station is being added.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/stations/search.h"
#include "core/stations/station_doc.h"
#include "ui/app/options_dlg.h"
#include "ui/app/search_dialog.h"
#include "ui/stations/station_frame.h"
#include "ui/support/editing_fixture.h"
#include "ui/support/shell_fixture.h"

namespace nimbulon::testing {
namespace {

class StationShellTest : public ShellTest {
 protected:
  CStationFrame* Stations() { return App().m_pStationFrame.data(); }
  template <class T>
  static T* Child(QWidget* parent, unsigned id) {
    T* control = parent->findChild<T*>(QStringLiteral("c%1").arg(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  QStringList Entries() {
    QStringList entries;
    QAbstractItemModel* model = Child<QListView>(Stations(), 1027)->model();
    for (int row = 0; row < model->rowCount(); ++row) entries << model->index(row, 0).data().toString();
    return entries;
  }
  void AddStation(const std::string& id, const std::string& name, double lon, double lat) {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    s->m_strName = name;
    s->m_dLongitude = lon;
    s->m_dLatitude = lat;
    App().StationDoc()->GetStations().SetAt(id, std::move(s));
  }
  // Runs Options; the step gets the dialog to work in.
  void RunOptions(std::function<void(COptionsDlg*)> step) {
    CModalScript script;
    script.Then([step](QWidget* w) {
      auto* dialog = qobject_cast<COptionsDlg*>(w);
      ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
      step(dialog);
    });
    Main().RunCommand(ID_PREFERENCES_OPTIONS);
  }
  // The user leaves a box (by Tab or a click elsewhere): the box loses the
  // focus, whichever window the platform deems active meanwhile.
  static void LeaveBox(QLineEdit* edit) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
  }
  // Runs the Search dialog of a command with this text and place.
  static std::function<void(QWidget*)> Search(const char* text, int where) {
    return [text, where](QWidget* w) {
      auto* dialog = qobject_cast<CSearchDialog*>(w);
      ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
      dialog->WhereList()->setCurrentIndex(where);
      QTest::keyClicks(dialog->FindEdit(), text);
      // Pressed from the dialog's own loop, so that a message the search
      // shows is answered by the script's next step.
      QLineEdit* edit = dialog->FindEdit();
      QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
    };
  }
};

TEST_F(StationShellTest, TheWindowOpensAtStartHidesAndComesBackWhereItWas) {
  Start();
  CStationFrame* f = Stations();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->windowTitle(), "Weather Stations Database");
  EXPECT_EQ(f->geometry(), QRect(20, 16, 569, 321));
  // The first weather set opens in front of it.
  EXPECT_EQ(Main().CurrentMenu(), kMenuWeather);
  CDocFrame* weather = Active();

  Main().RunCommand(ID_WEATHER_STATIONS);
  EXPECT_EQ(Active(), f);
  EXPECT_EQ(Main().CurrentMenu(), kMenuStations);
  f->move(40, 30);
  EXPECT_FALSE(f->close());
  EXPECT_TRUE(f->isHidden());
  EXPECT_EQ(Active(), weather);
  EXPECT_EQ(Stations(), f);
  EXPECT_EQ(ReadSettingText("Preferences/Station Frame position"), "22 0 1 -1 -1 -4 -23 40 30 609 351 ");

  // File > Weather stations brings it back in front, where it was.
  Main().RunCommand(ID_WEATHER_STATIONS);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(Active(), f);
  EXPECT_EQ(f->geometry(), QRect(40, 30, 569, 321));

  // The next run opens it there too.
  f->move(50, 35);
  EXPECT_TRUE(Exit());
  EXPECT_EQ(ReadSettingText("Preferences/Station Frame position"), "22 0 1 -1 -1 -4 -23 50 35 619 356 ");
  Stop();
  Start();
  EXPECT_EQ(Stations()->geometry(), QRect(50, 35, 569, 321));
}

TEST_F(StationShellTest, OptionsWithoutSettingsShowsTheDefaultsAndOkWritesThem) {
  Start();
  RunOptions([](COptionsDlg* d) {
    EXPECT_EQ(d->windowTitle(), "Options");
    EXPECT_EQ(Child<QLineEdit>(d, 1013)->text(), "Skyler Dawnfield");
    // The pilot name has the focus the window gives when it is active.
    EXPECT_EQ(d->focusWidget(), Child<QLineEdit>(d, 1013));
    EXPECT_EQ(Child<QLineEdit>(d, 1018)->text(), "c:\\FltSim5\\adv");
    auto* version = Child<QComboBox>(d, 1055);
    EXPECT_EQ(version->count(), 3);
    EXPECT_EQ(version->itemText(0), "MS Flight Simulator 5a");
    EXPECT_EQ(version->itemText(1), "MS Flight Simulator 5.1");
    EXPECT_EQ(version->currentText(), "MS Flight Simulator 95");
    EXPECT_EQ(Child<QLineEdit>(d, 1014)->text(), QString::fromUtf8("W091° 40.00'"));
    EXPECT_EQ(Child<QLineEdit>(d, 1015)->text(), QString::fromUtf8("W075° 00.00'"));
    EXPECT_EQ(Child<QLineEdit>(d, 1016)->text(), QString::fromUtf8("N033° 20.00'"));
    EXPECT_EQ(Child<QLineEdit>(d, 1017)->text(), QString::fromUtf8("N050° 00.00'"));
    Child<QPushButton>(d, 1)->click();
  });
  EXPECT_EQ(ReadSettingText("Preferences/FS Version"), "2");
  EXPECT_EQ(ReadSettingText("StationArea/max lon"), "-4500");
  EXPECT_EQ(ReadSettingText("StationArea/min lon"), "-5500");
  EXPECT_EQ(ReadSettingText("StationArea/max lat"), "3000");
  EXPECT_EQ(ReadSettingText("StationArea/min lat"), "2000");
  EXPECT_EQ(ReadSettingText("Preferences/Pilot Name"), "Skyler Dawnfield");
  EXPECT_EQ(ReadSettingText("Preferences/Adventure Compiler Dir"), "c:\\FltSim5\\adv");
}

TEST_F(StationShellTest, OptionsTakesLooseCoordinatesAndTheListFollowsAtOnce) {
  // A version no simulator has opens as the last one, so OK never writes it.
  WriteSetting("Preferences/FS Version", "5");
  Start();
  AddStation("KCLE", "CLEVELAND", -4911.0, 2484.9);
  AddStation("CYYB", "NORTH BAY", -4768.2, 2781.6);
  AddStation("CYMO", "MOOSONEE", -4838.4, 3075.6);
  App().StationDoc()->SendAreaChanged();
  ASSERT_EQ(Entries(), QStringList({"CYYB\tNORTH BAY", "KCLE\tCLEVELAND"}));

  RunOptions([](COptionsDlg* d) {
    EXPECT_EQ(Child<QComboBox>(d, 1055)->currentText(), "MS Flight Simulator 95");
    TypeInto(Child<QLineEdit>(d, 1013), "Robin Q. Pilot");
    // Each area box reads as proper coordinate text once left; the box's
    // kind decides a text without a letter.
    const struct {
      unsigned id;
      const char* typed;
      const char* shown;
    } boxes[] = {
        {1014, "w91 40", "W091° 40.00'"},
        {1015, "45", "E045° 00.00'"},
        {1016, "N060", "N060° 00.00'"},  // minimum and maximum the wrong way round
        {1017, "N045 30.75", "N045° 30.75'"},
    };
    for (const auto& b : boxes) {
      QLineEdit* edit = Child<QLineEdit>(d, b.id);
      TypeInto(edit, b.typed);
      EXPECT_EQ(edit->text(), b.typed);
      LeaveBox(edit);
      EXPECT_EQ(edit->text(), QString::fromUtf8(b.shown)) << b.typed;
    }
    Child<QPushButton>(d, 1)->click();
  });
  EXPECT_EQ(ReadSettingText("Preferences/Pilot Name"), "Robin Q. Pilot");
  EXPECT_EQ(ReadSettingText("Preferences/FS Version"), "2");
  EXPECT_EQ(ReadSettingText("StationArea/min lon"), "-5500");
  EXPECT_EQ(ReadSettingText("StationArea/max lon"), "2700");
  EXPECT_EQ(ReadSettingText("StationArea/min lat"), "2730");
  EXPECT_EQ(ReadSettingText("StationArea/max lat"), "3600");
  // Latitude 2730 to 3600 now: Cleveland leaves the list, Moosonee joins.
  EXPECT_EQ(Entries(), QStringList({"CYMO\tMOOSONEE", "CYYB\tNORTH BAY"}));

  // Opened again: whole minutes. Cancel writes nothing, although the box
  // was already reformatted.
  const std::string before = ReadAll(SettingsFile().toStdString());
  RunOptions([](COptionsDlg* d) {
    QLineEdit* minLat = Child<QLineEdit>(d, 1016);
    EXPECT_EQ(minLat->text(), QString::fromUtf8("N045° 30.00'"));
    TypeInto(minLat, "10");
    LeaveBox(minLat);
    TypeInto(Child<QLineEdit>(d, 1013), "Somebody Else");
    EXPECT_EQ(minLat->text(), QString::fromUtf8("N010° 00.00'"));
    Child<QPushButton>(d, 2)->click();
  });
  EXPECT_EQ(ReadAll(SettingsFile().toStdString()), before);
  EXPECT_EQ(Entries(), QStringList({"CYMO\tMOOSONEE", "CYYB\tNORTH BAY"}));
}

TEST_F(StationShellTest, TheSearchDialogServesEachOfItsCallers) {
  Start();
  AddStation("KCLE", "Cleveland-Hopkins Intl", -4911.0, 2484.9);
  AddStation("KCAK", "Akron-Canton", -4886.4, 2455.0);
  App().StationDoc()->SendAreaChanged();
  CNimbxDoc* weather = ActiveWeather();
  ASSERT_NE(weather, nullptr);
  auto report = std::make_unique<CSAData>();
  report->m_strStation = "KCLE";
  weather->AddReport(report);

  // The weather set's Find: by a piece of the name, typed in any case.
  {
    CModalScript script;
    script.Then(Search("hopkins", kSearchInName));
    Main().RunCommand(ID_WEATHER_FIND);
  }
  EXPECT_EQ(weather->GetCurrentReport(), weather->GetReports().Lookup("KCLE"));

  // The station database's Find: by ID; nothing found says so over the
  // dialog and leaves no station current.
  Main().RunCommand(ID_WEATHER_STATIONS);
  ASSERT_EQ(Active(), Stations());
  {
    CModalScript script;
    script.Then(Search("kcak", kSearchInId));
    Main().RunCommand(ID_STATIONS_FIND);
  }
  EXPECT_EQ(App().StationDoc()->GetCurrentStation(), App().StationDoc()->GetStations().Lookup("KCAK"));
  EXPECT_EQ(Child<QLineEdit>(Stations(), 1002)->text(), "KCAK");
  {
    CModalScript script;
    QWidget* dialog = nullptr;
    script.Then([&dialog](QWidget* w) {
        dialog = w;
        Search("KBOS", kSearchInId)(w);
      })
        .Then([&dialog](QWidget* w) {
          EXPECT_EQ(w->parentWidget(), dialog);
          auto* box = qobject_cast<QMessageBox*>(w);
          ASSERT_NE(box, nullptr);
          EXPECT_EQ(box->text(), "There is no such location in the data set !");
          box->button(QMessageBox::Ok)->click();
        });
    Main().RunCommand(ID_STATIONS_FIND);
  }
  EXPECT_EQ(App().StationDoc()->GetCurrentStation(), nullptr);

  // A dialog of its own over the station table, as the situation dialog
  // has it: the record found, and nothing on Cancel.
  const CStationTable& stations = App().StationDoc()->GetStations();
  {
    CModalScript script;
    script.Then(Search("AKRON", kSearchInName));
    const auto found = RunSearch(App().Platform(), stations, stations);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, stations.Lookup("KCAK"));
  }
  {
    CModalScript script;
    script.Reject();
    EXPECT_FALSE(RunSearch(App().Platform(), stations, stations).has_value());
  }
}

// The Find box upper-cases as the station names are stored, one character
// at a time: ß stays ß, so a name that holds it can be found.
TEST_F(StationShellTest, ANameWithSharpSIsFoundAsTyped) {
  Start();
  AddStation("EDXS", "Flugplatz Hauptstra\xDF" "e", 600.0, 3000.0);
  Main().RunCommand(ID_WEATHER_STATIONS);
  QString shown;
  // A search that finds nothing says so in a box, which is closed here.
  QStringList messages;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&messages] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      messages << box->text();
      box->button(QMessageBox::Ok)->click();
    }
  });
  closer.start(5);
  {
    CModalScript script;
    script.Then([&shown](QWidget* w) {
      auto* dialog = qobject_cast<CSearchDialog*>(w);
      ASSERT_NE(dialog, nullptr);
      QTest::keyClicks(dialog->FindEdit(), QString::fromUtf8("straße"));
      shown = dialog->FindEdit()->text();
      QLineEdit* edit = dialog->FindEdit();
      QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_Return); });
    });
    Main().RunCommand(ID_STATIONS_FIND);
  }
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_EQ(shown, QString::fromUtf8("STRAßE"));
  EXPECT_EQ(App().StationDoc()->GetCurrentStation(), App().StationDoc()->GetStations().Lookup("EDXS"));
}

TEST_F(StationShellTest, QuittingWhileAStationIsBeingAddedAsksWhetherToKeepIt) {
  Start();
  Main().RunCommand(ID_WEATHER_STATIONS);
  Main().RunCommand(ID_RECORD_ADD);
  TypeInto(Child<QLineEdit>(Stations(), 1002), "KNEW");
  TypeInto(Child<QLineEdit>(Stations(), 1023), "NEW FIELD");
  // Back to the weather window: the question brings the station window
  // to the front again when the user stays.
  Main().MdiArea()->setActiveSubWindow(Main().FramesOf(App().Documents().front()).front());
  const QString keep = "The station you are adding has not been stored yet.\nAdd it to the station database?";
  {
    CModalScript script;
    script.Answer(QMessageBox::Cancel);
    EXPECT_FALSE(Exit());
    EXPECT_EQ(script.texts, std::vector<QString>({keep}));
  }
  EXPECT_EQ(Active(), Stations());
  EXPECT_EQ(App().StationDoc()->GetMode(), kStationModeAdd);
  EXPECT_EQ(Child<QLineEdit>(Stations(), 1023)->text(), "NEW FIELD");

  // Yes adds it; then the database is offered for saving.
  {
    CModalScript script;
    script.Answer(QMessageBox::Yes).Answer(QMessageBox::No);
    EXPECT_TRUE(Exit());
    ASSERT_EQ(script.texts.size(), 2u);
    EXPECT_EQ(script.texts[0], keep);
    EXPECT_EQ(script.texts[1], "Save Changes to " + ProgramDir() + "/stations.loc?");
  }
  EXPECT_NE(App().StationDoc()->GetStations().Lookup("KNEW"), nullptr);
}

}  // namespace
}  // namespace nimbulon::testing

// Forecasts in the windows as a pilot meets them: kept in the data folder
// from one start to the next, marked in the weather list, written under
// the report in the report window and its printout, stored by the import
// for every open set, and Forecast Weather with its dialog.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <filesystem>
#include <string>

#include "core/forecast/forecast_store.h"
#include "support/fake_platform.h"
#include "support/http_test_server.h"
#include "support/pdf_text.h"
#include "support/report_builder.h"
#include "ui/app/progress_wnd.h"
#include "ui/forecast/forecast_dialog.h"
#include "ui/support/shell_fixture.h"
#include "ui/editing/sa_list_view.h"
#include "ui/weather/report_view.h"

namespace nimbulon::testing {
namespace {

// Lets a script pass over the status window that comes up while printing, so that its next step
// meets the print dialog and not this one.
bool IsStatusDialog(QWidget* w) { return w->objectName() == "d30722"; }

// The data folder's file as the program reads it: a line with date and time, the forecast on one
// line, an empty line. The forecast holds from 18:00Z on the 9th to the end of the 10th, with a
// new wind from 02:00Z on the 10th and, between 04:00Z and 08:00Z, at times 2 miles and a
// thunderstorm. The tests below take their hours and expected texts from these groups.
const char kStore[] =
    "2026/12/09 17:20\n"
    "TAF KPIT 091720Z 0918/1024 08015G22KT 3SM RA BR BKN008 OVC023 FM100200 09010KT 5SM -RA OVC015 "
    "TEMPO 1004/1008 2SM TSRA BKN008CB\n\n";

// MakeSet writes both the set and the forecast file, and so has to run before Start, which reads
// them. The helpers look in the active window at the moment of the call, so a change of window
// changes what they return.
class ForecastWindowTest : public ShellTest {
 protected:
  // A set of KPIT, KCLE and KTOL, and the forecast of KPIT in the data folder.
  QString MakeSet() {
    std::filesystem::create_directories(DataDir());
    Dir().Write("data/forecasts.txt", kStore);
    CFakePlatform platform;
    CStationDoc stations(platform);
    CNimbxDoc set(platform, stations);
    // The three reports differ in their identifier alone, with wind 100 at 5 and visibility 10.
    // KPIT's forecast has other values, so a changed one shows that the forecast was applied.
    for (const char* id : {"KPIT", "KCLE", "KTOL"}) {
      auto report = ReportBuilder(id, std::string("METAR ") + id + " 091751Z 10005KT")
                        .Wind(100, 5)
                        .Visibility(10)
                        .Temperatures(50, 40)
                        .Altimeter(30.01)
                        .Owned();
      set.AddReport(report);
    }
    const std::string path = Dir().File("set.wx");
    EXPECT_TRUE(set.OnSaveDocument(path));
    return QString::fromStdString(path);
  }

  QListWidget* List() { return Active()->findChild<QListWidget*>("c1001"); }
  // The match is exact, and -1 means the station is not in the list. The row holds for the active
  // window's list as it stands now.
  int Row(const QString& station) {
    const auto items = List()->findItems(station, Qt::MatchExactly);
    return items.isEmpty() ? -1 : List()->row(items[0]);
  }
  CSAListView* ListView() { return Active()->findChild<CSAListView*>(); }
};

TEST_F(ForecastWindowTest, TheListMarksAndTheReportWindowShowsAndPrintsTheForecast) {
  Start({MakeSet()});
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  ASSERT_NE(ListView(), nullptr);
  EXPECT_TRUE(ListView()->HasForecastMark(Row("KPIT")));
  EXPECT_FALSE(ListView()->HasForecastMark(Row("KCLE")));
  EXPECT_EQ(List()->item(Row("KPIT"))->toolTip(), "TAF KPIT 091720Z 0918/1024");
  // The identifiers stay in line: every item has room for the mark.
  EXPECT_FALSE(List()->item(Row("KCLE"))->icon().isNull());

  // The report command works on the current report, so the selection comes first and the command
  // states are refreshed before the trigger.
  doc->SelectReport("KPIT");
  Main().UpdateCommandUI();
  Main().Action(ID_FS5_REPORT)->trigger();
  FlushEvents();
  auto* view = Active()->findChild<CWeatherReportView*>();
  ASSERT_NE(view, nullptr);
  const QString text = view->toPlainText();
  EXPECT_TRUE(text.startsWith("Weather report for : KPIT")) << text.toStdString();
  // The end 1024 is hour 24 of the 10th, written as 00:00Z on the 11th. The report's last line is
  // part of the expected text, so that the empty line before the forecast is checked as well.
  EXPECT_TRUE(text.contains("Altimeter setting : 30.01\n\nForecast issued 2026-12-09 17:20Z, valid 2026-12-09 "
                            "18:00Z to 2026-12-11 00:00Z\n"
                            "From 18:00Z: wind 080\u00b0 at 15 knots gusting 22, visibility 3 miles, rain, mist, "
                            "broken clouds at 800 feet, overcast at 2,300 feet\n"))
      << text.toStdString();
  // This period names its day because it falls on the 10th, the day after the forecast begins; the
  // first period above goes without.
  EXPECT_TRUE(text.contains("Temporarily 04:00Z\u201308:00Z on the 10th: visibility 2 miles, thunderstorm with "
                            "rain, broken cumulonimbus at 800 feet"))
      << text.toStdString();

  // Printed after the report.
  App().Printer().setOutputFileName(QString::fromStdString(Dir().File("report.pdf")));
  {
    CModalScript script;
    script.Ignore(IsStatusDialog).Then(AcceptPrintDialog);
    Main().RunCommand(ID_FILE_PRINT);
    FlushEvents();
  }
  const auto pages = PdfPages(Dir().File("report.pdf"));
  ASSERT_FALSE(pages.empty());
  const std::size_t altimeter = pages[0].find("Altimeter setting : 30.01");
  const std::size_t forecast = pages[0].find("Forecast issued 2026-12-09 17:20Z");
  ASSERT_NE(altimeter, std::string::npos) << pages[0];
  ASSERT_NE(forecast, std::string::npos) << pages[0];
  EXPECT_LT(altimeter, forecast);
  EXPECT_NE(pages[0].find("From 02:00Z on the 10th: wind 090"), std::string::npos) << pages[0];

  // A station without a forecast says so.
  doc->SelectReport("KCLE");
  // The report window was opened for KPIT and is not opened again: it follows the selection.
  EXPECT_TRUE(view->toPlainText().endsWith("\nNo forecast\n")) << view->toPlainText().toStdString();
}

TEST_F(ForecastWindowTest, AnImportStoresForecastsForEveryOpenSetAndTheNextStart) {
  Start({MakeSet()});
  CNimbxDoc* doc = ActiveWeather();
  // A second set open beside the first, with KCLE of its own.
  CNimbxDoc* other = App().OnFileNew();
  // KCLE is in both sets, so one imported forecast has to reach two lists.
  auto kcle = ReportBuilder("KCLE").Owned();
  other->AddReport(kcle);
  other->SetModifiedFlag(false);
  // The import goes to the active set, so the first one is brought back to the front after the new
  // one opened.
  Main().MdiArea()->setActiveSubWindow(Main().FramesOf(doc).front());
  FlushEvents();
  // Cleared here so that the check after the import tells of the import alone.
  doc->SetModifiedFlag(false);
  const std::string file = Dir().Write("kcle.txt", "TAF KCLE 091130Z 0912/1012 20015KT P6SM FEW055 OVC070\n");
  {
    CModalScript script;
    script
        .Then([&file](QWidget* w) {
          auto* dialog = qobject_cast<QFileDialog*>(w);
          ASSERT_NE(dialog, nullptr);
          dialog->selectFile(QString::fromStdString(file));
          // accept is protected in QFileDialog and cannot be called from here; invokeMethod
          // reaches it by name as a slot.
          QMetaObject::invokeMethod(dialog, "accept");
        })
        .Answer(QMessageBox::Ok);
    Main().Action(ID_WEATHER_IMPORT)->trigger();
    FlushEvents();
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_TRUE(script.texts[0].contains("New forecasts : 1\n")) << script.texts[0].toStdString();
  }
  // A file of forecasts alone leaves the set as it was.
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(ListView()->HasForecastMark(Row("KCLE")));
  // The other set's list follows too.
  CDocFrame* otherFrame = Main().FramesOf(other).front();
  auto* otherList = otherFrame->findChild<CSAListView*>();
  ASSERT_NE(otherList, nullptr);
  // KCLE is the one report added to this set, so it is in row 0.
  EXPECT_TRUE(otherList->HasForecastMark(0));
  other->SetModifiedFlag(false);

  // The next start reads them back.
  Stop();
  Start({Dir().File("set.wx").c_str()});
  EXPECT_TRUE(ListView()->HasForecastMark(Row("KCLE")));
  EXPECT_TRUE(ListView()->HasForecastMark(Row("KPIT")));
  EXPECT_NE(App().Forecasts().Lookup("KCLE"), nullptr);
}

TEST_F(ForecastWindowTest, ForecastWeatherAsksTheHourAndTheWorstCase) {
  Start({MakeSet()});
  CNimbxDoc* doc = ActiveWeather();
  doc->SelectReport("KPIT");
  Main().UpdateCommandUI();
  QAction* action = Main().Action(ID_WEATHER_FORECAST);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->text(), "Forecast &Weather...");
  ASSERT_TRUE(action->isEnabled());
  QString range;
  {
    CModalScript script;
    script
        .Then([&range](QWidget* w) {
          auto* dialog = qobject_cast<CForecastDialog*>(w);
          ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
          EXPECT_EQ(dialog->objectName(), QString("d%1").arg(IDD_FORECAST_WEATHER));
          range = dialog->findChild<QLabel*>(QString("c%1").arg(IDC_FORECAST_RANGE))->text();
          auto* hour = dialog->findChild<QDateTimeEdit*>(QString("c%1").arg(IDC_FORECAST_AT));
          ASSERT_NE(hour, nullptr);
          // Only the hours the forecasts cover can be chosen.
          EXPECT_EQ(hour->minimumDateTime(), UtcDateTimeOf(MinutesOfUtcDate({2026, 12, 9, 18, 0})));
          // The validity ends at 00:00Z on the 11th and that moment is outside it, so the last
          // whole hour to choose is 23:00Z on the 10th.
          EXPECT_EQ(hour->maximumDateTime(), UtcDateTimeOf(MinutesOfUtcDate({2026, 12, 10, 23, 0})));
          // 05:00Z on the 10th lies in the period from 02:00Z and also in the temporary one from
          // 04:00Z to 08:00Z, so with the worst case ticked both have a say.
          hour->setDateTime(UtcDateTimeOf(MinutesOfUtcDate({2026, 12, 10, 5, 0})));
          dialog->findChild<QCheckBox*>(QString("c%1").arg(IDC_FORECAST_WORST_CASE))->setChecked(true);
          dialog->findChild<QPushButton*>("c1")->click();
        })
        .Answer(QMessageBox::Ok);
    action->trigger();
    FlushEvents();
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.texts[0], "Forecast weather for 2026-12-10 05:00Z, worst case :\n\nStations changed : 1\n"
                               "Forecasts without a report : 0\nOutside validity : 0\n"
                               "No forecast conditions (NIL, CNL) : 0\n");
  }
  EXPECT_EQ(range, "The forecasts of this set's stations cover 2026-12-09 18:00Z to 2026-12-11 00:00Z.");
  EXPECT_TRUE(doc->IsModified());
  const CSAData* pit = doc->GetReports().Lookup("KPIT");
  // Wind 090 comes from the period that began at 02:00Z. Its visibility of 5 miles gives way to
  // the temporary 2, and the thunderstorm comes from the temporary group as well.
  EXPECT_EQ(pit->m_lWindDir, 90);
  EXPECT_EQ(pit->m_lVisibility, 2);
  EXPECT_EQ(pit->m_lThunder, 1);
  // The form shows the current report as it now is.
  auto* source = Active()->findChild<QLabel*>("c1016");
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->text().startsWith("Forecast for 2026-12-10 05:00Z")) << source->text().toStdString();
  EXPECT_EQ(doc->GetReports().Lookup("KCLE")->m_lWindDir, 100);
  doc->SetModifiedFlag(false);
}

TEST_F(ForecastWindowTest, DownloadWithForecastsTooFetchesBothFromTheirAddresses) {
  CHttpTestServer server;
  // Both files come from this local server, so the test needs no outside network. The answers are
  // set before the dialog gives the program their addresses.
  server.Answer("/metars.csv.gz", HttpOk(ReadAll(NIMBULON_SAMPLES "/metars-cache.csv.gz"), "application/gzip"));
  server.Answer("/tafs.csv.gz", HttpOk(ReadAll(NIMBULON_SAMPLES "/tafs-cache.csv.gz"), "application/gzip"));
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  // Both start at the opposite of what is expected, so the checks below fail if the dialog step
  // never runs.
  bool enabledAtFirst = true, enabledWhenTicked = false;
  QString shownForecastUrl;
  {
    CModalScript script;
    // The wait window appears between the dialog and the final message; ignored, it uses up no
    // step of the script.
    script.Ignore([](QWidget* w) { return w->objectName() == kDownloadWaitDialogName; })
        .Then([&](QWidget* w) {
          auto* forecasts = w->findChild<QCheckBox*>(QString("c%1").arg(IDC_DOWNLOAD_FORECASTS));
          auto* forecastUrl = w->findChild<QLineEdit*>(QString("c%1").arg(IDC_DOWNLOAD_FORECAST_URL));
          ASSERT_NE(forecasts, nullptr);
          ASSERT_NE(forecastUrl, nullptr);
          // The forecasts' address is there to change only with Forecasts too.
          EXPECT_FALSE(forecasts->isChecked());
          enabledAtFirst = forecastUrl->isEnabled();
          shownForecastUrl = forecastUrl->text();
          forecasts->setChecked(true);
          enabledWhenTicked = forecastUrl->isEnabled();
          forecastUrl->setText(QString::fromStdString(server.Url("/tafs.csv.gz")));
          w->findChild<QLineEdit*>(QString("c%1").arg(IDC_DOWNLOAD_URL))
              ->setText(QString::fromStdString(server.Url("/metars.csv.gz")));
          w->findChild<QCheckBox*>(QString("c%1").arg(IDC_DOWNLOAD_AREA_ONLY))->setChecked(false);
          w->findChild<QPushButton*>("c1")->click();
        })
        .Answer(QMessageBox::Ok);
    Main().Action(ID_WEATHER_DOWNLOAD)->trigger();
    FlushEvents();
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_TRUE(script.texts[0].contains(QString::fromStdString("\nForecasts from " + server.Url("/tafs.csv.gz") +
                                                                " :\n\nNew forecasts : 44\n")))
        << script.texts[0].toStdString();
  }
  EXPECT_FALSE(enabledAtFirst);
  EXPECT_TRUE(enabledWhenTicked);
  EXPECT_EQ(shownForecastUrl, "https://aviationweather.gov/data/cache/tafs.cache.csv.gz");
  EXPECT_EQ(doc->GetReports().GetCount(), 43u);
  // The forecasts are stored apart from the set, so their number need not match the 43 reports.
  EXPECT_EQ(App().Forecasts().Table().Count(), 44u);
  EXPECT_TRUE(ListView()->HasForecastMark(Row("KPIT")));
  EXPECT_EQ(ReadSettingText("Download/Forecasts Too"), "1");
  EXPECT_EQ(ReadSettingText("Download/Forecast URL"), QString::fromStdString(server.Url("/tafs.csv.gz")));
  EXPECT_TRUE(std::filesystem::exists(DataDir() + "forecasts.txt"));
  doc->SetModifiedFlag(false);
}

}  // namespace
}  // namespace nimbulon::testing

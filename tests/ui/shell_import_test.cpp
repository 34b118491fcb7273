// Real weather imported through the Weather menu, as a pilot does it.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>

#include <algorithm>
#include <vector>

#include "core/stations/station_doc.h"
#include "ui/app/progress_wnd.h"
#include "ui/support/shell_fixture.h"

namespace nimbulon::testing {
namespace {

// Records the percentage each time the status bar paints, and whether the
// wait cursor was on then.
class CPaintRecorder : public QObject {
 public:
  explicit CPaintRecorder(CProgressWnd& bar) : m_bar(bar) { bar.installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_bar && event->type() == QEvent::Paint) {
      percents.push_back(m_bar.Percent());
      const QCursor* cursor = QApplication::overrideCursor();
      waiting.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
    }
    return false;
  }
  std::vector<int> percents;
  std::vector<bool> waiting;

 private:
  CProgressWnd& m_bar;
};

using ImportTest = ShellTest;

TEST_F(ImportTest, ImportFillsTheSetWithAMovingCloudAndASummary) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  const QString sample = NIMBULON_SAMPLES "/eastern-us.awx";
  CPaintRecorder paints(Main().ProgressWnd());
  {
    CModalScript script;
    QStringList filters;
    script
        .Then([&filters, &sample](QWidget* w) {
          auto* dialog = qobject_cast<QFileDialog*>(w);
          ASSERT_NE(dialog, nullptr);
          filters = dialog->nameFilters();
          dialog->selectFile(sample);
          QMetaObject::invokeMethod(dialog, "accept");
        })
        .Answer(QMessageBox::Ok);
    Main().Action(ID_WEATHER_IMPORT)->trigger();
    FlushEvents();
    EXPECT_EQ(filters.value(0), "Compuserve AWX files (*.awx)");
    EXPECT_EQ(filters.value(filters.size() - 1), "All Files (*)");
    // Every source the import reads has a filter of its own besides All
    // Files: AWX, report lines and cycle files, the CSV cache, compressed.
    for (const char* source : {"eastern-us.awx", "noaa-cycle.txt", "metars-cache.csv", "metars-cache.csv.gz"}) {
      const bool listed = std::any_of(filters.begin(), filters.end() - 1, [source](const QString& filter) {
        const qsizetype open = filter.lastIndexOf('(');
        return QDir::match(filter.mid(open + 1, filter.size() - open - 2), source);
      });
      EXPECT_TRUE(listed) << source << " in " << filters.join(", ").toStdString();
    }
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.titles[0], "Nimbx Windows Application");
    // This program has no station database: every station wants a look.
    EXPECT_EQ(script.texts[0], "Import results from " + sample +
                                   " :\n\nNew locations : 44\nDuplicate locations : 23\nUnknown format : 22\n"
                                   "\nImported reports with errors : 0, with warnings : 44\n");
  }
  // The cloud was painted on its way across and is gone at the end.
  int shown = 0;
  for (int p : paints.percents) shown += p > 0 ? 1 : 0;
  EXPECT_GT(shown, 5);
  EXPECT_EQ(Main().ProgressWnd().Percent(), 0);

  EXPECT_TRUE(doc->IsModified());
  EXPECT_EQ(doc->GetReports().GetCount(), 44u);
  EXPECT_EQ(doc->GetCurrentReport(), nullptr);
  auto* list = Active()->findChild<QListWidget*>("c1001");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 44);
  EXPECT_TRUE(list->isEnabled());
  auto* station = Active()->findChild<QLineEdit*>("c1002");
  ASSERT_NE(station, nullptr);
  EXPECT_EQ(station->text(), "");
}

TEST_F(ImportTest, CancellingTheDialogChangesNothing) {
  Start();
  CNimbxDoc* doc = ActiveWeather();
  ASSERT_NE(doc, nullptr);
  CModalScript script;
  script.ChooseFile(QString());
  Main().Action(ID_WEATHER_IMPORT)->trigger();
  FlushEvents();
  EXPECT_TRUE(script.texts.empty());
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(doc->GetReports().IsEmpty());
}

// Stations from a WinPlanner file through the Stations menu.
TEST_F(ImportTest, WinPlannerImportFillsTheDatabaseWithAMovingCloudAndASummary) {
  Start();
  Main().RunCommand(ID_WEATHER_STATIONS);
  CStationDoc* stations = App().StationDoc();
  stations->SetModifiedFlag(false);
  const QString sample = NIMBULON_SAMPLES "/airports.txt";
  CPaintRecorder paints(Main().ProgressWnd());
  {
    CModalScript script;
    QStringList filters;
    bool waitingInDialog = true;
    script
        .Then([&](QWidget* w) {
          auto* dialog = qobject_cast<QFileDialog*>(w);
          ASSERT_NE(dialog, nullptr);
          filters = dialog->nameFilters();
          waitingInDialog = QApplication::overrideCursor() != nullptr;
          dialog->selectFile(sample);
          QMetaObject::invokeMethod(dialog, "accept");
        })
        .Answer(QMessageBox::Ok);
    Main().Action(ID_STATIONS_IMPORT)->trigger();
    FlushEvents();
    EXPECT_EQ(filters, QStringList({"WinPlanner text files (*.txt)", "All Files (*)"}));
    EXPECT_FALSE(waitingInDialog);
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.texts[0], "Import results from " + sample +
                                   " :\n\nNew locations : 4995\nDuplicate locations : 2\nUnknown format : 0\n");
  }
  // The cloud moved across under the wait cursor and is gone at the end.
  int shown = 0;
  for (std::size_t i = 0; i < paints.percents.size(); ++i) {
    if (paints.percents[i] == 0) continue;
    ++shown;
    EXPECT_TRUE(paints.waiting[i]) << paints.percents[i];
  }
  EXPECT_GT(shown, 5);
  EXPECT_EQ(Main().ProgressWnd().Percent(), 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  EXPECT_TRUE(stations->IsModified());
  EXPECT_EQ(stations->GetStations().GetCount(), 4995u);
  EXPECT_EQ(stations->GetCurrentStation(), nullptr);
  EXPECT_EQ(stations->GetMode(), kStationModeBrowse);
  // The list shows the stations of the default area.
  auto* list = Active()->findChild<QListView*>("c1027");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->model()->rowCount(), 283);
  EXPECT_TRUE(list->isEnabled());

  // Saved in place from its own window.
  Main().RunCommand(ID_FILE_SAVE);
  EXPECT_FALSE(stations->IsModified());
  EXPECT_GT(ReadAll(stations->GetPathName()).size(), 4995u * 40);
}

}  // namespace
}  // namespace nimbulon::testing

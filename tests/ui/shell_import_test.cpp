// Real weather imported through the Weather menu, as a pilot does it.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>

#include <vector>

#include "ui/app/progress_wnd.h"
#include "ui/support/shell_fixture.h"

namespace nimbulon::testing {
namespace {

// Records the percentage each time the status bar paints.
class CPaintRecorder : public QObject {
 public:
  explicit CPaintRecorder(CProgressWnd& bar) : m_bar(bar) { bar.installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_bar && event->type() == QEvent::Paint) percents.push_back(m_bar.Percent());
    return false;
  }
  std::vector<int> percents;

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
    ASSERT_EQ(script.texts.size(), 1u);
    EXPECT_EQ(script.titles[0], "Nimbx Windows Application");
    EXPECT_EQ(script.texts[0], "Import results from " + sample +
                                   " :\n\nNew locations : 44\nDuplicate locations : 23\nUnknown format : 22\n");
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

}  // namespace
}  // namespace nimbulon::testing

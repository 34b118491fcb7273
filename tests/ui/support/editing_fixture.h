/*
 * Builds the documents first and an active main window after them, so a test can fill the sets,
 * open a frame and drive its widgets. Googletest makes a new fixture object for each test, so no
 * records carry over. The control helpers take the frame to search, which lets one test work with
 * several windows. The PrintTo overloads sit in Qt's namespace because googletest finds them by
 * argument-dependent lookup.
 */
#pragma once
// A weather set with its station database on the fake platform, shown in
// weather windows inside a bare main window, and the small helpers the
// weather window tests share: controls by id, typing, sample records.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"
#include "support/report_builder.h"
#include "ui/support/modal_script.h"
#include "ui/app/frame_factory.h"
#include "ui/app/main_frame.h"
#include "ui/editing/sa_frame.h"
#include "ui/editing/sa_list_view.h"
#include "ui/editing/sa_view.h"

// Readable QStrings in failure messages.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// Entries are joined without quotes: "A" and "B" print as {A, B}, and so does the single entry "A,
// B".
inline void PrintTo(const QStringList& list, std::ostream* os) {
  *os << '{' << list.join(", ").toStdString() << '}';
}
QT_END_NAMESPACE

namespace nimbulon::testing {

// Replaces an edit box's text the way a user would.
inline void TypeInto(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  // Removes the selection, so an empty text leaves the box empty; the key clicks then pass through
  // any validator or length limit.
  edit->del();
  QTest::keyClicks(edit, text);
}

inline CSAData MakeReport(const std::string& station) {
  return ReportBuilder(station, "KSEA 121756Z 18010KT")
      .Layer1(kCoverSCT, 2500)
      .Layer2(kCoverOVC, 8000)
      .Wind(180, 10, 18)
      .Altimeter(29.92)
      .Temperatures(55, 48)
      .Visibility(10)
      .Thunder();
}

// Two layers that meet at 12000: the first spans 3000 to 12000, the second 12000 to 65000.
inline CAlData MakeWinds(const std::string& station) {
  CAlData w;
  w.m_strStation = station;
  w.m_lDir1 = 200, w.m_lSpeed1 = 25, w.m_lTop1 = 12000, w.m_lBottom1 = 3000, w.m_lTemp1 = -5;
  w.m_lDir2 = 240, w.m_lSpeed2 = 45, w.m_lTop2 = 65000, w.m_lBottom2 = 12000, w.m_lTemp2 = -40;
  return w;
}

class WeatherWindowTest : public ::testing::Test {
 protected:
  WeatherWindowTest() : m_stations(m_platform), m_doc(m_platform, m_stations) {
    m_main = std::make_unique<CMainFrame>();
    m_main->show();
    m_main->activateWindow();
    // Runs the event loop until the window is active; a timeout is recorded as a failure, but the
    // test body still runs.
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
  }
  // The main window goes while the documents are still alive.
  ~WeatherWindowTest() override { m_main.reset(); }

  void AddReport(const CSAData& report) {
    // Stores a copy under the report's own station id, so later changes to the argument don't
    // reach the set.
    m_doc.GetReports().SetAt(report.m_strStation, std::make_unique<CSAData>(report));
  }
  void AddWinds(const CAlData& winds) {
    m_doc.GetWindsAloft().SetAt(winds.m_strStation, std::make_unique<CAlData>(winds));
  }
  // Stations added here share one position and type.
  void AddStation(const std::string& id, const std::string& name, std::int32_t altitude) {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    s->m_strName = name;
    s->m_lType = kTypeAirport;
    s->m_lAltitude = altitude;
    s->m_dLongitude = -7340.0;
    s->m_dLatitude = 2840.0;
    m_stations.GetStations().SetAt(id, std::move(s));
  }

  // A new window on the set, shown and active in the main window.
  CSAFrame* OpenWindow() {
    // Unchecked cast: the factory must return a CSAFrame here.
    auto* frame = static_cast<CSAFrame*>(CreateWeatherFrame(*m_main, m_doc));
    m_main->AddDocFrame(frame);
    return frame;
  }

  template <class T>
  static T* Control(CSAFrame* frame, unsigned id) {
    // Id 1001 looks for "c1001" at any depth. A control of another type also gives null, which is
    // reported and still returned.
    T* control = frame->findChild<T*>(QStringLiteral("c%1").arg(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  static QLineEdit* Edit(CSAFrame* f, unsigned id) { return Control<QLineEdit>(f, id); }
  static QPushButton* Button(CSAFrame* f, unsigned id) { return Control<QPushButton>(f, id); }
  static QComboBox* Combo(CSAFrame* f, unsigned id) { return Control<QComboBox>(f, id); }
  static QLabel* Label(CSAFrame* f, unsigned id) { return Control<QLabel>(f, id); }
  static QListWidget* List(CSAFrame* f) { return Control<QListWidget>(f, 1001); }

  static QStringList Items(CSAFrame* f) {
    QStringList items;
    for (int i = 0; i < List(f)->count(); ++i) items << List(f)->item(i)->text();
    return items;
  }
  static QString Selected(CSAFrame* f) {
    QListWidgetItem* item = List(f)->currentItem();
    // An item can stay current after it is deselected, so both are checked.
    return item != nullptr && item->isSelected() ? item->text() : QString();
  }

  // Members are built in this order, and each document takes references to those above it.
  CFakePlatform m_platform;
  CStationDoc m_stations;
  CNimbxDoc m_doc;
  std::unique_ptr<CMainFrame> m_main;
};

}  // namespace nimbulon::testing

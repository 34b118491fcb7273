#pragma once
// The station database on the fake platform, shown in its window inside a
// bare main window beside a weather set, and the helpers the station
// window tests share: controls by id, the list's entries, sample stations.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "ui/support/editing_fixture.h"
#include "support/fake_platform.h"
#include "ui/app/main_frame.h"
#include "ui/stations/station_frame.h"
#include "ui/stations/station_list_view.h"
#include "ui/stations/station_view.h"

namespace nimbulon::testing {

class StationWindowTest : public ::testing::Test {
 protected:
  StationWindowTest() : m_stations(m_platform), m_weather(m_platform, m_stations) {
    m_stations.SetTitle(LoadMessage(IDS_STATIONS_TITLE));
    m_main = std::make_unique<CMainFrame>();
    m_main->show();
    m_main->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(m_main.get()));
  }
  ~StationWindowTest() override { m_main.reset(); }

  // Inside the default listed area: W091 40 to W075 00, N033 20 to N050 00.
  CStationData* AddStation(const std::string& id, const std::string& name, double lon = -4900.0,
                           double lat = 2480.0, std::int32_t altitude = 0, std::int32_t type = kTypeAirport) {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    s->m_strName = name;
    s->m_lType = type;
    s->m_lAltitude = altitude;
    s->m_dLongitude = lon;
    s->m_dLatitude = lat;
    CStationData* raw = s.get();
    m_stations.GetStations().SetAt(id, std::move(s));
    return raw;
  }
  void SetArea(int minLon, int maxLon, int minLat, int maxLat) {
    m_platform.WriteProfileInt("StationArea", "min lon", minLon);
    m_platform.WriteProfileInt("StationArea", "max lon", maxLon);
    m_platform.WriteProfileInt("StationArea", "min lat", minLat);
    m_platform.WriteProfileInt("StationArea", "max lat", maxLat);
  }

  // The station window, shown and active in the main window.
  CStationFrame* OpenWindow() {
    auto* frame = new CStationFrame(m_stations);
    m_main->AddDocFrame(frame);
    m_frame = frame;
    return frame;
  }
  // A weather window on the set beside it.
  CSAFrame* OpenWeatherWindow() {
    auto* frame = static_cast<CSAFrame*>(CreateWeatherFrame(*m_main, m_weather));
    m_main->AddDocFrame(frame);
    return frame;
  }

  template <class T>
  T* Control(unsigned id) {
    T* control = m_frame->findChild<T*>(QStringLiteral("c%1").arg(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
  }
  QLineEdit* Edit(unsigned id) { return Control<QLineEdit>(id); }
  QPushButton* Button(unsigned id) { return Control<QPushButton>(id); }
  QComboBox* Type() { return Control<QComboBox>(1022); }
  QListView* List() { return Control<QListView>(1027); }

  // Fills the boxes of the form as a user types (the ID unless null).
  void TypeStation(const char* id, int type, const char* name, const char* lon, const char* lat,
                   const char* altitude) {
    if (id != nullptr) TypeInto(Edit(1002), id);
    Type()->setCurrentIndex(type);
    TypeInto(Edit(1023), name);
    TypeInto(Edit(1024), lon);
    TypeInto(Edit(1025), lat);
    TypeInto(Edit(1026), altitude);
  }

  QStringList Entries() {
    QStringList entries;
    QAbstractItemModel* model = List()->model();
    for (int row = 0; row < model->rowCount(); ++row) entries << model->index(row, 0).data().toString();
    return entries;
  }
  // The selected entry's text, empty when none.
  QString Selected() {
    const QModelIndexList rows = List()->selectionModel()->selectedRows();
    return rows.isEmpty() ? QString() : rows.front().data().toString();
  }
  // Clicks an entry as a user does.
  void ClickEntry(int row) {
    const QModelIndex index = List()->model()->index(row, 0);
    List()->scrollTo(index);
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, List()->visualRect(index).center());
  }
  bool Enabled(unsigned id) {
    m_main->UpdateCommandUI();
    return m_main->Action(id)->isEnabled();
  }

  CFakePlatform m_platform;
  CStationDoc m_stations;
  CNimbxDoc m_weather;
  std::unique_ptr<CMainFrame> m_main;
  CStationFrame* m_frame = nullptr;
};

}  // namespace nimbulon::testing

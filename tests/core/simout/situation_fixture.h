#pragma once
// A weather set and its station database for the situation tests, on the
// fake platform:
//   KSEA  station N047 26.97' W122 18.50', 433 ft, with the report of the
//         worked weather example (SCT 2500, BKN 6000, 270 at 15 gusting 25,
//         59 F, 29.92, visibility 10, no winds aloft)
//   KBFI  station N047 31.80' W122 18.10', 21 ft, with an OVC 800 report
//   KPAE  station N047 54.38' W122 16.92', 606 ft, without a report
//   KXXX  a report (FEW 1000) whose station the database does not know
//   KOLM  station N046 58.13' W122 54.15', far south, without a report

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/simout/situation.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"
#include "support/report_builder.h"

namespace nimbulon::testing {

inline CSAData WorkedReport(const std::string& id) {
  return ReportBuilder(id, "METAR " + id + " 121756Z 27015G25KT 10SM SCT025 BKN060 15/10 A2992")
      .Layer1(kCoverSCT, 2500)
      .Layer2(kCoverBKN, 6000)
      .Wind(270, 15, 25)
      .Altimeter(29.92)
      .Temperatures(59, 50)
      .Visibility(10);
}

struct SituationWorld {
  SituationWorld() : m_stations(m_platform), m_doc(m_platform, m_stations) {
    AddStation("KSEA", "SEATTLE TACOMA INTL", -7338.5, 2846.97, 433);
    AddStation("KBFI", "BOEING FIELD", -7338.1, 2851.8, 21);
    AddStation("KPAE", "SNOHOMISH CO", -7336.92, 2874.38, 606);
    AddStation("KOLM", "OLYMPIA", -7374.15, 2818.13, 209);
    AddReport(WorkedReport("KSEA"));
    CSAData bfi = WorkedReport("KBFI");
    bfi.m_lCloud1Cover = kCoverOVC;
    bfi.m_lCloud1Alt = 800;
    bfi.m_lCloud2Cover = kCoverCLR;
    bfi.m_lCloud2Alt = 0;
    AddReport(bfi);
    CSAData xxx = WorkedReport("KXXX");
    xxx.m_lCloud1Cover = kCoverFEW;
    xxx.m_lCloud1Alt = 1000;
    AddReport(xxx);
    m_doc.SetModifiedFlag(false);
  }

  void AddStation(const std::string& id, const std::string& name, double lon, double lat, std::int32_t alt) {
    auto s = std::make_unique<CStationData>();
    s->m_strID = id;
    s->m_lType = kTypeAirport;
    s->m_strName = name;
    s->m_dLongitude = lon;
    s->m_dLatitude = lat;
    s->m_lAltitude = alt;
    ASSERT_EQ(m_stations.AddStation(s), 0);
  }

  void AddReport(const CSAData& r) {
    auto p = std::make_unique<CSAData>(r);
    ASSERT_EQ(m_doc.AddReport(p), 0);
  }

  // Types an identifier into its edit and runs the edit's lookup, as the
  // dialog does on each change.
  void Type(CSituation& s, int edit, const std::string& id) {
    *s.Text(edit) = id;
    s.LookupEdit(edit);
  }

  CFakePlatform m_platform;
  CStationDoc m_stations;
  CNimbxDoc m_doc;
};

class SituationTest : public ::testing::Test, protected SituationWorld {};

// Notes the set's current report at each refresh ("-" for none).
class CCurrentReportView : public CView {
 public:
  void OnUpdate(int hint) override {
    if (hint != HINT_REFRESH) return;
    const CSAData* r = static_cast<CNimbxDoc*>(GetDocument())->GetCurrentReport();
    seen.push_back(r != nullptr ? r->m_strStation : "-");
  }
  std::vector<std::string> seen;
};

inline std::string Field(const char (&field)[8]) {
  std::size_t n = 0;
  while (n < 8 && field[n] != '\0') ++n;
  return std::string(field, n);
}

}  // namespace nimbulon::testing

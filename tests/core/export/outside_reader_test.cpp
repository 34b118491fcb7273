// FlightGear's own report parser reads what Nimbulon writes: every composed
// report, every record of the exported files and every answer of the feed
// say the same wind, visibility, clouds, temperature, dew point and
// pressure to it as the set holds.

#include <simgear/environment/metar.hxx>
#include <simgear/structure/exception.hxx>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/export/report_cases.h"
#include "core/export/report_compose.h"
#include "core/export/weather_export.h"
#include "core/export/weather_sharing.h"
#include "core/framework/keyed_map.h"

namespace nimbulon::testing {
namespace {

const std::int64_t kTime = kComposeTime;

std::unique_ptr<SGMetar> Parse(const std::string& text) {
  try {
    return std::make_unique<SGMetar>(text);
  } catch (const sg_exception& e) {
    ADD_FAILURE() << "FlightGear cannot read " << text << ": " << e.getFormattedMessage();
    return nullptr;
  }
}

// What FlightGear reads of the text is what the record holds, as far as a
// report states it (SkyAsReported; whole degrees Celsius).
void ExpectReadsAs(const std::string& text, const CSAData& record) {
  const std::unique_ptr<SGMetar> m = Parse(text);
  if (m == nullptr) return;
  EXPECT_EQ(std::string(m->getId()), record.m_strStation) << text;
  EXPECT_EQ(m->getWindDir(), record.m_lWindDir) << text;
  EXPECT_NEAR(m->getWindSpeed_kt(), record.m_lWindSpeed, 0.01) << text;
  if (record.m_lWindGust > 0) {
    EXPECT_NEAR(m->getGustSpeed_kt(), record.m_lWindGust, 0.01) << text;
  } else {
    EXPECT_EQ(m->getGustSpeed_mps(), SGMetarNaN) << text;
  }
  EXPECT_NEAR(m->getMinVisibility().getVisibility_sm(), record.m_lVisibility, 0.01) << text;

  const CSAData sky = SkyAsReported(record);
  const std::vector<SGMetarCloud>& clouds = m->getClouds();
  if (sky.m_lCloud1Cover == kCoverCLR || sky.m_lCloud1Cover == kCoverSKC) {
    ASSERT_EQ(clouds.size(), 1u) << text;
    EXPECT_EQ(clouds[0].getCoverage(), SGMetarCloud::COVERAGE_CLEAR) << text;
  } else {
    const std::vector<std::pair<std::int32_t, std::int32_t>> layers = {{sky.m_lCloud1Cover, sky.m_lCloud1Alt},
                                                                       {sky.m_lCloud2Cover, sky.m_lCloud2Alt}};
    const std::size_t count = sky.m_lCloud2Cover >= kCoverFEW ? 2 : 1;
    ASSERT_EQ(clouds.size(), count) << text;
    for (std::size_t i = 0; i < count; ++i) {
      // FEW, SCT, BKN, OVC are 1 to 4 there.
      EXPECT_EQ(clouds[i].getCoverage(), layers[i].first - 1) << text;
      EXPECT_NEAR(clouds[i].getAltitude_ft(), layers[i].second, 0.5) << text;
    }
  }

  ExpectFahrenheitBack(FahrenheitOfReportCelsius(static_cast<std::int32_t>(m->getTemperature_C())),
                       record.m_lTemperature, text);
  ExpectFahrenheitBack(FahrenheitOfReportCelsius(static_cast<std::int32_t>(m->getDewpoint_C())), record.m_lDewpoint,
                       text);
  EXPECT_NEAR(m->getPressure_inHg(), record.m_dAltimeter, 0.0051) << text;

  bool thunder = false;
  for (const std::string& weather : m->getWeather()) thunder = thunder || weather.find("thunderstorm") != std::string::npos;
  EXPECT_EQ(thunder, record.m_lThunder != 0) << text;
}

TEST(OutsideReader, ReadsEveryComposedReportAsTheRecord) {
  std::vector<CSAData> records = TypedReports();
  for (const CSAData& r : RandomReports()) records.push_back(r);
  for (const CSAData& r : ImportedSampleReports()) records.push_back(r);
  for (const CSAData& record : records) {
    for (TypeWord typeWord : {TypeWord::with, TypeWord::without}) {
      ExpectReadsAs(ComposeReportText(record, kTime, typeWord), record);
    }
  }
}

// A set of every kind: typed and random reports, and imported lines whose
// groups say what the record holds (with remarks, the ending "=", SPECI
// and without a type word), which keep their own text.
void FillMixedSet(CKeyedMap<CSAData>& set) {
  int n = 0;
  for (CSAData r : TypedReports()) {
    r.m_strStation = "KT" + std::to_string(10 + n++);
    set.SetAt(r.m_strStation, std::make_unique<CSAData>(r));
  }
  const std::vector<CSAData> random = RandomReports();
  for (std::size_t i = 0; i < random.size(); i += 37) set.SetAt(random[i].m_strStation, std::make_unique<CSAData>(random[i]));
  for (const char* line : {"METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2 SLP132",
                           "SPECI CYYZ 121800Z 31010KT 15SM TS SCT030 BKN100 M05/M10 A3012=",
                           "KORD 121751Z 00000KT 3SM BR OVC004 02/01 A3001", "EGLL 121750Z 24012KT 9SM CLR 11/06 A2995"}) {
    auto r = std::make_unique<CSAData>();
    EXPECT_TRUE(DecodeReportLine(line, *r)) << line;
    const std::string station = r->m_strStation;
    set.SetAt(station, std::move(r));
  }
}

TEST(OutsideReader, ReadsEveryRecordOfTheExportedFilesAndTheFeed) {
  CKeyedMap<CSAData> set;
  FillMixedSet(set);
  const auto recordOf = [&set](const std::string& text) -> const CSAData* {
    CSAData decoded;
    DecodeReportLine(text, decoded);
    return set.Lookup(decoded.m_strStation);
  };

  // The cycle layout, X-Plane's: the date line goes to the parser with the
  // report, as FlightGear hands it the feed's station file.
  std::istringstream cycle(BuildWeatherExport(set, ExportLayout::xplane, kTime).bytes);
  std::string date, report, blank;
  std::size_t records = 0;
  while (std::getline(cycle, date) && std::getline(cycle, report) && std::getline(cycle, blank)) {
    const CSAData* record = recordOf(report);
    ASSERT_NE(record, nullptr) << report;
    ExpectReadsAs(date + "\n" + report, *record);
    // Its date is the report's own time.
    const std::unique_ptr<SGMetar> m = Parse(date + "\n" + report);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->getDay(), std::stoi(report.substr(report.find(' ') + 1, 2))) << date;
    ++records;
  }
  EXPECT_EQ(records, set.GetCount());

  std::istringstream lines(BuildWeatherExport(set, ExportLayout::lines, kTime).bytes);
  records = 0;
  while (std::getline(lines, report)) {
    const CSAData* record = recordOf(report);
    ASSERT_NE(record, nullptr) << report;
    ExpectReadsAs(report, *record);
    ++records;
  }
  EXPECT_EQ(records, set.GetCount());

  for (auto item : set) {
    const FeedAnswer answer = AnswerFeedRequest({"GET", "/" + item.key + ".TXT"}, set, kTime);
    ASSERT_EQ(answer.status, 200) << item.key;
    ExpectReadsAs(answer.body, *item.value);
  }
}

}  // namespace
}  // namespace nimbulon::testing

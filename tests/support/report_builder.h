#pragma once
// One way for every test to build a report field by field: start from a
// station and a source text, then name only the fields the test is about.
// The defaults are an empty report (clear sky, calm, 0 everywhere), as a
// new CSAData is.

#include <cstdint>
#include <memory>
#include <string>

#include "core/weather/weather_data.h"

namespace nimbulon::testing {

class ReportBuilder {
 public:
  explicit ReportBuilder(std::string station, std::string source = "Manual Input") {
    m_r.m_strStation = std::move(station);
    m_r.m_strReport = std::move(source);
  }

  ReportBuilder& Source(std::string text) { return m_r.m_strReport = std::move(text), *this; }
  ReportBuilder& Layer1(std::int32_t cover, std::int32_t altFeet) {
    m_r.m_lCloud1Cover = cover, m_r.m_lCloud1Alt = altFeet;
    return *this;
  }
  ReportBuilder& Layer2(std::int32_t cover, std::int32_t altFeet) {
    m_r.m_lCloud2Cover = cover, m_r.m_lCloud2Alt = altFeet;
    return *this;
  }
  ReportBuilder& Wind(std::int32_t dirDegrees, std::int32_t speedKnots, std::int32_t gustKnots = 0) {
    m_r.m_lWindDir = dirDegrees, m_r.m_lWindSpeed = speedKnots, m_r.m_lWindGust = gustKnots;
    return *this;
  }
  ReportBuilder& Altimeter(double inchesHg) { return m_r.m_dAltimeter = inchesHg, *this; }
  ReportBuilder& Temperatures(std::int32_t temperatureF, std::int32_t dewpointF) {
    m_r.m_lTemperature = temperatureF, m_r.m_lDewpoint = dewpointF;
    return *this;
  }
  ReportBuilder& Visibility(std::int32_t miles) { return m_r.m_lVisibility = miles, *this; }
  ReportBuilder& Thunder(bool on = true) { return m_r.m_lThunder = on ? 1 : 0, *this; }

  CSAData Build() const { return m_r; }
  operator CSAData() const { return m_r; }  // NOLINT: a builder reads as the record it builds
  std::unique_ptr<CSAData> Owned() const { return std::make_unique<CSAData>(m_r); }

 private:
  CSAData m_r;
};

}  // namespace nimbulon::testing

// Arbitrary bytes as a report's fields and its source line, and as a
// request to the weather feed: the report text is one line that decodes as
// a report of its station, whatever the fields hold, and the feed answers
// every request with one of its statuses.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/export/report_compose.h"
#include "core/export/weather_sharing.h"
#include "core/framework/keyed_map.h"
#include "core/import/report_decoder.h"

using namespace nimbulon;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kFields = 13 * 4;
  if (size < kFields) return 0;
  std::int32_t v[13];
  std::memcpy(v, data, kFields);
  const std::string_view rest(reinterpret_cast<const char*>(data) + kFields, size - kFields);

  auto record = std::make_unique<CSAData>();
  DecodeReportLine(rest, *record);
  record->m_strStation = "KXYZ";
  record->m_lCloud1Cover = v[0], record->m_lCloud1Alt = v[1], record->m_lCloud2Cover = v[2];
  record->m_lCloud2Alt = v[3], record->m_lWindDir = v[4], record->m_lWindSpeed = v[5], record->m_lWindGust = v[6];
  record->m_lTemperature = v[7], record->m_lDewpoint = v[8], record->m_lVisibility = v[9];
  record->m_lThunder = v[10];
  std::int64_t bits = (static_cast<std::int64_t>(v[11]) << 32) | static_cast<std::uint32_t>(v[12]);
  std::memcpy(&record->m_dAltimeter, &bits, sizeof bits);
  // Half the time the line the fields came from, kept when it still reads so.
  if ((v[0] & 0x100) != 0) DecodeReportLine(rest, *record);

  for (TypeWord typeWord : {TypeWord::with, TypeWord::without}) {
    const std::optional<ReportText> text = ReportTextOf(*record, 0, typeWord);
    if (text.has_value() != IsReportStationId(record->m_strStation)) __builtin_trap();
    if (!text) continue;
    if (text->text.find_first_of("\r\n") != std::string::npos) __builtin_trap();
    CSAData decoded;
    if (!DecodeReportLine(text->text, decoded) || decoded.m_strStation != record->m_strStation) __builtin_trap();
  }

  CKeyedMap<CSAData> reports;
  const std::string station = record->m_strStation;
  reports.SetAt(station, std::move(record));
  const FeedAnswer answer = AnswerFeedRequest({v[0] % 2 == 0 ? "GET" : "POST", std::string(rest)}, reports, 0);
  if (answer.status != 200 && answer.status != 400 && answer.status != 404 && answer.status != 405) __builtin_trap();
  if (answer.status == 200 && (answer.body.empty() || answer.body.back() != '\n')) __builtin_trap();
  return 0;
}

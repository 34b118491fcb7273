#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/framework/text_line_reader.h"
#include "core/import/report_decoder.h"

namespace nimbulon {
namespace {

// The words the decoder left unread, before the remarks and in them.
struct Unread {
  std::vector<std::string> body;
  std::vector<std::string> remarks;
};

Unread UnreadOf(const ReportWordUse& use) {
  Unread u;
  for (std::size_t i = 0; i < use.words.size(); ++i) {
    if (use.roles[i] != ReportWordRole::unread) continue;
    (i >= use.remarks ? u.remarks : u.body).emplace_back(use.words[i]);
  }
  return u;
}

ReportWordRole RoleOf(const ReportWordUse& use, std::string_view word) {
  for (std::size_t i = 0; i < use.words.size(); ++i) {
    if (use.words[i] == word) return use.roles[i];
  }
  ADD_FAILURE() << word << " is no word of the line";
  return ReportWordRole::unread;
}

using Role = ReportWordRole;

TEST(ReportWordUse, EachWordHasTheRoleTheDecoderGaveIt) {
  const struct {
    std::string line;
    std::vector<std::pair<std::string, Role>> roles;
    Unread unread;
  } cases[] = {
      // Every group read: the type, the station, the time, wind, visibility,
      // both layers, temperatures, altimeter, and where the remarks begin.
      {"METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2",
       {{"METAR", Role::type},
        {"KSFO", Role::station},
        {"121756Z", Role::dayTime},
        {"27015G25KT", Role::wind},
        {"10SM", Role::visibility},
        {"FEW008", Role::lowerLayer},
        {"BKN250", Role::upperLayer},
        {"18/12", Role::temperature},
        {"A2992", Role::pressure},
        {"RMK", Role::remarks}},
       {{}, {"AO2"}}},
      // A third layer, weather, a variable wind sector and a runway's
      // visual range have no field; AUTO and a late COR say how the report
      // was made.
      {"SPECI KXYZ 121756Z AUTO COR 27015KT 250V310 3SM R28L/2400FT -RA BR FEW008 SCT020 OVC030 18/12 A2992",
       {{"AUTO", Role::modifier}, {"COR", Role::modifier}, {"OVC030", Role::unread}},
       {{"250V310", "R28L/2400FT", "-RA", "BR", "OVC030"}, {}}},
      // The whole miles before a fraction are the visibility's.
      {"METAR KNKT 131504Z 03036G49KT 1 1/2SM BR SCT022 27/26 A2983",
       {{"1", Role::visibility}, {"1/2SM", Role::visibility}},
       {{"BR"}, {}}},
      // A thunderstorm word, and a CB in the remarks that tells of one.
      {"METAR KXYZ 121756Z 27015KT 10SM +TSRA SCT020 18/12 A2992 RMK CB DSNT NW",
       {{"+TSRA", Role::thunder}, {"CB", Role::unread}},
       {{}, {"CB", "DSNT", "NW"}}},
      {"METAR KXYZ 121756Z 27015KT 10SM SCT020 18/12 A2992 RMK CB DSNT NW",
       {{"CB", Role::thunder}},
       {{}, {"DSNT", "NW"}}},
      // A Q group counts only without an A group.
      {"METAR EGLL 121750Z 27015KT 9999 FEW020 18/12 Q1013", {{"Q1013", Role::pressure}}, {{"9999"}, {}}},
      {"METAR EGLL 121750Z 27015KT 9999 FEW020 18/12 Q1013 A2992",
       {{"A2992", Role::pressure}},
       {{"9999", "Q1013"}, {}}},
      // A clear sky ends the search for layers; later ones go unread.
      {"METAR KXYZ 121756Z 27015KT 10SM CLR VV002 18/12 A2992", {{"CLR", Role::lowerLayer}}, {{"VV002"}, {}}},
      // The feeds' layout: the station first, its day and time second.
      {"KSFO 121756Z 27015KT 10SM SCT020 18/12 A2992 NOSIG=",
       {{"KSFO", Role::station}, {"121756Z", Role::dayTime}},
       {{"NOSIG"}, {}}},
      // A corrected report names its station one word later.
      {"METAR COR KSFO 121756Z 27015KT 10SM 18/12 A2992", {{"METAR", Role::type}, {"COR", Role::modifier}}, {}},
      // Only the first day-time group is the report's, and one that holds
      // no real day and time is none.
      {"METAR KXYZ 121756Z 27015KT 10SM 18/12 A2992 131200Z", {{"121756Z", Role::dayTime}}, {{"131200Z"}, {}}},
      {"METAR KXYZ 321756Z 27015KT 10SM 18/12 A2992", {{"321756Z", Role::unread}}, {{"321756Z"}, {}}},
      // The report's end standing alone is no word.
      {"METAR KXYZ 121756Z 27015KT 10SM 18/12 A2992 =", {{"A2992", Role::pressure}}, {}},
  };
  for (const auto& c : cases) {
    CSAData plain, traced;
    ReportWordUse use;
    ASSERT_TRUE(DecodeReportLine(c.line, plain)) << c.line;
    ASSERT_TRUE(DecodeReportLine(c.line, traced, use)) << c.line;
    EXPECT_EQ(use.words.size(), use.roles.size());
    for (const std::string_view w : use.words) EXPECT_FALSE(w.empty()) << c.line;
    for (const auto& [word, role] : c.roles) EXPECT_EQ(RoleOf(use, word), role) << c.line << ": " << word;
    const Unread u = UnreadOf(use);
    EXPECT_EQ(u.body, c.unread.body) << c.line;
    EXPECT_EQ(u.remarks, c.unread.remarks) << c.line;
  }
}

TEST(ReportWordUse, RealLinesOfTheSamples) {
  // Lines of the sample files, by their station and time.
  auto sampleLine = [](const std::string& file, const std::string& start) {
    CTextLineReader reader;
    EXPECT_EQ(reader.Open(std::string(NIMBULON_SAMPLES "/") + file), FileError::none);
    std::string line;
    while (reader.ReadLine(line)) {
      if (line.find(start) != std::string::npos) return line;
    }
    ADD_FAILURE() << start << " is not in " << file;
    return std::string();
  };
  const struct {
    std::string file, start;
    Unread unread;
  } cases[] = {
      {"eastern-us.awx",
       "KHTS 092051Z",
       {{"+RA", "BR", "OVC090"}, {"AO2", "SLP086", "P0018", "60080", "T02170206", "57010"}}},
      // The CB of the remarks is the storm the record keeps.
      {"eastern-us.awx",
       "KCRW 092124Z",
       {{"-RA", "BR"}, {"AO2", "LTG", "DSNT", "NE", "AND", "SW", "TSE18", "DSNT", "NE-SE-SW", "P0001", "T02170217"}}},
      {"eastern-us.awx", "CYYB 070900Z", {{"R08/6000FT/"}, {"SLP256"}}},
      {"eastern-us.awx", "KMYR 111856Z", {{}, {"AO2", "SLP178", "T02940239"}}},
      {"eastern-us.awx", "KNKT 131504Z", {{"BR", "BKN075"}, {"AO2", "PK", "WND", "03049/1503", "P0007", "T02720261"}}},
      {"eastern-us.awx",
       "CYND 212053Z",
       {{"180V240", "BKN210"},
        {"SC1AC2CI2", "CVCTV", "CLDS", "EMBD", "VIS", "HIER", "E", "SLP987", "DENSITY", "ALT", "2200FT"}}},
      {"noaa-cycle.txt",
       "KDOV 040558Z",
       {{"R01/2800FT", "-SN", "BR"},
        {"AO2A", "SLP213", "P0000", "4/001", "60010", "T10071007", "10017", "21009", "55016", "VISNO", "RWY19", "CHINO",
         "RWY19", "$"}}},
  };
  for (const auto& c : cases) {
    const std::string line = sampleLine(c.file, c.start);
    CSAData record;
    ReportWordUse use;
    ASSERT_TRUE(DecodeReportLine(line, record, use)) << line;
    const Unread u = UnreadOf(use);
    EXPECT_EQ(u.body, c.unread.body) << line;
    EXPECT_EQ(u.remarks, c.unread.remarks) << line;
  }
}

}  // namespace
}  // namespace nimbulon

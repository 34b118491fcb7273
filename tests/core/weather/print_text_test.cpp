// The three-station printout's text, and how texts become printed lines
// and pages.

#include "core/weather/print_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "support/fake_platform.h"

namespace nimbulon {
namespace {

class CRefreshCounter : public CView {
 public:
  // The comparison adds 1 or 0, so other hints leave the total unchanged.
  void OnUpdate(int hint) override { refreshes += hint == HINT_REFRESH; }
  int refreshes = 0;
};

// The document holds reports for KSEA and KBFI and there are no stations, so every other ID stands
// for a missing report.
class PrintText : public ::testing::Test {
 protected:
  PrintText() : m_stations(m_platform), m_doc(m_platform, m_stations) {
    for (const char* id : {"KSEA", "KBFI"}) {
      auto r = std::make_unique<CSAData>();
      r->m_strStation = id;
      r->m_strReport = std::string("METAR ") + id;
      r->m_dAltimeter = 29.92;
      r->m_lVisibility = 10;
      m_doc.AddReport(r);
    }
  }
  // Selects the report as a side effect, so expected texts must be fetched before a test counts
  // refreshes or looks at the current report.
  std::string ReportOf(const std::string& id) {
    std::string text;
    m_doc.SelectReport(id);
    m_doc.GetReportText(text);
    return text;
  }

  testing::CFakePlatform m_platform;
  CStationDoc m_stations;
  CNimbxDoc m_doc;
};

TEST_F(PrintText, ThreeReportsBetweenSeparatorsAndTheMissingOnes) {
  const std::string sep = std::string(85, '-') + "\r\n";
  EXPECT_EQ(PrintSeparator(), sep);
  const std::string sea = ReportOf("KSEA"), bfi = ReportOf("KBFI");
  CRefreshCounter view;
  m_doc.AddView(&view);
  // The three stations are selected in turn, the missing one included, which gives the three
  // refreshes counted below.
  EXPECT_EQ(BuildReportsPrintText(m_doc, "KSEA", "KXYZ", "KBFI"), sea + sep + "No Report Avalaible" + sep + bfi);
  EXPECT_EQ(view.refreshes, 3);
  EXPECT_EQ(m_doc.GetCurrentReport()->m_strStation, "KBFI") << "the arrival's report stays current";

  // Only the first station's notice names its ID and ends its line; for the second and third the
  // bare words are put in.
  EXPECT_EQ(BuildReportsPrintText(m_doc, "KXYZ", "KSEA", "KABC"),
            "KXYZ: No Report Avalaible\r\n" + sep + sea + sep + "No Report Avalaible");
  // The last ID has no report, so nothing is current afterwards.
  EXPECT_EQ(m_doc.GetCurrentReport(), nullptr);
  EXPECT_EQ(BuildReportsPrintText(m_doc, "", "", ""),
            ": No Report Avalaible\r\n" + sep + "No Report Avalaible" + sep + "No Report Avalaible");
  // The view is a local and dies before the fixture's document, so it has to be detached here.
  m_doc.RemoveView(&view);

  // A missing en-route report shares its line with the next separator.
  const auto lines = SplitPrintLines(BuildReportsPrintText(m_doc, "KXYZ", "", "KSEA"));
  EXPECT_EQ(lines[0], "KXYZ: No Report Avalaible");
  EXPECT_EQ(lines[1], std::string(85, '-'));
  EXPECT_EQ(lines[2], "No Report Avalaible" + std::string(85, '-'));
}

TEST(PrintLines, LinesEndAtCarriageReturnsAndOneLineFeed) {
  // A run of carriage returns with one line feed after it ends a single line: CR CR LF gives no
  // blank line, while CR LF CR LF does. An ending at the close of the text opens no further line.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\n\r\nthree", {"one", "", "three"}},
      {"one\r\r\ntwo", {"one", "two"}},
      {"one\ntwo\rthree", {"one", "two", "three"}},
      {"\r\n", {""}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(SplitPrintLines(text), lines) << text;
}

TEST(PrintLines, PagesHoldTheirLinesInOrder) {
  const std::vector<std::string> lines = {"a", "b", "c", "d", "e"};
  // Five lines at two a page make pages of 2, 2 and 1.
  const auto pages = PaginateLines(lines, 2);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], (PrintPage{"a", "b"}));
  EXPECT_EQ(pages[2], (PrintPage{"e"}));
  EXPECT_EQ(PaginateLines(lines, 5).size(), 1u);
  EXPECT_EQ(PaginateLines(lines, 0).size(), 5u) << "a page holds at least one line";
  // No lines at all still give one page, an empty one.
  ASSERT_EQ(PaginateLines({}, 40).size(), 1u);
  EXPECT_TRUE(PaginateLines({}, 40)[0].empty());
}

}  // namespace
}  // namespace nimbulon

// nimbulon-cli fetch against a server of the test's own on 127.0.0.1, and
// import-awx on every source it reads: the summary of the import, and on any
// failure exit 1 with one message and the set's file as it was, byte for
// byte (none made for a new path).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/http_test_server.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CHttpTestServer;
using testing::CliTest;
using testing::HttpAnswer;
using testing::HttpOk;
using testing::HttpStatus;
using testing::ReadAll;
using testing::Result;

const std::string kCache = NIMBULON_SAMPLES "/metars-cache.csv.gz";

class FetchTest : public CliTest {
 protected:
  FetchTest() { server.Answer("/cache.csv.gz", HttpOk(ReadAll(kCache), "application/gzip")); }
  CHttpTestServer server;
};

TEST_F(FetchTest, DownloadsIntoANewSetAndPrintsTheImportResults) {
  const std::string set = dir.File("today.wx");
  const std::string url = server.Url("/cache.csv.gz");
  const Result r = Run({"fetch", set, "--url", url});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "Import results from " + url + " :\n\nNew locations : 43\nDuplicate locations : 0\nUnknown format : 1\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(JsonLines(Run({"dump", set}).out).size(), 43u);
  // The same data again: every report a duplicate.
  const Result again = Run({"fetch", set, "--url", url});
  EXPECT_EQ(again.out, "Import results from " + url +
                           " :\n\nNew locations : 0\nDuplicate locations : 43\nUnknown format : 1\n");
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[0].rfind("GET /cache.csv.gz HTTP/1.1\r\n", 0), 0u) << server.Requests()[0];
  EXPECT_NE(server.Requests()[0].find("User-Agent: Nimbulon/"), std::string::npos);
}

TEST_F(FetchTest, TheAreaKeepsTheStationsOfTheDatabaseInsideIt) {
  const std::string loc = dir.File("stations.loc");
  ASSERT_EQ(Run({"stations", "import", loc, NIMBULON_SAMPLES "/airports.txt"}).code, 0);
  // Ohio and around: KCLE, KTOL, KFDY, KYNG, KZZV, KPIT ... but not the coast.
  const std::string set = dir.File("ohio.wx");
  const Result r = Run({"fetch", set, "--url", server.Url("/cache.csv.gz"), "--area", "-5040,-4800,2370,2520",
                        "--stations", loc});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto reports = JsonLines(Run({"dump", set}).out);
  ASSERT_FALSE(reports.empty());
  EXPECT_LT(reports.size(), 20u);
  std::vector<std::string> ids;
  for (const auto& e : reports) ids.push_back(e["key"]);
  EXPECT_NE(std::find(ids.begin(), ids.end(), "KCLE"), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), "KORF"), ids.end());
  EXPECT_EQ(r.out.find("New locations : " + std::to_string(reports.size()) + "\n") != std::string::npos, true)
      << r.out;
  // A bad area is a usage error, as elsewhere.
  EXPECT_EQ(Run({"fetch", set, "--area", "1,2,3"}).code, 2);
}

TEST_F(FetchTest, EveryFailureExitsOneAndLeavesTheFileAsItWas) {
  const std::string set = dir.File("set.wx");
  ASSERT_EQ(Run({"import-awx", set, NIMBULON_SAMPLES "/eastern-us.awx"}).code, 0);
  const std::string before = ReadAll(set);

  HttpAnswer closed = HttpOk(ReadAll(kCache));
  closed.sent = closed.body.size() / 2;
  server.Answer("/closed", closed);
  HttpAnswer huge = HttpOk("");
  huge.head = "HTTP/1.1 200 OK\r\nContent-Length: 70000000\r\nConnection: close\r\n";
  huge.stall = true;
  server.Answer("/huge", huge);
  server.Answer("/page.html", HttpOk("<html><body>Maintenance</body></html>\n", "text/html"));
  std::string damaged = ReadAll(kCache);
  damaged[damaged.size() / 2] ^= 0x5a;
  server.Answer("/damaged.gz", HttpOk(damaged));
  server.Answer("/short.gz", HttpOk(ReadAll(kCache).substr(0, 300)));

  const std::string lead = "Could not download the current weather from ";
  const struct {
    std::string url;
    std::string cause;
  } cases[] = {
      {server.Url("/missing"), "The server answered 404 Not Found instead of sending the data."},
      {server.Url("/closed"), "The connection ended before all of the data had arrived."},
      {server.Url("/huge"), "It holds more than 64 MB."},
      {server.Url("/page.html"), "It is no table of current reports: it has no raw_text column."},
      {server.Url("/damaged.gz"), "Its compressed data is damaged."},
      {server.Url("/short.gz"), "Its compressed data ends early: it is incomplete."},
      {"ftp://127.0.0.1/cache.csv", "Only http:// and https:// addresses can be downloaded."},
  };
  for (const auto& c : cases) {
    for (const std::string& path : {set, dir.File("new.wx")}) {
      const Result r = Run({"fetch", path, "--url", c.url});
      EXPECT_EQ(r.code, 1) << c.url;
      EXPECT_EQ(r.err, lead + c.url + ":\n" + c.cause + "\n");
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadAll(set), before) << c.url;
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.wx"))) << c.url;
  }
  // Nobody listening there.
  CHttpTestServer* gone = new CHttpTestServer;
  const std::string url = gone->Url("/cache.csv.gz");
  delete gone;
  const Result refused = Run({"fetch", set, "--url", url});
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.err.rfind(lead + url + ":\n", 0), 0u) << refused.err;
  EXPECT_EQ(ReadAll(set), before);
}

TEST_F(CliTest, ImportReadsEverySourceByItsContent) {
  const struct {
    std::string file;
    std::string counts;
  } cases[] = {
      {NIMBULON_SAMPLES "/noaa-cycle.txt", "New locations : 44\nDuplicate locations : 23\nUnknown format : 2\n"},
      {NIMBULON_SAMPLES "/metars-cache.csv", "New locations : 43\nDuplicate locations : 0\nUnknown format : 1\n"},
      {NIMBULON_SAMPLES "/metars-cache.csv.gz", "New locations : 43\nDuplicate locations : 0\nUnknown format : 1\n"},
      {NIMBULON_FIXTURES "/import/bare-lines.awx", "New locations : 3\nDuplicate locations : 1\nUnknown format : 6\n"},
  };
  for (const auto& c : cases) {
    const std::string set = dir.File("one.wx");
    std::filesystem::remove(set);
    const Result r = Run({"import-awx", set, c.file});
    EXPECT_EQ(r.code, 0) << c.file << r.err;
    EXPECT_EQ(r.out, "Import results from " + c.file + " :\n\n" + c.counts);
  }
  // A damaged compressed file: its message, exit 1, the set as it was.
  const std::string set = dir.File("one.wx");
  const std::string before = ReadAll(set);
  const Result damaged = Run({"import-awx", set, NIMBULON_FIXTURES "/import/damaged.csv.gz"});
  EXPECT_EQ(damaged.code, 1);
  EXPECT_EQ(damaged.err, "Could not import " NIMBULON_FIXTURES "/import/damaged.csv.gz:\nIts compressed data is damaged.\n");
  EXPECT_EQ(damaged.out, "");
  EXPECT_EQ(ReadAll(set), before);
}

}  // namespace
}  // namespace nimbulon

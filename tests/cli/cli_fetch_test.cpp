// nimbulon-cli fetch against a server of the test's own on 127.0.0.1, and
// import-awx on every source it reads: the summary of the import, and on any
// failure exit 1 with one message and the set's file as it was, byte for
// byte (none made for a new path).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "support/gzip_bytes.h"
#include "support/http_test_server.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CHttpTestServer;
using testing::CliTest;
using testing::FirstLines;
using testing::HttpEndlessHead;
using testing::HttpGzipBomb;
using testing::HttpWithoutLength;
using testing::HttpAnswer;
using testing::HttpOk;
using testing::HttpStatus;
using testing::ReadAll;
using testing::Result;

const std::string kCache = NIMBULON_SAMPLES "/metars-cache.csv.gz";

class FetchTest : public CliTest {
 protected:
  // Every test gets a server of its own that offers the compressed sample table; other answers are
  // added by the test that needs them.
  FetchTest() { server.Answer("/cache.csv.gz", HttpOk(ReadAll(kCache), "application/gzip")); }
  CHttpTestServer server;
};

TEST_F(FetchTest, DownloadsIntoANewSetAndPrintsTheImportResults) {
  const std::string set = dir.File("today.wx");
  const std::string url = server.Url("/cache.csv.gz");
  const Result r = Run({"fetch", set, "--url", url});
  ASSERT_EQ(r.code, 0) << r.err;
  // 43 new and 1 unknown make up the 44 reports that the table announces.
  EXPECT_EQ(r.out, "Import results from " + url + " :\n\nNew locations : 43\nDuplicate locations : 0\nUnknown format : 1\n");
  EXPECT_EQ(r.err, "");
  // The report in an unknown format is only counted; it leaves no entry in the set.
  EXPECT_EQ(JsonLines(Run({"dump", set}).out).size(), 43u);
  // The same data again: every report a duplicate.
  const Result again = Run({"fetch", set, "--url", url});
  EXPECT_EQ(again.out, "Import results from " + url +
                           " :\n\nNew locations : 0\nDuplicate locations : 43\nUnknown format : 1\n");
  // One request for each of the two fetches: the repeated download asks the server again.
  ASSERT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(server.Requests()[0].rfind("GET /cache.csv.gz HTTP/1.1\r\n", 0), 0u) << server.Requests()[0];
  EXPECT_NE(server.Requests()[0].find("User-Agent: Nimbulon/"), std::string::npos);
}

TEST_F(FetchTest, RedirectsAreFollowedAFewTimes) {
  HttpAnswer moved;
  // A relative address, resolved against the one that was asked for: from /old/ it leads to
  // /old/cache.csv.gz and not to /cache.csv.gz.
  moved.head = "HTTP/1.1 301 Moved Permanently\r\nLocation: cache.csv.gz\r\nContent-Length: 0\r\n";
  server.Answer("/old/", moved);
  // An absolute address this time. Together the answers form a chain: /older, /old/,
  // /old/cache.csv.gz.
  moved.head = "HTTP/1.1 308 Permanent Redirect\r\nLocation: " + server.Url("/old/") + "\r\nContent-Length: 0\r\n";
  server.Answer("/older", moved);
  HttpAnswer loop;
  loop.head = "HTTP/1.1 302 Found\r\nLocation: /loop\r\nContent-Length: 0\r\n";
  server.Answer("/loop", loop);
  server.Answer("/old/cache.csv.gz", HttpOk(ReadAll(kCache), "application/gzip"));

  const std::string set = dir.File("today.wx");
  const Result r = Run({"fetch", set, "--url", server.Url("/older")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("New locations : 43\n"), std::string::npos) << r.out;
  const std::vector<std::string> requests = server.Requests();
  // Two redirects and the data. The constructor also offers the table at the top level, so the
  // path of the last request is what proves that the relative address was resolved correctly.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].rfind("GET /old/cache.csv.gz HTTP/1.1\r\nHost: 127.0.0.1:", 0), 0u) << requests[2];
  EXPECT_NE(requests[2].find("\r\nAccept-Encoding: gzip\r\n"), std::string::npos) << requests[2];
  // Without end: the last answer is the server's.
  const Result endless = Run({"fetch", set, "--url", server.Url("/loop")});
  EXPECT_EQ(endless.code, 1);
  EXPECT_EQ(endless.err, "Could not download the current weather from " + server.Url("/loop") +
                             ":\nThe server answered 302 Found instead of sending the data.\n");
  // The three requests from before, then the first request for /loop and the ten redirects that
  // are followed.
  EXPECT_EQ(server.Requests().size(), 3u + 11u);
}

TEST_F(FetchTest, TheAreaKeepsTheStationsOfTheDatabaseInsideIt) {
  const std::string loc = dir.File("stations.loc");
  // The reports are selected by station, so the database has to exist before a fetch with an area.
  ASSERT_EQ(Run({"stations", "import", loc, NIMBULON_SAMPLES "/airports.txt"}).code, 0);
  // Ohio and around: KCLE, KTOL, KFDY, KYNG, KZZV, KPIT ... but not the coast.
  const std::string set = dir.File("ohio.wx");
  const Result r = Run({"fetch", set, "--url", server.Url("/cache.csv.gz"), "--area", "-5040,-4800,2370,2520",
                        "--stations", loc});
  ASSERT_EQ(r.code, 0) << r.err;
  const auto reports = JsonLines(Run({"dump", set}).out);
  ASSERT_FALSE(reports.empty());
  // Well below the 43 reports of the whole table, so the area did leave some out.
  EXPECT_LT(reports.size(), 20u);
  std::vector<std::string> ids;
  for (const auto& e : reports) ids.push_back(e["key"]);
  EXPECT_NE(std::find(ids.begin(), ids.end(), "KCLE"), ids.end());
  EXPECT_EQ(std::find(ids.begin(), ids.end(), "KORF"), ids.end());
  // The summary counts the reports that were kept, not all that were downloaded.
  EXPECT_EQ(r.out.find("New locations : " + std::to_string(reports.size()) + "\n") != std::string::npos, true)
      << r.out;
  // A bad area is a usage error, as elsewhere.
  EXPECT_EQ(Run({"fetch", set, "--area", "1,2,3"}).code, 2);
}

TEST_F(FetchTest, EveryFailureExitsOneAndLeavesTheFileAsItWas) {
  const std::string set = dir.File("set.wx");
  ASSERT_EQ(Run({"import-awx", set, NIMBULON_SAMPLES "/eastern-us.awx"}).code, 0);
  // The set's bytes before the first failure; each later comparison is against these, so a change
  // made by one case cannot pass as the starting point of the next.
  const std::string before = ReadAll(set);

  HttpAnswer closed = HttpOk(ReadAll(kCache));
  // Only half of the body is sent, which the client has to notice as an early end.
  closed.sent = closed.body.size() / 2;
  server.Answer("/closed", closed);
  HttpAnswer huge = HttpOk("");
  // 70,000,000 bytes is more than 64 MB (67,108,864). No body follows, so the announced length
  // alone has to lead to the refusal.
  huge.head = "HTTP/1.1 200 OK\r\nContent-Length: 70000000\r\nConnection: close\r\n";
  huge.stall = true;
  server.Answer("/huge", huge);
  server.Answer("/page.html", HttpOk("<html><body>Maintenance</body></html>\n", "text/html"));
  std::string damaged = ReadAll(kCache);
  // Changes one byte in the middle; the length stays right, so only unpacking can find the damage.
  damaged[damaged.size() / 2] ^= 0x5a;
  server.Answer("/damaged.gz", HttpOk(damaged));
  // The answer is complete as a download, but the compressed data in it stops after 300 bytes. The
  // cause must therefore speak of the data and not of the connection.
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
    // Once with a set that must keep its bytes and once with a path where no file may appear.
    for (const std::string& path : {set, dir.File("new.wx")}) {
      const Result r = Run({"fetch", path, "--url", c.url});
      EXPECT_EQ(r.code, 1) << c.url;
      // Compared as a whole: a second message or any further output would fail the test.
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
  // Only the beginning is compared, leaving the cause of the failed connection open.
  EXPECT_EQ(refused.err.rfind(lead + url + ":\n", 0), 0u) << refused.err;
  EXPECT_EQ(ReadAll(set), before);
}

// A server that breaks off, cuts short, trickles or never ends its answer:
// each fetch fails with the cause, within a bounded time, and the set's
// file stays byte for byte as it was (none is made for a new path).
TEST_F(FetchTest, HostileServersFailInBoundedTimeAndChangeNothing) {
  const std::string set = dir.File("set.wx");
  ASSERT_EQ(Run({"import-awx", set, NIMBULON_SAMPLES "/eastern-us.awx"}).code, 0);
  const std::string before = ReadAll(set);
  const std::string table = ReadAll(NIMBULON_SAMPLES "/metars-cache.csv");
  const std::string cycle = ReadAll(NIMBULON_SAMPLES "/noaa-cycle.txt");
  // Five lines and the line of column names come before the data, so 26 lines hold 20 reports. Its
  // size is also the offset at which the 21st row starts in the full table.
  const std::string twentyRows = FirstLines(table, 26);
  HttpAnswer resetWithoutLength = HttpWithoutLength(table);
  // The break comes exactly at the end of a row, where the text received so far has no torn
  // record. Only the reset itself shows that something is missing.
  resetWithoutLength.sent = twentyRows.size();
  resetWithoutLength.reset = true;
  server.Answer("/reset", resetWithoutLength);
  HttpAnswer resetWithLength = HttpOk(table);
  resetWithLength.sent = table.size() / 2;
  resetWithLength.reset = true;
  server.Answer("/reset-length", resetWithLength);
  HttpAnswer resetChunked = HttpOk(table);
  resetChunked.head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n";
  resetChunked.chunk = 1000;
  // With chunks of 1000 bytes the connection breaks inside the sixth one.
  resetChunked.sent = 5500;
  resetChunked.reset = true;
  server.Answer("/reset-chunked", resetChunked);
  // Without a length the closing of the connection is the normal end of the answer, so the
  // download looks complete. The count that the table announces, 44, is what gives it away.
  server.Answer("/rows-missing", HttpWithoutLength(twentyRows));
  // 50 characters of the 21st row follow the whole ones, so the table ends in the middle of a
  // record.
  server.Answer("/row-cut", HttpWithoutLength(twentyRows + table.substr(twentyRows.size(), 50)));
  server.Answer("/cycle-cut", HttpWithoutLength(FirstLines(cycle, 31)));
  HttpAnswer trickle = HttpOk(table);
  // Something arrives every 300 ms, so there is no long silence; only the limit on the whole
  // download can end it.
  trickle.dripMs = 300;
  server.Answer("/trickle", trickle);
  server.Answer("/endless-head", HttpEndlessHead());
  // 65 MB once unpacked, just past the limit of 64. The limit therefore has to count the unpacked
  // bytes, not the ones that were transferred.
  server.Answer("/bomb", HttpGzipBomb(std::size_t{65} << 20));
  // The table's own first five lines, then column names without raw_text: the opening looks right,
  // and the column is still missed.
  server.Answer("/no-raw-text", HttpOk(FirstLines(table, 5) + "station_id,temp_c\nKCLE,11\n"));

  const std::string lead = "Could not download the current weather from ";
  const std::string brokenOff = "The connection was broken off before all of the data had arrived.";
  const std::string cut = "Its last record is cut off: it is incomplete.";
  const struct {
    const char* path;
    std::string cause;
  } cases[] = {
      {"/reset", brokenOff},
      {"/reset-length", brokenOff},
      {"/reset-chunked", brokenOff},
      {"/rows-missing", "It announces 44 reports but holds 20: it is incomplete."},
      {"/row-cut", cut},
      {"/cycle-cut", cut},
      // The stall limit never trips; the overall one does.
      {"/trickle", "The download did not finish within 2 seconds."},
      {"/endless-head", "The server sent more than 64 KB of header lines."},
      {"/bomb", "Its compressed data unpacks to more than 64 MB."},
      {"/no-raw-text", "It is no table of current reports: it has no raw_text column."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string url = server.Url(c.path);
    for (const std::string& path : {set, dir.File("new.wx")}) {
      const auto start = std::chrono::steady_clock::now();
      // The short limit keeps the trickling answer from slowing the test down; the other cases
      // fail for their own causes.
      const Result r = Run({"fetch", path, "--url", url, "--timeout", "2"});
      // Generous: it catches a download without end, it is no speed figure.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
      EXPECT_EQ(r.code, 1);
      EXPECT_EQ(r.err, lead + url + ":\n" + c.cause + "\n");
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadAll(set), before);
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.wx")));
  }

  // The same table whole and without a length; with a quote that never
  // closes in one row, which only that row loses; and with a report over
  // two lines, which is one report.
  server.Answer("/whole", HttpWithoutLength(table));
  std::string open = table;
  // The quote opens at the start of the 21st row and is never closed.
  open.insert(twentyRows.size(), "\"");
  server.Answer("/open-quote", HttpWithoutLength(open));
  std::string broken = table;
  const std::size_t kffo = twentyRows.size();
  // Puts the first field of the row in quotes and replaces the space before OVC019 with a line
  // break. The opening quote goes in last, so kffo stays the start of the row during the other
  // edits.
  broken.insert(broken.find(',', kffo), "\"");
  broken.replace(broken.find(" OVC019", kffo), 1, "\r\n");
  broken.insert(kffo, "\"");
  server.Answer("/line-break", HttpWithoutLength(broken));
  const Result whole = Run({"fetch", set, "--url", server.Url("/whole")});
  EXPECT_EQ(whole.code, 0) << whole.err;
  // The stations are in the set already from the import at the top of the test, so all 43 count as
  // duplicates.
  EXPECT_NE(whole.out.find("Duplicate locations : 43\nUnknown format : 1\n"), std::string::npos) << whole.out;
  const Result quoted = Run({"fetch", dir.File("quoted.wx"), "--url", server.Url("/open-quote")});
  EXPECT_EQ(quoted.code, 0) << quoted.err;
  // Compared with the whole table, one report moves from new to unknown: 42 and 2 instead of 43
  // and 1. A reader that ran on to the next quote would lose the following rows as well.
  EXPECT_NE(quoted.out.find("New locations : 42\nDuplicate locations : 0\nUnknown format : 2\n"),
            std::string::npos)
      << quoted.out;
  const Result lines = Run({"fetch", dir.File("lines.wx"), "--url", server.Url("/line-break")});
  EXPECT_EQ(lines.code, 0) << lines.err;
  EXPECT_NE(lines.out.find("New locations : 43\nDuplicate locations : 0\nUnknown format : 1\n"), std::string::npos)
      << lines.out;
  // Without this flag the loop would also pass if the station were missing from the set.
  bool found = false;
  for (const auto& e : JsonLines(Run({"dump", dir.File("lines.wx")}).out)) {
    if (e["key"] != "KFFO") continue;
    found = true;
    // The stored text is that of the undamaged table: the line break inside the quotes has become
    // a single space again.
    EXPECT_EQ(e["m_strReport"], table.substr(kffo, table.find(',', kffo) - kffo));
  }
  EXPECT_TRUE(found);

  // A limit of time is whole seconds, at least one.
  for (const char* timeout : {"0", "-5", "1.5", "86401", "soon"}) {
    // 86401 is one second more than a day; it is refused like zero, a negative number, a fraction
    // and a word.
    const Result r = Run({"fetch", set, "--url", server.Url("/whole"), "--timeout", timeout});
    EXPECT_EQ(r.code, 2) << timeout;
  }
  EXPECT_NE(Run({"fetch", "--help"}).out.find("--timeout SECONDS"), std::string::npos);
}

// The same checks of completeness as for a download, reached through a local file and without a
// server: the causes are worded alike, and only the first line of the message differs.
TEST_F(CliTest, ImportOfACutTableOrCycleFileChangesNothing) {
  const std::string set = dir.File("set.wx");
  ASSERT_EQ(Run({"import-awx", set, NIMBULON_SAMPLES "/eastern-us.awx"}).code, 0);
  const std::string before = ReadAll(set);
  const std::string table = ReadAll(NIMBULON_SAMPLES "/metars-cache.csv");
  const std::string cycle = ReadAll(NIMBULON_SAMPLES "/noaa-cycle.txt");
  // Two of the cut files come plain and compressed. The compressed ones are intact as gzip data,
  // so the cause has to be found in the unpacked text.
  const struct {
    std::string file;
    std::string bytes;
    std::string cause;
  } cases[] = {
      {"rows.csv", FirstLines(table, 26), "It announces 44 reports but holds 20: it is incomplete."},
      {"rows.csv.gz", testing::GzipBytes(FirstLines(table, 26)), "It announces 44 reports but holds 20: it is incomplete."},
      {"cut.csv", table.substr(0, table.size() - 20), "Its last record is cut off: it is incomplete."},
      {"cut.txt", FirstLines(cycle, 61) + "KDOV", "Its last record is cut off: it is incomplete."},
      {"cut.txt.gz", testing::GzipBytes(FirstLines(cycle, 61)), "Its last record is cut off: it is incomplete."},
      {"columns.csv", FirstLines(table, 5) + "station_id,temp_c\nKCLE,11\n",
       "It is no table of current reports: it has no raw_text column."},
  };
  for (const auto& c : cases) {
    const std::string file = dir.Write(c.file, c.bytes);
    // As with fetch, an existing set must stay as it is and a new path must stay empty.
    for (const std::string& path : {set, dir.File("new.wx")}) {
      const Result r = Run({"import-awx", path, file});
      EXPECT_EQ(r.code, 1) << c.file;
      EXPECT_EQ(r.err, "Could not import " + file + ":\n" + c.cause + "\n");
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadAll(set), before) << c.file;
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.wx"))) << c.file;
  }
}

TEST_F(CliTest, ImportReadsEverySourceByItsContent) {
  // The plain and the compressed table have to give the same counts. The cycle file adds up to 69
  // reports: 44 new, 23 duplicates and 2 unknown.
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
    // Every source starts without a set; otherwise stations left from the case before would count
    // as duplicates.
    std::filesystem::remove(set);
    const Result r = Run({"import-awx", set, c.file});
    EXPECT_EQ(r.code, 0) << c.file << r.err;
    EXPECT_EQ(r.out, "Import results from " + c.file + " :\n\n" + c.counts);
  }
  // A damaged compressed file: its message, exit 1, the set as it was.
  const std::string set = dir.File("one.wx");
  // The file still holds the set made by the last case, so there is real content that the failed
  // import could spoil.
  const std::string before = ReadAll(set);
  const Result damaged = Run({"import-awx", set, NIMBULON_FIXTURES "/import/damaged.csv.gz"});
  EXPECT_EQ(damaged.code, 1);
  EXPECT_EQ(damaged.err, "Could not import " NIMBULON_FIXTURES "/import/damaged.csv.gz:\nIts compressed data is damaged.\n");
  EXPECT_EQ(damaged.out, "");
  EXPECT_EQ(ReadAll(set), before);
}

}  // namespace
}  // namespace nimbulon

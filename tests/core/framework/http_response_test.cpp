// An HTTP answer read from its bytes however they are split: the verdict,
// the status and the body of each kind of answer a server may send, the
// faults a hostile one may send, and the limits.

#include "core/framework/http_response.h"

#include <gtest/gtest.h>

#include <string>

#include "support/gzip_bytes.h"

namespace nimbulon {
namespace {

using testing::GzipBytes;

// Limit on the body's bytes as they come, before unpacking. Chunks count together against it:
// sizes 1f4 and 1f5 are 500 + 501 = 1001, one too many, so the second size line is refused before
// its data comes.
constexpr std::uint64_t kMaxBody = 1000;
// Limit on the text after unpacking. The 50000 letters in the "gzip without end" row pack into
// fewer than 1000 bytes, so only this limit can stop them.
constexpr std::uint64_t kMaxDecoded = 100;

// How the connection finishes after the last byte: none never calls End, so the verdict must come
// from the bytes alone; clean calls End(false) and broken End(true).
enum class Close { none, clean, broken };

struct Outcome {
  HttpVerdict verdict;
  int status;
  std::string body;
};

// Feeds the bytes in pieces of the size, then ends the connection as told.
Outcome Read(const std::string& bytes, Close close, std::size_t piece) {
  CHttpResponseReader reader(kMaxBody, kMaxDecoded);
  // Feeding goes on after a verdict is reached, so surplus bytes, as in "hello world" with length
  // 5, must not change it. substr shortens the last piece to what is left; a piece of 0 would
  // never advance.
  for (std::size_t at = 0; at < bytes.size(); at += piece) reader.Feed(std::string_view(bytes).substr(at, piece));
  if (close != Close::none) reader.End(close == Close::broken);
  // Braces evaluate from left to right, so the verdict and status are read before TakeBody takes
  // the body out.
  return {reader.Verdict(), reader.Status(), reader.TakeBody()};
}

const std::string kOk = "HTTP/1.1 200 OK\r\n";

TEST(HttpResponse, EachAnswerEndsInOneVerdictHoweverItsBytesAreSplit) {
  const std::string gzipped = GzipBytes("hello");
  const std::string gzipHead = kOk + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzipped.size()) +
                               "\r\n\r\n";
  // The status is 0 where no status line was accepted, and stays as read when a later header or
  // the body is at fault. Chunk sizes are hexadecimal and must fit the data: after size 2, the c
  // of "abc" stands where a line end is due. With neither length nor chunks only the close ends a
  // body, so "hello" is done after a clean close, reset after a broken one and still reading
  // without any.
  const struct {
    const char* what;
    std::string bytes;
    Close close;
    HttpVerdict verdict;
    int status;
    std::string body;
  } cases[] = {
      {"length", kOk + "Content-Length: 5\r\n\r\nhello", Close::none, HttpVerdict::done, 200, "hello"},
      {"length, more after it", kOk + "Content-Length: 5\r\n\r\nhello world", Close::broken, HttpVerdict::done, 200,
       "hello"},
      {"length twice, the same", kOk + "Content-Length: 5, 5\r\ncontent-length: 5\r\n\r\nhello", Close::none,
       HttpVerdict::done, 200, "hello"},
      {"length, cut and closed", kOk + "Content-Length: 9\r\n\r\nhello", Close::clean, HttpVerdict::incomplete, 200,
       ""},
      {"length, cut by a reset", kOk + "Content-Length: 9\r\n\r\nhello", Close::broken, HttpVerdict::reset, 200, ""},
      {"to the end", kOk + "Connection: close\r\n\r\nhello", Close::clean, HttpVerdict::done, 200, "hello"},
      // The transport cannot tell a cut from the end here; a reset it can.
      {"to the end, reset", kOk + "Connection: close\r\n\r\nhello", Close::broken, HttpVerdict::reset, 200, ""},
      {"to the end, not yet", kOk + "\r\nhello", Close::none, HttpVerdict::reading, 200, ""},
      {"empty body", kOk + "Content-Length: 0\r\n\r\n", Close::none, HttpVerdict::done, 200, ""},
      {"line feeds alone", "HTTP/1.0 200 OK\nContent-Length: 2\n\nhi", Close::none, HttpVerdict::done, 200, "hi"},
      {"chunks", kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6 ; x=\"y\"\r\n world\r\n0\r\nA: b\r\n\r\n",
       Close::none, HttpVerdict::done, 200, "hello world"},
      {"chunks beat a length", kOk + "Content-Length: 2\r\nTransfer-Encoding: Chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
       Close::none, HttpVerdict::done, 200, "abc"},
      {"chunks, cut and closed", kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhel", Close::clean,
       HttpVerdict::incomplete, 200, ""},
      {"chunks, no last one", kOk + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", Close::broken,
       HttpVerdict::reset, 200, ""},
      {"chunk size not hex", kOk + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", Close::none, HttpVerdict::badAnswer,
       200, ""},
      {"chunk data too long", kOk + "Transfer-Encoding: chunked\r\n\r\n2\r\nabc\r\n0\r\n\r\n", Close::none,
       HttpVerdict::badAnswer, 200, ""},
      {"interim answers", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early\r\nLink: x\r\n\r\n" + kOk +
                              "Content-Length: 2\r\n\r\nok", Close::none, HttpVerdict::done, 200, "ok"},
      {"switching protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", Close::none, HttpVerdict::badAnswer, 101,
       ""},
      {"another status", "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot here.", Close::none,
       HttpVerdict::done, 404, ""},
      {"a page, no status line", "<html><body>hello</body></html>\r\n", Close::clean, HttpVerdict::badAnswer, 0, ""},
      {"another version", "HTTP/2 200\r\n\r\n", Close::clean, HttpVerdict::badAnswer, 0, ""},
      {"status of two digits", "HTTP/1.1 20 OK\r\n\r\n", Close::clean, HttpVerdict::badAnswer, 0, ""},
      {"status below 100", "HTTP/1.1 092 Found\r\n\r\n", Close::clean, HttpVerdict::badAnswer, 0, ""},
      {"nothing at all", "", Close::clean, HttpVerdict::incomplete, 0, ""},
      {"head cut", kOk + "Content-Le", Close::clean, HttpVerdict::incomplete, 200, ""},
      {"header without colon", kOk + "Content-Length 5\r\n\r\nhello", Close::none, HttpVerdict::badAnswer, 200, ""},
      {"blank before the colon", kOk + "Content-Length : 5\r\n\r\nhello", Close::none, HttpVerdict::badAnswer, 200,
       ""},
      {"folded value", kOk + "X-A: b\r\n  c\r\nContent-Length: 1\r\n\r\nz", Close::none, HttpVerdict::done, 200, "z"},
      {"fold before any header", kOk + " X: y\r\n\r\n", Close::none, HttpVerdict::badAnswer, 200, ""},
      {"length not a number", kOk + "Content-Length: 5x\r\n\r\nhello", Close::none, HttpVerdict::badAnswer, 200, ""},
      {"lengths that differ", kOk + "Content-Length: 5, 6\r\n\r\nhello", Close::none, HttpVerdict::badAnswer, 200,
       ""},
      {"negative length", kOk + "Content-Length: -1\r\n\r\n", Close::none, HttpVerdict::badAnswer, 200, ""},
      {"length over the limit", kOk + "Content-Length: 1001\r\n\r\n", Close::none, HttpVerdict::tooLarge, 200, ""},
      {"length past any number", kOk + "Content-Length: 99999999999999999999999\r\n\r\n", Close::none,
       HttpVerdict::tooLarge, 200, ""},
      {"to the end, over the limit", kOk + "\r\n" + std::string(1001, 'x'), Close::clean, HttpVerdict::tooLarge, 200,
       ""},
      {"chunks over the limit", kOk + "Transfer-Encoding: chunked\r\n\r\n1f4\r\n" + std::string(500, 'x') +
                                    "\r\n1f5\r\n", Close::none, HttpVerdict::tooLarge, 200, ""},
      {"chunk size past any number", kOk + "Transfer-Encoding: chunked\r\n\r\n10000000000000000000\r\n", Close::none,
       HttpVerdict::tooLarge, 200, ""},
      {"gzip", gzipHead + gzipped, Close::none, HttpVerdict::done, 200, "hello"},
      {"gzip cut", kOk + "Content-Encoding: x-gzip\r\n\r\n" + gzipped.substr(0, gzipped.size() - 3), Close::clean,
       HttpVerdict::compressedTruncated, 200, ""},
      {"gzip damaged", kOk + "Content-Encoding: gzip\r\n\r\nhello", Close::clean, HttpVerdict::compressedDamaged, 200,
       ""},
      {"gzip without end", kOk + "Content-Encoding: gzip\r\n\r\n" + GzipBytes(std::string(50000, 'a')), Close::clean,
       HttpVerdict::unpacksTooLarge, 200, ""},
      {"identity", kOk + "Content-Encoding: identity\r\nContent-Length: 2\r\n\r\nok", Close::none, HttpVerdict::done,
       200, "ok"},
      {"another coding", kOk + "Content-Encoding: br\r\n\r\n", Close::none, HttpVerdict::badEncoding, 200, ""},
      {"gzip twice", kOk + "Content-Encoding: gzip, gzip\r\n\r\n", Close::none, HttpVerdict::badEncoding, 200, ""},
      {"another transfer coding", kOk + "Transfer-Encoding: gzip, chunked\r\n\r\n", Close::none,
       HttpVerdict::badEncoding, 200, ""},
  };
  for (const auto& c : cases) {
    // Pieces of one byte split every line end and number, three puts the cuts elsewhere, and size
    // + 1 hands all to a single Feed. The + 1 also keeps the step above 0 for the row without
    // bytes, where End alone decides.
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, c.bytes.size() + 1}) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      const Outcome o = Read(c.bytes, c.close, piece);
      EXPECT_EQ(o.verdict, c.verdict);
      EXPECT_EQ(o.status, c.status);
      EXPECT_EQ(o.body, c.body);
    }
  }
}

TEST(HttpResponse, HeaderLinesWithoutEndAreRefusedAtTheLimit) {
  // Endless header lines, endless interim answers and endless trailer
  // lines each end at the limit, before the connection does.
  const std::string headers = kOk + [] {
    // Each padding line is whole and 23 bytes long, and no blank line follows, so the head never
    // ends and only its size can stop the reading.
    std::string lines;
    while (lines.size() <= kMaxHttpHeadBytes) lines += "X-Padding: 0123456789\r\n";
    return lines;
  }();
  // Each interim answer is complete at 25 bytes, so this is refused only if the limit adds up over
  // all of them instead of starting afresh with the next head.
  std::string interim;
  while (interim.size() <= kMaxHttpHeadBytes) interim += "HTTP/1.1 100 Continue\r\n\r\n";
  // substr drops the status line and keeps the padding lines, which become trailer lines after the
  // last chunk, the 0. They are over the limit by themselves, whatever the head took.
  const std::string trailers =
      kOk + "Transfer-Encoding: chunked\r\n\r\n0\r\n" + headers.substr(kOk.size());
  for (const std::string& bytes : {headers, interim, trailers}) {
    CHttpResponseReader reader(kMaxBody, kMaxDecoded);
    EXPECT_EQ(reader.Feed(bytes), HttpVerdict::headTooLong);
    // Ending the connection afterwards must not turn the verdict into incomplete: the first one
    // stands.
    EXPECT_EQ(reader.End(false), HttpVerdict::headTooLong);
  }
  // Just under it is a head like any other.
  std::string head = kOk;
  while (head.size() + 40 < kMaxHttpHeadBytes) head += "X-Padding: 0123456789\r\n";
  CHttpResponseReader reader(kMaxBody, kMaxDecoded);
  EXPECT_EQ(reader.Feed(head + "Content-Length: 2\r\n\r\nok"), HttpVerdict::done);
}

TEST(HttpResponse, TheHeadSaysWhatTheCallerNeeds) {
  CHttpResponseReader reader(kMaxBody, kMaxDecoded);
  // No length is announced and End is not called, yet this is done: the 302 is complete with its
  // head, where a 200 would read on until the close.
  reader.Feed("HTTP/1.1 302 Moved \x01\xff There\r\nlocation:  /elsewhere?a=1 \r\nLocation: /second\r\n\r\n");
  EXPECT_EQ(reader.Verdict(), HttpVerdict::done);
  EXPECT_EQ(reader.Status(), 302);
  // The bytes 0x01 and 0xff each come back as one question mark.
  EXPECT_EQ(reader.Reason(), "Moved ?? There");
  // The name matches in any case, the blanks round the value are gone, and the first of two equal
  // headers wins.
  EXPECT_EQ(reader.Header("LOCATION"), "/elsewhere?a=1");
  EXPECT_EQ(reader.Header("Content-Length"), std::nullopt);

  CHttpResponseReader body(kMaxBody, kMaxDecoded);
  // The head alone settles this, as none of the 10 announced bytes is fed. Of the two codings
  // listed, the unsupported one is reported, in lower case, and identity is passed over.
  body.Feed(kOk + "Content-Encoding: BR, identity\r\nContent-Length: 10\r\n\r\n");
  EXPECT_EQ(body.Verdict(), HttpVerdict::badEncoding);
  EXPECT_EQ(body.BadCoding(), "br");

  // The body's bytes as they come, against what was announced.
  CHttpResponseReader progress(kMaxBody, kMaxDecoded);
  progress.Feed(kOk + "Content-Length: 10\r\n\r\nabcd");
  EXPECT_EQ(progress.BodyBytes(), 4u);
  EXPECT_EQ(progress.AnnouncedBytes(), 10u);
  // A clean close with 6 of 10 bytes missing is still a cut, and the four that came are not handed
  // out as a body.
  EXPECT_EQ(progress.End(false), HttpVerdict::incomplete);
  EXPECT_EQ(progress.TakeBody(), "");
}

}  // namespace
}  // namespace nimbulon

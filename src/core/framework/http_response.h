#pragma once
// One HTTP/1.x answer read from the bytes of a connection as they arrive:
// its status line and header lines, then, for a 200, the body by the
// framing its headers give (a Content-Length, chunks, or the end of the
// connection), with a gzip Content-Encoding undone once the body is whole.
// Whatever a peer sends ends in one verdict within limits: never a crash,
// a hang, or more memory than the limits allow. Only done hands over a
// body, and only a whole one; a connection broken off (a reset) is never
// the end of a body, whatever the headers said.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nimbulon {

enum class HttpVerdict {
  reading,              // more bytes are wanted
  done,                 // the head, and for a 200 the whole body
  headTooLong,          // more than kMaxHttpHeadBytes of header (or trailer) lines
  badAnswer,            // no HTTP: a status line, header line, length or chunk that does not parse
  badEncoding,          // a content or transfer coding that is not read (BadCoding names it)
  tooLarge,             // the body as sent is larger than its limit
  incomplete,           // the connection ended in order before the answer did
  reset,                // the connection was broken off before the answer ended
  compressedDamaged,    // the gzip Content-Encoding's data is damaged
  compressedTruncated,  // ... ends early
  unpacksTooLarge,      // ... unpacks to more than its limit
};

// The most the status line and header lines of an answer take together
// (interim answers included), and the most its trailer lines take.
inline constexpr std::size_t kMaxHttpHeadBytes = std::size_t{64} << 10;

class CHttpResponseReader {
 public:
  // maxBodyBytes: the body as sent; maxDecodedBytes: once its
  // Content-Encoding is undone.
  CHttpResponseReader(std::uint64_t maxBodyBytes, std::uint64_t maxDecodedBytes)
      : m_maxBody(maxBodyBytes), m_maxDecoded(maxDecodedBytes) {}

  // The next bytes of the connection, all of them taken; the verdict so far.
  // Bytes after a verdict are not looked at.
  HttpVerdict Feed(std::string_view bytes);
  // The connection ended: broken when by a reset or another transport
  // error, else in order (the peer closed it). The final verdict.
  HttpVerdict End(bool broken);
  HttpVerdict Verdict() const { return m_verdict; }

  // The final status (0 until its head is read) and its reason phrase,
  // printable ASCII only.
  int Status() const { return m_status; }
  const std::string& Reason() const { return m_reason; }
  // The first value of a header of the final head (the name in any case),
  // without blanks around it.
  std::optional<std::string> Header(std::string_view name) const;
  // badEncoding: the coding that is not read.
  const std::string& BadCoding() const { return m_badCoding; }

  // The body's bytes as sent so far (without the chunks' framing), and the
  // Content-Length it announced.
  std::uint64_t BodyBytes() const { return m_bodyBytes; }
  std::optional<std::uint64_t> AnnouncedBytes() const { return m_announced; }
  // done: the whole body, its Content-Encoding undone; else nothing.
  std::string TakeBody() {
    return m_verdict == HttpVerdict::done ? std::exchange(m_body, std::string()) : std::string();
  }

 private:
  enum class State { statusLine, headerLine, body, chunkSize, chunkEnd, trailerLine, finished };
  enum class Framing { length, chunks, toEnd };

  HttpVerdict Fail(HttpVerdict verdict);
  // Adds a piece of the current line within its state's limit.
  bool TakeLinePiece(std::string_view piece);
  void OnLine(std::string_view line);
  void OnStatusLine(std::string_view line);
  void OnHeaderLine(std::string_view line);
  void OnHeadEnd();
  void OnChunkSize(std::string_view line);
  void TakeBody(std::string_view& bytes);
  void Finish();
  // Every value of a header, split at its commas, lower case.
  std::vector<std::string> Codings(std::string_view name) const;

  std::uint64_t m_maxBody;
  std::uint64_t m_maxDecoded;
  HttpVerdict m_verdict = HttpVerdict::reading;
  State m_state = State::statusLine;
  Framing m_framing = Framing::toEnd;
  bool m_bGzip = false;
  std::string m_line;
  std::size_t m_headBytes = 0;
  std::size_t m_trailerBytes = 0;
  int m_status = 0;
  std::string m_reason;
  std::vector<std::pair<std::string, std::string>> m_headers;  // names in lower case
  std::string m_badCoding;
  std::uint64_t m_left = 0;  // of the body (length) or of the chunk
  std::uint64_t m_bodyBytes = 0;
  std::optional<std::uint64_t> m_announced;
  std::string m_body;
};

}  // namespace nimbulon

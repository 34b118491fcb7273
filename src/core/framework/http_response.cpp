/*
 * Turns the bytes of one HTTP/1.x answer, cut at whatever points the connection delivers them,
 * into a verdict, a head and a body. Feed drives a state machine: in the line states it gathers
 * bytes in m_line up to a line feed and OnLine passes the line to the handler for m_state; in the
 * body state TakeBody consumes raw bytes. OnHeadEnd picks the framing, and with it the states that
 * follow. Work goes on only while m_verdict is reading: Fail ends it with an error, Finish after a
 * whole body, and End settles what is still open when the connection closes.
 */
#include "core/framework/http_response.h"

#include <algorithm>
#include <limits>

#include "core/framework/gzip_data.h"

namespace nimbulon {
namespace {

// A chunk's size line (its size and any extensions), and what is shown of
// a reason phrase.
constexpr std::size_t kMaxChunkLine = 4096;
constexpr std::size_t kMaxReason = 100;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The -1 for any other character is what ends the digit loop in OnChunkSize.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The characters of a header name (a token).
bool IsTokenChar(char c) {
  if (IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A decimal number of digits only; a value past the largest counts as the
// largest, which no limit allows.
std::optional<std::uint64_t> ParseLength(std::string_view s) {
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : s) {
    if (!IsDigit(c)) return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // The test comes before the multiplication, so v cannot wrap round to a small length.
    // 18446744073709551615 still fits exactly; with a last digit of 6 the bound drops to
    // 1844674407370955160, v is above it, and the result sticks at the largest value.
    v = v > (std::numeric_limits<std::uint64_t>::max() - d) / 10 ? std::numeric_limits<std::uint64_t>::max()
                                                                 : v * 10 + d;
  }
  return v;
}

std::string Join(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) joined += (joined.empty() ? "" : ", ") + item;
  return joined;
}

}  // namespace

// Swapping with empty strings gives the memory back at once, which clear() need not do. The status
// and headers stay readable after a failure.
HttpVerdict CHttpResponseReader::Fail(HttpVerdict verdict) {
  m_verdict = verdict;
  m_state = State::finished;
  std::string().swap(m_body);
  std::string().swap(m_line);
  return verdict;
}

// Stored names are already lower case, so only the caller's name is lowered for the comparison.
std::optional<std::string> CHttpResponseReader::Header(std::string_view name) const {
  for (const auto& [key, value] : m_headers) {
    if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(),
                                                [](char a, char b) { return a == Lower(b); })) {
      return value;
    }
  }
  return std::nullopt;
}

// The name must be passed in lower case, since it is compared as it stands. Empty items are
// dropped: "gzip, , Chunked" gives "gzip" and "chunked". A header sent twice and one header with
// two items give the same list.
std::vector<std::string> CHttpResponseReader::Codings(std::string_view name) const {
  std::vector<std::string> items;
  for (const auto& [key, value] : m_headers) {
    if (key != name) continue;
    std::string_view rest = value;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      const std::string_view item = Trim(rest.substr(0, comma));
      if (!item.empty()) {
        std::string lower(item);
        std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
        items.push_back(std::move(lower));
      }
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return items;
}

// Limits are checked before the piece is appended, so a line without an end cannot grow m_line
// past them. False tells Feed to stop.
bool CHttpResponseReader::TakeLinePiece(std::string_view piece) {
  switch (m_state) {
    case State::statusLine:
    case State::headerLine:
      // The line feed counts as well, so that endless empty pieces cannot
      // slip past the limit.
      m_headBytes += piece.size();
      if (m_headBytes > kMaxHttpHeadBytes) {
        Fail(HttpVerdict::headTooLong);
        return false;
      }
      break;
    case State::trailerLine:
      m_trailerBytes += piece.size();
      if (m_trailerBytes > kMaxHttpHeadBytes) {
        Fail(HttpVerdict::headTooLong);
        return false;
      }
      break;
    case State::chunkSize:
      // The 2 leaves room for the CR LF, which is counted here as part of the line.
      if (m_line.size() + piece.size() > kMaxChunkLine + 2) {
        Fail(HttpVerdict::badAnswer);
        return false;
      }
      break;
    case State::chunkEnd:
      // Nothing but the CR LF after a chunk's data.
      if (m_line.size() + piece.size() > 2) {
        Fail(HttpVerdict::badAnswer);
        return false;
      }
      break;
    case State::body:
    case State::finished:
      return false;
  }
  m_line.append(piece);
  return true;
}

// A line may be split anywhere, even between its CR and LF: the first part waits in m_line until a
// later call brings the line feed.
HttpVerdict CHttpResponseReader::Feed(std::string_view bytes) {
  while (m_verdict == HttpVerdict::reading && !bytes.empty()) {
    if (m_state == State::body) {
      TakeBody(bytes);
      continue;
    }
    const std::size_t nl = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, nl);
    // The line feed is one more byte of the line.
    if (!TakeLinePiece(nl == std::string_view::npos ? piece : bytes.substr(0, nl + 1))) break;
    if (nl == std::string_view::npos) break;  // the line goes on in the next bytes
    bytes.remove_prefix(nl + 1);
    // m_line is emptied before the handler runs, so the next line starts afresh.
    std::string line = std::exchange(m_line, std::string());
    line.pop_back();  // its line feed
    // The CR is optional; a line that ends in a bare line feed is taken too.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    OnLine(line);
  }
  return m_verdict;
}

void CHttpResponseReader::OnLine(std::string_view line) {
  switch (m_state) {
    case State::statusLine:
      OnStatusLine(line);
      break;
    case State::headerLine:
      OnHeaderLine(line);
      break;
    case State::chunkSize:
      OnChunkSize(line);
      break;
    case State::chunkEnd:
      if (!line.empty()) {
        Fail(HttpVerdict::badAnswer);
      } else {
        m_state = State::chunkSize;
      }
      break;
    case State::trailerLine:
      // Trailer lines are counted against their limit but otherwise dropped; the blank line
      // completes the body.
      if (line.empty()) Finish();
      break;
    case State::body:
    case State::finished:
      break;
  }
}

void CHttpResponseReader::OnStatusLine(std::string_view line) {
  // HTTP/1.x SP three digits, then a blank and the reason phrase, or nothing.
  if (line.size() < 12 || !line.starts_with("HTTP/1.") || !IsDigit(line[7]) || line[8] != ' ' ||
      !IsDigit(line[9]) || !IsDigit(line[10]) || !IsDigit(line[11]) || (line.size() > 12 && line[12] != ' ')) {
    Fail(HttpVerdict::badAnswer);
    return;
  }
  // "HTTP/1.1 200" is exactly 12 characters, with the digits at 9 to 11, so the size check above
  // covers these indexes.
  const int status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
  if (status < 100) {
    Fail(HttpVerdict::badAnswer);
    return;
  }
  m_status = status;
  m_reason.clear();
  // The min matters for a 12-character line without a reason: substr(13) would throw
  // std::out_of_range, while substr(12) is empty.
  for (char c : Trim(line.substr(std::min<std::size_t>(line.size(), 13)))) {
    if (m_reason.size() == kMaxReason) break;
    m_reason.push_back(c >= 0x20 && c < 0x7f ? c : '?');
  }
  m_headers.clear();
  m_state = State::headerLine;
}

void CHttpResponseReader::OnHeaderLine(std::string_view line) {
  if (line.empty()) {
    OnHeadEnd();
    return;
  }
  if (IsBlank(line.front())) {
    // A value folded onto the next line goes on after a blank.
    if (m_headers.empty()) {
      Fail(HttpVerdict::badAnswer);
      return;
    }
    // A value "a" followed by the line "  b" becomes "a b".
    const std::string_view more = Trim(line);
    std::string& value = m_headers.back().second;
    if (!more.empty()) {
      if (!value.empty()) value += ' ';
      value += more;
    }
    return;
  }
  const std::size_t colon = line.find(':');
  const std::string_view name = line.substr(0, colon);
  // A blank is no token character, so "Name : x" is refused as well.
  if (colon == std::string_view::npos || name.empty() || !std::all_of(name.begin(), name.end(), IsTokenChar)) {
    Fail(HttpVerdict::badAnswer);
    return;
  }
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(), Lower);
  m_headers.emplace_back(std::move(key), std::string(Trim(line.substr(colon + 1))));
}

void CHttpResponseReader::OnHeadEnd() {
  if (m_status < 200) {
    // An interim answer; the final one follows. Nothing was asked that
    // would switch the protocol.
    if (m_status == 101) {
      Fail(HttpVerdict::badAnswer);
      return;
    }
    // m_headBytes is not reset here, so a peer that sends interim answers without end still runs
    // into headTooLong.
    m_status = 0;
    m_headers.clear();
    m_state = State::statusLine;
    return;
  }
  if (m_status != 200) {
    // Only a 200 brings the data; the caller reads the rest from the head.
    m_verdict = HttpVerdict::done;
    m_state = State::finished;
    return;
  }
  std::vector<std::string> content = Codings("content-encoding");
  // "identity" means no coding at all, so it is removed before counting. What remains must be a
  // single gzip; "gzip, gzip" is refused.
  std::erase(content, "identity");
  if (content.size() == 1 && (content[0] == "gzip" || content[0] == "x-gzip")) {
    m_bGzip = true;
  } else if (!content.empty()) {
    m_badCoding = Join(content);
    Fail(HttpVerdict::badEncoding);
    return;
  }
  const std::vector<std::string> transfer = Codings("transfer-encoding");
  if (!transfer.empty()) {
    // Chunks alone; a length beside them does not count.
    if (transfer.size() != 1 || transfer[0] != "chunked") {
      m_badCoding = Join(transfer);
      Fail(HttpVerdict::badEncoding);
      return;
    }
    m_framing = Framing::chunks;
    m_state = State::chunkSize;
    return;
  }
  const std::vector<std::string> lengths = Codings("content-length");
  if (lengths.empty()) {
    m_framing = Framing::toEnd;
    m_state = State::body;
    return;
  }
  // Several lengths only when they agree.
  const std::optional<std::uint64_t> length = ParseLength(lengths[0]);
  // The first item is compared with itself too, which is how a single length that does not parse
  // gets caught. Values are compared, not text, so "5" and "005" agree.
  for (const std::string& other : lengths) {
    if (!length || ParseLength(other) != length) {
      Fail(HttpVerdict::badAnswer);
      return;
    }
  }
  // An oversized body is refused from its announcement, before any of it is held.
  if (*length > m_maxBody) {
    Fail(HttpVerdict::tooLarge);
    return;
  }
  m_announced = length;
  m_framing = Framing::length;
  m_left = *length;
  m_state = State::body;
  // TakeBody runs only when more bytes arrive, so an empty body has to be completed here or the
  // answer would stay at reading.
  if (m_left == 0) Finish();
}

void CHttpResponseReader::OnChunkSize(std::string_view line) {
  std::size_t i = 0;
  std::uint64_t size = 0;
  bool huge = false;
  for (; i < line.size() && HexValue(line[i]) >= 0; ++i) {
    // A size above this bound has bits in its top four, which the shift would push out. The flag
    // remembers that even if the wrapped size looks small afterwards.
    if (size > (std::numeric_limits<std::uint64_t>::max() >> 4)) huge = true;
    size = (size << 4) | static_cast<std::uint64_t>(HexValue(line[i]));
  }
  std::size_t after = i;
  while (after < line.size() && IsBlank(line[after])) ++after;
  // "1A" and "1A ;name=x" both give 26; "1A 5" and a line without a digit are refused. Extensions
  // are ignored.
  if (i == 0 || (after < line.size() && line[after] != ';')) {
    Fail(HttpVerdict::badAnswer);
    return;
  }
  // Compares with the room left instead of adding, so a huge size cannot overflow the sum. With a
  // limit of 100 and 90 bytes held, a chunk "a" (10) fits and "10" (16) is too large.
  if (huge || size > m_maxBody - std::min(m_maxBody, m_bodyBytes)) {
    Fail(HttpVerdict::tooLarge);
    return;
  }
  // The chunk of size zero is the last one and has no data; trailer lines or the closing blank
  // line follow.
  if (size == 0) {
    m_state = State::trailerLine;
    return;
  }
  m_left = size;
  m_state = State::body;
}

void CHttpResponseReader::TakeBody(std::string_view& bytes) {
  if (m_framing == Framing::toEnd) {
    if (bytes.size() > m_maxBody - std::min(m_maxBody, m_bodyBytes)) {
      Fail(HttpVerdict::tooLarge);
      return;
    }
    m_body.append(bytes);
    m_bodyBytes += bytes.size();
    bytes = {};
    return;
  }
  // Bytes past the end of the body or chunk stay in the caller's view: after a chunk Feed goes on
  // to parse them as lines, after a Content-Length body the verdict stops it.
  const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), m_left));
  m_body.append(bytes.substr(0, take));
  m_bodyBytes += take;
  m_left -= take;
  bytes.remove_prefix(take);
  if (m_left > 0) return;
  if (m_framing == Framing::chunks) {
    m_state = State::chunkEnd;
  } else {
    Finish();
  }
}

// done is set last, after unpacking has succeeded, so TakeBody() cannot hand over compressed or
// partial data. m_bodyBytes keeps the size as sent, though m_body is replaced by the unpacked
// bytes.
void CHttpResponseReader::Finish() {
  m_state = State::finished;
  if (m_bGzip) {
    std::string plain;
    switch (Gunzip(m_body, plain, m_maxDecoded)) {
      case GzipError::none:
        break;
      case GzipError::damaged:
        Fail(HttpVerdict::compressedDamaged);
        return;
      case GzipError::truncated:
        Fail(HttpVerdict::compressedTruncated);
        return;
      case GzipError::tooLarge:
        Fail(HttpVerdict::unpacksTooLarge);
        return;
    }
    m_body = std::move(plain);
  }
  m_verdict = HttpVerdict::done;
}

// A verdict already reached stands, so a reset after a complete answer does no harm. A chunked
// body without its last chunk, or one shorter than its Content-Length, is incomplete even when the
// peer closed in order.
HttpVerdict CHttpResponseReader::End(bool broken) {
  if (m_verdict != HttpVerdict::reading) return m_verdict;
  // Only a body without a length ends with the connection, and only when
  // the connection ended in order.
  if (m_state == State::body && m_framing == Framing::toEnd && !broken) {
    // Finish may itself fail on damaged gzip data, so the verdict is read back afterwards.
    Finish();
    return m_verdict;
  }
  return Fail(broken ? HttpVerdict::reset : HttpVerdict::incomplete);
}

}  // namespace nimbulon

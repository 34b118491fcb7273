#include "core/app/handover_message.h"

#include <algorithm>

namespace nimbulon {
namespace {

constexpr std::string_view kVerb = "open ";
// Digits of the largest count, kMaxHandOverPayload.
constexpr std::size_t kMaxCountDigits = 7;

}  // namespace

bool HandOverPathIsValid(std::string_view path) {
  return !path.empty() && path.front() == '/' && path.size() <= kMaxHandOverPath &&
         path.find('\0') == std::string_view::npos;
}

std::string HandOverRequest(const std::vector<std::string>& paths) {
  std::string payload;
  for (const std::string& p : paths) {
    payload += p;
    payload.push_back('\0');
  }
  return std::string(kVerb) + std::to_string(payload.size()) + "\n" + payload;
}

void CHandOverReader::Append(std::string_view bytes) {
  if (m_bMalformed) return;
  // What earlier requests took is let go before the buffer grows.
  if (m_nTaken > 0 && m_nTaken >= m_buffer.size() / 2) {
    m_buffer.erase(0, m_nTaken);
    m_nTaken = 0;
  }
  m_buffer.append(bytes);
}

CHandOverReader::Status CHandOverReader::Fail() {
  m_bMalformed = true;
  m_buffer.clear();
  m_nTaken = 0;
  return Status::malformed;
}

CHandOverReader::Status CHandOverReader::Next(std::vector<std::string>& paths) {
  paths.clear();
  if (m_bMalformed) return Status::malformed;
  const std::string_view rest = std::string_view(m_buffer).substr(m_nTaken);
  if (rest.empty()) return Status::incomplete;

  // The header is checked as far as it has come, so that something else
  // is known for what it is at its first bytes.
  const std::size_t verb = std::min(rest.size(), kVerb.size());
  if (rest.substr(0, verb) != kVerb.substr(0, verb)) return Fail();
  if (rest.size() <= kVerb.size()) return Status::incomplete;
  std::size_t at = kVerb.size();
  std::size_t count = 0;
  std::size_t digits = 0;
  for (; at < rest.size() && rest[at] != '\n'; ++at, ++digits) {
    const char c = rest[at];
    // One way to write each count: no sign, no blank, no leading zero.
    if (c < '0' || c > '9' || digits == kMaxCountDigits || (digits == 1 && count == 0)) return Fail();
    count = count * 10 + static_cast<std::size_t>(c - '0');
  }
  if (at == rest.size()) return Status::incomplete;
  if (digits == 0 || count > kMaxHandOverPayload) return Fail();
  const std::size_t headerSize = at + 1;
  if (rest.size() - headerSize < count) return Status::incomplete;

  const std::string_view payload = rest.substr(headerSize, count);
  if (!payload.empty() && payload.back() != '\0') return Fail();
  std::vector<std::string> taken;
  for (std::size_t start = 0; start < payload.size();) {
    const std::size_t end = payload.find('\0', start);
    const std::string_view path = payload.substr(start, end - start);
    // A relative path would be taken in the running program's folder,
    // which is not where the second start was.
    if (!HandOverPathIsValid(path)) return Fail();
    taken.emplace_back(path);
    start = end + 1;
  }
  m_nTaken += headerSize + count;
  paths = std::move(taken);
  return Status::request;
}

}  // namespace nimbulon

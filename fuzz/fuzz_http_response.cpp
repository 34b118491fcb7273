// Arbitrary bytes as a server's answer, the way a download reads it: fed
// in pieces, then the connection ended in order or broken off. Never a
// crash, a hang or more than the limits; every split of the same bytes
// ends in the same verdict, status and body; only a done 200 has a body,
// and a broken connection never makes one whole that had no length.
//
// The first byte says how the connection ends (0 not at all, 1 in order,
// else broken off), the second how large the pieces are (0: all at once);
// the rest is the answer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/framework/http_response.h"

namespace {

using nimbulon::CHttpResponseReader;
using nimbulon::HttpVerdict;

constexpr std::uint64_t kMaxBody = 64 << 10;
constexpr std::uint64_t kMaxDecoded = 256 << 10;

struct Outcome {
  HttpVerdict verdict;
  int status;
  std::uint64_t bodyBytes;
  std::string body;
};

Outcome Read(std::string_view answer, std::size_t piece, int close) {
  CHttpResponseReader reader(kMaxBody, kMaxDecoded);
  for (std::size_t at = 0; at < answer.size(); at += piece) {
    const HttpVerdict v = reader.Feed(answer.substr(at, piece));
    // A verdict, once given, stands.
    if (v != HttpVerdict::reading && reader.Feed("more") != v) __builtin_trap();
  }
  if (close != 0) {
    const HttpVerdict v = reader.End(close != 1);
    if (v == HttpVerdict::reading || reader.End(false) != v) __builtin_trap();
  }
  const std::uint64_t bodyBytes = reader.BodyBytes();
  return {reader.Verdict(), reader.Status(), bodyBytes, reader.TakeBody()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int close = data[0] % 3;
  const std::size_t piece = data[1] == 0 ? size : data[1];
  const std::string_view answer(reinterpret_cast<const char*>(data) + 2, size - 2);

  const Outcome split = Read(answer, piece, close);
  const Outcome whole = Read(answer, answer.size() + 1, close);
  if (split.verdict != whole.verdict || split.status != whole.status || split.body != whole.body) __builtin_trap();
  if (split.bodyBytes > kMaxBody || split.body.size() > kMaxDecoded) __builtin_trap();
  if (split.status != 0 && (split.status < 100 || split.status > 999)) __builtin_trap();
  if (!split.body.empty() && (split.verdict != HttpVerdict::done || split.status != 200)) __builtin_trap();
  if (split.verdict == HttpVerdict::done && split.status == 0) __builtin_trap();
  // Broken off before the end of the bytes it was given: never whole by
  // the end of the connection (it was whole before, or it is not).
  if (close == 2 && split.verdict == HttpVerdict::done) {
    const Outcome open = Read(answer, piece, 0);
    if (open.verdict != HttpVerdict::done) __builtin_trap();
  }
  return 0;
}

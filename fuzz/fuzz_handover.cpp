// Arbitrary bytes as the stream of one hand-over connection, cut into
// pieces at the places the first bytes choose: the requests taken must be
// the same however the stream is cut, every path taken is absolute and
// NUL-free, a malformed stream stays malformed, and each request taken
// comes out of its own encoding unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/handover_message.h"

using namespace nimbulon;

namespace {

struct Outcome {
  std::vector<std::vector<std::string>> requests;
  bool malformed = false;
  bool operator==(const Outcome&) const = default;
};

void Drain(CHandOverReader& reader, Outcome& out) {
  std::vector<std::string> paths;
  for (;;) {
    const CHandOverReader::Status status = reader.Next(paths);
    if (status == CHandOverReader::Status::incomplete) return;
    if (status == CHandOverReader::Status::malformed) {
      out.malformed = true;
      if (reader.Next(paths) != CHandOverReader::Status::malformed || !paths.empty()) __builtin_trap();
      return;
    }
    for (const std::string& p : paths) {
      if (!HandOverPathIsValid(p)) __builtin_trap();
    }
    out.requests.push_back(paths);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte sets the size of the pieces (1 to 64 bytes), the rest is
  // the stream.
  const std::size_t piece = 1 + data[0] % 64;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

  CHandOverReader whole;
  whole.Append(stream);
  Outcome atOnce;
  Drain(whole, atOnce);

  CHandOverReader cut;
  Outcome inPieces;
  for (std::size_t at = 0; at < stream.size() && !inPieces.malformed; at += piece) {
    cut.Append(stream.substr(at, piece));
    Drain(cut, inPieces);
  }
  if (!(atOnce == inPieces)) __builtin_trap();

  // What was taken is what its own request carries.
  for (const auto& paths : atOnce.requests) {
    CHandOverReader again;
    again.Append(HandOverRequest(paths));
    std::vector<std::string> back;
    if (again.Next(back) != CHandOverReader::Status::request || back != paths || again.Pending() != 0) {
      __builtin_trap();
    }
  }
  return 0;
}

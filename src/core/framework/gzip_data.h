#pragma once
// gzip data in memory, as a download or a compressed file holds it: told by
// its first two bytes, decompressed whole and within a limit, every member
// of it, and the damage or the early end of a stream told apart.

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbulon {

enum class GzipError {
  none,
  damaged,    // not gzip data, a member that does not decode, or bytes after the last member
  truncated,  // the data ends inside a member
  tooLarge,   // it decompresses to more than the limit
};

// The gzip magic bytes 1F 8B.
inline bool IsGzipData(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1f &&
         static_cast<unsigned char>(bytes[1]) == 0x8b;
}

// Decompresses the members of the data one after another into out; on an
// error out is empty. No more than maxBytes are ever held. An allocation
// failure leaves as std::bad_alloc.
GzipError Gunzip(std::string_view data, std::string& out, std::uint64_t maxBytes);

}  // namespace nimbulon

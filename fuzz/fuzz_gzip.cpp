// Arbitrary bytes as gzip data, the way a compressed file, body or
// Content-Encoding is unpacked: never a crash, a hang or more than the
// limit; nothing held after an error; data that unpacks whole no longer
// does without its last byte (the end of its last member is cut), nor with
// a limit one byte short of what it unpacks to.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/framework/gzip_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using nimbulon::GzipError;
  using nimbulon::Gunzip;
  constexpr std::uint64_t kLimit = 1 << 20;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string out;
  const GzipError error = Gunzip(bytes, out, kLimit);
  if (error != GzipError::none) {
    if (!out.empty()) __builtin_trap();
    return 0;
  }
  if (out.size() > kLimit) __builtin_trap();
  std::string again;
  if (Gunzip(bytes.substr(0, size - 1), again, kLimit) != GzipError::truncated || !again.empty()) __builtin_trap();
  if (!out.empty() && Gunzip(bytes, again, out.size() - 1) != GzipError::tooLarge) __builtin_trap();
  if (Gunzip(bytes, again, out.size()) != GzipError::none || again != out) __builtin_trap();
  return 0;
}

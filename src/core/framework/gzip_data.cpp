#include "core/framework/gzip_data.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

namespace nimbulon {
namespace {

// What zlib decodes into at a time.
constexpr std::size_t kPiece = std::size_t{1} << 18;

class CInflater {
 public:
  CInflater() {
    // 16 + the largest window: gzip framing, its header and checksum checked.
    if (inflateInit2(&m_stream, 16 + MAX_WBITS) != Z_OK) throw std::bad_alloc();
  }
  ~CInflater() { inflateEnd(&m_stream); }
  CInflater(const CInflater&) = delete;
  CInflater& operator=(const CInflater&) = delete;
  z_stream& Stream() { return m_stream; }

 private:
  z_stream m_stream{};
};

GzipError Inflate(std::string_view data, std::string& out, std::uint64_t maxBytes) {
  if (!IsGzipData(data)) return GzipError::damaged;
  CInflater inflater;
  z_stream& zs = inflater.Stream();
  std::vector<unsigned char> piece(kPiece);
  auto* next = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t left = data.size();
  for (;;) {
    if (zs.avail_in == 0 && left > 0) {
      // zlib counts its input in unsigned ints.
      const std::size_t take = std::min<std::size_t>(left, UINT_MAX);
      zs.next_in = const_cast<unsigned char*>(next);
      zs.avail_in = static_cast<uInt>(take);
      next += take;
      left -= take;
    }
    zs.next_out = piece.data();
    zs.avail_out = static_cast<uInt>(piece.size());
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const std::size_t produced = piece.size() - zs.avail_out;
    if (out.size() + produced > maxBytes) return GzipError::tooLarge;
    out.append(reinterpret_cast<const char*>(piece.data()), produced);
    const bool inputDone = zs.avail_in == 0 && left == 0;
    switch (rc) {
      case Z_STREAM_END: {
        if (inputDone) return GzipError::none;
        // Another member may follow; anything else after the last is damage.
        const auto* rest = zs.avail_in > 0 ? zs.next_in : next;
        const std::size_t restSize = zs.avail_in > 0 ? zs.avail_in + left : left;
        if (!IsGzipData(std::string_view(reinterpret_cast<const char*>(rest), restSize))) return GzipError::damaged;
        if (inflateReset(&zs) != Z_OK) return GzipError::damaged;
        break;
      }
      case Z_OK:
      case Z_BUF_ERROR:
        // Room left for output and no input left: the member ends early.
        if (inputDone && zs.avail_out != 0) return GzipError::truncated;
        break;
      case Z_MEM_ERROR:
        throw std::bad_alloc();
      default:  // Z_DATA_ERROR, Z_NEED_DICT, Z_STREAM_ERROR
        return GzipError::damaged;
    }
  }
}

}  // namespace

GzipError Gunzip(std::string_view data, std::string& out, std::uint64_t maxBytes) {
  out.clear();
  const GzipError error = Inflate(data, out, maxBytes);
  if (error != GzipError::none) std::string().swap(out);
  return error;
}

}  // namespace nimbulon

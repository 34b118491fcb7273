#pragma once
// The messages of the hand-over between two starts of the program: the
// second start sends the documents it was given to the running one and
// waits for its answer.
//
// A request is the header line "open N\n", N the decimal count of the bytes
// that follow, then those bytes: absolute paths as the file system spells
// them, each ended by a NUL byte (the one byte no path holds). "open 0\n"
// asks the running program only to come to the front. Each request is
// answered "ok\n" once the running program has taken it. Requests may
// follow one another on one connection; anything else ends the connection
// unanswered, and nothing of the malformed request is opened.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nimbulon {

inline constexpr std::string_view kHandOverAnswer = "ok\n";
// The most bytes of paths one request carries, and the longest path.
inline constexpr std::size_t kMaxHandOverPayload = std::size_t{1} << 20;
inline constexpr std::size_t kMaxHandOverPath = 4096;

// The request for these paths; each must be absolute and free of NUL bytes
// (HandOverPathIsValid), as the reader takes nothing else.
std::string HandOverRequest(const std::vector<std::string>& paths);

// What a request may carry: an absolute path of at most kMaxHandOverPath
// bytes without a NUL.
bool HandOverPathIsValid(std::string_view path);

// Reads the requests of one connection from its bytes as they come, in any
// pieces. A request is taken whole or not at all.
class CHandOverReader {
 public:
  enum class Status {
    incomplete,  // the bytes so far end inside a request (or there are none)
    request,     // a whole request was taken
    malformed,   // not a request: the connection is to be closed
  };

  // Adds bytes received.
  void Append(std::string_view bytes);
  // The next whole request: its paths, in the order sent. Once malformed,
  // always malformed.
  Status Next(std::vector<std::string>& paths);
  // Bytes received and not yet taken by a request.
  std::size_t Pending() const { return m_buffer.size() - m_nTaken; }

 private:
  Status Fail();

  std::string m_buffer;
  std::size_t m_nTaken = 0;  // bytes of m_buffer already taken
  bool m_bMalformed = false;
};

}  // namespace nimbulon

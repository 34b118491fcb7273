// The hand-over's messages: requests taken whole, one after another, in
// any pieces; everything else is malformed at its first wrong byte.

#include "core/app/handover_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nimbulon {
namespace {

using namespace std::string_literals;
using Status = CHandOverReader::Status;
using Paths = std::vector<std::string>;

// Every request of a stream fed one byte at a time, and how it ended.
Status ReadByteByByte(const std::string& stream, std::vector<Paths>& requests) {
  CHandOverReader reader;
  Paths paths;
  Status status = Status::incomplete;
  for (char c : stream) {
    reader.Append(std::string(1, c));
    while ((status = reader.Next(paths)) == Status::request) requests.push_back(paths);
    if (status == Status::malformed) break;
  }
  return status;
}

TEST(HandOverMessage, RequestsAreTakenWholeOneAfterAnother) {
  const Paths sets = {"/home/pilot/sets/ksfo.wx", "/home/pilot/sets/with\nline break.wx"};
  const std::string stream = HandOverRequest(sets) + HandOverRequest({}) + HandOverRequest({"/a"});
  EXPECT_EQ(HandOverRequest({"/a"}), "open 3\n/a\0"s);
  EXPECT_EQ(HandOverRequest({}), "open 0\n");
  std::vector<Paths> requests;
  EXPECT_EQ(ReadByteByByte(stream, requests), Status::incomplete);
  EXPECT_EQ(requests, std::vector<Paths>({sets, {}, {"/a"}}));

  // Whole in one piece, and nothing of a request half come.
  CHandOverReader reader;
  reader.Append(stream + "open 3\n/b");
  Paths paths;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(reader.Next(paths), Status::request);
  EXPECT_EQ(reader.Next(paths), Status::incomplete);
  EXPECT_TRUE(paths.empty());
  EXPECT_EQ(reader.Pending(), 9u);
}

TEST(HandOverMessage, AnythingElseIsMalformedAtItsFirstWrongByte) {
  struct Case {
    std::string stream;
    std::size_t requestsBefore;
  };
  const std::string longest(kMaxHandOverPath, 'p');
  const Case cases[] = {
      {"open\n/sets/a.wx\nend\n", 0},  // the old line protocol
      {"open 7\nset.wx\0"s, 0},       // relative
      {"open 3\n/ab", 0},              // no end to its last path
      {"open 4\n/a\0\0"s, 0},          // an empty path
      {"open 01\n\0"s, 0},             // a count written otherwise
      {"open +3\n", 0},
      {"open  3\n", 0},
      {"open \n", 0},
      {"open 1048577\n", 0},  // more than a request carries
      {"open 12345678", 0},
      {"OPEN 0\n", 0},
      {"GET / HTTP/1.1\r\n", 0},
      {HandOverRequest({"/" + longest}), 0},  // a path longer than any
      {HandOverRequest({"/a"}) + "end\n", 1},
  };
  for (const Case& c : cases) {
    std::vector<Paths> requests;
    EXPECT_EQ(ReadByteByByte(c.stream, requests), Status::malformed) << c.stream;
    EXPECT_EQ(requests.size(), c.requestsBefore) << c.stream;
  }
  // Malformed stays malformed, whatever comes after.
  CHandOverReader reader;
  reader.Append("GET");
  Paths paths;
  EXPECT_EQ(reader.Next(paths), Status::malformed);
  reader.Append(HandOverRequest({"/a"}));
  EXPECT_EQ(reader.Next(paths), Status::malformed);

  // The limits themselves are taken.
  std::vector<Paths> requests;
  EXPECT_EQ(ReadByteByByte(HandOverRequest({std::string("/").append(longest, 1)}), requests), Status::incomplete);
  EXPECT_EQ(requests.size(), 1u);
  const Paths most(kMaxHandOverPayload / kMaxHandOverPath, std::string("/").append(kMaxHandOverPath - 2, 'p'));
  CHandOverReader full;
  full.Append(HandOverRequest(most));
  EXPECT_EQ(full.Next(paths), Status::request);
  EXPECT_EQ(paths, most);
}

}  // namespace
}  // namespace nimbulon

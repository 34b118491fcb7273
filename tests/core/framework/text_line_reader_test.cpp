// Reading outside text files line by line, within limits.

#include "core/framework/text_line_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CTempDir;

std::vector<std::string> Lines(const std::string& path, std::vector<std::uint64_t>* positions = nullptr) {
  CTextLineReader reader;
  EXPECT_EQ(reader.Open(path), FileError::none);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) {
    lines.push_back(line);
    if (positions != nullptr) positions->push_back(reader.Position());
  }
  EXPECT_FALSE(reader.Failed());
  return lines;
}

TEST(TextLineReader, LineEndsAreCutAndNothingElse) {
  CTempDir dir;
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nlast", {"a", "last"}},
      {"\n\r\n\n", {"", "", ""}},
      {"trailing blank \r\n", {"trailing blank "}},
      {"lone\rcarriage\n", {"lone\rcarriage"}},
      {"ends in cr\r", {"ends in cr\r"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lines(dir.Write("t.txt", c.bytes)), c.lines) << testing::ToHex(c.bytes);
  }
}

TEST(TextLineReader, LongLinesComeWholeAndPositionsCountBytes) {
  CTempDir dir;
  const std::string longLine(300000, 'x');
  const std::string path = dir.Write("long.txt", "short\r\n" + longLine + "\n" + longLine);
  std::vector<std::uint64_t> positions;
  const auto lines = Lines(path, &positions);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], longLine);
  EXPECT_EQ(lines[2], longLine);
  EXPECT_EQ(positions, (std::vector<std::uint64_t>{7, 300008, 600008}));
  CTextLineReader reader;
  ASSERT_EQ(reader.Open(path), FileError::none);
  EXPECT_EQ(reader.Size(), 600008u);
}

constexpr std::size_t kLimit = CTextLineReader::kMaxLineLength;

// Every line of the file, "<too long>" for one the reader would not hold.
std::vector<std::string> LinesMarked(CTextLineReader& reader, std::vector<std::uint64_t>* positions = nullptr) {
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) {
    lines.push_back(reader.LineTooLong() ? "<too long>" : line);
    if (positions != nullptr) positions->push_back(reader.Position());
  }
  return lines;
}

TEST(TextLineReader, OnlyRegularFilesAreOpenedByPath) {
  CTempDir dir;
  const std::string fifo = dir.File("pipe.awx");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A FIFO without a writer: refused at once, not waited on.
  const std::string refused[] = {fifo, "/dev/zero", "/dev/null", dir.Path().string()};
  for (const std::string& path : refused) {
    CTextLineReader reader;
    EXPECT_EQ(reader.Open(path), FileError::accessDenied) << path;
    EXPECT_FALSE(reader.IsOpen()) << path;
  }
  // A link to a regular file is that file.
  const std::string real = dir.Write("real.awx", "one\ntwo\n");
  std::filesystem::create_symlink(real, dir.File("link.awx"));
  CTextLineReader reader;
  ASSERT_EQ(reader.Open(dir.File("link.awx")), FileError::none);
  EXPECT_EQ(LinesMarked(reader), (std::vector<std::string>{"one", "two"}));
}

TEST(TextLineReader, LinesPastTheLimitComeAsOneUnreadableLineEach) {
  CTempDir dir;
  const std::string atLimit(kLimit, 'a');
  const std::string overLimit(kLimit + 1, 'b');
  const std::string twoMegabytes(2 * kLimit, 'c');
  const std::string text = "first\r\n" + atLimit + "\r\n" + overLimit + "\n" + twoMegabytes + "\r\nafter\r\n" +
                           atLimit + "\n" + twoMegabytes;  // the last without a line feed
  const std::string path = dir.Write("long.awx", text);
  CTextLineReader reader;
  ASSERT_EQ(reader.Open(path), FileError::none);
  std::vector<std::uint64_t> positions;
  const auto lines = LinesMarked(reader, &positions);
  EXPECT_FALSE(reader.Failed());
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], atLimit);  // the limit itself is still a line, CR LF not counted
  EXPECT_EQ(lines[2], "<too long>");
  EXPECT_EQ(lines[3], "<too long>");
  EXPECT_EQ(lines[4], "after");
  EXPECT_EQ(lines[5], atLimit);
  EXPECT_EQ(lines[6], "<too long>");
  // Skipped bytes still count: the position after each line is where the next begins.
  std::vector<std::uint64_t> expected;
  std::uint64_t at = 0;
  for (std::size_t length : {std::size_t{7}, kLimit + 2, kLimit + 2, 2 * kLimit + 2, std::size_t{7}, kLimit + 1,
                             2 * kLimit}) {
    at += length;
    expected.push_back(at);
  }
  EXPECT_EQ(positions, expected);
  EXPECT_EQ(positions.back(), text.size());
}

TEST(TextLineReader, AFileWithoutLineFeedsIsOneUnreadableLine) {
  // A sparse file: 64 MB of zero bytes that take no room on the disk.
  CTempDir dir;
  const std::string path = dir.File("sparse.awx");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  std::filesystem::resize_file(path, std::uintmax_t{64} << 20);
  CTextLineReader reader;
  ASSERT_EQ(reader.Open(path), FileError::none);
  EXPECT_EQ(reader.Size(), std::uint64_t{64} << 20);
  EXPECT_EQ(LinesMarked(reader), std::vector<std::string>{"<too long>"});
  EXPECT_EQ(reader.Position(), std::uint64_t{64} << 20);
  EXPECT_FALSE(reader.Failed());
}

TEST(TextLineReader, AStreamIsReadAsItComesAndLeftOpen) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const std::string text = "METAR KSFO 18/12\r\nsecond\nlast";
  ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fds[1]);
  std::FILE* stream = ::fdopen(fds[0], "rb");
  ASSERT_NE(stream, nullptr);
  {
    CTextLineReader reader;
    reader.OpenStream(stream);
    EXPECT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.Size(), 0u);
    EXPECT_EQ(LinesMarked(reader), (std::vector<std::string>{"METAR KSFO 18/12", "second", "last"}));
    EXPECT_EQ(reader.Position(), text.size());
    EXPECT_FALSE(reader.Failed());
  }
  // Still the caller's to close.
  EXPECT_EQ(std::fclose(stream), 0);
}

TEST(TextLineReader, BytesInMemoryReadLikeAFileAndPeekTakesNothing) {
  // The same limits as a file: a line past the limit is one unreadable
  // line, the last needs no line feed.
  const std::string text = "first\r\n" + std::string(kLimit + 1, 'b') + "\nsecond\nlast";
  CTextLineReader reader;
  reader.OpenBytes(text);
  EXPECT_TRUE(reader.IsOpen());
  EXPECT_EQ(reader.Size(), text.size());
  EXPECT_EQ(reader.Peek(3), "fir");
  EXPECT_EQ(reader.Peek(7), "first\r\n");
  EXPECT_EQ(reader.Position(), 0u);
  EXPECT_EQ(LinesMarked(reader), (std::vector<std::string>{"first", "<too long>", "second", "last"}));
  EXPECT_EQ(reader.Position(), text.size());
  EXPECT_EQ(reader.Peek(10), "");
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());

  // A peek past the end gives what there is; the lines still come whole.
  CTempDir dir;
  ASSERT_EQ(reader.Open(dir.Write("short.txt", "a\nb")), FileError::none);
  EXPECT_EQ(reader.Peek(CTextLineReader::kPeekLimit), "a\nb");
  EXPECT_EQ(LinesMarked(reader), (std::vector<std::string>{"a", "b"}));
  reader.OpenBytes({});
  EXPECT_EQ(reader.Peek(4), "");
  EXPECT_TRUE(LinesMarked(reader).empty());
}

// A large file is read ahead in chunks on another thread, and each chunk
// takes over the buffer. Whatever falls on a chunk's edge (a CR LF split
// in two, a line longer than the room kept for it in front of the next
// chunk, a line over the limit, the end without a line feed), the lines,
// their marks and positions are those of the same bytes read from memory.
TEST(TextLineReader, AFileReadAheadGivesWhatItsBytesGive) {
  CTempDir dir;
  struct Read {
    std::string line;
    bool tooLong;
    bool unterminated;
    std::uint64_t position;
    bool operator==(const Read&) const = default;
  };
  auto readAll = [](CTextLineReader& reader) {
    std::vector<Read> reads;
    std::string_view line;
    while (reader.ReadLine(line)) {
      reads.push_back(Read{std::string(line), reader.LineTooLong(), reader.LastLineUnterminated(), reader.Position()});
    }
    EXPECT_FALSE(reader.Failed());
    return reads;
  };
  constexpr std::size_t kLimit = CTextLineReader::kMaxLineLength;
  // Line lengths: short lines in runs (CR LF ends land on every offset of a
  // chunk), lines around the room in front of a chunk (64 KiB), around the
  // chunk (256 KiB) and around the limit.
  const std::vector<std::size_t> lengths = {0, 1, 79, 65535, 65536, 65537, 262143, 262144, 262145, kLimit, kLimit + 1,
                                            kLimit + 3};
  std::uint32_t seed = 1996;
  auto next = [&seed](std::uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int file = 0; file < 3; ++file) {
    std::string bytes;
    while (bytes.size() < (std::size_t{6} << 20)) {
      const std::size_t length = next(4) != 0 ? next(120) : lengths[next(lengths.size())];
      bytes.append(length, static_cast<char>('a' + next(26)));
      bytes += next(2) != 0 ? "\r\n" : "\n";
    }
    // One file ends in a line without a line feed, one in a lone CR.
    if (file == 1) bytes += "last";
    if (file == 2) bytes += "\r";
    const std::string path = dir.Write("big" + std::to_string(file) + ".txt", bytes);
    CTextLineReader fromFile;
    ASSERT_EQ(fromFile.Open(path), FileError::none);
    CTextLineReader fromBytes;
    fromBytes.OpenBytes(bytes);
    const std::vector<Read> expected = readAll(fromBytes);
    const std::vector<Read> got = readAll(fromFile);
    ASSERT_EQ(got.size(), expected.size()) << file;
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_TRUE(got[i] == expected[i]) << "file " << file << " line " << i;
    EXPECT_EQ(fromFile.Position(), bytes.size());
  }
  // Closed in the middle, the reading stops and another file opens.
  const std::string path = dir.File("big0.txt");
  CTextLineReader reader;
  ASSERT_EQ(reader.Open(path), FileError::none);
  std::string_view line;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(reader.ReadLine(line));
  ASSERT_EQ(reader.Open(dir.Write("small.txt", "one\ntwo\n")), FileError::none);
  EXPECT_EQ(LinesMarked(reader), (std::vector<std::string>{"one", "two"}));
}

}  // namespace
}  // namespace nimbulon

// The situation file, and the library that writes it as the program and
// the command-line tool call it.

#include "core/simout/situation_file.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/simout/situation_library.h"
#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::CTempDir;
using testing::Hex;
using testing::ReadAll;

// Fills the whole struct through its bytes, so field values are meaningless and areas can only be
// compared as raw bytes. The byte at offset i is seed + 7 * i modulo 256: Area(1) begins 1, 8, 15
// and Area(2) begins 2, 9, 16. Two areas with different small seeds therefore differ at each
// offset, and since 7 is odd no value repeats within one 236-byte area, so swapped areas or a copy
// shifted by a few bytes fail the comparison.
WeatherArea Area(std::int32_t seed) {
  WeatherArea a = EmptyWeatherArea();
  // Every byte distinct from the other areas', the reserved ones included.
  auto* bytes = reinterpret_cast<unsigned char*>(&a);
  for (std::size_t i = 0; i < sizeof a; ++i) bytes[i] = static_cast<unsigned char>(seed + 7 * i);
  return a;
}

// The explicit size matters: the areas contain zero bytes, and a string built from the pointer
// alone would end at the first one.
std::string Bytes(const WeatherArea& a) { return std::string(reinterpret_cast<const char*>(&a), sizeof a); }

// Builds a chunk independently of the library's writer, so the tests pin the layout itself: the
// tag, four length bytes with the lowest first, then the payload. The length counts the payload
// only, so 712 bytes give C8 02 00 00 and the chunk takes up 720.
std::string Chunk(const std::string& tag, const std::string& payload) {
  std::string c = tag;
  for (int i = 0; i < 4; ++i) c.push_back(static_cast<char>((payload.size() >> (8 * i)) & 0xFF));
  return c + payload;
}

// Twelve bytes long. The tests cut it off with substr(12) to get at the first chunk, so a change
// of length has to be followed there.
const std::string kHeader = Hex("4E 42 53 54 4E 0D 0A 1A 01 00 00 00");

// An empty old file stands for a new one. The exact bytes are checked first and the reading back
// second, so an error made the same way in writer and reader still shows.
TEST(SituationFile, ANewFileIsTheHeaderAndTheWeatherChunk) {
  SituationWeather w;
  w.fsVersion = 2;
  w.hasEnRoute = w.hasArrival = true;
  w.enRoute = Area(1);
  w.departure = Area(2);  // not present: written as zeros
  w.arrival = Area(3);
  std::string bytes;
  ASSERT_EQ(ReplaceSituationWeather({}, w, bytes), SituationFormat::ok);
  // The payload starts with two 16-bit values, low byte first: the version 2, then the presence
  // bits, where en-route and arrival together make 5. The areas follow in the fixed order
  // en-route, departure, arrival, and an absent one still takes up its place.
  const std::string expected = kHeader + Chunk("WTHR", Hex("02 00 05 00") + Bytes(Area(1)) +
                                                           Bytes(EmptyWeatherArea()) + Bytes(Area(3)));
  EXPECT_EQ(bytes, expected);
  // 12 for the header, 8 for the tag and length, 4 for version and presence bits and 3 * 236 for
  // the areas. This also pins the size of WeatherArea.
  EXPECT_EQ(bytes.size(), 732u);

  SituationWeather back;
  ASSERT_EQ(ReadSituationWeather(bytes, back), SituationFormat::ok);
  EXPECT_EQ(back.fsVersion, 2);
  EXPECT_TRUE(back.hasEnRoute && back.hasArrival);
  // The departure's bytes are in the file, so only its presence bit tells that it was not given.
  EXPECT_FALSE(back.hasDeparture);
  EXPECT_EQ(Bytes(back.enRoute), Bytes(Area(1)));
  EXPECT_EQ(Bytes(back.arrival), Bytes(Area(3)));
}

TEST(SituationFile, ReplacingTheWeatherKeepsEveryOtherChunkInItsPlace) {
  SituationWeather first, second;
  first.hasEnRoute = second.hasEnRoute = true;
  first.enRoute = Area(10);
  second.enRoute = Area(20);
  second.hasDeparture = true;
  second.departure = Area(30);
  std::string weather;
  ASSERT_EQ(ReplaceSituationWeather({}, first, weather), SituationFormat::ok);
  const std::string before = Chunk("PLNE", "aircraft bytes"), after = Chunk("NOTE", "");
  // The weather sits between two foreign chunks, so both its position and its neighbours are
  // checked. NOTE has no payload, which makes the parser step over a bare 8-byte head. The last
  // chunk has the full 712 bytes, so it cannot be dropped merely for having the wrong size.
  const std::string old = kHeader + before + weather.substr(12) + after + Chunk("WTHR", std::string(712, 'x'));
  std::string bytes;
  ASSERT_EQ(ReplaceSituationWeather(old, second, bytes), SituationFormat::ok);
  std::string replaced;
  ASSERT_EQ(ReplaceSituationWeather({}, second, replaced), SituationFormat::ok);
  // The second, contradicting weather chunk is gone.
  EXPECT_EQ(bytes, kHeader + before + replaced.substr(12) + after);

  // A file without weather gets it at the end.
  ASSERT_EQ(ReplaceSituationWeather(kHeader + before, second, bytes), SituationFormat::ok);
  EXPECT_EQ(bytes, kHeader + before + replaced.substr(12));
  SituationWeather none;
  // A well-formed file without weather has its own result, apart from damaged and notOurs.
  EXPECT_EQ(ReadSituationWeather(kHeader + before, none), SituationFormat::noWeather);
}

TEST(SituationFile, OtherFilesAndDamagedOnesAreRefused) {
  SituationWeather w;
  std::string bytes = "kept";
  // Eleven matching bytes are still not a header, so that file is foreign. Once the header is
  // complete the file counts as ours, and a chunk head cut short, or a length of 65535 with
  // nothing behind it, makes it damaged.
  const std::pair<std::string, SituationFormat> cases[] = {
      {"[Weather]\r\nclouds=1\r\n", SituationFormat::notOurs},
      {kHeader.substr(0, 11), SituationFormat::notOurs},
      {kHeader + "WTH", SituationFormat::damaged},
      {kHeader + "WTHR" + Hex("FF FF 00 00"), SituationFormat::damaged},
  };
  // Writer and reader have to agree on each case, so that a file the reader cannot parse is not
  // rewritten either.
  for (const auto& [old, result] : cases) {
    EXPECT_EQ(ReplaceSituationWeather(old, w, bytes), result) << testing::ToHex(old);
    EXPECT_EQ(ReadSituationWeather(old, w), result) << testing::ToHex(old);
  }
  // A weather chunk too short for three areas.
  EXPECT_EQ(ReadSituationWeather(kHeader + Chunk("WTHR", "1234"), w), SituationFormat::damaged);
}

// The library as a program loads it.
class SituationLibrary : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, so the tests may use the handle and both functions
  // unchecked. TearDown still runs, which is why it tests the handle for null.
  void SetUp() override {
    // Kept mapped after the test: the library brings Qt into this process,
    // and Qt's libraries leave an allocation behind when they are unloaded
    // from a process that does not use Qt otherwise.
    m_handle = ::dlopen(NIMBULON_BGLDEC, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    ASSERT_NE(m_handle, nullptr) << ::dlerror();
    // dlsym yields an untyped pointer, so the compiler cannot compare this type with the real
    // function. A changed signature has to be changed on both sides.
    m_write = reinterpret_cast<WriteWeatherFileFunction>(::dlsym(m_handle, kWriteWeatherFileExport));
    m_read = reinterpret_cast<ReadWeatherFileFunction>(::dlsym(m_handle, kReadWeatherFileExport));
    ASSERT_NE(m_write, nullptr);
    ASSERT_NE(m_read, nullptr);
  }
  void TearDown() override {
    if (m_handle != nullptr) ::dlclose(m_handle);
  }

  void* m_handle = nullptr;
  WriteWeatherFileFunction m_write = nullptr;
  ReadWeatherFileFunction m_read = nullptr;
  CTempDir m_dir;
};

TEST_F(SituationLibrary, ThreeAreasComeBackByteForByte) {
  auto version = reinterpret_cast<const char* (*)()>(::dlsym(m_handle, "NimbulonComponentVersion"));
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version(), "6");
  EXPECT_NE(::dlsym(m_handle, kWriteWeatherExport), nullptr);

  const std::string path = m_dir.File("flight.stn");
  const WeatherArea enRoute = Area(1), departure = Area(2), arrival = Area(3);
  char buffer[kSituationBufferSize];
  // The last argument is the version code, which must come back through code below. The buffer
  // receives a message on success as well as on failure.
  ASSERT_EQ(m_write(path.c_str(), buffer, &enRoute, &departure, &arrival, 2), kSituationDone) << buffer;
  EXPECT_EQ(std::string(buffer), "Weather written to " + path);

  WeatherArea e, d, a;
  std::int16_t code = 0;
  std::int32_t present = 0;
  ASSERT_EQ(m_read(path.c_str(), &e, &d, &a, &code, &present), kSituationDone);
  EXPECT_EQ(Bytes(e), Bytes(enRoute));
  EXPECT_EQ(Bytes(d), Bytes(departure));
  EXPECT_EQ(Bytes(a), Bytes(arrival));
  EXPECT_EQ(code, 2);
  EXPECT_EQ(present, kSituationHasEnRoute | kSituationHasDeparture | kSituationHasArrival);

  // Writing again replaces the weather and keeps what another program
  // added to the file.
  std::string bytes = ReadAll(path) + Chunk("PLNE", "aircraft");
  m_dir.Write("flight.stn", bytes);
  // The former arrival goes in as en-route, so a leftover of the old en-route area cannot pass for
  // the new one. The two null areas must come back empty with their presence bits cleared, not
  // keep the earlier weather.
  ASSERT_EQ(m_write(path.c_str(), buffer, &arrival, nullptr, nullptr, 1), kSituationDone);
  ASSERT_EQ(m_read(path.c_str(), &e, &d, &a, &code, &present), kSituationDone);
  EXPECT_EQ(Bytes(e), Bytes(arrival));
  EXPECT_EQ(Bytes(d), Bytes(EmptyWeatherArea()));
  EXPECT_EQ(present, kSituationHasEnRoute);
  EXPECT_EQ(code, 1);
  // The last 16 bytes are the added chunk: 4 of tag, 4 of length and the 8 of "aircraft".
  EXPECT_EQ(ReadAll(path).substr(ReadAll(path).size() - 16), Chunk("PLNE", "aircraft"));
}

TEST_F(SituationLibrary, AFileOfAnotherKindIsLeftAsItWas) {
  const std::string path = m_dir.Write("notes.stn", "my notes\n");
  const WeatherArea enRoute = Area(1);
  char buffer[kSituationBufferSize];
  EXPECT_EQ(m_write(path.c_str(), buffer, &enRoute, nullptr, nullptr, 1), kSituationNotOurs);
  EXPECT_NE(std::string(buffer).find("is not a situation file"), std::string::npos) << buffer;
  EXPECT_EQ(ReadAll(path), "my notes\n");
  // The en-route area is required, while null for the other two is accepted. The path still names
  // the foreign file, yet the result speaks of the arguments.
  EXPECT_EQ(m_write(path.c_str(), buffer, nullptr, nullptr, nullptr, 1), kSituationBadArguments);
  EXPECT_EQ(m_write(m_dir.File("no/such/folder.stn").c_str(), buffer, &enRoute, nullptr, nullptr, 1),
            kSituationWriteFailed);
  WeatherArea e;
  // A caller may pass null for the areas and values it does not want.
  EXPECT_EQ(m_read(path.c_str(), &e, nullptr, nullptr, nullptr, nullptr), kSituationNotOurs);
  EXPECT_EQ(m_read(m_dir.File("none.stn").c_str(), &e, nullptr, nullptr, nullptr, nullptr), kSituationReadFailed);
  // Asking for the file needs the desktop program's windows.
  auto ask = reinterpret_cast<WriteWeatherFunction>(::dlsym(m_handle, kWriteWeatherExport));
  EXPECT_EQ(ask(buffer, &enRoute, nullptr, nullptr, 1), kSituationNoWindow);
}

}  // namespace
}  // namespace nimbulon

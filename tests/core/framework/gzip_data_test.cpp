// gzip data decompressed whole and within a limit, damage and an early end
// told apart.

#include "core/framework/gzip_data.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_files.h"

namespace nimbulon {
namespace {

using testing::ReadAll;

const std::string kCompressed = ReadAll(NIMBULON_FIXTURES "/import/quoted-columns.csv.gz");
const std::string kPlain = ReadAll(NIMBULON_FIXTURES "/import/quoted-columns.csv");

TEST(Gzip, EveryMemberDecompressesWithinTheLimit) {
  ASSERT_TRUE(IsGzipData(kCompressed));
  EXPECT_FALSE(IsGzipData(kPlain));
  EXPECT_FALSE(IsGzipData("\x1f"));
  std::string out;
  ASSERT_EQ(Gunzip(kCompressed, out, 1 << 20), GzipError::none);
  EXPECT_EQ(out, kPlain);
  // Members one after another are one text, as gzip writes appended files.
  ASSERT_EQ(Gunzip(kCompressed + kCompressed, out, 1 << 20), GzipError::none);
  EXPECT_EQ(out, kPlain + kPlain);
  // The limit holds for the text, exactly.
  EXPECT_EQ(Gunzip(kCompressed, out, kPlain.size()), GzipError::none);
  EXPECT_EQ(Gunzip(kCompressed, out, kPlain.size() - 1), GzipError::tooLarge);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(Gunzip(kCompressed + kCompressed, out, kPlain.size() + 1), GzipError::tooLarge);
  const std::string sample = ReadAll(NIMBULON_SAMPLES "/metars-cache.csv.gz");
  ASSERT_EQ(Gunzip(sample, out, 1 << 20), GzipError::none);
  EXPECT_EQ(out, ReadAll(NIMBULON_SAMPLES "/metars-cache.csv"));
}

TEST(Gzip, DamageAndAnEarlyEndAreTold) {
  std::string out = "left over";
  EXPECT_EQ(Gunzip(kPlain, out, 1 << 20), GzipError::damaged);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(Gunzip("", out, 1 << 20), GzipError::damaged);
  EXPECT_EQ(Gunzip(ReadAll(NIMBULON_FIXTURES "/import/damaged.csv.gz"), out, 1 << 20), GzipError::damaged);
  // Bytes after the last member that are no member.
  EXPECT_EQ(Gunzip(kCompressed + "junk", out, 1 << 20), GzipError::damaged);
  // A wrong checksum or length in the trailer.
  std::string trailer = kCompressed;
  trailer[trailer.size() - 1] ^= 0x01;
  EXPECT_EQ(Gunzip(trailer, out, 1 << 20), GzipError::damaged);
  trailer = kCompressed;
  trailer[trailer.size() - 6] ^= 0x01;
  EXPECT_EQ(Gunzip(trailer, out, 1 << 20), GzipError::damaged);
  // Cut anywhere, in the first member or the second.
  for (std::size_t cut = 2; cut < kCompressed.size(); ++cut) {
    EXPECT_EQ(Gunzip(kCompressed.substr(0, cut), out, 1 << 20), GzipError::truncated) << cut;
    EXPECT_TRUE(out.empty());
  }
  EXPECT_EQ(Gunzip(kCompressed + kCompressed.substr(0, 20), out, 1 << 20), GzipError::truncated);
}

}  // namespace
}  // namespace nimbulon

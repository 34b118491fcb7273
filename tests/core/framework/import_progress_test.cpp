#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/framework/import_summary.h"
#include "support/fake_platform.h"

namespace nimbulon {
namespace {

// What the progress cloud must show for a run of positions: the percentage
// of the file read, capped at 100, each time it changes, then 0 at the end.
std::vector<int> Expected(std::uint64_t total, const std::vector<std::uint64_t>& positions) {
  std::vector<int> shown;
  int last = 0;
  for (std::uint64_t p : positions) {
    const int percent = total == 0 || p >= total ? 100 : static_cast<int>(p * 100 / total);
    if (percent != last) shown.push_back(percent);
    last = percent;
  }
  shown.push_back(0);
  return shown;
}

std::vector<int> Shown(std::uint64_t total, const std::vector<std::uint64_t>& positions) {
  testing::CFakePlatform platform;
  {
    CImportProgress progress(&platform, total);
    for (std::uint64_t p : positions) progress.Update(p);
  }
  return platform.progress;
}

TEST(ImportProgress, EachPercentageOnceWhateverTheSizeAndOrder) {
  std::mt19937_64 rng(3);
  for (std::uint64_t total : {0ull, 1ull, 3ull, 7ull, 99ull, 100ull, 101ull, 999ull, 12345ull, 5000000011ull}) {
    std::vector<std::uint64_t> forward;
    const std::uint64_t step = total > 20000 ? total / 20000 : 1;
    for (std::uint64_t p = 0; p <= total + 2; p += step) forward.push_back(p);
    EXPECT_EQ(Shown(total, forward), Expected(total, forward)) << total;
    // A file that grows or positions that go back are shown as they come.
    std::vector<std::uint64_t> jumps;
    for (int i = 0; i < 2000; ++i) jumps.push_back(rng() % (total + 5));
    EXPECT_EQ(Shown(total, jumps), Expected(total, jumps)) << total;
  }
}

}  // namespace
}  // namespace nimbulon

// What reading text files within limits costs: a 4 GB sparse file with no
// line feed at all, and a file with one 10 MB line among short ones. Both
// must be read through without holding more than about the longest-line
// limit (1 MB). "peak_alloc_MB" is the most heap the read held at once,
// counted by this program's own operator new; "bytes_per_second" the pace.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "core/framework/text_line_reader.h"

namespace {

// Every allocation of the program, counted: a header before each block
// keeps its size for the matching delete.
std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t n) {
  void* block = std::malloc(n + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = n;
  const std::size_t live = g_live.fetch_add(n) + n;
  std::size_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void Release(void* p) {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  g_live.fetch_sub(*static_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

using namespace nimbulon;

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("nimbulon-bench-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

// Reads every line; the heap held at the most while doing so, in bytes.
std::size_t ReadAll(const std::string& path, std::size_t& lines, std::size_t& tooLong) {
  const std::size_t before = g_live.load();
  g_peak.store(before);
  CTextLineReader reader;
  if (reader.Open(path) != FileError::none) return 0;
  std::string_view line;
  lines = tooLong = 0;
  while (reader.ReadLine(line)) {
    ++lines;
    if (reader.LineTooLong()) ++tooLong;
  }
  return g_peak.load() - before;
}

void ReadFileBench(benchmark::State& state, const std::string& path) {
  std::size_t peak = 0, lines = 0, tooLong = 0;
  for (auto _ : state) peak = std::max(peak, ReadAll(path, lines, tooLong));
  const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["peak_alloc_MB"] = static_cast<double>(peak) / (1 << 20);
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["too_long"] = static_cast<double>(tooLong);
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

void BM_ReadSparseFourGigabytes(benchmark::State& state) {
  const std::string path = TempPath("sparse.awx");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f != nullptr) std::fclose(f);
  std::error_code ec;
  std::filesystem::resize_file(path, std::uintmax_t{4} << 30, ec);
  if (ec) {
    state.SkipWithError("cannot make the sparse file");
    return;
  }
  ReadFileBench(state, path);
}
BENCHMARK(BM_ReadSparseFourGigabytes)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReadTenMegabyteLine(benchmark::State& state) {
  const std::string path = TempPath("long-line.awx");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    state.SkipWithError("cannot write the file");
    return;
  }
  const std::string shortLine = "METAR KSFO 121756Z 27015G25KT 10SM FEW008 BKN250 18/12 A2992 RMK AO2\r\n";
  for (int i = 0; i < 1000; ++i) std::fwrite(shortLine.data(), 1, shortLine.size(), f);
  const std::string chunk(1 << 20, 'X');
  for (int i = 0; i < 10; ++i) std::fwrite(chunk.data(), 1, chunk.size(), f);
  std::fwrite("\r\n", 1, 2, f);
  for (int i = 0; i < 1000; ++i) std::fwrite(shortLine.data(), 1, shortLine.size(), f);
  std::fclose(f);
  ReadFileBench(state, path);
}
BENCHMARK(BM_ReadTenMegabyteLine)->Unit(benchmark::kMillisecond);

// The look at the whole file that a WinPlanner import makes first (is it
// UTF-8?), on 200,000 ASCII station lines, beside a plain read of the same
// lines: the check costs the difference.
// Made once, removed when the program ends.
struct CStationLinesFile {
  CStationLinesFile() : path(TempPath("stations.txt")) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      for (int i = 0; i < 200000; ++i) {
        std::fprintf(f, "S%05d,5,XX,Generated airport number %d,N0472697,W1221850,XX-1,%d,Somewhere\r\n", i, i,
                     i % 9000);
      }
      std::fclose(f);
    }
  }
  ~CStationLinesFile() {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  }
  std::string path;
};

std::string StationLinesFile() {
  static const CStationLinesFile file;
  return file.path;
}

void BM_ReadStationLines(benchmark::State& state) {
  const std::string path = StationLinesFile();
  std::size_t lines = 0, tooLong = 0;
  for (auto _ : state) ReadAll(path, lines, tooLong);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_ReadStationLines)->Unit(benchmark::kMillisecond);

void BM_Utf8CheckOfStationLines(benchmark::State& state) {
  const std::string path = StationLinesFile();
  for (auto _ : state) {
    if (IsUtf8TextFile(path)) state.SkipWithError("an ASCII file is not taken for UTF-8");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_Utf8CheckOfStationLines)->Unit(benchmark::kMillisecond);

}  // namespace

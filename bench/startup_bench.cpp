// Start-up of the desktop program with a 200,000-station database: the
// whole process, from exec to the first painted main window and back
// (nimbulon --quit-after-start on the offscreen platform).
//
// The program is looked for beside this benchmark (both land in bin/);
// NIMBULON_PROGRAM names another one. It is copied with the database into
// a temporary folder, since it reads stations.loc from its own folder.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/stations/station_doc.h"
#include "support/fake_platform.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kStations = 200000;

fs::path ProgramPath() {
  if (const char* given = std::getenv("NIMBULON_PROGRAM")) return given;
  return fs::read_symlink("/proc/self/exe").parent_path() / "nimbulon";
}

// Removes the folder when the benchmark ends.
struct CFolder {
  fs::path path;
  ~CFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The folder with the program and its database, made once.
const fs::path& ProgramFolder() {
  static const CFolder folder{[] {
    const fs::path dir = fs::temp_directory_path() / ("nimbulon-startup-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::error_code ec;
    fs::copy_file(ProgramPath(), dir / "nimbulon", fs::copy_options::overwrite_existing, ec);
    nimbulon::testing::CFakePlatform platform;
    nimbulon::CStationDoc doc(platform);
    for (int i = 0; i < kStations; ++i) {
      auto s = std::make_unique<nimbulon::CStationData>();
      s->m_strID = std::string("S").append(std::to_string(i));
      s->m_lType = i % 6;
      s->m_strName = std::string("STATION NUMBER ").append(std::to_string(i));
      s->m_dLongitude = -7000.0 + i % 3000;
      s->m_dLatitude = 2000.0 + i % 2000;
      s->m_lAltitude = i % 9000;
      doc.AddStation(s);
    }
    doc.OnSaveDocument((dir / "stations.loc").string());
    return dir;
  }()};
  return folder.path;
}

int RunOnce(const fs::path& dir) {
  const std::string program = (dir / "nimbulon").string();
  const std::string settings = (dir / "settings.ini").string();
  std::vector<std::string> args = {program, "--settings", settings, "--quit-after-start"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The program's own chatter would drown the table.
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_StartupWith200kStations(benchmark::State& state) {
  const fs::path& dir = ProgramFolder();
  if (!fs::exists(dir / "nimbulon")) {
    state.SkipWithError("nimbulon not found beside the benchmark (build with NIMBULON_UI=ON)");
    return;
  }
  state.counters["stations_loc_MB"] = double(fs::file_size(dir / "stations.loc")) / 1e6;
  for (auto _ : state) {
    if (RunOnce(dir) != 0) {
      state.SkipWithError("nimbulon did not exit with 0");
      return;
    }
  }
}
BENCHMARK(BM_StartupWith200kStations)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The database read alone, for comparison.
void BM_OpenStationsLoc200k(benchmark::State& state) {
  const std::string path = (ProgramFolder() / "stations.loc").string();
  nimbulon::testing::CFakePlatform platform;
  for (auto _ : state) {
    nimbulon::CStationDoc doc(platform);
    benchmark::DoNotOptimize(doc.OnOpenDocument(path));
  }
}
BENCHMARK(BM_OpenStationsLoc200k)->Unit(benchmark::kMillisecond);

}  // namespace

// Whole commands of nimbulon-cli as a user runs them, from exec to exit,
// on large generated files:
//   - stations import of 200,000 and of 2,000,000 stations into a new
//     database (the import and the save);
//   - stations nearest and stations list --area over those databases (the
//     load and one walk), the nearest among the stations of a set that has
//     a report for every tenth station;
//   - import-awx of 1,000,000 lines over 20,000 stations into a new set
//     (the import and the save), beside `wc -l` on the same file, the floor
//     that any reading of the file stands on.
//
// The tool is the one beside this benchmark. NIMBULON_CLI_BEFORE names
// another build of it (an older one); each case then runs with that one
// first and with this one right after, on the same files, so that the two
// are measured side by side on a machine others share:
//
//   NIMBULON_CLI_BEFORE=old/bin/nimbulon-cli build-rel/bin/command_bench --benchmark_repetitions=9
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
//
// Interleaving runs the repetitions of all cases in a shuffled order rather
// than each case's in a row, so that a busy minute on a shared machine
// falls on both tools alike.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "awx_lines.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "core/weather/weather_data.h"
#include "station_lines.h"
#include "support/fake_platform.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace nimbulon;

constexpr int kAwxLines = 1000000;
constexpr int kAwxStations = 20000;

// The generated files, made on first use and removed when the benchmark ends.
class CFiles {
 public:
  CFiles() : m_dir(fs::temp_directory_path() / ("nimbulon-command-bench-" + std::to_string(::getpid()))) {
    fs::create_directories(m_dir);
  }
  ~CFiles() {
    std::error_code ec;
    fs::remove_all(m_dir, ec);
  }

  std::string Path(const std::string& name) const { return (m_dir / name).string(); }

  const std::string& WinPlanner(int stations) {
    return Make("stations" + std::to_string(stations) + ".txt",
                [stations](const std::string& path) { bench::WriteWinPlannerFile(path, stations); });
  }

  // The database of the WinPlanner file, as the import command saves it.
  const std::string& Database(int stations) {
    return Make("stations" + std::to_string(stations) + ".loc", [this, stations](const std::string& path) {
      testing::CFakePlatform platform;
      CStationDoc doc(platform);
      ImportCounts counts;
      doc.ImportWinPlannerFile(WinPlanner(stations), counts);
      doc.OnSaveDocument(path);
    });
  }

  // A set with a report for every tenth station of the database.
  const std::string& RegionSet(int stations) {
    return Make("region" + std::to_string(stations) + ".wx", [this, stations](const std::string& path) {
      testing::CFakePlatform platform;
      CStationDoc doc(platform);
      doc.OnOpenDocument(Database(stations));
      CNimbxDoc set(platform, doc);
      int n = 0;
      for (auto item : doc.GetStations()) {
        if (n++ % 10 != 0) continue;
        auto report = std::make_unique<CSAData>();
        report->m_strStation = item.key;
        set.GetReports().SetAt(item.key, std::move(report));
      }
      set.OnSaveDocument(path);
    });
  }

  const std::string& Awx() {
    return Make("reports.awx", [](const std::string& path) { bench::WriteAwxFile(path, kAwxLines, kAwxStations); });
  }

 private:
  template <class Maker>
  const std::string& Make(const std::string& name, Maker make) {
    std::string& path = m_made[name];
    if (path.empty()) {
      make(Path(name));
      path = Path(name);
    }
    return path;
  }

  fs::path m_dir;
  std::map<std::string, std::string> m_made;
};

CFiles& Files() {
  static CFiles files;
  return files;
}

// Runs the program with its output thrown away; its exit status, or -1.
int Run(const std::vector<std::string>& args) {
  std::vector<std::string> copies = args;
  std::vector<char*> argv;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the command once per iteration; the output file, if any, is removed
// before each run, outside the time.
void Time(benchmark::State& state, const std::vector<std::string>& args, const std::string& output = {}) {
  for (auto _ : state) {
    if (!output.empty()) {
      state.PauseTiming();
      std::error_code ec;
      fs::remove(output, ec);
      state.ResumeTiming();
    }
    if (Run(args) != 0) {
      state.SkipWithError((args[0] + " " + args[1] + " failed").c_str());
      return;
    }
  }
}

void ImportStations(benchmark::State& state, const std::string& cli, int stations) {
  const std::string& text = Files().WinPlanner(stations);
  const std::string out = Files().Path("imported.loc");
  Time(state, {cli, "stations", "import", out, text}, out);
}

void NearestStation(benchmark::State& state, const std::string& cli, int stations) {
  const std::string& set = Files().RegionSet(stations);
  Time(state, {cli, "stations", "nearest", Files().Database(stations), set, "-7338.5", "2846.97"});
}

void ListArea(benchmark::State& state, const std::string& cli, int stations) {
  const std::string& db = Files().Database(stations);
  Time(state, {cli, "stations", "list", db, "--area", "-5500,-4500,2000,3000"});
}

void ImportAwx(benchmark::State& state, const std::string& cli) {
  const std::string& awx = Files().Awx();
  const std::string out = Files().Path("imported.wx");
  Time(state, {cli, "import-awx", out, awx}, out);
}

void CountLines(benchmark::State& state) { Time(state, {"/usr/bin/wc", "-l", Files().Awx()}); }

// Each case with the tool before (when one is named) and this one.
struct CRegistration {
  CRegistration() {
    std::vector<std::pair<std::string, std::string>> tools;
    if (const char* before = std::getenv("NIMBULON_CLI_BEFORE"); before != nullptr && before[0] != '\0') {
      tools.emplace_back("before", before);
    }
    tools.emplace_back("after", (fs::read_symlink("/proc/self/exe").parent_path() / "nimbulon-cli").string());
    const auto each = [&](const std::string& name, auto run) {
      for (const auto& [label, cli] : tools) {
        benchmark::RegisterBenchmark((name + "/" + label).c_str(), [run, cli = cli](benchmark::State& state) {
          run(state, cli);
        })->Unit(benchmark::kMillisecond)->UseRealTime();
      }
    };
    for (int stations : {200000, 2000000}) {
      const std::string n = std::to_string(stations);
      each("StationsImport/" + n, [stations](benchmark::State& s, const std::string& cli) {
        ImportStations(s, cli, stations);
      });
      each("StationsNearest/" + n, [stations](benchmark::State& s, const std::string& cli) {
        NearestStation(s, cli, stations);
      });
      each("StationsListArea/" + n, [stations](benchmark::State& s, const std::string& cli) {
        ListArea(s, cli, stations);
      });
    }
    benchmark::RegisterBenchmark("WcL/1000000", CountLines)->Unit(benchmark::kMillisecond)->UseRealTime();
    each("ImportAwx/1000000", [](benchmark::State& s, const std::string& cli) { ImportAwx(s, cli); });
  }
} g_registration;

}  // namespace

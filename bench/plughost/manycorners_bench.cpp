// plughost durnet, miskel and plaxor on faces of many corners, each run as a program of its own
// (the time is the wall time of the whole run: reading, the command, writing): one regular face of
// `corners` corners with a texture vertex at every corner, and for plaxor also 100 such faces of
// 1000 corners (5 MB of text), each mapped over the same UVs. Counter peak_MB: the run's resident
// peak.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// A folder of this program's own under the temporary folder, removed at the end.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("bench_plughost_" + std::to_string(::getpid()));
  Folder() { fs::create_directories(path); }
  ~Folder() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};
const Folder& Temp() {
  static const Folder folder;
  return folder;
}

// `faces` regular faces of `corners` corners in rows of ten, radius 100, 250 apart, each with
// texture vertices on the circle of radius 0.45 around the middle of the unit square (one face
// mapped alone, as every face of a set mapped one by one is). Written once per shape.
std::string Faces(long faces, long corners) {
  const std::string path = Temp() / ("faces_" + std::to_string(faces) + "x" + std::to_string(corners) + ".obj");
  if (fs::exists(path)) return path;
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return std::string();
  const double step = 2 * M_PI / double(corners);
  for (long g = 0; g < faces; ++g)
    for (long k = 0; k < corners; ++k)
      std::fprintf(f, "v %.6f %.6f 0\n", 250.0 * double(g % 10) + 100 * std::cos(step * double(k)),
                   250.0 * double(g / 10) + 100 * std::sin(step * double(k)));
  for (long k = 0; k < corners; ++k)
    std::fprintf(f, "vt %.6f %.6f\n", 0.5 + 0.45 * std::cos(step * double(k)), 0.5 + 0.45 * std::sin(step * double(k)));
  for (long g = 0; g < faces; ++g) {
    std::fputc('f', f);
    for (long k = 1; k <= corners; ++k) std::fprintf(f, " %ld/%ld", g * corners + k, k);
    std::fputc('\n', f);
  }
  std::fclose(f);
  return path;
}

// The quad laid out by plaxor.
std::string Quad() {
  const std::string path = Temp() / "quad.obj";
  if (std::FILE* f = std::fopen(path.c_str(), "w")) {
    std::fputs("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", f);
    std::fclose(f);
  }
  return path;
}

// Runs plughost with args, its output thrown away; false when it did not exit with 0. *peakMB is
// its resident peak.
bool Run(const std::vector<std::string>& args, double* peakMB) {
  std::vector<std::string> all = {PLUGHOST_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int started = posix_spawn(&pid, PLUGHOST_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return false;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return false;
  *peakMB = double(usage.ru_maxrss) / 1024.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the command over the input and reports the peak of the last run.
void Command(benchmark::State& state, const std::vector<std::string>& args) {
  double peak = 0;
  for (auto _ : state)
    if (!Run(args, &peak)) {
      state.SkipWithError("plughost failed");
      return;
    }
  state.counters["peak_MB"] = peak;
}

void BM_Durnet(benchmark::State& state) {
  Command(state, {"durnet", Faces(1, state.range(0)), Temp() / "durnet.obj"});
}
BENCHMARK(BM_Durnet)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Miskel(benchmark::State& state) {
  Command(state, {"miskel", Faces(1, state.range(0)), Temp() / "miskel.obj", "0", "1"});
}
BENCHMARK(BM_Miskel)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: faces, corners.
void BM_Plaxor(benchmark::State& state) {
  Command(state, {"plaxor", Faces(state.range(0), state.range(1)), Quad(), Temp() / "plaxor.obj"});
}
BENCHMARK(BM_Plaxor)->Args({1, 40000})->Args({100, 1000})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

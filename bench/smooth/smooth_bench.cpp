// One implicit smoothing step over noisy grids of about 10k and 100k points, as quads and as
// triangles, in every mode with and without the squared operator. Each phase is timed on its own
// (milliseconds per step in the counters prep_ms, operator_ms, system_ms, solve_ms); peak_rss_MB
// is the process's resident peak during the case (reset before it), host_MB the host-allocator
// bytes held while the system is solved.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "hostctl.h"
#include "mydirectsolverwrapper.h"
#include "smoothoperator.h"
#include "smoothsolve.h"
#include "testmeshes.h"

namespace {

using testmeshes::TestMesh;

const TestMesh& CachedMesh(LONG n, bool triangles) {
  static TestMesh cache[2][2];
  static LONG sizes[2][2] = {{0, 0}, {0, 0}};
  const int k = n > 200 ? 1 : 0;
  if (sizes[k][triangles] != n) {
    const TestMesh quads = testmeshes::NoisyGrid(n, n, 0.25f);
    cache[k][triangles] = triangles ? testmeshes::Triangulated(quads) : quads;
    sizes[k][triangles] = n;
  }
  return cache[k][triangles];
}

// Resets the kernel's resident-set high-water mark; reads it back in MiB.
void ResetPeakRss() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}
double PeakRssMB() {
  double mb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, "VmHWM:", 6) == 0) mb = double(std::atol(line + 6)) / 1024.0;
    std::fclose(f);
  }
  return mb;
}

typedef std::chrono::steady_clock Clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Arguments: grid quads per side, triangles (0/1), mode, squared (0/1).
void BM_SmoothStep(benchmark::State& state) {
  const LONG n = LONG(state.range(0));
  const bool triangles = state.range(1) != 0;
  const LONG mode = LONG(state.range(2));
  const Bool squared = state.range(3) != 0;
  const Bool cot = mode == SMOOTH_MODE_COTANGENT || mode == SMOOTH_MODE_COTANGENT_NORMALISED;
  const TestMesh& mesh = CachedMesh(n, triangles);
  ResetPeakRss();
  double prep = 0, op = 0, sys = 0, solve = 0, hostMB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Vector> points = mesh.points;
    state.ResumeTiming();
    const auto t0 = Clock::now();
    GeometryInfo geo;
    if (!geo.Init(mesh.polys.data(), LONG(mesh.polys.size()), points.data(), LONG(points.size()), nullptr, cot,
                  TRUE, squared ? 2 : 1)) {
      state.SkipWithError("preparation failed");
      break;
    }
    const auto t1 = Clock::now();
    SparseMatrix<float> L, A;
    Bool ok;
    if (squared) {
      SparseMatrix<float> M;
      ok = BuildOperator(geo, mode, M) && SparseMultiply(M, M, L);
    } else {
      ok = BuildOperator(geo, mode, L);
    }
    const auto t2 = Clock::now();
    GeArray<float> b, x;
    GeArray<float> rhs;
    ok = ok && rhs.Resize(3 * geo.unknownCount) && x.Resize(3 * geo.unknownCount);
    // The matrix is the same for the three coordinates: time one assembly (matrix and right-hand
    // side) as the step's system cost; the other two right-hand sides come after the clock.
    ok = ok && BuildSystem(geo, -1.0f, L, reinterpret_cast<const float*>(points.data()), 3, A, b);
    const auto t3 = Clock::now();
    for (int c = 0; ok && c < 3; ++c) {
      SparseMatrix<float> unused;
      if (c > 0) ok = BuildSystem(geo, -1.0f, L, reinterpret_cast<const float*>(points.data()) + c, 3, unused, b);
      if (ok) std::memcpy(rhs.data + c * geo.unknownCount, b.data, sizeof(float) * size_t(geo.unknownCount));
    }
    hostMB = double(hostctl::OutstandingBytes()) / (1024.0 * 1024.0);
    const auto t4 = Clock::now();
    A.SortRows();
    ok = ok && SimpleDirectSolveMulti(A, 3, rhs, x, 1, nullptr);
    const auto t5 = Clock::now();
    if (!ok) {
      state.SkipWithError("step failed");
      break;
    }
    prep += Ms(t0, t1);
    op += Ms(t1, t2);
    sys += Ms(t2, t3);
    solve += Ms(t4, t5);
  }
  const double it = double(state.iterations() ? state.iterations() : 1);
  state.counters["points"] = double(mesh.points.size());
  state.counters["prep_ms"] = prep / it;
  state.counters["operator_ms"] = op / it;
  state.counters["system_ms"] = sys / it;
  state.counters["solve_ms"] = solve / it;
  state.counters["host_MB"] = hostMB;
  state.counters["peak_rss_MB"] = PeakRssMB();
}

void Cases(benchmark::internal::Benchmark* b) {
  for (int n : {100, 316})  // 10 201 and 100 489 points
    for (int triangles : {0, 1})
      for (int mode = SMOOTH_MODE_UNIFORM; mode <= SMOOTH_MODE_COTANGENT_NORMALISED; ++mode)
        for (int squared : {0, 1}) b->Args({n, triangles, mode, squared});
}

BENCHMARK(BM_SmoothStep)->Apply(Cases)->ArgNames({"n", "tri", "mode", "sq"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// One implicit smoothing step over noisy grids of about 10k and 100k points, as quads and as
// triangles, in every mode with and without the squared operator. Each phase is timed on its own
// (milliseconds per step in the counters prep_ms, operator_ms, system_ms, solve_ms); peak_rss_MB
// is the process's resident peak during the case (reset before it), peak_growth_MB that peak less
// the resident size at the start of the case, host_MB the host-allocator bytes held while the
// system is solved.
//
// BM_SolveVsCholmod solves the identical system of a step with SimpleDirectSolveMulti (in the
// step's ordering, SmoothStepOrdering) and, as a peer, with CHOLMOD (double precision; analyse,
// factorise and solve timed together) and prints the ratio of the two times. CHOLMOD comes with
// libsuitesparse-dev, which the solver needs for its AMD ordering anyway. The peer runs on one
// thread like ours: CHOLMOD's OpenMP regions would otherwise spin-wait on a busy machine and time the machine instead of the solver, so main sets
// OMP_NUM_THREADS=1 and a passive wait policy (the runtime reads them only at start: it starts
// itself again with them).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <cholmod.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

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

// Resets the kernel's resident-set high-water mark; the status line `key` (VmHWM: the peak,
// VmRSS: the present size) in MiB.
void ResetPeakRss() {
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}
double StatusMB(const char* key) {
  double mb = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
      if (std::strncmp(line, key, n) == 0) mb = double(std::atol(line + n)) / 1024.0;
    std::fclose(f);
  }
  return mb;
}

typedef std::chrono::steady_clock Clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The system of one smoothing step: A and the three coordinates' right-hand sides, one column
// after the other, with A's rows sorted as the solve gets them.
struct StepSystem {
  GeometryInfo geo;
  SparseMatrix<float> A;
  GeArray<float> rhs;
  double hostMB = 0;
};

// Builds the step's system from a copy of the mesh's points. When marks is given it receives the
// times after preparation, the operator, one assembly and all three right-hand sides.
bool BuildStep(const TestMesh& mesh, LONG mode, Bool squared, std::vector<Vector>& points, StepSystem& st,
               Clock::time_point* marks) {
  const auto mark = [marks](int i) {
    if (marks) marks[i] = Clock::now();
  };
  GeometryInfo& geo = st.geo;
  if (!geo.Init(mesh.polys.data(), LONG(mesh.polys.size()), points.data(), LONG(points.size()), nullptr,
                SmoothModeNeedsTriangles(mode), TRUE, squared ? 2 : 1))
    return false;
  mark(0);
  SparseMatrix<float> L;
  Bool ok;
  if (squared) {
    SparseMatrix<float> M;
    ok = BuildOperator(geo, mode, M) && SparseMultiply(M, M, L);
  } else {
    ok = BuildOperator(geo, mode, L);
  }
  mark(1);
  GeArray<float> b;
  ok = ok && st.rhs.Resize(3 * geo.unknownCount);
  // The matrix is the same for the three coordinates: time one assembly (matrix and right-hand
  // side) as the step's system cost; the other two right-hand sides come after the clock.
  ok = ok && BuildSystem(geo, -1.0f, L, reinterpret_cast<const float*>(points.data()), 3, st.A, b);
  mark(2);
  for (int c = 0; ok && c < 3; ++c) {
    SparseMatrix<float> unused;
    if (c > 0) ok = BuildSystem(geo, -1.0f, L, reinterpret_cast<const float*>(points.data()) + c, 3, unused, b);
    if (ok) std::memcpy(st.rhs.data + c * geo.unknownCount, b.data, sizeof(float) * size_t(geo.unknownCount));
  }
  st.hostMB = double(hostctl::OutstandingBytes()) / (1024.0 * 1024.0);
  mark(3);
  st.A.SortRows();
  return ok;
}

// Arguments: grid quads per side, triangles (0/1), mode, squared (0/1).
void BM_SmoothStep(benchmark::State& state) {
  const LONG n = LONG(state.range(0));
  const bool triangles = state.range(1) != 0;
  const LONG mode = LONG(state.range(2));
  const Bool squared = state.range(3) != 0;
  const TestMesh& mesh = CachedMesh(n, triangles);
  ResetPeakRss();
  const double startMB = StatusMB("VmRSS:");
  double prep = 0, op = 0, sys = 0, solve = 0, hostMB = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Vector> points = mesh.points;
    state.ResumeTiming();
    Clock::time_point t[5];
    const auto t0 = Clock::now();
    StepSystem st;
    bool ok = BuildStep(mesh, mode, squared, points, st, t);
    GeArray<float> x;
    ok = ok && x.Resize(3 * st.geo.unknownCount) &&
         SimpleDirectSolveMulti(st.A, 3, st.rhs, x, 1, nullptr, SmoothStepOrdering(mode, squared));
    t[4] = Clock::now();
    if (!ok) {
      state.SkipWithError("step failed");
      break;
    }
    hostMB = st.hostMB;
    prep += Ms(t0, t[0]);
    op += Ms(t[0], t[1]);
    sys += Ms(t[1], t[2]);
    solve += Ms(t[3], t[4]);
  }
  const double it = double(state.iterations() ? state.iterations() : 1);
  state.counters["points"] = double(mesh.points.size());
  state.counters["prep_ms"] = prep / it;
  state.counters["operator_ms"] = op / it;
  state.counters["system_ms"] = sys / it;
  state.counters["solve_ms"] = solve / it;
  state.counters["host_MB"] = hostMB;
  const double peakMB = StatusMB("VmHWM:");
  state.counters["peak_rss_MB"] = peakMB;
  state.counters["peak_growth_MB"] = peakMB - startMB;
}

// The step's system as CHOLMOD takes it. A is a row-scaled symmetric matrix (each operator row is
// a symmetric weight row divided by its normaliser), so a diagonal S with S A symmetric exists:
// S is found along the matrix graph (s_j = s_i A_ij / A_ji) and S A x = S b, which has the same
// solution, is handed over as its upper triangle in double precision. False when A is not of
// that kind.
struct CholmodSystem {
  cholmod_common common;
  cholmod_sparse* A = nullptr;
  cholmod_dense* B = nullptr;
  CholmodSystem() { cholmod_start(&common); }
  ~CholmodSystem() {
    cholmod_free_sparse(&A, &common);
    cholmod_free_dense(&B, &common);
    cholmod_finish(&common);
  }
};

double Entry(const SparseMatrix<float>& A, int i, int j) {
  const int* begin = A.colind.data + A.rowptr[i];
  const int* end = A.colind.data + A.rowptr[i + 1];
  const int* at = std::lower_bound(begin, end, j);
  return at != end && *at == j ? double(A.values[int(at - A.colind.data)]) : 0.0;
}

bool ToCholmod(const SparseMatrix<float>& A, const GeArray<float>& rhs, CholmodSystem& cs) {
  const int n = A.Rows();
  std::vector<double> scale(size_t(n), 0.0);
  std::vector<int> queue;
  for (int root = 0; root < n; ++root) {
    if (scale[size_t(root)] != 0.0) continue;
    scale[size_t(root)] = 1.0;
    queue.assign(1, root);
    for (size_t q = 0; q < queue.size(); ++q) {
      const int i = queue[q];
      for (int k = A.rowptr[i]; k < A.rowptr[i + 1]; ++k) {
        const int j = A.colind[k];
        if (j == i || double(A.values[k]) == 0.0) continue;
        const double back = Entry(A, j, i);
        if (back == 0.0) return false;
        const double s = scale[size_t(i)] * double(A.values[k]) / back;
        if (scale[size_t(j)] == 0.0) {
          scale[size_t(j)] = s;
          queue.push_back(j);
        } else if (std::fabs(scale[size_t(j)] - s) > 1e-4 * std::fabs(s)) {
          return false;
        }
      }
    }
  }
  // Row i's entries left of and on the diagonal are column i's entries above and on it.
  size_t nnz = 0;
  for (int i = 0; i < n; ++i)
    for (int k = A.rowptr[i]; k < A.rowptr[i + 1]; ++k) nnz += A.colind[k] <= i;
  cs.A = cholmod_allocate_sparse(size_t(n), size_t(n), nnz, 1, 1, 1, CHOLMOD_REAL, &cs.common);
  cs.B = cholmod_allocate_dense(size_t(n), 3, size_t(n), CHOLMOD_REAL, &cs.common);
  if (!cs.A || !cs.B) return false;
  int* cp = static_cast<int*>(cs.A->p);
  int* ri = static_cast<int*>(cs.A->i);
  double* v = static_cast<double*>(cs.A->x);
  int at = 0;
  for (int i = 0; i < n; ++i) {
    cp[i] = at;
    for (int k = A.rowptr[i]; k < A.rowptr[i + 1]; ++k)
      if (A.colind[k] <= i) {
        ri[at] = A.colind[k];
        v[at++] = scale[size_t(i)] * double(A.values[k]);
      }
  }
  cp[n] = at;
  double* b = static_cast<double*>(cs.B->x);
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < n; ++i) b[size_t(c * n + i)] = scale[size_t(i)] * double(rhs[c * n + i]);
  return true;
}

// Arguments as BM_SmoothStep. Counters: solve_ms (SimpleDirectSolveMulti), cholmod_ms, their
// ratio, and the largest difference of the two solutions relative to the largest value.
void BM_SolveVsCholmod(benchmark::State& state) {
  const TestMesh& mesh = CachedMesh(LONG(state.range(0)), state.range(1) != 0);
  std::vector<Vector> points = mesh.points;
  StepSystem st;
  CholmodSystem cs;
  if (!BuildStep(mesh, LONG(state.range(2)), state.range(3) != 0, points, st, nullptr) ||
      !ToCholmod(st.A, st.rhs, cs)) {
    state.SkipWithError("no system for the peer");
    return;
  }
  const int n = st.A.Rows();
  const DirectSolveOrdering ordering = SmoothStepOrdering(LONG(state.range(2)), state.range(3) != 0);
  double ours = 0, peer = 0, diff = 0;
  for (auto _ : state) {
    GeArray<float> x;
    const auto t0 = Clock::now();
    const bool ok = x.Resize(3 * n) && SimpleDirectSolveMulti(st.A, 3, st.rhs, x, 1, nullptr, ordering);
    const auto t1 = Clock::now();
    cholmod_factor* L = cholmod_analyze(cs.A, &cs.common);
    const bool factored = L && cholmod_factorize(cs.A, L, &cs.common);
    cholmod_dense* X = factored ? cholmod_solve(CHOLMOD_A, L, cs.B, &cs.common) : nullptr;
    const auto t2 = Clock::now();
    if (!ok || !X) {
      cholmod_free_factor(&L, &cs.common);
      state.SkipWithError("a solve failed");
      return;
    }
    double largest = 0, worst = 0;
    const double* px = static_cast<const double*>(X->x);
    for (int i = 0; i < 3 * n; ++i) {
      largest = std::max(largest, std::fabs(px[i]));
      worst = std::max(worst, std::fabs(px[i] - double(x[i])));
    }
    diff = largest > 0 ? worst / largest : worst;
    cholmod_free_dense(&X, &cs.common);
    cholmod_free_factor(&L, &cs.common);
    ours += Ms(t0, t1);
    peer += Ms(t1, t2);
  }
  const double it = double(state.iterations() ? state.iterations() : 1);
  state.counters["solve_ms"] = ours / it;
  state.counters["cholmod_ms"] = peer / it;
  state.counters["ratio"] = peer > 0 ? ours / peer : 0;
  state.counters["solution_diff"] = diff;
}

// Arguments as BM_SmoothStep and the ordering (DirectSolveOrdering). Times the solve of one
// step's system alone; factor_entries and factor_flops are the size of its factorisation, which
// the machine's load does not change. Run with --benchmark_enable_random_interleaving and
// repetitions to compare orderings on a busy machine.
void BM_SolveOrdering(benchmark::State& state) {
  const TestMesh& mesh = CachedMesh(LONG(state.range(0)), state.range(1) != 0);
  std::vector<Vector> points = mesh.points;
  StepSystem st;
  if (!BuildStep(mesh, LONG(state.range(2)), state.range(3) != 0, points, st, nullptr)) {
    state.SkipWithError("step failed");
    return;
  }
  const DirectSolveOrdering ordering = DirectSolveOrdering(state.range(4));
  DirectSolveFactorSize size = {0, 0.0};
  for (auto _ : state) {
    GeArray<float> x;
    if (!x.Resize(3 * st.geo.unknownCount) ||
        !SimpleDirectSolveMulti(st.A, 3, st.rhs, x, 1, nullptr, ordering, &size)) {
      state.SkipWithError("solve failed");
      return;
    }
  }
  state.counters["factor_entries"] = double(size.entries);
  state.counters["factor_flops"] = size.flops;
}

void Cases(benchmark::internal::Benchmark* b) {
  for (int n : {100, 316})  // 10 201 and 100 489 points
    for (int triangles : {0, 1})
      for (int mode = SMOOTH_MODE_UNIFORM; mode <= SMOOTH_MODE_COTANGENT_NORMALISED; ++mode)
        for (int squared : {0, 1}) b->Args({n, triangles, mode, squared});
}

BENCHMARK(BM_SmoothStep)->Apply(Cases)->ArgNames({"n", "tri", "mode", "sq"})->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SolveOrdering)
    ->ArgsProduct({{316}, {0, 1}, benchmark::CreateDenseRange(SMOOTH_MODE_UNIFORM, SMOOTH_MODE_COTANGENT_NORMALISED, 1),
                   {0, 1}, {DIRECT_SOLVE_MMD, DIRECT_SOLVE_AMD}})
    ->ArgNames({"n", "tri", "mode", "sq", "order"})
    ->Unit(benchmark::kMillisecond);

// The 100k-point grids of the speed goals: uniform weights on quads and triangles, normalised
// cotangents on triangles.
BENCHMARK(BM_SolveVsCholmod)
    ->Args({316, 0, SMOOTH_MODE_UNIFORM, 0})
    ->Args({316, 1, SMOOTH_MODE_UNIFORM, 0})
    ->Args({316, 1, SMOOTH_MODE_COTANGENT_NORMALISED, 0})
    ->ArgNames({"n", "tri", "mode", "sq"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("OMP_WAIT_POLICY")) {
    setenv("OMP_NUM_THREADS", "1", 0);
    setenv("OMP_WAIT_POLICY", "passive", 1);
    execv("/proc/self/exe", argv);  // returns only when that failed: run as we are
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

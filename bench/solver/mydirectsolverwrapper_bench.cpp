// Time per SimpleDirectSolve call on the systems implicit smoothing produces: (I + L) of the
// five-point Laplacian on square grids, and (I + λL) on a closed triangulated surface mesh, one
// right-hand side per call or the three coordinates of a smoothing step in one call.
#include <benchmark/benchmark.h>

#include <vector>

#include "mydirectsolverwrapper.h"
#include "solver_fixtures.h"

namespace {

void Solve(benchmark::State& state, const RowSystem& s, int nrhs) {
  std::vector<float> b(size_t(s.rows) * size_t(nrhs)), x(b.size());
  for (int k = 0; k < nrhs; ++k) {
    const std::vector<float> col = Rhs(s.rows, k);
    std::copy(col.begin(), col.end(), b.begin() + ptrdiff_t(k) * s.rows);
  }
  for (auto _ : state) {
    const int ok = SimpleDirectSolveMulti(s.rows, s.cols, s.rowptr.data(), s.colind.data(), s.values.data(), nrhs,
                                          b.data(), x.data(), 1, nullptr);
    if (!ok) state.SkipWithError("solve failed");
    benchmark::DoNotOptimize(x.data());
  }
  state.counters["unknowns"] = s.rows;
  state.counters["nonzeros"] = double(s.colind.size());
}

void BM_Grid2D(benchmark::State& state) {
  const RowSystem s = GridSystem2D(int(state.range(0)));
  Solve(state, s, 1);
}
BENCHMARK(BM_Grid2D)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

// A 200 × 100 point torus: 20000 points of valence six, as on a typical surface mesh.
void BM_SurfaceMesh(benchmark::State& state) {
  const RowSystem s = TorusMeshSystem(200, 100, 1.0f);
  Solve(state, s, int(state.range(0)));
}
BENCHMARK(BM_SurfaceMesh)->ArgName("nrhs")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

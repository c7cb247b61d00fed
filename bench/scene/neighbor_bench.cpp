// The stand-in's edge adjacency (Neighbor::Init) over quad and triangle grids of 10^4 to 10^6
// polygons: the time per polygon should stay about flat as the mesh grows.
#include <benchmark/benchmark.h>

#include "c4d.h"
#include "testmeshes.h"

namespace {

using namespace testmeshes;

void BM_NeighborInit(benchmark::State& state) {
  const LONG n = LONG(state.range(0));
  const TestMesh m = state.range(1) ? TriGrid(n, n) : Grid(n, n);
  for (auto _ : state) {
    Neighbor nb;
    benchmark::DoNotOptimize(nb.Init(LONG(m.points.size()), m.polys.data(), LONG(m.polys.size()), nullptr));
  }
  state.SetItemsProcessed(state.iterations() * LONG(m.polys.size()));
}
BENCHMARK(BM_NeighborInit)
    ->ArgNames({"n", "tri"})
    ->ArgsProduct({{100, 316, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

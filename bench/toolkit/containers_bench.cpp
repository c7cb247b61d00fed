// Appending to a DynArray is amortised constant time; the hash table counts the edges of a grid
// mesh (the smoothing plug-in's use) at a load factor of at most one half.
#include <benchmark/benchmark.h>

#include "dynamicArray.h"
#include "mycontainershashtable.h"
#include "testmeshes.h"

namespace {

void BM_DynArrayAppend(benchmark::State& state) {
  const LONG n = LONG(state.range(0));
  for (auto _ : state) {
    DynArray<LONG> a;
    for (LONG i = 0; i < n; ++i) a.append(i);
    benchmark::DoNotOptimize(a.data);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DynArrayAppend)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20);

struct Edge {
  LONG a, b;
};
struct EdgeUses {
  LONG edge, uses;
};
struct EdgeTraits {
  typedef Edge Key;
  typedef EdgeUses Value;
  static ULONG Hash(const Edge& k) { return BobJenkinsHashOf(k); }
  static bool Equal(const Edge& x, const Edge& y) { return x.a == y.a && x.b == y.b; }
  static EdgeUses StartValue() { return EdgeUses{-1, 0}; }
};

// The four sides of every quad of an n x n grid of quads, as the mesh preparation feeds them.
void BM_HashTableGridEdges(benchmark::State& state) {
  const LONG n = LONG(state.range(0));
  const testmeshes::TestMesh grid = testmeshes::Grid(n, n);
  for (auto _ : state) {
    SimpleHashTable<EdgeTraits> table;
    table.Init(n * n);
    LONG edges = 0;
    for (const CPolygon& quad : grid.polys) {
      for (LONG s = 0; s < 4; ++s) {
        const LONG p = quad[s], q = quad[(s + 1) % 4];
        LONG found = 0;
        auto* e = table.Get(Edge{p < q ? p : q, p < q ? q : p}, found);
        if (!e) {
          state.SkipWithError("out of memory");
          return;
        }
        if (e->value.edge < 0) e->value.edge = edges++;
        ++e->value.uses;
      }
    }
    benchmark::DoNotOptimize(edges);
  }
  state.SetItemsProcessed(state.iterations() * 4 * n * n);
}
BENCHMARK(BM_HashTableGridEdges)->Arg(32)->Arg(256);

}  // namespace

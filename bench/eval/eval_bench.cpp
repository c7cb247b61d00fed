// Unchanged evaluation passes over a generator that clones its children: one with 10,000 small
// children, one with a single child of a million points. A clean pass compares counters and
// identities, never points, and hands back the generator's cache: the time per pass should
// follow the number of objects, not the number of points. Counters: objects (children of the
// generator), points (of all children).
#include <benchmark/benchmark.h>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_eval.h"

namespace {

constexpr LONG kCloner = 1999401;

// Clones all its children as polygons; a clean pass returns the cache.
class Cloner : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew Cloner; }
  BaseObject* GetVirtualObjects(BaseObject* op, HierarchyHelp* hh) override {
    if (!op->GetDown()) return nullptr;
    Bool dirty = op->CheckCache(hh) || op->IsDirty(DIRTY_DATA);
    return op->GetAndCheckHierarchyClone(hh, op->GetDown(), HIERARCHYCLONEFLAGS_ASPOLY, &dirty, nullptr, TRUE);
  }
};

PolygonObject* Strip(LONG points) {
  PolygonObject* op = PolygonObject::Alloc(points, points / 2 - 1);
  if (!op) return nullptr;
  Vector* p = op->GetPointW();
  for (LONG i = 0; i < points; ++i) p[i] = Vector(Real(i / 2), Real(i % 2), 0);
  CPolygon* v = op->GetPolygonW();
  for (LONG k = 0; k + 1 < points / 2; ++k) v[k] = CPolygon(2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1);
  return op;
}

void UnchangedPasses(benchmark::State& state, LONG children, LONG pointsEach) {
  static const bool registered = RegisterObjectPlugin(kCloner, "Cloner", OBJECT_GENERATOR | OBJECT_INPUT, Cloner::Alloc, "", "", 0);
  if (!registered) {
    state.SkipWithError("generator not registered");
    return;
  }
  BaseDocument* doc = BaseDocument::Alloc();
  BaseObject* gen = BaseObject::Alloc(kCloner);
  doc->InsertObject(gen, nullptr, nullptr);
  for (LONG i = 0; i < children; ++i) doc->InsertObject(Strip(pointsEach), gen, nullptr);
  doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0);
  BaseObject* cache = gen->GetCache();
  for (auto _ : state) doc->ExecutePasses(nullptr, TRUE, TRUE, TRUE, 0);
  if (!cache || gen->GetCache() != cache || hostctl::LastEvalStats(doc).replaced != 0)
    state.SkipWithError("an unchanged pass rebuilt the cache");
  state.counters["objects"] = double(children);
  state.counters["points"] = double(children) * double(pointsEach);
  BaseDocument::Free(doc);
}

void BM_UnchangedPass_ManyChildren(benchmark::State& state) { UnchangedPasses(state, 10000, 4); }
void BM_UnchangedPass_MillionPointChild(benchmark::State& state) { UnchangedPasses(state, 1, 1000000); }

BENCHMARK(BM_UnchangedPass_ManyChildren)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnchangedPass_MillionPointChild)->Unit(benchmark::kMicrosecond);

}  // namespace

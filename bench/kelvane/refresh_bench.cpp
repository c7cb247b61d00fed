// The tool rebuilds its working set on every redraw of the active view and refits the box only
// when the checksum changed: an unchanged scene must cost a set and a checksum, not a refit.
#include <benchmark/benchmark.h>

#include "kelvane.h"
#include "testmeshes.h"

namespace {

// A selected null holding n cubes of 8 points each, in object or point mode (every point
// selected).
struct Scene {
  BaseDocument* doc = BaseDocument::Alloc();
  PolygonObject* first = nullptr;
  Scene(int n, LONG mode) {
    BaseObject* root = BaseObject::Alloc(Onull);
    doc->InsertObject(root, nullptr, nullptr);
    for (int i = 0; i < n; ++i) {
      PolygonObject* cube = testmeshes::MakePolygonObject(testmeshes::Cube(Vector(1, 1, 1), Vector(Real(3 * i), 0, 0)));
      cube->GetPointS()->SelectAll(0, 7);
      doc->InsertObject(cube, root, nullptr);
      first = cube;
    }
    doc->SetSelection(root, SELECTION_NEW);
    doc->SetMode(mode);
  }
  ~Scene() { BaseDocument::Free(doc); }
};

void Refresh(benchmark::State& state, bool touch) {
  Scene scene(int(state.range(0)), MODE_OBJECTS);
  KelvaneData tool;
  BaseContainer data;
  tool.InitTool(scene.doc, data, nullptr);
  tool.RefreshManipulator(scene.doc, nullptr, data, nullptr);
  Real x = 0;
  for (auto _ : state) {
    // A matrix change makes the checksum differ and forces a refit.
    if (touch) scene.first->SetMg(MatrixMove(Vector(x += 1, 0, 0)));
    tool.RefreshManipulator(scene.doc, nullptr, data, nullptr);
    benchmark::DoNotOptimize(tool.manipulator->halfSize);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RefreshUnchanged(benchmark::State& state) { Refresh(state, false); }
void BM_RefreshChanged(benchmark::State& state) { Refresh(state, true); }

BENCHMARK(BM_RefreshUnchanged)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_RefreshChanged)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

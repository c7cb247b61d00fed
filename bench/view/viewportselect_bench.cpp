// ViewportSelect::Init with only visible points, the way the point-welding tool prepares a view:
// grids of 200 × 200 (40k) and 1000 × 1000 (1M) quads, flat in a parallel front view fitted to
// them, and bumpy (hills that hide one another) in an oblique perspective view, seen from afar
// and with the eye above the grid's middle (about half of the triangles behind it, a row crossing
// its plane). One thread; the target is 1M quads in under 2 s.
#include <benchmark/benchmark.h>

#include "c4d.h"
#include "c4d_view_document.h"
#include "c4d_view_pick.h"
#include "hostctl_view.h"
#include "testmeshes.h"

namespace {

// n × n quads 400 units across whatever the count, flat at y = -200 or bumpy around y = 0 (the
// bumps a fixed share of a quad), Init with only visible points in a view through cam.
void InitVisible(benchmark::State& state, LONG n, bool bumpy, const ViewCamera& cam) {
  testmeshes::TestMesh m = bumpy ? testmeshes::NoisyGrid(n, n, 0.45f, false, testmeshes::Plane::XZ)
                                 : testmeshes::Grid(n, n);
  const Real s = 400.0f / Real(n);
  for (Vector& p : m.points) p = Vector(p.x * s - 200, p.y * s, p.z * s - 200);
  if (!bumpy) for (Vector& p : m.points) p.y -= 200;
  BaseDocument* doc = BaseDocument::Alloc();
  PolygonObject* op = testmeshes::MakePolygonObject(m);
  doc->InsertObject(op, nullptr, nullptr);
  BaseDraw* bd = hostctl::AddView(doc, ViewFrame(), &cam);
  AtomArray* objects = AtomArray::Alloc();
  objects->Append(op);
  ViewportSelect* vs = ViewportSelect::Alloc();
  for (auto _ : state) benchmark::DoNotOptimize(vs->Init(640, 480, bd, objects, VIEWPORTSELECT_POINTS, TRUE, 0));
  state.counters["visible"] = double(hostctl::PreparedPoints(vs).size());
  state.counters["points"] = double(op->GetPointCount());
  state.SetItemsProcessed(state.iterations() * op->GetPolygonCount());
  ViewportSelect::Free(vs);
  AtomArray::Free(objects);
  KillDocument(doc);
}

// Looking down at 30 degrees towards +z.
const LVector kTiltY(0, 0.866, 0.5), kTiltZ(0, -0.5, 0.866);

void BM_ViewportSelectInitVisible(benchmark::State& state) {
  const bool bumpy = state.range(1) != 0;
  ViewCamera cam;
  if (bumpy) {
    // Hills hide the slopes behind them: the grid seen from 30 degrees above, 500 units off.
    cam.mg = LMatrix(LVector(0, 250, -433), LVector(1, 0, 0), kTiltY, kTiltZ);
  } else {
    cam.projection = PROJECTION_PARALLEL;
    cam.mg = FrontCameraMatrix(LVector(), 1400);
    cam.zoom = 432.0 / 400.0;  // as plughost fits a view: a tenth of the frame's height as margin
  }
  InitVisible(state, LONG(state.range(0)), bumpy, cam);
}
BENCHMARK(BM_ViewportSelectInitVisible)
    ->ArgNames({"n", "bumpy"})
    ->ArgsProduct({{200, 1000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The bumpy grid with the eye 50 units above its middle, tilted as above.
void BM_ViewportSelectInitVisibleEyeOverGrid(benchmark::State& state) {
  ViewCamera cam;
  cam.mg = LMatrix(LVector(0, 50, 0), LVector(1, 0, 0), kTiltY, kTiltZ);
  InitVisible(state, LONG(state.range(0)), true, cam);
}
BENCHMARK(BM_ViewportSelectInitVisibleEyeOverGrid)->ArgNames({"n"})->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

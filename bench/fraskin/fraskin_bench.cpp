// The point noise deformer on a grid of 1000 x 1000 points (one thread, as the deformer runs):
// milliseconds per ModifyObject for the Y axis and point-normal directions, noise types 13, 3 and
// the ridged multifractal, and the falloff with a vertex map. The counters split one evaluation:
// normals_ms (the point normals alone), noise_ms (the noise at every point alone) and rest_ms
// (everything else: weights, transforms, directions, falloff). A second table gives nanoseconds
// per noise call for each type.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "fraskin.h"
#include "hostctl.h"
#include "testmeshes.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Registers the deformer in-process once (no res folder: no icon, no description).
void Register() {
  static const bool done = RegisterObjectPlugin(ID_FRASKIN, "Fraskin", OBJECT_MODIFIER, Fraskin::Alloc, "", "", 0);
  (void)done;
}

PolygonObject* Grid() {
  static const testmeshes::TestMesh mesh = testmeshes::NoisyGrid(999, 999, 0.2f, false, testmeshes::Plane::XZ);
  return testmeshes::MakePolygonObject(mesh);
}

void BM_ModifyObject(benchmark::State& state) {
  Register();
  const LONG direction = LONG(state.range(0)), type = LONG(state.range(1));
  const bool falloff = state.range(2) != 0;
  BaseDocument* doc = BaseDocument::Alloc();
  BaseObject* mod = BaseObject::Alloc(ID_FRASKIN);
  doc->InsertObject(mod, nullptr, nullptr);
  BaseContainer* bc = mod->GetDataInstance();
  bc->SetLong(FRASKIN_DIRECTION, direction);
  bc->SetLong(FRASKIN_NOISE_TYPE, type);
  PolygonObject* op = Grid();
  const LONG n = op->GetPointCount();
  if (falloff) {
    bc->SetBool(FRASKIN_USE_FALLOFF, TRUE);
    bc->SetReal(FRASKIN_RADIUS_OUTER, 400.0f);
    VariableTag* map = op->MakeVariableTag(Tvertexmap, n);
    map->SetName("w");
    Real* w = static_cast<Real*>(map->GetDataAddressW());
    for (LONG i = 0; i < n; ++i) w[i] = Real(i % 100) / 100.0f;
    mod->MakeTag(Trestriction)->GetDataInstance()->SetString(RESTRICTIONTAG_NAME_01, "w");
  }
  const std::vector<Vector> start(op->GetPointR(), op->GetPointR() + n);
  ObjectData* data = static_cast<ObjectData*>(mod->GetNodeData());
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(op->GetPointW(), start.data(), sizeof(Vector) * size_t(n));
    state.ResumeTiming();
    const Clock::time_point t0 = Clock::now();
    benchmark::DoNotOptimize(data->ModifyObject(mod, doc, op, Matrix(), Matrix(), 1, 0, nullptr));
    total += Ms(Clock::now() - t0);
  }
  total /= double(state.iterations());

  // The parts on their own, once.
  std::vector<Vector> normals(static_cast<size_t>(n));
  Clock::time_point t0 = Clock::now();
  if (direction == FRASKIN_DIR_NORMAL) AccumulatePointNormals(start.data(), n, op->GetPolygonR(), op->GetPolygonCount(), normals.data());
  const double normalsMs = Ms(Clock::now() - t0);
  FraskinNoise noise;
  PrepareFraskinNoise(*bc, &noise);
  t0 = Clock::now();
  Real sum = 0;
  for (LONG i = 0; i < n; ++i) sum += noise.Value(start[size_t(i)], 0.0f);
  benchmark::DoNotOptimize(sum);
  const double noiseMs = Ms(Clock::now() - t0);
  C4DNoise::Free(noise.noise);
  state.counters["total_ms"] = total;
  state.counters["normals_ms"] = normalsMs;
  state.counters["noise_ms"] = noiseMs;
  state.counters["rest_ms"] = total - normalsMs - noiseMs;
  PolygonObject::Free(op);
  BaseDocument::Free(doc);
}
// direction, type, falloff with a vertex map
BENCHMARK(BM_ModifyObject)
    ->Args({FRASKIN_DIR_Y, 13, 0})
    ->Args({FRASKIN_DIR_NORMAL, 13, 0})
    ->Args({FRASKIN_DIR_Y, 3, 0})
    ->Args({FRASKIN_DIR_Y, FRASKIN_NOISE_RIDGED, 0})
    ->Args({FRASKIN_DIR_Y, 13, 1})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_NoiseCall(benchmark::State& state) {
  const LONG type = LONG(state.range(0));
  C4DNoise* noise = C4DNoise::Alloc(12345);
  noise->InitFbm(3, 2.0f, 2.0f);
  Vector p(0.37f, 1.21f, -4.5f);
  for (auto _ : state) {
    const Real v = type == FRASKIN_NOISE_RIDGED ? noise->RidgedMultifractal(p, 0.5f, 3.0f, 0.5f, 10.0f)
                                                : noise->Noise(type, FALSE, p, 0.5f, 3.0f);
    benchmark::DoNotOptimize(v);
    p.x += 0.173f;
  }
  C4DNoise::Free(noise);
}
BENCHMARK(BM_NoiseCall)->Arg(0)->Arg(3)->Arg(8)->Arg(13)->Arg(FRASKIN_NOISE_RIDGED)->Unit(benchmark::kNanosecond);

}  // namespace

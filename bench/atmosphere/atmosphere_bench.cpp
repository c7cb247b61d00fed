// The atmosphere material: the closed-form transmission of one segment, CalcVolumetric of one
// ray through the loaded plug-in (8 steps, 1 and 4 lights), and the planet render of plughost
// volume on one thread and on every core. The sample loops must allocate nothing from the host:
// the counter `host_allocs` reports what they took.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "atmosphereids.h"
#include "atmospheresettings.h"
#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_volume.h"
#include "plugin_paths.h"
#include "scattering.h"

namespace {

const double kKm = 1.0 / 63.6;

// Rays from 1 km up in a fan from straight up to slightly downwards.
LVector RayDirection(size_t i) {
  const double a = -0.05 + 1.6 * double(i % 64) / 64.0;
  return LVector(std::cos(a), std::sin(a), 0);
}

void BM_SegmentTransmission(benchmark::State& state) {
  BaseContainer bc;
  WriteDefaults(bc);
  MyRender r;
  ReadRenderSettings(bc, r);
  const LVector o(0, 100 + kKm, 0);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(r.SegmentTransmission(o, RayDirection(i++), 0, 5));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegmentTransmission);

// A document with the material on a sphere of radius 101 around a planet of radius 100 and
// `lights` distant suns.
struct Planet {
  BaseDocument* doc = nullptr;
  BaseMaterial* mat = nullptr;
  BaseObject* air = nullptr;

  explicit Planet(LONG lights) {
    if (!FindPluginRecord(ID_PARTICLEVOLUME) &&
        !hostctl::LoadPlugin(ModulePath(ORVEL_BENCH_PLUGIN_DIR, "atmosphere")))
      return;
    doc = BaseDocument::Alloc();
    mat = BaseMaterial::Alloc(ID_PARTICLEVOLUME);
    doc->InsertMaterial(mat);
    BaseObject* planet = BaseObject::Alloc(Osphere);
    doc->InsertObject(planet, nullptr, nullptr);
    air = BaseObject::Alloc(Osphere);
    air->GetDataInstance()->SetReal(PRIM_SPHERE_RAD, 101);
    static_cast<TextureTag*>(air->MakeTag(Ttexture))->SetMaterial(mat);
    doc->InsertObject(air, nullptr, nullptr);
    for (LONG i = 0; i < lights; ++i) {
      BaseObject* sun = BaseObject::Alloc(Olight);
      sun->GetDataInstance()->SetLong(LIGHT_TYPE, LIGHT_TYPE_DISTANT);
      sun->SetMl(MatrixRotY(Real(i)) * MatrixRotX(0.3f));
      doc->InsertObject(sun, nullptr, nullptr);
    }
  }
  ~Planet() { BaseDocument::Free(doc); }
};

void BM_CalcVolumetric(benchmark::State& state) {
  Planet planet(LONG(state.range(0)));
  if (!planet.mat) {
    state.SkipWithError("atmosphere plug-in not loaded");
    return;
  }
  hostctl::RenderWorld world(planet.doc, 1);
  planet.mat->InitRender(world.GetInitRenderStruct());
  VolumeData vd;
  world.Bind(vd);
  Ray ray{Vector(0, Real(100 + kKm), 0), Vector(1, 0, 0)};
  vd.ray = &ray;
  vd.dist = 5;
  vd.op = planet.air;
  size_t i = 0;
  hostctl::ResetAllocator();
  for (auto _ : state) {
    ray.v = SV(RayDirection(i++));
    planet.mat->CalcVolumetric(&vd);
    benchmark::DoNotOptimize(vd.col);
  }
  state.counters["host_allocs"] = double(hostctl::AllocationCount());
  planet.mat->FreeRender();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalcVolumetric)->ArgName("lights")->Arg(1)->Arg(4);

// plughost volume's view from space, 320 × 240; threads 0 means one per hardware thread.
void BM_PlanetRender(benchmark::State& state) {
  Planet planet(1);
  if (!planet.mat) {
    state.SkipWithError("atmosphere plug-in not loaded");
    return;
  }
  hostctl::SceneSetup setup;
  setup.doc = planet.doc;
  setup.camera.mg = FrontCameraMatrix(LVector(0, 0, 0), 330);
  setup.threads = LONG(state.range(0));
  hostctl::RenderedImage image;
  for (auto _ : state) hostctl::RenderScene(setup, image);
  state.SetItemsProcessed(state.iterations() * setup.width * setup.height);
}
BENCHMARK(BM_PlanetRender)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

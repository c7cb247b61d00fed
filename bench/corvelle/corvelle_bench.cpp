// corvelle's Output per FloorScene sample through the loaded plug-in, without and with density
// and mix shaders (host colour shaders); and whole renders on one thread and on every core.
#include <benchmark/benchmark.h>

#include "c4d.h"
#include "c4d_registry.h"
#include "corvelleids.h"
#include "floorsamples.h"
#include "hostctl.h"
#include "plugin_paths.h"

namespace {

BaseShader* MakeShader(bool links) {
  if (!FindPluginRecord(ID_CORVELLE) && !hostctl::LoadPlugin(ModulePath(ORVEL_BENCH_PLUGIN_DIR, "corvelle")))
    return nullptr;
  BaseShader* sh = BaseShader::Alloc(ID_CORVELLE);
  if (!sh || !links) return sh;
  for (LONG id : {CORVELLE_DENSITY, CORVELLE_MIX}) {
    BaseShader* sub = BaseShader::Alloc(Xcolor);
    if (!sub || !sh->InsertShader(sub)) {
      BaseShader::Free(sub);
      BaseShader::Free(sh);
      return nullptr;
    }
    sub->GetDataInstance()->SetVector(COLORSHADER_COLOR, Vector(0.7f));
    sh->GetDataInstance()->SetLink(id, sub);
  }
  return sh;
}

void BM_CorvelleOutput(benchmark::State& state) {
  BaseShader* sh = MakeShader(state.range(0) != 0);
  if (!sh) {
    state.SkipWithError("corvelle plug-in not loaded");
    return;
  }
  std::vector<FloorSample> samples = FloorSamples(hostctl::FloorScene(128, 96));
  InitRenderStruct irs;
  sh->InitRender(&irs);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sh->Sample(&samples[i].cd));
    if (++i == samples.size()) i = 0;
  }
  sh->FreeRender();
  BaseShader::Free(sh);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CorvelleOutput)->ArgName("links")->Arg(0)->Arg(1);

// A whole 256 x 256 floor render with density and mix; threads 0 means one per hardware thread.
void BM_CorvelleRender(benchmark::State& state) {
  BaseShader* sh = MakeShader(true);
  if (!sh) {
    state.SkipWithError("corvelle plug-in not loaded");
    return;
  }
  hostctl::RenderSetup setup = hostctl::FloorScene(256, 256);
  setup.threads = LONG(state.range(0));
  hostctl::RenderedImage image;
  for (auto _ : state) hostctl::RenderShader(sh, setup, image);
  BaseShader::Free(sh);
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_CorvelleRender)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  hostctl::ShutdownHost();
  return 0;
}

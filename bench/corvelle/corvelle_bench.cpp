// corvelle's Output per FloorScene sample through the loaded plug-in, without and with density
// and mix shaders (host colour shaders); and whole renders on one thread and on every core.
#include <benchmark/benchmark.h>

#include "c4d.h"
#include "corvelleids.h"
#include "shaderbench.h"

namespace {

BaseShader* MakeShader(bool links) {
  BaseShader* sh = AllocPluginShader(ID_CORVELLE, "corvelle");
  return links ? LinkColorShaders(sh, {CORVELLE_DENSITY, CORVELLE_MIX}, Vector(0.7f)) : sh;
}

void BM_CorvelleOutput(benchmark::State& state) { TimeOutputPerSample(state, MakeShader(state.range(0) != 0)); }
BENCHMARK(BM_CorvelleOutput)->ArgName("links")->Arg(0)->Arg(1);

// A whole 256 x 256 floor render with density and mix; threads 0 means one per hardware thread.
void BM_CorvelleRender(benchmark::State& state) { TimeFloorRenders(state, MakeShader(true)); }
BENCHMARK(BM_CorvelleRender)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

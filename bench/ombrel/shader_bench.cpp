// GradShader::Output per pixel through the loaded plug-in: one thread, and the whole render over
// every core (pixels per second of wall time). The floor scene mixes sharp near samples (all
// octaves) with far ones that fade to the average.
#include <benchmark/benchmark.h>

#include "c4d.h"
#include "shaderbench.h"

namespace {

constexpr LONG kGradShader = 1011219;

BaseShader* MakeShader(bool fbm) {
  BaseShader* sh = AllocPluginShader(kGradShader, "ombrel");
  if (sh && fbm) sh->SetParameter(DescID(1200), GeData(LONG(TRUE)), 0);
  return sh;
}

void BM_GradOutput(benchmark::State& state) { TimeOutputPerSample(state, MakeShader(state.range(0) != 0)); }
BENCHMARK(BM_GradOutput)->ArgName("fbm")->Arg(0)->Arg(1);

// A whole 256 × 256 render; threads 0 means one per hardware thread.
void BM_GradRender(benchmark::State& state) { TimeFloorRenders(state, MakeShader(true)); }
BENCHMARK(BM_GradRender)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

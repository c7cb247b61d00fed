// pelmire's Output per FloorScene sample through the loaded plug-in, with every link set (thing,
// mask, density and size are host colour shaders), at 0.5 and 2.3 copies per cell; and whole
// renders on one thread and on every core.
#include <benchmark/benchmark.h>

#include "c4d.h"
#include "pelmireids.h"
#include "shaderbench.h"

namespace {

BaseShader* MakeShader(Real copies) {
  BaseShader* sh = AllocPluginShader(ID_PELMIRE, "pelmire");
  if (!sh) return nullptr;
  sh->SetParameter(DescID(PELMIRE_COPIES), GeData(copies), 0);
  sh->SetParameter(DescID(PELMIRE_VARIATION), GeData(0.3f), 0);
  // White, the colour shader's default.
  return LinkColorShaders(sh, {PELMIRE_THING, PELMIRE_MASK, PELMIRE_DENSITY, PELMIRE_SIZE}, Vector(1));
}

void BM_PelmireOutput(benchmark::State& state) { TimeOutputPerSample(state, MakeShader(Real(state.range(0)) / 10.0f)); }
BENCHMARK(BM_PelmireOutput)->ArgName("copies_x10")->Arg(5)->Arg(23);

// A whole 256 x 256 floor render at 2.3 copies; threads 0 means one per hardware thread.
void BM_PelmireRender(benchmark::State& state) { TimeFloorRenders(state, MakeShader(2.3f)); }
BENCHMARK(BM_PelmireRender)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

// GradShader::Output per pixel through the loaded plug-in: one thread, and the whole render over
// every core (pixels per second of wall time). The floor scene mixes sharp near samples (all
// octaves) with far ones that fade to the average.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_render.h"
#include "plugin_paths.h"

namespace {

constexpr LONG kGradShader = 1011219;

BaseShader* MakeShader(bool fbm) {
  if (!FindPluginRecord(kGradShader) &&
      !hostctl::LoadPlugin(ModulePath(ORVEL_BENCH_PLUGIN_DIR, "ombrel")))
    return nullptr;
  BaseShader* sh = BaseShader::Alloc(kGradShader);
  if (sh && fbm) sh->SetParameter(DescID(1200), GeData(LONG(TRUE)), 0);
  return sh;
}

void BM_GradOutput(benchmark::State& state) {
  BaseShader* sh = MakeShader(state.range(0) != 0);
  if (!sh) {
    state.SkipWithError("ombrel plug-in not loaded");
    return;
  }
  const hostctl::RenderSetup setup = hostctl::FloorScene(128, 96);
  struct Pixel { ChannelData cd; VolumeData vd; TexData tex; };
  std::vector<Pixel> pixels;
  pixels.reserve(size_t(setup.width * setup.height));
  for (LONG y = 0; y < setup.height; ++y)
    for (LONG x = 0; x < setup.width; ++x) {
      pixels.emplace_back();
      Pixel& p = pixels.back();
      if (!hostctl::SetupPixelSample(setup, x, y, p.cd, p.vd, p.tex)) pixels.pop_back();
    }
  for (Pixel& p : pixels) {  // the vector no longer moves: point the samples at their own data
    p.vd.tex = &p.tex;
    p.cd.vd = &p.vd;
  }
  InitRenderStruct irs;
  sh->InitRender(&irs);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sh->Sample(&pixels[i].cd));
    if (++i == pixels.size()) i = 0;
  }
  sh->FreeRender();
  BaseShader::Free(sh);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GradOutput)->ArgName("fbm")->Arg(0)->Arg(1);

// A whole 256 × 256 render; threads 0 means one per hardware thread.
void BM_GradRender(benchmark::State& state) {
  BaseShader* sh = MakeShader(true);
  if (!sh) {
    state.SkipWithError("ombrel plug-in not loaded");
    return;
  }
  hostctl::RenderSetup setup = hostctl::FloorScene(256, 256);
  setup.threads = LONG(state.range(0));
  hostctl::RenderedImage image;
  for (auto _ : state) hostctl::RenderShader(sh, setup, image);
  BaseShader::Free(sh);
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}
BENCHMARK(BM_GradRender)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

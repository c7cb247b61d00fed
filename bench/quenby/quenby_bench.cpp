// The tone-mapping effect through the loaded plug-in: ExecutePixel per pixel in its three modes
// (per channel, value only, gamma variant), and a whole 1920 × 1080 render on one thread and on
// every core (pixels per second of wall time).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "c4d.h"
#include "c4d_registry.h"
#include "c4d_videopost.h"
#include "hostctl.h"
#include "hostctl_videopost.h"
#include "plugin_paths.h"

namespace {

constexpr LONG kQuenby = 1024853;

// mode 0: per channel, 1: value only, 2: per channel with the gamma variant.
BaseVideoPost* MakeEffect(int64_t mode) {
  if (!FindPluginRecord(kQuenby) && !hostctl::LoadPlugin(ModulePath(ORVEL_BENCH_PLUGIN_DIR, "quenby"))) return nullptr;
  BaseVideoPost* vp = BaseVideoPost::Alloc(kQuenby);
  if (!vp) return nullptr;
  vp->SetParameter(DescID(1001), GeData(LONG(mode == 1)), 0);
  vp->SetParameter(DescID(1002), GeData(LONG(mode == 2)), 0);
  VideoPostStruct vps;
  vps.vp = VIDEOPOSTCALL_FRAME;
  vps.open = TRUE;
  vp->Execute(&vps);
  return vp;
}

// Colours from 0.01 to 100 in many hues.
std::vector<Vector> Colors(size_t n) {
  std::vector<Vector> c;
  for (size_t i = 0; i < n; ++i) {
    const Real t = Real(i) / Real(n);
    c.push_back(HSVToRGB(Vector(std::fmod(t * 37.0f, 1.0f), 0.8f, 1.0f)) * (0.01f * std::pow(10000.0f, t)));
  }
  return c;
}

void BM_ExecutePixel(benchmark::State& state) {
  BaseVideoPost* vp = MakeEffect(state.range(0));
  if (!vp) {
    state.SkipWithError("quenby plug-in not loaded");
    return;
  }
  const std::vector<Vector> colors = Colors(4096);
  PixelPost pp;
  Real col[3];
  pp.col = col;
  size_t i = 0;
  const LLONG allocations = hostctl::AllocationCount();
  for (auto _ : state) {
    col[0] = colors[i].x;
    col[1] = colors[i].y;
    col[2] = colors[i].z;
    vp->ExecutePixel(&pp, 0, 0, 0);
    benchmark::DoNotOptimize(col);
    if (++i == colors.size()) i = 0;
  }
  if (hostctl::AllocationCount() != allocations) state.SkipWithError("ExecutePixel allocated host memory");
  BaseVideoPost::Free(vp);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExecutePixel)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

// A full-HD frame; threads 0 means one per hardware thread.
void BM_RunVideoPost(benchmark::State& state) {
  BaseVideoPost* vp = MakeEffect(0);
  if (!vp) {
    state.SkipWithError("quenby plug-in not loaded");
    return;
  }
  const std::vector<Vector> colors = Colors(1920 * 1080);
  hostctl::RenderedImage image;
  image.width = 1920;
  image.height = 1080;
  hostctl::VideoPostSetup setup;
  setup.threads = LONG(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    image.pixels.assign(colors.begin(), colors.end());
    state.ResumeTiming();
    hostctl::RunVideoPost(vp, image, setup);
  }
  BaseVideoPost::Free(vp);
  state.SetItemsProcessed(state.iterations() * 1920 * 1080);
}
BENCHMARK(BM_RunVideoPost)->ArgName("threads")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

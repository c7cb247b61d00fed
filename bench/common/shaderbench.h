// What the shader benchmarks share: making the plug-in's shader (its module loaded from
// ORVEL_BENCH_PLUGIN_DIR, which each program using this defines) with host colour shaders linked,
// the samples of a FloorScene render prepared once, so that a benchmark times the shader alone,
// and the two timings every shader gets (Output per sample on one thread, whole renders on a
// chosen number of threads).
#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <vector>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_render.h"
#include "plugin_paths.h"

// A new shader of plug-in id, the deliverable's module loaded first when the plug-in is not
// registered yet; NULL when the module does not load or the shader cannot be made.
inline BaseShader* AllocPluginShader(LONG id, const char* deliverable) {
  if (!FindPluginRecord(id) && !hostctl::LoadPlugin(ModulePath(ORVEL_BENCH_PLUGIN_DIR, deliverable)))
    return nullptr;
  return BaseShader::Alloc(id);
}

// Links a new host colour shader of the given colour, owned by sh, under each of ids. sh, or
// NULL (sh freed) when a link cannot be made; NULL when sh is.
inline BaseShader* LinkColorShaders(BaseShader* sh, std::initializer_list<LONG> ids, const Vector& color) {
  if (!sh) return nullptr;
  for (LONG id : ids) {
    BaseShader* sub = BaseShader::Alloc(Xcolor);
    if (!sub || !sh->InsertShader(sub)) {
      BaseShader::Free(sub);
      BaseShader::Free(sh);
      return nullptr;
    }
    sub->GetDataInstance()->SetVector(COLORSHADER_COLOR, color);
    sh->GetDataInstance()->SetLink(id, sub);
  }
  return sh;
}

struct FloorSample {
  ChannelData cd;
  VolumeData vd;
  TexData tex;
};

// Every pixel of the setup whose ray hits the floor, each pointing at its own volume data.
inline std::vector<FloorSample> FloorSamples(const hostctl::RenderSetup& setup) {
  std::vector<FloorSample> samples;
  samples.reserve(size_t(setup.width * setup.height));
  for (LONG y = 0; y < setup.height; ++y)
    for (LONG x = 0; x < setup.width; ++x) {
      samples.emplace_back();
      FloorSample& s = samples.back();
      if (!hostctl::SetupPixelSample(setup, x, y, s.cd, s.vd, s.tex)) samples.pop_back();
    }
  for (FloorSample& s : samples) {  // the vector no longer moves
    s.vd.tex = &s.tex;
    s.cd.vd = &s.vd;
  }
  return samples;
}

// Times sh's Output over the samples of a 128 x 96 floor in turn, on this thread, then frees sh.
// A NULL sh skips the benchmark (its plug-in did not load).
inline void TimeOutputPerSample(benchmark::State& state, BaseShader* sh) {
  if (!sh) {
    state.SkipWithError("shader plug-in not loaded");
    return;
  }
  std::vector<FloorSample> samples = FloorSamples(hostctl::FloorScene(128, 96));
  InitRenderStruct irs;
  if (sh->InitRender(&irs) != INITRENDERRESULT_OK) {
    BaseShader::Free(sh);
    state.SkipWithError("InitRender failed");
    return;
  }
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sh->Sample(&samples[i].cd));
    if (++i == samples.size()) i = 0;
  }
  sh->FreeRender();
  BaseShader::Free(sh);
  state.SetItemsProcessed(state.iterations());
}

// Times whole 256 x 256 floor renders of sh on state.range(0) threads (0: one per hardware
// thread), then frees sh. Items are pixels.
inline void TimeFloorRenders(benchmark::State& state, BaseShader* sh) {
  if (!sh) {
    state.SkipWithError("shader plug-in not loaded");
    return;
  }
  hostctl::RenderSetup setup = hostctl::FloorScene(256, 256);
  setup.threads = LONG(state.range(0));
  hostctl::RenderedImage image;
  for (auto _ : state) hostctl::RenderShader(sh, setup, image);
  BaseShader::Free(sh);
  state.SetItemsProcessed(state.iterations() * 256 * 256);
}

// The samples of a FloorScene render prepared once, so a benchmark times the shader alone.
#pragma once

#include <vector>

#include "c4d.h"
#include "hostctl_render.h"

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

// A deliberate data race: shows that the ThreadSanitizer build catches one. The sample function
// keeps a cache of the last point in plain shared memory, the way a shader goes wrong when it
// memoises per-sample state in its own members while several render threads call it. Built only
// on request; the ThreadSanitizer run must fail it, other builds pass it.
#include <gtest/gtest.h>

#include "hostctl_render.h"

TEST(RaceDemo, SharedCacheWrittenFromRenderThreads) {
  hostctl::RenderSetup s;
  s.width = 256;
  s.height = 256;
  s.threads = 4;
  struct { Vector last; LONG repeats = 0; } cache;
  hostctl::RenderedImage img;
  hostctl::RenderSamples(s, [&](ChannelData& cd) {
    if (cd.p == cache.last) ++cache.repeats;
    cache.last = cd.p;
    return cd.p;
  }, img);
  EXPECT_EQ(img.At(5, 7), Vector(5.5f / 256, 7.5f / 256, 0));
}

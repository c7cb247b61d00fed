// Runs a video-post effect over a rendered image the way the host's renderer drives it (see
// c4d_videopost.h for the order of the calls). Tests, benchmarks and plughost use it.
#pragma once

#include <functional>

#include "c4d_videopost.h"
#include "hostctl_render.h"

namespace hostctl {

struct VideoPostSetup {
  LONG threads = 0;             // render threads for ExecutePixel; 0: one per hardware thread
  BaseDocument* doc = nullptr;  // the document handed to AllocateBuffers and Execute
  BaseThread* thread = nullptr; // the thread handed to Execute
  // Runs on the render thread that finished row y, before it takes its next row (tests use it to
  // change the scene while pixels are being worked on). May be empty.
  std::function<void(LONG y)> afterRow;
};

// AllocateBuffers, then the opening Execute calls, ExecutePixel over every pixel of image when the
// effect asks for it (VIDEOPOSTINFO_EXECUTEPIXEL; rows handed out to the threads in turn, each
// thread passing its own cpu index, bit 0 and fragment 0), then the closing Execute calls. Returns
// 0, AllocateBuffers' negative result (nothing else is called then) or the first non-zero result
// of an opening Execute (the stages opened so far are still closed, no pixel is touched). After a
// stop (hostctl::RequestStop) no further row is taken.
LONG RunVideoPost(BaseVideoPost* vp, RenderedImage& image, const VideoPostSetup& setup = VideoPostSetup());

}  // namespace hostctl

// Video-post plug-ins (VideoPostData) and what a render hands them.
#pragma once

#include "c4d_nodedata.h"
#include "c4d_types.h"

class BaseDocument;
class BaseThread;
class BaseVideoPost;

// Execute's call types: the stage that opens or closes.
enum {
  VIDEOPOSTCALL_FRAMESEQUENCE = 0,  // the whole sequence of frames
  VIDEOPOSTCALL_FRAME = 1,          // one frame
  VIDEOPOSTCALL_RENDER = 2,         // the rendering of the frame's pixels
};

// GetRenderInfo bits of a video post.
enum {
  VIDEOPOSTINFO_EXECUTEPIXEL = 32,  // call ExecutePixel for every pixel
};

// AllocateBuffers results: 0 (the neutral answer of an effect that needs no buffers) lets the
// render go on; a negative value fails it before any Execute.
enum {
  VIDEOPOSTBUFFERS_OK = 0,
  VIDEOPOSTBUFFERS_FAILED = -1,
};

// The render an effect takes part in: the size of the image.
struct Render {
  LONG width = 0, height = 0;
};

struct VideoPostStruct {
  LONG vp = VIDEOPOSTCALL_FRAMESEQUENCE;  // VIDEOPOSTCALL_xxx
  Bool open = FALSE;                      // TRUE when the stage begins, FALSE when it ends
  BaseDocument* doc = nullptr;
  Render* render = nullptr;
  BaseThread* thread = nullptr;
};

// One pixel of the rendered image: col points at its red, green and blue floats (linear, not
// clamped), which ExecutePixel may change in place.
struct PixelPost {
  Real* col = nullptr;
  LONG x = 0, y = 0;
};

// Video-post effects.
class VideoPostData : public NodeData {
 public:
  // A stage of a render opening or closing (the order is in c4d_videopost.h). Default: 0 (success);
  // a non-zero result ends the render.
  virtual LONG Execute(BaseVideoPost* node, VideoPostStruct* vps);
  // Render capability bits (VIDEOPOSTINFO_xxx). Default: 0.
  virtual LONG GetRenderInfo(BaseVideoPost* node);
  // Called once before a render: the buffers the effect needs. VIDEOPOSTBUFFERS_OK (the default,
  // an effect that needs none) or VIDEOPOSTBUFFERS_FAILED, which ends the render.
  virtual LONG AllocateBuffers(BaseVideoPost* node, Render* render, BaseDocument* doc);
  // One pixel of the image, on a render thread (cpu its index), when GetRenderInfo has
  // VIDEOPOSTINFO_EXECUTEPIXEL; bit and fragment are 0 in this host. Default: nothing.
  virtual void ExecutePixel(BaseVideoPost* node, PixelPost* pp, LONG bit, LONG cpu, LONG fragment);
};

// Video-post nodes, the render of an effect over an image, and the hexcone colour conversions.
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "../stop_internal.h"
#include "c4d_description.h"
#include "c4d_plugin.h"
#include "c4d_registry.h"
#include "c4d_videopost.h"
#include "hostctl_videopost.h"

BaseVideoPost* BaseVideoPost::Alloc(LONG type) {
  return WithPluginData(gNew BaseVideoPost(type), PLUGINKIND_VIDEOPOST);
}

void BaseVideoPost::Free(BaseVideoPost*& vp) {
  delete vp;
  vp = nullptr;
}

C4DAtom* BaseVideoPost::AllocSame() const { return Alloc(GetType()); }

VideoPostData* BaseVideoPost::GetVideoPostData() const { return static_cast<VideoPostData*>(GetNodeData()); }

LONG BaseVideoPost::AllocateBuffers(Render* render, BaseDocument* doc) {
  VideoPostData* d = GetVideoPostData();
  // A node without plugin data needs no buffers and reports success.
  return d ? d->AllocateBuffers(this, render, doc) : VIDEOPOSTBUFFERS_OK;
}

LONG BaseVideoPost::Execute(VideoPostStruct* vps) {
  VideoPostData* d = GetVideoPostData();
  // A zero result counts as success in RunVideoPost, so a missing plugin or missing vps never
  // blocks the stages.
  return d && vps ? d->Execute(this, vps) : 0;
}

void BaseVideoPost::ExecutePixel(PixelPost* pp, LONG bit, LONG cpu, LONG fragment) {
  VideoPostData* d = GetVideoPostData();
  if (d && pp) d->ExecutePixel(this, pp, bit, cpu, fragment);
}

LONG BaseVideoPost::GetRenderInfo() {
  VideoPostData* d = GetVideoPostData();
  return d ? d->GetRenderInfo(this) : 0;
}

Bool BaseVideoPost::SetParameter(const DescID& id, const GeData& data, LONG flags) {
  // The post-set message goes out only after a successful set, so the plugin sees only values that
  // were actually stored.
  if (!BaseList2D::SetParameter(id, data, flags)) return FALSE;
  DescID changed = id;
  Message(MSG_DESCRIPTION_POSTSETPARAMETER, &changed);
  return TRUE;
}

Vector RGBToHSV(const Vector& rgb) {
  const Real r = rgb.x, g = rgb.y, b = rgb.z;
  const Real max = FMax(r, FMax(g, b)), min = FMin(r, FMin(g, b));
  // Black, or a maximum that is not positive, gives hue and saturation 0.
  if (max <= 0.0f) return Vector(0.0f, 0.0f, max);
  const Real delta = max - min;
  const Real s = delta / max;
  // Greys have no hue, so the hue is left at 0.
  if (delta <= 0.0f) return Vector(0.0f, s, max);
  Real h;
  // Example: (1, 0.5, 0) has max 1, min 0 and delta 1. Red is the maximum, so h = 0.5, and after
  // the division by 6 h = 0.0833, giving (0.0833, 1, 1).
  if (r == max) h = (g - b) / delta;
  else if (g == max) h = 2.0f + (b - r) / delta;
  else h = 4.0f + (r - g) / delta;
  h /= 6.0f;
  // This wraps the hue into [0, 1). For example, (1, 0, 0.5) gives h = -0.5 / 6 = -0.0833, which
  // becomes 0.9167.
  if (h < 0.0f) h += 1.0f;
  if (h >= 1.0f) h -= 1.0f;
  return Vector(h, s, max);
}

Vector HSVToRGB(const Vector& hsv) {
  const Real s = hsv.y, v = hsv.z;
  if (s == 0.0f) return Vector(v, v, v);
  // Only the fractional part of the hue is used, so 1.25 acts as 0.25. A tiny negative hue can
  // round up to exactly 1, giving 6, and the next line maps that to 0.
  Real h = (hsv.x - std::floor(hsv.x)) * 6.0f;
  if (h >= 6.0f) h = 0.0f;
  const LONG sector = LONG(h);
  const Real f = h - Real(sector);
  const Real p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
  // Example: (0.0833, 1, 1) gives h = 0.5, sector 0, f = 0.5, p = 0 and t = 0.5, so the result is
  // (1, 0.5, 0), which matches RGBToHSV.
  switch (sector) {
    case 0: return Vector(v, t, p);
    case 1: return Vector(q, v, p);
    case 2: return Vector(p, v, t);
    case 3: return Vector(p, q, v);
    case 4: return Vector(t, p, v);
    default: return Vector(v, p, q);
  }
}

namespace hostctl {

// Runs one video-post node over an image. It allocates buffers, then opens the sequence, frame and
// render stages from the outermost inward. If every stage opened and the plugin asks for pixel
// calls, each row is passed through ExecutePixel. The opened stages are then closed. The first
// nonzero result is returned.
LONG RunVideoPost(BaseVideoPost* vp, RenderedImage& image, const VideoPostSetup& setup) {
  if (!vp) return VIDEOPOSTBUFFERS_FAILED;
  Render render;
  render.width = image.width;
  render.height = image.height;
  const LONG buffers = vp->AllocateBuffers(&render, setup.doc);
  // A negative buffer result is passed back unchanged, and no stage is opened.
  if (buffers < 0) return buffers;

  static const LONG kStages[] = {VIDEOPOSTCALL_FRAMESEQUENCE, VIDEOPOSTCALL_FRAME, VIDEOPOSTCALL_RENDER};
  VideoPostStruct vps;
  vps.doc = setup.doc;
  vps.render = &render;
  vps.thread = setup.thread;
  // opened counts only the stages whose opening returned 0, so a stage that fails to open is never
  // closed.
  LONG opened = 0, result = 0;
  while (opened < 3) {
    vps.vp = kStages[opened];
    vps.open = TRUE;
    result = vp->Execute(&vps);
    if (result != 0) break;
    ++opened;
  }

  if (result == 0 && (vp->GetRenderInfo() & VIDEOPOSTINFO_EXECUTEPIXEL)) {
    LONG threads = setup.threads > 0 ? setup.threads : LONG(std::thread::hardware_concurrency());
    // The thread count is clamped to the range 1 to the number of rows. For example, 16 threads on
    // 10 rows gives 10, and a hardware_concurrency of 0 gives 1.
    threads = LCut(threads, 1, LMax(image.height, 1));
    // Rows are handed out one at a time through this counter, so each row is processed by exactly
    // one thread.
    std::atomic<LONG> nextRow(0);
    auto work = [&](LONG cpu) {
      PixelPost pp;
      Real col[3];
      // Each thread has its own colour buffer: the pixel is copied in, the plugin changes col, and
      // the result is written back.
      pp.col = col;
      // A requested stop is checked before each row, so rows not yet taken are left unchanged.
      for (LONG y = nextRow++; y < image.height && !hoststop::Requested(); y = nextRow++) {
        for (LONG x = 0; x < image.width; ++x) {
          Vector& p = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
          col[0] = p.x;
          col[1] = p.y;
          col[2] = p.z;
          pp.x = x;
          pp.y = y;
          vp->ExecutePixel(&pp, 0, cpu, 0);
          p = Vector(col[0], col[1], col[2]);
        }
        // afterRow is called from the worker threads and may run concurrently for different rows.
        if (setup.afterRow) setup.afterRow(y);
        hoststop::Reach("render");
      }
    };
    std::vector<std::thread> pool;
    for (LONG i = 1; i < threads; ++i) pool.emplace_back(work, i);
    // The calling thread also works, as cpu 0, while the pool threads use 1 to threads - 1.
    work(0);
    for (std::thread& t : pool) t.join();
  }

  // Close what opened, innermost first; a failed opening keeps its result.
  while (opened-- > 0) {
    vps.vp = kStages[opened];
    vps.open = FALSE;
    const LONG r = vp->Execute(&vps);
    // A close result is reported only if nothing earlier failed.
    if (result == 0) result = r;
  }
  return result;
}

}  // namespace hostctl

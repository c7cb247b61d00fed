// The stand-in host's render harness: renders one channel shader over an image, the way the
// host's renderer drives shaders (InitRender once, Output for every pixel from several threads
// at once, FreeRender). Tests and plughost use it; plug-ins never call it.
//
// Two kinds of render (docs/host/rendering.md, "Rendering and shading"):
// - UVW: pixel (x, y) samples the UVW point ((x + 0.5) / W, (y + 0.5) / H, 0) with footprint
//   (0.5 / W, 0.5 / H, 0) and no volume data, as when a shader is previewed flat.
// - Plane: a rectangle (width × height, centred on the plane matrix's origin, spanning its local
//   x and y axes) seen by a camera. Each pixel's ray through the pixel centre hits the plane; the
//   sample gets volume data: hit point, footprint points (the hits half a pixel to the right,
//   half a pixel down and on the diagonal), derivative directions (the plane's u and v axes),
//   texture data of a flat projection over the rectangle (texture space -1..1 across it, its z
//   axis scaled like x) and the given hit object. UVW on the
//   rectangle runs u = 0..1 left to right and v = 0..1 top to bottom (local +y is up). Pixels
//   whose ray misses the rectangle get the background colour.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "c4d_render.h"
#include "c4d_string.h"
#include "c4d_view_projection.h"
#include "hostctl.h"

class BaseShader;

namespace hostctl {

enum {
  RENDER_UVW = 0,
  RENDER_PLANE = 1
};

struct RenderSetup {
  LONG width = 256, height = 256;
  LONG mode = RENDER_UVW;
  LONG threads = 0;            // 0: one per hardware thread
  Real time = 0;               // seconds
  LONG fps = 30;
  LONG texflag = 0;            // texture flags of every sample (channel, bump direction, ...)
  Real blurScale = 0;          // ChannelData::scale
  BaseDocument* doc = nullptr;
  // Plane renders.
  ViewCamera camera;
  Matrix plane;                // the rectangle's frame in world space
  Real planeWidth = 200, planeHeight = 200;
  Bool withTexture = TRUE;     // FALSE: samples carry no texture data
  BaseObject* object = nullptr;  // hit object of every sample (NULL: none)
  Vector background;
};

struct RenderedImage {
  LONG width = 0, height = 0;
  HostVector<Vector> pixels;  // row-major, top row first; from the host allocator (it counts against the cap)

  const Vector& At(LONG x, LONG y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A plane render of a floor: an 800 × 1600 rectangle receding from a perspective camera, so
// the pattern shrinks and the footprint grows towards the horizon; the sky is a dark blue-grey.
RenderSetup FloorScene(LONG width, LONG height);

// Fills cd (and vd, tex) for pixel (x, y); FALSE when a plane render's ray misses the plane.
// cd.vd points at vd for plane renders and is NULL for UVW renders.
Bool SetupPixelSample(const RenderSetup& setup, LONG x, LONG y, ChannelData& cd, VolumeData& vd,
                      TexData& tex);

// Calls sample for every pixel from the setup's threads (rows handed out in turn) and stores the
// results. sample must be safe to call from several threads at once. After a stop
// (hostctl::RequestStop) no further row is taken: the rest keep the background.
void RenderSamples(const RenderSetup& setup, const std::function<Vector(ChannelData&)>& sample,
                   RenderedImage& image);

// Renders a shader: InitRender once, Sample for every pixel from several threads, FreeRender.
// Returns the result of InitRender (the image is left empty when it is not 0). An image the
// memory cap refuses throws std::bad_alloc after the shader's FreeRender.
LONG RenderShader(BaseShader* shader, const RenderSetup& setup, RenderedImage& image);

// Writes the image as an 8-bit RGB PNG (components clamped to [0, 1]). FALSE when it cannot: an
// image with a component that is not a finite number is refused before anything is written,
// *error (when given) "<file>: result has non-finite colours (pixel <x>,<y>)" for the first one
// row by row; a failed save prints its reason on the console (BaseBitmap::Save).
Bool SaveRenderedImage(const RenderedImage& image, const Filename& file, std::string* error = nullptr);

}  // namespace hostctl

// Paints a view's drawing into an RGB image so a person can look at it: the background colour
// (view colour 0), the host's wireframe of the scene, then every recorded call in order.
// Lines are one pixel wide in the pen colour (line strips and boxes in their own colour),
// handles filled squares of HandleMarkerSize pixels, textures their copied pixels blended by
// alpha and tinted by the first corner's colour.
#pragma once

#include <string>
#include <vector>

#include "c4d_string.h"
#include "c4d_types.h"
#include "c4d_view.h"
#include "hostctl.h"

namespace hostctl {

struct ViewImage {
  LONG width = 0, height = 0;
  HostVector<UCHAR> rgb;  // width × height × 3 bytes, rows top to bottom; from the host allocator
  // Pixel (x, y) as 0xRRGGBB; 0 outside the image.
  ULONG At(LONG x, LONG y) const;
};

// The image covers the view frame; pixel (0, 0) is the frame's top-left corner.
void RasterizeDrawing(const BaseDraw& bd, ViewImage& out);

// Saves the image as a PNG file through BaseBitmap: IMAGE_OK, or the bitmap's error code
// (IMAGE_WRONGTYPE for an empty image, IMAGE_NOMEM, IMAGE_DISKERROR).
LONG SaveViewImage(const ViewImage& img, const Filename& name);

}  // namespace hostctl

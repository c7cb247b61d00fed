// What a view image that plughost saved shows: the box of pixels it drew on its background.
#pragma once

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "c4d.h"

// The background of a saved view (view colour 0, 0.35 grey) has red 89.
constexpr UWORD kViewBackgroundRed = 89;

struct DrawnBox {
  LONG left = 0, top = 0, right = -1, bottom = -1;  // inclusive pixel bounds; empty: right < left
  LONG width = 0, height = 0;                        // of the image
  LONG Width() const { return right - left + 1; }
  LONG Height() const { return bottom - top + 1; }
};

// The smallest box holding every pixel of the PNG that is not the background; empty when nothing
// is drawn or the file does not read.
inline DrawnBox DrawnBoxOf(const std::string& png) {
  DrawnBox box;
  BaseBitmap* bmp = BaseBitmap::Alloc();
  if (bmp && bmp->Init(Filename(png.c_str())) == IMAGE_OK) {
    box.width = bmp->GetWidth();
    box.height = bmp->GetHeight();
    box.left = box.width, box.top = box.height;
    for (LONG y = 0; y < box.height; ++y)
      for (LONG x = 0; x < box.width; ++x) {
        UWORD r, g, b;
        bmp->GetPixel(x, y, &r, &g, &b);
        if (r == kViewBackgroundRed) continue;
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
  }
  BaseBitmap::Free(bmp);
  return box;
}

// The drawing of a view fitted to what it shows (plughost's fitted views): it spans at least half
// of the image each way and stays inside the margin of a tenth of the image's smaller side, but
// for a pixel that a line may spill over.
inline void ExpectFitted(const DrawnBox& box) {
  const LONG margin = std::min(box.width, box.height) / 10;
  EXPECT_GE(box.Width(), box.width / 2);
  EXPECT_GE(box.Height(), box.height / 2);
  EXPECT_GE(box.left, margin - 1);
  EXPECT_LE(box.right, box.width - margin);
  EXPECT_GE(box.top, margin - 1);
  EXPECT_LE(box.bottom, box.height - margin);
}

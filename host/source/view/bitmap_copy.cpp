// Copies a bitmap's pixels into a texture call's record.
#include "c4d_bitmap.h"
#include "c4d_view.h"

// The record is cleared first, so an absent or empty bitmap leaves it 0 by 0 with no pixels.
// Pixels are packed RGBA row by row, and each UWORD channel is cut to its low 8 bits.
void CopyBitmapPixels(const BaseBitmap* bmp, DrawImage* out) {
  out->width = out->height = 0;
  out->rgba.clear();
  if (!bmp || bmp->GetWidth() <= 0 || bmp->GetHeight() <= 0) return;
  out->width = bmp->GetWidth();
  out->height = bmp->GetHeight();
  out->rgba.resize(size_t(out->width) * out->height * 4);
  UCHAR* p = out->rgba.data();
  for (LONG y = 0; y < out->height; ++y) {
    for (LONG x = 0; x < out->width; ++x, p += 4) {
      UWORD r, g, b;
      bmp->GetPixel(x, y, &r, &g, &b);
      p[0] = UCHAR(r);
      p[1] = UCHAR(g);
      p[2] = UCHAR(b);
      p[3] = UCHAR(bmp->GetAlpha(x, y));
    }
  }
}

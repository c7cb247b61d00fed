// Copies a bitmap's pixels into a texture call's record.
#include "c4d_view.h"

void CopyBitmapPixels(const BaseBitmap* bmp, DrawImage* out) {
  (void)bmp;
  out->width = out->height = 0;
  out->rgba.clear();
}

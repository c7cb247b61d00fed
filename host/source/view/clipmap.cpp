// GeClipMap on a BaseBitmap; see c4d_view_clipmap.h.
#include "c4d_view_clipmap.h"

#include "c4d_bitmap.h"

GeClipMap* GeClipMap::Alloc() { return gNew GeClipMap; }

void GeClipMap::Free(GeClipMap*& cm) { gDelete(cm); }

GeClipMap::~GeClipMap() { BaseBitmap::Free(bmp_); }

LONG GeClipMap::Init(LONG w, LONG h, LONG bits) {
  BaseBitmap::Free(bmp_);
  bmp_ = BaseBitmap::Alloc();
  if (!bmp_) return IMAGE_NOMEM;
  // A failed bitmap Init hands back the bitmap's own result code.
  const LONG res = bmp_->Init(w, h, bits);
  if (res != IMAGE_OK) {
    BaseBitmap::Free(bmp_);
    return res;
  }
  // When the bitmap has alpha, the new canvas starts fully transparent.
  if (bmp_->HasAlpha())
    for (LONG y = 0; y < h; ++y)
      for (LONG x = 0; x < w; ++x) bmp_->SetAlpha(x, y, 0);
  return IMAGE_OK;
}

void GeClipMap::BeginDraw() {}
void GeClipMap::EndDraw() {}

LONG GeClipMap::GetBw() const { return bmp_ ? bmp_->GetWidth() : 0; }
LONG GeClipMap::GetBh() const { return bmp_ ? bmp_->GetHeight() : 0; }

void GeClipMap::SetColor(LONG r, LONG g, LONG b, LONG a) {
  r_ = LCut(r, 0, 255);
  g_ = LCut(g, 0, 255);
  b_ = LCut(b, 0, 255);
  a_ = LCut(a, 0, 255);
}

void GeClipMap::SetPixel(LONG x, LONG y) {
  // Alpha is written only when SetPixel reports success, so pixels off the canvas change nothing.
  if (!bmp_ || !bmp_->SetPixel(x, y, r_, g_, b_)) return;
  if (bmp_->HasAlpha()) bmp_->SetAlpha(x, y, a_);
}

void GeClipMap::FillRect(LONG x1, LONG y1, LONG x2, LONG y2) {
  if (!bmp_) return;
  // The corners may come in any order, and the range is clipped to the canvas. Example:
  // FillRect(5, 5, -3, 2) on a 10x10 canvas fills x 0..5 and y 2..5. A rectangle fully off the
  // canvas gives an empty range.
  const LONG xa = LMax(LMin(x1, x2), 0), xb = LMin(LMax(x1, x2), GetBw() - 1);
  const LONG ya = LMax(LMin(y1, y2), 0), yb = LMin(LMax(y1, y2), GetBh() - 1);
  for (LONG y = ya; y <= yb; ++y)
    for (LONG x = xa; x <= xb; ++x) SetPixel(x, y);
}

// Glyphs are fixed-width, so the width is the character count times kClipMapCharWidth whatever the
// characters are.
LONG GeClipMap::TextWidth(const String& text) const { return text.GetLength() * kClipMapCharWidth; }

LONG GeClipMap::TextHeight() const { return kClipMapTextHeight; }

void GeClipMap::TextAt(LONG x, LONG y, const String& text) {
  // Glyph boxes are placed in 64 bits and the text stops at the canvas's right edge, so a
  // position near the end of the LONG range cannot overflow.
  if (LLONG(y) + 2 >= GetBh() || LLONG(y) + 10 < 0) return;
  const LONG n = text.GetLength();
  for (LONG i = 0; i < n; ++i) {
    const LLONG cx = LLONG(x) + LLONG(i) * kClipMapCharWidth;
    if (cx + 1 >= GetBw()) break;
    // Spaces, and glyphs wholly left of the canvas, draw nothing but still advance the position.
    if (text[i] == ' ' || cx + 5 < 0) continue;
    // Each glyph is a solid box spanning columns cx+1..cx+5 and rows y+2..y+10; FillRect clips
    // whatever lies outside.
    FillRect(LONG(cx + 1), y + 2, LONG(cx + 5), y + 10);
  }
}

void GeClipMap::GetPixelRGBA(LONG x, LONG y, LONG* r, LONG* g, LONG* b, LONG* a) const {
  UWORD pr = 0, pg = 0, pb = 0;
  UWORD pa = 0;
  // Outside the canvas, or with no bitmap, all four channels read 0.
  if (bmp_ && x >= 0 && y >= 0 && x < GetBw() && y < GetBh()) {
    bmp_->GetPixel(x, y, &pr, &pg, &pb);
    pa = bmp_->GetAlpha(x, y);
  }
  if (r) *r = pr;
  if (g) *g = pg;
  if (b) *b = pb;
  if (a) *a = pa;
}

// GeClipMap (host library 1000494): a small RGBA canvas with rectangles and text, drawn into a
// BaseBitmap that the clip map owns.
//
// Text metrics are fixed (docs/host/views.md, "Snapping, popup menus and the clip map"): every
// character advances kClipMapCharWidth pixels, a line is kClipMapTextHeight pixels high;
// TextWidth(s) = length × kClipMapCharWidth. A character other than a space is drawn as a solid
// block covering columns 1 to 5 and rows 2 to 10 of its 7 × 12 cell, so text is visible without a
// font.
#pragma once

#include "c4d_memory.h"
#include "c4d_string.h"
#include "c4d_types.h"

class BaseBitmap;

static constexpr LONG LIBRARY_CLIPMAP = 1000494;
static constexpr LONG kClipMapCharWidth = 7;
static constexpr LONG kClipMapTextHeight = 12;

class GeClipMap : public HostAllocated {
 public:
  static GeClipMap* Alloc();
  static void Free(GeClipMap*& cm);
  ~GeClipMap();

  // A w × h canvas of depth bits (24 or 32), transparent black when 32. Returns 1 (IMAGE_OK) or
  // the bitmap's error; on error the clip map holds no canvas and drawing does nothing.
  LONG Init(LONG w, LONG h, LONG bits = 32);
  // Drawing may happen anywhere; Begin/End are accepted for the interface and counted.
  void BeginDraw();
  void EndDraw();
  LONG GetBw() const;
  LONG GetBh() const;

  // Colour of the following drawing; channels clamped to 0..255. Drawing replaces pixels
  // (colour and alpha), it does not blend.
  void SetColor(LONG r, LONG g, LONG b, LONG a = 255);
  // The rectangle between the two corners, both included; clipped to the canvas.
  void FillRect(LONG x1, LONG y1, LONG x2, LONG y2);
  void SetPixel(LONG x, LONG y);
  LONG TextWidth(const String& text) const;
  LONG TextHeight() const;
  // Text with its cell's top-left corner at (x, y).
  void TextAt(LONG x, LONG y, const String& text);
  // Reads a pixel; outside the canvas all four are 0.
  void GetPixelRGBA(LONG x, LONG y, LONG* r, LONG* g, LONG* b, LONG* a) const;

  // The canvas; owned by the clip map, valid until Init or Free.
  BaseBitmap* GetBitmap() const { return bmp_; }

 private:
  GeClipMap() = default;
  BaseBitmap* bmp_ = nullptr;
  LONG r_ = 0, g_ = 0, b_ = 0, a_ = 255;
};

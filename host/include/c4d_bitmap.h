// The host's image type: 8-bit RGB pixels with an optional 8-bit alpha channel, origin at the
// top-left corner, rows top to bottom. Loads PNG and TIFF files and saves PNG.
#pragma once

#include "c4d_memory.h"
#include "c4d_string.h"
#include "c4d_types.h"

// Results of BaseBitmap::Init and Save.
enum {
  IMAGE_OK = 1,
  IMAGE_NOTEXISTING = -1,  // no such file
  IMAGE_WRONGTYPE = 2,     // not a PNG or TIFF file, or a bad size / depth argument
  IMAGE_NOMEM = 3,         // memory is short
  IMAGE_DISKERROR = 4      // the file is damaged, or cannot be read or written
};

class BaseBitmap : public HostAllocated {
 public:
  // A new empty bitmap (0 x 0), or NULL when memory is short.
  static BaseBitmap* Alloc();
  // Frees bm (NULL is allowed) and sets it to NULL.
  static void Free(BaseBitmap*& bm);

  BaseBitmap(const BaseBitmap&) = delete;
  BaseBitmap& operator=(const BaseBitmap&) = delete;
  ~BaseBitmap();

  // Loads a PNG or TIFF file (chosen by content, not by suffix). frame and ismovie are accepted
  // for compatibility: only single images exist here, *ismovie becomes FALSE. Returns IMAGE_OK or
  // an error code; on error the bitmap is left empty. Only regular files are read (anything else
  // prints "<name> is not a regular file", IMAGE_DISKERROR); an image declaring more than 16384
  // pixels a side or more than 256 MiB of pixels (4 bytes each) is refused before any pixel memory
  // is taken, printing "image <name>: <w>x<h> is larger than <limit>" (IMAGE_WRONGTYPE).
  LONG Init(const Filename& name, LONG frame = -1, Bool* ismovie = nullptr);
  // Makes a black w x h bitmap; depth 24 (RGB) or 32 (RGB and alpha, alpha 255). Returns IMAGE_OK,
  // IMAGE_WRONGTYPE for a size below 1 or above 65535 or another depth, IMAGE_NOMEM. On error the
  // bitmap is left empty.
  LONG Init(LONG w, LONG h, LONG depth = 24);
  void FlushAll();

  LONG GetWidth() const { return w_; }
  LONG GetHeight() const { return h_; }
  // 24, 32, or 0 when empty.
  LONG GetBt() const { return w_ > 0 ? (alpha_ ? 32 : 24) : 0; }
  Bool HasAlpha() const { return alpha_; }

  // Reads the pixel at (x, y); outside the bitmap every channel reads 0.
  void GetPixel(LONG x, LONG y, UWORD* r, UWORD* g, UWORD* b) const;
  // Sets the pixel at (x, y), channels clamped to 0..255. FALSE (nothing changed) outside.
  Bool SetPixel(LONG x, LONG y, LONG r, LONG g, LONG b);
  // Alpha of (x, y): 255 for bitmaps without alpha, 0 outside.
  UWORD GetAlpha(LONG x, LONG y) const;
  Bool SetAlpha(LONG x, LONG y, LONG a);

  // The colour Line draws in, channels clamped to 0..255; black until set.
  void SetPen(LONG r, LONG g, LONG b);
  // Draws the straight line from (x1, y1) to (x2, y2) in the pen's colour, both ends included;
  // the part outside the bitmap is clipped away.
  void Line(LONG x1, LONG y1, LONG x2, LONG y2);

  // Copies the rectangle at (x, y) of size w x h of this bitmap to (0, 0) of dst. The part of the
  // rectangle outside either bitmap is skipped. FALSE when dst is NULL or empty, or w or h < 1.
  Bool CopyPartTo(BaseBitmap* dst, LONG x, LONG y, LONG w, LONG h) const;
  // A copy, or NULL when memory is short.
  BaseBitmap* GetClone() const;

  // Saves as PNG (with alpha when the bitmap has it). Returns IMAGE_OK, IMAGE_WRONGTYPE for an
  // empty bitmap, IMAGE_DISKERROR when the file cannot be written (the reason is printed). The
  // image is written beside the target and renamed over it once complete: a failed save leaves
  // an existing file as it was; a target that is not a regular file is refused.
  LONG Save(const Filename& name) const;

 private:
  BaseBitmap() = default;
  Bool Allocate(LONG w, LONG h, Bool alpha);
  // file is a FILE* and tif a TIFF*: stdio and libtiff stay out of this header.
  LONG LoadFile(void* file, const std::string& path);
  LONG LoadTiff(void* tif, const std::string& path);

  LONG w_ = 0, h_ = 0;
  Bool alpha_ = FALSE;
  UCHAR* px_ = nullptr;  // w*h*4 bytes RGBA from the host allocator
  LONG pen_[3] = {0, 0, 0};
};

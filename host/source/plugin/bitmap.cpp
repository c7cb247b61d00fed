// BaseBitmap: pixels are kept as RGBA bytes in one block from the host allocator, so allocation
// failures can be injected; PNG through libpng's simplified API, TIFF through libtiff's RGBA
// reader, both of which report errors by return value. Files are checked to be regular files and
// their declared size against the limits below before any pixel memory is taken.
#include "c4d_bitmap.h"

#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "../files_internal.h"
#include "../stop_internal.h"
#include "c4d_console.h"
#include "hostctl.h"

namespace {

const LONG kMaxSide = 65535;

// Limits of images read from files (docs/host/files.md, "Limits"): a damaged or hostile header must
// not make the host take gigabytes before the pixels turn out to be missing.
const uint32_t kMaxFileSide = 16384;
const unsigned long long kMaxFilePixelBytes = 256ull << 20;  // at 4 bytes a pixel

// Prints why a file image is refused; FALSE when its declared size is beyond the limits.
bool SizeAllowed(const std::string& path, uint32_t w, uint32_t h) {
  const char* limit = nullptr;
  if (w > kMaxFileSide || h > kMaxFileSide) limit = "16384 pixels per side";
  else if (4ull * w * h > kMaxFilePixelBytes) limit = "256 MiB of pixels";
  if (!limit) return true;
  GePrint(String("image " + path + ": " + std::to_string(w) + "x" + std::to_string(h) + " is larger than " + limit));
  return false;
}

enum class FileKind { Png, Tiff, Other };

FileKind Sniff(std::FILE* f) {
  unsigned char head[8] = {0};
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::rewind(f);
  static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (n == 8 && std::memcmp(head, png, 8) == 0) return FileKind::Png;
  if (n >= 4 && ((head[0] == 'I' && head[1] == 'I' && head[2] == 42 && head[3] == 0) ||
                 (head[0] == 'M' && head[1] == 'M' && head[2] == 0 && head[3] == 42)))
    return FileKind::Tiff;
  return FileKind::Other;
}

// libtiff prints warnings and errors to stderr by default; a damaged file is reported through
// the result code instead.
void QuietTiff(const char*, const char*, va_list) {}

// libpng's stdio writer handed to a file being replaced: its bytes go to the sink.
ssize_t WriteToSink(void* sink, const char* data, size_t size) {
  return static_cast<hostfiles::Sink*>(sink)->Write(data, size) ? ssize_t(size) : -1;
}

}  // namespace

BaseBitmap* BaseBitmap::Alloc() { return gNew BaseBitmap; }

void BaseBitmap::Free(BaseBitmap*& bm) {
  delete bm;
  bm = nullptr;
}

BaseBitmap::~BaseBitmap() { FlushAll(); }

void BaseBitmap::FlushAll() {
  GeFree(px_);
  w_ = h_ = 0;
  alpha_ = FALSE;
}

Bool BaseBitmap::Allocate(LONG w, LONG h, Bool alpha) {
  FlushAll();
  UCHAR* px = static_cast<UCHAR*>(GeAllocNoClear(VLONG(w) * VLONG(h) * 4));
  if (!px) return FALSE;
  px_ = px;
  w_ = w;
  h_ = h;
  alpha_ = alpha;
  return TRUE;
}

LONG BaseBitmap::Init(LONG w, LONG h, LONG depth) {
  FlushAll();
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || (depth != 24 && depth != 32))
    return IMAGE_WRONGTYPE;
  if (!Allocate(w, h, depth == 32)) return IMAGE_NOMEM;
  for (VLONG i = 0, n = VLONG(w) * h; i < n; ++i) {
    px_[4 * i] = px_[4 * i + 1] = px_[4 * i + 2] = 0;
    px_[4 * i + 3] = 255;
  }
  return IMAGE_OK;
}

LONG BaseBitmap::Init(const Filename& name, LONG, Bool* ismovie) {
  FlushAll();
  if (ismovie) *ismovie = FALSE;
  const std::string path = name.GetString().std();
  bool notRegular = false;
  std::FILE* f = hostfiles::OpenRegularFile(path, &notRegular);
  if (!f) {
    if (notRegular) GePrint(String(path + " is not a regular file"));
    return !notRegular && errno == ENOENT ? IMAGE_NOTEXISTING : IMAGE_DISKERROR;
  }
  const LONG result = LoadFile(f, path);
  std::fclose(f);
  return result;
}

LONG BaseBitmap::LoadFile(void* file, const std::string& path) {
  std::FILE* f = static_cast<std::FILE*>(file);
  switch (Sniff(f)) {
    case FileKind::Other: return IMAGE_WRONGTYPE;
    case FileKind::Png: {
      png_image img;
      std::memset(&img, 0, sizeof img);
      img.version = PNG_IMAGE_VERSION;
      if (!png_image_begin_read_from_stdio(&img, f)) return IMAGE_DISKERROR;
      if (img.width < 1 || img.height < 1) {
        png_image_free(&img);
        return IMAGE_DISKERROR;
      }
      if (!SizeAllowed(path, img.width, img.height)) {
        png_image_free(&img);
        return IMAGE_WRONGTYPE;
      }
      const Bool alpha = (img.format & PNG_FORMAT_FLAG_ALPHA) ? TRUE : FALSE;
      img.format = PNG_FORMAT_RGBA;
      if (!Allocate(LONG(img.width), LONG(img.height), alpha)) {
        png_image_free(&img);
        return IMAGE_NOMEM;
      }
      if (!png_image_finish_read(&img, nullptr, px_, 0, nullptr)) {
        FlushAll();
        return IMAGE_DISKERROR;
      }
      return IMAGE_OK;
    }
    case FileKind::Tiff: {
      TIFFSetWarningHandler(QuietTiff);
      TIFFSetErrorHandler(QuietTiff);
      // libtiff closes the descriptor it is given; the stream keeps its own.
      const int fd = ::dup(::fileno(f));
      TIFF* tif = fd < 0 ? nullptr : TIFFFdOpen(fd, path.c_str(), "r");
      if (!tif) {
        if (fd >= 0) ::close(fd);
        return IMAGE_DISKERROR;
      }
      const LONG result = LoadTiff(tif, path);
      TIFFClose(tif);
      return result;
    }
  }
  return IMAGE_WRONGTYPE;
}

LONG BaseBitmap::LoadTiff(void* handle, const std::string& path) {
  TIFF* tif = static_cast<TIFF*>(handle);
  uint32_t w = 0, h = 0;
  uint16_t spp = 0, bps = 0, photometric = 0, planar = 0, orientation = 0, extra = 0;
  uint16_t* extraTypes = nullptr;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bps);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &extraTypes);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) photometric = 0xffff;
  if (w < 1 || h < 1) return IMAGE_DISKERROR;
  if (!SizeAllowed(path, w, h)) return IMAGE_WRONGTYPE;
  if (!Allocate(LONG(w), LONG(h), extra > 0)) return IMAGE_NOMEM;

  // Plain 8-bit RGB(A) strips are read as they are, so unassociated alpha keeps its exact colour
  // values; everything else goes through libtiff's RGBA conversion (which premultiplies such
  // alpha).
  if (photometric == PHOTOMETRIC_RGB && bps == 8 && (spp == 3 || spp == 4) &&
      planar == PLANARCONFIG_CONTIG && orientation == ORIENTATION_TOPLEFT && !TIFFIsTiled(tif) &&
      TIFFScanlineSize(tif) >= tmsize_t(w) * spp) {
    std::vector<UCHAR> row(size_t(TIFFScanlineSize(tif)));
    for (uint32_t y = 0; y < h; ++y) {
      if (TIFFReadScanline(tif, row.data(), y, 0) < 0) {
        FlushAll();
        return IMAGE_DISKERROR;
      }
      for (uint32_t x = 0; x < w; ++x) {
        UCHAR* d = px_ + 4 * (size_t(y) * w + x);
        const UCHAR* s = &row[size_t(x) * spp];
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = spp == 4 ? s[3] : 255;
      }
    }
    return IMAGE_OK;
  }
  // The packed RGBA words have the size of our pixels and the block is aligned for them, so the
  // image is decoded into the pixel block and unpacked in place rather than through a copy.
  uint32_t* raster = reinterpret_cast<uint32_t*>(px_);
  if (!TIFFReadRGBAImageOriented(tif, w, h, raster, ORIENTATION_TOPLEFT, 0)) {
    FlushAll();
    return IMAGE_DISKERROR;
  }
  for (size_t i = 0, n = size_t(w) * h; i < n; ++i) {
    const uint32_t v = raster[i];
    px_[4 * i] = UCHAR(TIFFGetR(v));
    px_[4 * i + 1] = UCHAR(TIFFGetG(v));
    px_[4 * i + 2] = UCHAR(TIFFGetB(v));
    px_[4 * i + 3] = UCHAR(TIFFGetA(v));
  }
  return IMAGE_OK;
}

void BaseBitmap::GetPixel(LONG x, LONG y, UWORD* r, UWORD* g, UWORD* b) const {
  const bool in = x >= 0 && y >= 0 && x < w_ && y < h_;
  const UCHAR* p = in ? px_ + 4 * (VLONG(y) * w_ + x) : nullptr;
  if (r) *r = p ? p[0] : 0;
  if (g) *g = p ? p[1] : 0;
  if (b) *b = p ? p[2] : 0;
}

Bool BaseBitmap::SetPixel(LONG x, LONG y, LONG r, LONG g, LONG b) {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return FALSE;
  UCHAR* p = px_ + 4 * (VLONG(y) * w_ + x);
  p[0] = UCHAR(LCut(r, 0, 255));
  p[1] = UCHAR(LCut(g, 0, 255));
  p[2] = UCHAR(LCut(b, 0, 255));
  return TRUE;
}

UWORD BaseBitmap::GetAlpha(LONG x, LONG y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
  return alpha_ ? px_[4 * (VLONG(y) * w_ + x) + 3] : 255;
}

Bool BaseBitmap::SetAlpha(LONG x, LONG y, LONG a) {
  if (!alpha_ || x < 0 || y < 0 || x >= w_ || y >= h_) return FALSE;
  px_[4 * (VLONG(y) * w_ + x) + 3] = UCHAR(LCut(a, 0, 255));
  return TRUE;
}

Bool BaseBitmap::CopyPartTo(BaseBitmap* dst, LONG x, LONG y, LONG w, LONG h) const {
  if (!dst || dst->w_ < 1 || w < 1 || h < 1) return FALSE;
  // Clip the source rectangle against this bitmap and its image against dst.
  for (LONG row = 0; row < h && row < dst->h_; ++row) {
    const LONG sy = y + row;
    if (sy < 0 || sy >= h_) continue;
    for (LONG col = 0; col < w && col < dst->w_; ++col) {
      const LONG sx = x + col;
      if (sx < 0 || sx >= w_) continue;
      const UCHAR* s = px_ + 4 * (VLONG(sy) * w_ + sx);
      UCHAR* d = dst->px_ + 4 * (VLONG(row) * dst->w_ + col);
      d[0] = s[0];
      d[1] = s[1];
      d[2] = s[2];
      d[3] = dst->alpha_ ? (alpha_ ? s[3] : 255) : 255;
    }
  }
  return TRUE;
}

BaseBitmap* BaseBitmap::GetClone() const {
  BaseBitmap* c = Alloc();
  if (!c) return nullptr;
  if (w_ > 0) {
    if (!c->Allocate(w_, h_, alpha_)) {
      Free(c);
      return nullptr;
    }
    std::memcpy(c->px_, px_, size_t(w_) * size_t(h_) * 4);
  }
  return c;
}

LONG BaseBitmap::Save(const Filename& name) const {
  if (w_ < 1) return IMAGE_WRONGTYPE;
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(w_);
  img.height = png_uint_32(h_);
  img.format = PNG_FORMAT_RGBA;
  // Three quarters of the bitmap again: from the host allocator, so that it counts against the
  // memory cap like the bitmap itself.
  hostctl::HostVector<UCHAR> rgb;
  const void* buffer = px_;
  if (!alpha_) {
    img.format = PNG_FORMAT_RGB;
    try {
      rgb.resize(size_t(w_) * size_t(h_) * 3);
    } catch (const std::bad_alloc&) {
      return IMAGE_NOMEM;
    }
    for (size_t i = 0, n = size_t(w_) * size_t(h_); i < n; ++i)
      std::memcpy(&rgb[3 * i], px_ + 4 * i, 3);
    buffer = rgb.data();
  }
  // The encoder writes through a stdio stream whose bytes go to the file being replaced, so a
  // failing write leaves whatever was at the path untouched.
  const std::string path = name.GetString().std();
  std::string error;
  const bool ok = hostfiles::ReplaceFile(
      path,
      [&](hostfiles::Sink& sink) {
        cookie_io_functions_t io = {nullptr, WriteToSink, nullptr, nullptr};
        std::FILE* stream = ::fopencookie(&sink, "wb", io);
        if (!stream) return false;
        const bool written = png_image_write_to_stdio(&img, stream, 0, buffer, 0, nullptr) != 0;
        png_image_free(&img);
        return (std::fclose(stream) == 0) && written;
      },
      &error);
  if (!ok) {
    // A stop the user asked for is theirs to report, not the disk's.
    if (!error.empty() && !hoststop::Requested()) GePrint(String(error));
    return IMAGE_DISKERROR;
  }
  return IMAGE_OK;
}

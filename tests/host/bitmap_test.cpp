// BaseBitmap: PNG and TIFF loading, PNG saving, pixel access and partial copies.
#include <stdlib.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "c4d.h"
#include "hostctl.h"
#include <gtest/gtest.h>

namespace {

struct Rgb {
  UWORD r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

Rgb PixelAt(const BaseBitmap* bm, LONG x, LONG y) {
  Rgb p{7, 7, 7};
  bm->GetPixel(x, y, &p.r, &p.g, &p.b);
  return p;
}

// A pattern in which every pixel of a w x h image differs: catches swapped rows, columns or
// channels.
Rgb Pattern(LONG x, LONG y) { return Rgb{UWORD(x * 30 + 3), UWORD(y * 50 + 5), UWORD((x + y) * 20 + 1)}; }

void WriteTiff(const std::string& path, int w, int h, bool alpha,
               uint16_t orientation = ORIENTATION_TOPLEFT) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(t, nullptr);
  const int spp = alpha ? 4 : 3;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
  if (alpha) {
    uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  std::vector<unsigned char> row(size_t(w) * spp);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      Rgb p = Pattern(x, y);
      unsigned char* q = &row[size_t(x) * spp];
      q[0] = UCHAR(p.r);
      q[1] = UCHAR(p.g);
      q[2] = UCHAR(p.b);
      if (alpha) q[3] = UCHAR(x == 0 ? 255 : 60);
    }
    ASSERT_EQ(TIFFWriteScanline(t, row.data(), uint32_t(y), 0), 1);
  }
  TIFFClose(t);
}

class BitmapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/orvel-bmp-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    bm_ = BaseBitmap::Alloc();
    ASSERT_NE(bm_, nullptr);
  }
  void TearDown() override {
    BaseBitmap::Free(bm_);
    EXPECT_EQ(bm_, nullptr);
    std::filesystem::remove_all(dir_);
  }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  std::string dir_;
  BaseBitmap* bm_ = nullptr;
};

struct SizeCase {
  LONG w, h, depth;
};

class PngRoundTrip : public BitmapFiles, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PngRoundTrip, KeepsEveryPixel) {
  const SizeCase c = GetParam();
  ASSERT_EQ(bm_->Init(c.w, c.h, c.depth), IMAGE_OK);
  for (LONG y = 0; y < c.h; ++y)
    for (LONG x = 0; x < c.w; ++x) {
      Rgb p = Pattern(x, y);
      ASSERT_TRUE(bm_->SetPixel(x, y, p.r, p.g, p.b));
      if (c.depth == 32) bm_->SetAlpha(x, y, x * 30);
    }
  ASSERT_EQ(bm_->Save(Filename(Path("out.png").c_str())), IMAGE_OK);
  BaseBitmap* back = BaseBitmap::Alloc();
  Bool movie = TRUE;
  ASSERT_EQ(back->Init(Filename(Path("out.png").c_str()), -1, &movie), IMAGE_OK);
  EXPECT_FALSE(movie);
  EXPECT_EQ(back->GetWidth(), c.w);
  EXPECT_EQ(back->GetHeight(), c.h);
  EXPECT_EQ(back->GetBt(), c.depth);
  for (LONG y = 0; y < c.h; ++y)
    for (LONG x = 0; x < c.w; ++x) {
      EXPECT_EQ(PixelAt(back, x, y), Pattern(x, y)) << x << "," << y;
      EXPECT_EQ(back->GetAlpha(x, y), c.depth == 32 ? x * 30 : 255);
    }
  BaseBitmap::Free(back);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(SizeCase{1, 1, 24}, SizeCase{5, 3, 24},
                                           SizeCase{3, 5, 32}));

TEST_F(BitmapFiles, LoadsTiffWithAndWithoutAlpha) {
  for (bool alpha : {false, true}) {
    WriteTiff(Path("in.tif"), 5, 4, alpha);
    ASSERT_EQ(bm_->Init(Filename(Path("in.tif").c_str())), IMAGE_OK);
    EXPECT_EQ(bm_->GetBt(), alpha ? 32 : 24);
    for (LONG y = 0; y < 4; ++y)
      for (LONG x = 0; x < 5; ++x) {
        EXPECT_EQ(PixelAt(bm_, x, y), Pattern(x, y)) << x << "," << y << " alpha " << alpha;
        EXPECT_EQ(bm_->GetAlpha(x, y), !alpha || x == 0 ? 255 : 60);
      }
  }
}

// Rows stored bottom up go through libtiff's RGBA reader, which turns them the right way up.
TEST_F(BitmapFiles, LoadsTiffStoredBottomUp) {
  WriteTiff(Path("in.tif"), 5, 4, false, ORIENTATION_BOTLEFT);
  ASSERT_EQ(bm_->Init(Filename(Path("in.tif").c_str())), IMAGE_OK);
  EXPECT_EQ(bm_->GetBt(), 24);
  for (LONG y = 0; y < 4; ++y)
    for (LONG x = 0; x < 5; ++x) {
      EXPECT_EQ(PixelAt(bm_, x, 3 - y), Pattern(x, y)) << x << "," << y;
      EXPECT_EQ(bm_->GetAlpha(x, 3 - y), 255);
    }
}

struct BadFileCase {
  const char* name;
  const char* bytes;  // NULL: no file at all
  size_t size;
  LONG result;
};

class BadImageFile : public BitmapFiles, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadImageFile, GivesItsCodeAndLeavesTheBitmapEmpty) {
  const BadFileCase& c = GetParam();
  ASSERT_EQ(bm_->Init(2, 2), IMAGE_OK);
  if (c.bytes) std::ofstream(Path("f"), std::ios::binary).write(c.bytes, std::streamsize(c.size));
  EXPECT_EQ(bm_->Init(Filename(Path("f").c_str())), c.result);
  EXPECT_EQ(bm_->GetWidth(), 0);
  EXPECT_EQ(bm_->GetBt(), 0);
  EXPECT_EQ(PixelAt(bm_, 0, 0), (Rgb{0, 0, 0}));
}

static const char kTruncatedPng[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04";
static const char kTruncatedTiff[] = "II*\0\x08\0\0\0";

INSTANTIATE_TEST_SUITE_P(
    Files, BadImageFile,
    ::testing::Values(BadFileCase{"Missing", nullptr, 0, IMAGE_NOTEXISTING},
                      BadFileCase{"Empty", "", 0, IMAGE_WRONGTYPE},
                      BadFileCase{"Text", "not an image at all", 19, IMAGE_WRONGTYPE},
                      BadFileCase{"TruncatedPng", kTruncatedPng, sizeof kTruncatedPng - 1, IMAGE_DISKERROR},
                      BadFileCase{"TruncatedTiff", kTruncatedTiff, sizeof kTruncatedTiff - 1, IMAGE_DISKERROR}),
    [](const ::testing::TestParamInfo<BadFileCase>& i) { return std::string(i.param.name); });

TEST_F(BitmapFiles, SaveFailuresAreReported) {
  EXPECT_EQ(bm_->Save(Filename(Path("empty.png").c_str())), IMAGE_WRONGTYPE);
  ASSERT_EQ(bm_->Init(2, 2), IMAGE_OK);
  EXPECT_EQ(bm_->Save(Filename(Path("no/such/dir.png").c_str())), IMAGE_DISKERROR);
}

TEST(BaseBitmap, InitRejectsBadSizesAndDepths) {
  BaseBitmap* bm = BaseBitmap::Alloc();
  struct { LONG w, h, depth, result; } cases[] = {
      {1, 1, 24, IMAGE_OK},          {65535, 1, 24, IMAGE_OK},     {0, 4, 24, IMAGE_WRONGTYPE},
      {4, -1, 24, IMAGE_WRONGTYPE},  {65536, 1, 24, IMAGE_WRONGTYPE}, {4, 4, 8, IMAGE_WRONGTYPE},
      {4, 4, 16, IMAGE_WRONGTYPE}};
  for (const auto& c : cases) {
    EXPECT_EQ(bm->Init(c.w, c.h, c.depth), c.result) << c.w << "x" << c.h << "x" << c.depth;
    EXPECT_EQ(bm->GetWidth(), c.result == IMAGE_OK ? c.w : 0);
  }
  BaseBitmap::Free(bm);
}

TEST(BaseBitmap, PixelAccessClampsAndIgnoresOutside) {
  BaseBitmap* bm = BaseBitmap::Alloc();
  ASSERT_EQ(bm->Init(3, 2), IMAGE_OK);
  EXPECT_EQ(PixelAt(bm, 2, 1), (Rgb{0, 0, 0}));
  EXPECT_TRUE(bm->SetPixel(2, 1, -20, 300, 128));
  EXPECT_EQ(PixelAt(bm, 2, 1), (Rgb{0, 255, 128}));
  for (auto xy : {std::pair<LONG, LONG>{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) {
    EXPECT_FALSE(bm->SetPixel(xy.first, xy.second, 1, 1, 1));
    EXPECT_EQ(PixelAt(bm, xy.first, xy.second), (Rgb{0, 0, 0}));
  }
  EXPECT_FALSE(bm->SetAlpha(0, 0, 10)) << "no alpha channel at depth 24";
  BaseBitmap::Free(bm);
}

// CopyPartTo takes the rectangle at (x, y) to (0, 0) of the target, skipping what lies outside
// either bitmap: the icon strip of a tool is cut into squares this way.
TEST(BaseBitmap, CopyPartToClipsBothSides) {
  BaseBitmap* strip = BaseBitmap::Alloc();
  BaseBitmap* icon = BaseBitmap::Alloc();
  ASSERT_EQ(strip->Init(8, 2), IMAGE_OK);
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 8; ++x) strip->SetPixel(x, y, Pattern(x, y).r, Pattern(x, y).g, Pattern(x, y).b);
  ASSERT_EQ(icon->Init(2, 2, 32), IMAGE_OK);
  EXPECT_TRUE(strip->CopyPartTo(icon, 4, 0, 2, 2));
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(icon, x, y), Pattern(x + 4, y));
  EXPECT_EQ(icon->GetAlpha(1, 1), 255);

  // Half outside the source: the outside part of the target keeps its pixels.
  icon->SetPixel(1, 0, 1, 2, 3);
  EXPECT_TRUE(strip->CopyPartTo(icon, 7, 0, 2, 2));
  EXPECT_EQ(PixelAt(icon, 0, 0), Pattern(7, 0));
  EXPECT_EQ(PixelAt(icon, 1, 0), (Rgb{1, 2, 3}));
  // Larger than the target, and at a negative origin.
  EXPECT_TRUE(strip->CopyPartTo(icon, -1, 0, 20, 20));
  EXPECT_EQ(PixelAt(icon, 1, 1), Pattern(0, 1));

  EXPECT_FALSE(strip->CopyPartTo(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(strip->CopyPartTo(icon, 0, 0, 0, 1));
  BaseBitmap* empty = BaseBitmap::Alloc();
  EXPECT_FALSE(strip->CopyPartTo(empty, 0, 0, 1, 1));
  BaseBitmap::Free(empty);
  BaseBitmap::Free(icon);
  BaseBitmap::Free(strip);
}

// Every allocation of making, filling and cloning a bitmap fails in turn: nothing crashes, each
// step reports the failure, and nothing leaks.
TEST(BaseBitmap, AllocationFailuresAreReportedWithoutLeaks) {
  const LLONG before = hostctl::OutstandingBlocks();
  hostctl::SweepAllocationFailures([](LLONG) {
    BaseBitmap* bm = BaseBitmap::Alloc();
    if (!bm) return;
    if (bm->Init(4, 4) != IMAGE_OK) {
      EXPECT_EQ(bm->GetWidth(), 0);
    } else {
      BaseBitmap* clone = bm->GetClone();
      if (clone) {
        EXPECT_EQ(clone->GetWidth(), 4);
      }
      BaseBitmap::Free(clone);
    }
    BaseBitmap::Free(bm);
  });
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

}  // namespace

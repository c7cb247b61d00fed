// BaseBitmap: PNG and TIFF loading, PNG saving, pixel access and partial copies.
#include <stdlib.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "c4d.h"
#include "hostctl.h"
#include "temp_folder.h"
#include <gtest/gtest.h>

namespace {

// Pixel triple used to compare whole pixels in one assertion; the channels are UWORD because
// GetPixel writes them through UWORD pointers.
struct Rgb {
  UWORD r, g, b;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Starts at 7,7,7 rather than zero, so tests expecting 0,0,0 outside the image or on an empty
// bitmap show that GetPixel really wrote zeros instead of leaving the triple untouched.
Rgb PixelAt(const BaseBitmap* bm, LONG x, LONG y) {
  Rgb p{7, 7, 7};
  bm->GetPixel(x, y, &p.r, &p.g, &p.b);
  return p;
}

// A pattern in which every pixel of a w x h image differs: catches swapped rows, columns or
// channels.
Rgb Pattern(LONG x, LONG y) { return Rgb{UWORD(x * 30 + 3), UWORD(y * 50 + 5), UWORD((x + y) * 20 + 1)}; }

// Writes an 8-bit-per-sample LZW TIFF whose pixels follow Pattern. With alpha, column 0 gets 255
// and every other column 60; the loading tests check exactly those values. ASSERT_* inside this
// void helper only returns from the helper, so a failure here is reported but the calling test
// goes on.
void WriteTiff(const std::string& path, int w, int h, bool alpha,
               uint16_t orientation = ORIENTATION_TOPLEFT) {
  TIFF* t = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(t, nullptr);
  // Samples per pixel: three colour channels, plus one more when alpha is written.
  const int spp = alpha ? 4 : 3;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, h);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  // The orientation tag lets LoadsTiffStoredBottomUp write the same scanlines but declare them as
  // bottom-up.
  TIFFSetField(t, TIFFTAG_ORIENTATION, orientation);
  // Marking the fourth sample as an extra, unassociated alpha sample is what makes it read back as
  // alpha and not as colour.
  if (alpha) {
    uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  // One scanline buffer of w*spp bytes, filled again for each row y.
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
    // TIFFWriteScanline returns 1 on success; rows are written in order 0..h-1.
    ASSERT_EQ(TIFFWriteScanline(t, row.data(), uint32_t(y), 0), 1);
  }
  TIFFClose(t);
}

// Fixture giving each test a fresh temporary folder and one empty bitmap that is freed afterwards.
class BitmapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path.empty());
    dir_ = folder_.path;
    bm_ = BaseBitmap::Alloc();
    ASSERT_NE(bm_, nullptr);
  }
  void TearDown() override {
    // Clears any write-failure limit a test set, even one that stopped part way, so it cannot leak
    // into later tests.
    hostctl::FailFileWritesAfter(-1);
    BaseBitmap::Free(bm_);
    // Free takes the pointer by reference and nulls it; the check keeps that promise tested.
    EXPECT_EQ(bm_, nullptr);
  }
  std::string Path(const char* name) const { return dir_ + "/" + name; }
  // File names in the folder, used to prove a failed save leaves no stray temporary file.
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.insert(e.path().filename().string());
    return names;
  }
  TempFolder folder_;
  std::string dir_;
  BaseBitmap* bm_ = nullptr;
};

struct SizeCase {
  LONG w, h, depth;
};

class PngRoundTrip : public BitmapFiles, public ::testing::WithParamInterface<SizeCase> {};

// Saves a Pattern image as PNG, loads it back and compares size, depth, every pixel and alpha. At
// depth 32 alpha is x*30 (0, 30, 60 for the 3-wide case); at depth 24 the loaded alpha must read
// 255.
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
  // Preset to TRUE so EXPECT_FALSE proves Init wrote the flag instead of leaving it.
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

// 1x1 is the smallest image; 5x3 and 3x5 differ in width and height, so swapped axes would show.
INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         ::testing::Values(SizeCase{1, 1, 24}, SizeCase{5, 3, 24},
                                           SizeCase{3, 5, 32}));

TEST_F(BitmapFiles, LoadsTiffWithAndWithoutAlpha) {
  // The same path is overwritten on the second pass, and bm_ is loaded again over the first image.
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
      // Row y as written ends up at row 3 - y: row 0 of the file shows as the bottom row of the
      // 4-row bitmap.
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

// The bitmap is given a 2x2 image first, so the test shows that a failed load also discards what
// was there before.
TEST_P(BadImageFile, GivesItsCodeAndLeavesTheBitmapEmpty) {
  const BadFileCase& c = GetParam();
  ASSERT_EQ(bm_->Init(2, 2), IMAGE_OK);
  // A null bytes pointer writes no file, which is the Missing case.
  if (c.bytes) std::ofstream(Path("f"), std::ios::binary).write(c.bytes, std::streamsize(c.size));
  EXPECT_EQ(bm_->Init(Filename(Path("f").c_str())), c.result);
  EXPECT_EQ(bm_->GetWidth(), 0);
  EXPECT_EQ(bm_->GetBt(), 0);
  EXPECT_EQ(PixelAt(bm_, 0, 0), (Rgb{0, 0, 0}));
}

// Embedded NUL bytes are why each case carries an explicit size instead of relying on strlen;
// sizeof minus 1 drops the literal's terminator.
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

// An uninitialised bitmap cannot be saved (wrong type), while a missing directory is a disk error.
TEST_F(BitmapFiles, SaveFailuresAreReported) {
  EXPECT_EQ(bm_->Save(Filename(Path("empty.png").c_str())), IMAGE_WRONGTYPE);
  ASSERT_EQ(bm_->Init(2, 2), IMAGE_OK);
  EXPECT_EQ(bm_->Save(Filename(Path("no/such/dir.png").c_str())), IMAGE_DISKERROR);
}

// A save that fails part of the way (the disk fills up) leaves the file that was there byte for
// byte and no unfinished file beside it; an output that is not a regular file is left alone.
TEST_F(BitmapFiles, AFailedSaveLeavesTheTargetAsItWas) {
  // Noise, so the file takes some 16 KB and the later limits fail part of the way through.
  ASSERT_EQ(bm_->Init(64, 64, 32), IMAGE_OK);
  // Random colours compress badly, so the PNG is large enough that writes capped at 50 and 2000
  // bytes fail in the middle of the file and not at its start.
  Random noise;
  for (LONG y = 0; y < 64; ++y)
    for (LONG x = 0; x < 64; ++x)
      bm_->SetPixel(x, y, LONG(noise.Get01() * 255), LONG(noise.Get01() * 255), LONG(noise.Get01() * 255));
  // A pixel sampled before the saves, so the final reload can show that the new picture replaced
  // the old bytes.
  const Rgb probe = PixelAt(bm_, 63, 5);
  std::ofstream(Path("out.png"), std::ios::binary) << "the old picture";
  // Limit 0 fails on the first byte; 50 and 2000 fail after some output. Each time the old content
  // must survive and no other entry may appear in the folder.
  for (LLONG limit : {0LL, 50LL, 2000LL}) {
    hostctl::ClearConsole();
    hostctl::FailFileWritesAfter(limit);
    EXPECT_EQ(bm_->Save(Filename(Path("out.png").c_str())), IMAGE_DISKERROR) << limit;
    EXPECT_EQ(hostctl::ConsoleLines(),
              std::vector<std::string>{Path("out.png") + ": cannot be written (No space left on device)"});
    EXPECT_EQ(FileBytes(Path("out.png")), "the old picture") << limit;
    EXPECT_EQ(Entries(), std::set<std::string>{"out.png"}) << limit;
  }
  hostctl::FailFileWritesAfter(-1);
  ASSERT_EQ(bm_->Save(Filename(Path("out.png").c_str())), IMAGE_OK);
  EXPECT_EQ(Entries(), std::set<std::string>{"out.png"});
  BaseBitmap* back = BaseBitmap::Alloc();
  ASSERT_EQ(back->Init(Filename(Path("out.png").c_str())), IMAGE_OK);
  EXPECT_EQ(PixelAt(back, 63, 5), probe);
  BaseBitmap::Free(back);

  // A directory named like a PNG and /dev/null are both non-regular targets; the save must refuse
  // them with a console line and leave them unchanged.
  ASSERT_TRUE(std::filesystem::create_directory(Path("folder.png")));
  for (const std::string& target : {Path("folder.png"), std::string("/dev/null")}) {
    hostctl::ClearConsole();
    EXPECT_EQ(bm_->Save(Filename(target.c_str())), IMAGE_DISKERROR);
    EXPECT_EQ(hostctl::ConsoleLines(), std::vector<std::string>{target + " is not a regular file"});
  }
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder.png")));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

// Only regular files are read: a pipe would block the host, a device never end.
TEST_F(BitmapFiles, LoadingRefusesWhatIsNotARegularFile) {
  // A named pipe created with mode 0600; opening it for reading would block until a writer
  // appears.
  ASSERT_EQ(mkfifo(Path("pipe.png").c_str(), 0600), 0);
  ASSERT_TRUE(std::filesystem::create_directory(Path("folder.png")));
  for (const std::string& source : {Path("pipe.png"), Path("folder.png"), std::string("/dev/zero")}) {
    hostctl::ClearConsole();
    EXPECT_EQ(bm_->Init(Filename(source.c_str())), IMAGE_DISKERROR) << source;
    EXPECT_EQ(hostctl::ConsoleLines(), std::vector<std::string>{source + " is not a regular file"});
  }
}

// The CRC-32 of PNG chunks (ISO 3309), bit by bit: a few bytes only.
uint32_t Crc32(const std::string& bytes) {
  // Standard reflected CRC-32: 0u - (c & 1u) is all ones when the low bit is set and zero
  // otherwise, so the polynomial is XORed in only on those bits.
  uint32_t c = 0xffffffffu;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return c ^ 0xffffffffu;
}

std::string BigEndian(uint32_t v) {
  return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// Chunk layout: big-endian data length, type, data, then the CRC taken over type plus data.
std::string PngChunk(const std::string& type, const std::string& data) {
  return BigEndian(uint32_t(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// A PNG that declares a w x h RGB image and holds no pixels.
std::string PngHeader(uint32_t w, uint32_t h) {
  // The IHDR data is width and height, then five bytes giving bit depth 8 and the colour type, and
  // zero for the other three fields; the IDAT chunk that follows is empty.
  const std::string ihdr = BigEndian(w) + BigEndian(h) + std::string{8, 2, 0, 0, 0};
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) + PngChunk("IDAT", "") +
         PngChunk("IEND", "");
}

// A little-endian TIFF that declares a w x h 8-bit grey image in one strip that is not there.
std::string TiffHeader(uint32_t w, uint32_t h) {
  // Little-endian writers: u32 is built from its low and then its high 16 bits.
  auto u16 = [](uint32_t v) { return std::string{char(v), char(v >> 8)}; };
  auto u32 = [&](uint32_t v) { return u16(v & 0xffff) + u16(v >> 16); };
  // Each directory entry is 12 bytes: tag, type, a count of 1 and a 4-byte value field. A type-3
  // value is 16 bits, padded with two zero bytes.
  auto entry = [&](uint32_t tag, uint32_t type, uint32_t value) {
    return u16(tag) + u16(type) + u32(1) + (type == 3 ? u16(value) + u16(0) : u32(value));
  };
  // Offset just past the directory: 8 header bytes, 2 for the entry count, 9 entries of 12 bytes
  // and 4 for the next-directory offset, giving 122.
  const uint32_t dataAt = 8 + 2 + 9 * 12 + 4;
  return std::string("II*\0", 4) + u32(8) + u16(9) + entry(256, 4, w) + entry(257, 4, h) +
         entry(258, 3, 8) + entry(259, 3, 1) + entry(262, 3, 1) + entry(273, 4, dataAt) +
         entry(277, 3, 1) + entry(278, 4, h) + entry(279, 4, w * h) + u32(0) + std::string(16, '\0');
}

struct SizeLimitCase {
  const char* name;
  std::string bytes;
  LONG result;
  const char* message;  // after "image <path>: "; empty when the size is accepted
};

class ImageSizeLimit : public BitmapFiles, public ::testing::WithParamInterface<SizeLimitCase> {};

// The declared size is checked before any pixel memory is taken: no allocation is even tried for
// a refused image, while one at the limit gets as far as its (missing) pixels.
TEST_P(ImageSizeLimit, IsCheckedBeforeAllocating) {
  // Allocation counting is reset around Init, so only allocations made while loading are counted,
  // and the counter is reset again before the checks below.
  const SizeLimitCase& c = GetParam();
  std::ofstream(Path("f"), std::ios::binary) << c.bytes;
  hostctl::ClearConsole();
  hostctl::ResetAllocator();
  EXPECT_EQ(bm_->Init(Filename(Path("f").c_str())), c.result);
  // A refused image must allocate nothing at all; an accepted one must allocate something.
  EXPECT_EQ(hostctl::AllocationCount() == 0, c.message[0] != 0);
  hostctl::ResetAllocator();
  EXPECT_EQ(bm_->GetWidth(), 0);
  if (c.message[0]) {
    EXPECT_EQ(hostctl::ConsoleLines(), std::vector<std::string>{"image " + Path("f") + ": " + c.message});
  } else {
    EXPECT_TRUE(hostctl::ConsoleLines().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageSizeLimit,
    ::testing::Values(
        SizeLimitCase{"PngLargestDeclarable", PngHeader(65535, 65535), IMAGE_WRONGTYPE,
                      "65535x65535 is larger than 16384 pixels per side"},
        SizeLimitCase{"PngWideIconStrip", PngHeader(32768, 8192), IMAGE_WRONGTYPE,
                      "32768x8192 is larger than 16384 pixels per side"},
        SizeLimitCase{"PngOneRowTooWide", PngHeader(16385, 1), IMAGE_WRONGTYPE,
                      "16385x1 is larger than 16384 pixels per side"},
        SizeLimitCase{"PngTooManyPixels", PngHeader(8192, 8193), IMAGE_WRONGTYPE,
                      "8192x8193 is larger than 256 MiB of pixels"},
        SizeLimitCase{"PngAtTheSideLimit", PngHeader(16384, 1), IMAGE_DISKERROR, ""},
        SizeLimitCase{"TiffTooWide", TiffHeader(20000, 10), IMAGE_WRONGTYPE,
                      "20000x10 is larger than 16384 pixels per side"},
        SizeLimitCase{"TiffTooManyPixels", TiffHeader(10000, 10000), IMAGE_WRONGTYPE,
                      "10000x10000 is larger than 256 MiB of pixels"},
        SizeLimitCase{"TiffAtTheSideLimit", TiffHeader(16384, 2), IMAGE_DISKERROR, ""}),
    [](const ::testing::TestParamInfo<SizeLimitCase>& i) { return std::string(i.param.name); });

// Init from sizes allows 65535 per side, wider than the 16384 that loading a file allows; zero or
// negative sides and depths 8 and 16 are refused, and a refusal leaves width 0.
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
  // Channel values are clamped into 0..255: -20 becomes 0 and 300 becomes 255.
  EXPECT_TRUE(bm->SetPixel(2, 1, -20, 300, 128));
  EXPECT_EQ(PixelAt(bm, 2, 1), (Rgb{0, 255, 128}));
  // Each point lies one step outside the 3x2 image on some side: writes there fail, and reads
  // return zeros.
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
  // Copies the 2x2 block at strip x = 4..5 into the icon's (0, 0).
  EXPECT_TRUE(strip->CopyPartTo(icon, 4, 0, 2, 2));
  for (LONG y = 0; y < 2; ++y)
    for (LONG x = 0; x < 2; ++x) EXPECT_EQ(PixelAt(icon, x, y), Pattern(x + 4, y));
  EXPECT_EQ(icon->GetAlpha(1, 1), 255);

  // Half outside the source: the outside part of the target keeps its pixels.
  icon->SetPixel(1, 0, 1, 2, 3);
  // Source column 7 is the strip's last, so only icon column 0 is filled; column 1 keeps its
  // 1,2,3.
  EXPECT_TRUE(strip->CopyPartTo(icon, 7, 0, 2, 2));
  EXPECT_EQ(PixelAt(icon, 0, 0), Pattern(7, 0));
  EXPECT_EQ(PixelAt(icon, 1, 0), (Rgb{1, 2, 3}));
  // Larger than the target, and at a negative origin.
  EXPECT_TRUE(strip->CopyPartTo(icon, -1, 0, 20, 20));
  // With the origin at x = -1, icon column 1 takes source column 0.
  EXPECT_EQ(PixelAt(icon, 1, 1), Pattern(0, 1));

  // A null target, a zero-sized rectangle and an uninitialised target are each refused.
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
  // Outstanding blocks are recorded before the sweep, so any block leaked by a failing run shows
  // up as a difference at the end.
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

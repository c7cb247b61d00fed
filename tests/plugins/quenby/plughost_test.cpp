// The tone-mapping effect as a user runs it in plughost: over a PNG with a gain and parameters,
// after a shader render with --post, and the mistakes a user can make.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "c4d.h"
#include "generator_testing.h"
#include "run_program.h"

namespace {

// The pixel levels of a PNG file, row-major; empty when it does not read.
std::vector<LONG> Levels(const std::string& path, LONG* w = nullptr) {
  // Each pixel adds three entries (red, green, blue), so a w by h image gives w*h*3 values.
  std::vector<LONG> out;
  BaseBitmap* bm = BaseBitmap::Alloc();
  // If the file does not load, w is left untouched, the bitmap is still freed and an empty vector
  // is returned.
  if (bm->Init(Filename(String(path))) == IMAGE_OK) {
    if (w) *w = bm->GetWidth();
    for (LONG y = 0; y < bm->GetHeight(); ++y)
      for (LONG x = 0; x < bm->GetWidth(); ++x) {
        UWORD r, g, b;
        bm->GetPixel(x, y, &r, &g, &b);
        out.insert(out.end(), {LONG(r), LONG(g), LONG(b)});
      }
  }
  BaseBitmap::Free(bm);
  return out;
}

// A dim pixel brought up by the gain, then mapped by value only (1001=1) or per channel:
// (32, 16, 8) × 8 / 255 = (1.0039, 0.5020, 0.2510).
TEST(QuenbyPlughost, MapsAPngWithGainAndParameters) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string in = dir / "render.png", out = dir / "mapped.png";
  BaseBitmap* bm = BaseBitmap::Alloc();
  // The image is 2 by 1, and pixel (1, 0) is never set. Both cases expect it to read back as 0, 0,
  // 0.
  ASSERT_EQ(bm->Init(2, 1), IMAGE_OK);
  bm->SetPixel(0, 0, 32, 16, 8);
  ASSERT_EQ(bm->Save(Filename(String(in))), IMAGE_OK);
  BaseBitmap::Free(bm);
  struct Case {
    std::vector<std::string> settings;
    std::vector<LONG> levels;
  };
  // Using the curve 1 - e^(-c), red gives 1 - e^(-1.0039) = 0.6336, and 0.6336 × 255 gives 162.
  // With value-only mapping (1001=1), the other channels keep their ratios to red: 162/2 = 81 and
  // 162/4 ≈ 40. Per channel, green becomes (1 - e^(-0.502)) × 255 ≈ 101 and blue (1 - e^(-0.251))
  // × 255 ≈ 57.
  const Case cases[] = {
      {{"gain=8", "1001=1"}, {162, 81, 40, 0, 0, 0}},
      {{"gain=8"}, {162, 101, 57, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // The command line is post, the plug-in id, the input and the output, followed by that case's
    // settings.
    std::vector<std::string> args = {"post", "1024853", in, out};
    args.insert(args.end(), c.settings.begin(), c.settings.end());
    const RunResult r = RunPlughost(args);
    ASSERT_EQ(r.status, 0) << r.Output();
    // Standard output must name the written file and its size, 2 x 1.
    EXPECT_NE(r.out.find("wrote " + out + " (2 x 1)"), std::string::npos) << r.Output();
    EXPECT_EQ(Levels(out), c.levels) << c.settings.size();
  }
}

// Exposure 0.5 darkens every level of a shader or volume render: 1 - e^(-c/2) < c.
TEST(QuenbyPlughost, RenderWithPost) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string plain = dir / "plain.png", mapped = dir / "mapped.png";
  // The empty third argument is the output path. It is filled in with a different file for the
  // plain run and for the mapped run.
  const std::vector<std::string> renders[] = {{"render", "1011219", "", "uvw", "16", "8"},
                                              {"volume", "1024852", "", "ground", "16", "8"}};
  for (std::vector<std::string> args : renders) {
    args[2] = plain;
    ASSERT_EQ(RunPlughost(args).status, 0) << args[0];
    args[2] = mapped;
    for (const char* a : {"--post", "1024853", "1000=0.5"}) args.push_back(a);
    const RunResult r = RunPlughost(args);
    ASSERT_EQ(r.status, 0) << r.Output();
    const std::vector<LONG> a = Levels(plain), b = Levels(mapped);
    ASSERT_EQ(a.size(), 16u * 8u * 3u);
    ASSERT_EQ(b.size(), a.size());
    LONG darker = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      // No level may rise, and darker counts the strict drops. Because at least one drop is
      // required, a post step that changes nothing fails the test.
      EXPECT_LE(b[i], a[i]) << args[0] << " " << i;
      darker += b[i] < a[i];
    }
    EXPECT_GT(darker, 0) << args[0];
  }
}

TEST(QuenbyPlughost, Mistakes) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string in = dir / "in.png", out = dir / "out.png";
  BaseBitmap* bm = BaseBitmap::Alloc();
  ASSERT_EQ(bm->Init(1, 1), IMAGE_OK);
  // A 1 by 1 image is saved without setting any pixel; it only needs to exist as readable input.
  ASSERT_EQ(bm->Save(Filename(String(in))), IMAGE_OK);
  BaseBitmap::Free(bm);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string text;
  };
  // Argument and setting errors exit with status 2, and failures found while running (an id that
  // is not a video post, an unreadable file) exit with 1. Each text is matched as a substring of
  // standard error, so some cases give only the start of the message.
  const Case cases[] = {
      {{"post", "1024853", in}, 2, "post takes <plug-in id> <in.png> <out.png>"},
      {{"post", "quenby", in, out}, 2, "bad argument \"quenby\": <plug-in id> wants a whole number\n"},
      {{"post", "1024853", in, out, "gain=much"}, 2, "bad setting \"gain=much\": gain wants a number\n"},
      // A number is the whole token: white space before it is not skipped.
      {{"post", "1024853", in, out, "gain= 2"}, 2, "bad setting \"gain= 2\": gain wants a number\n"},
      {{"post", "1024853", in, out, "1000= 2"}, 2, "bad setting \"1000= 2\": parameter 1000 wants a number, 0 or more\n"},
      {{"render", "1011219", out, "uvw", " 64", "64"}, 2,
       "bad argument \" 64\": expected width and height, each in 1..8192\n"},
      {{"post", "1024853", in, out, "exposure=2"}, 2, "bad setting \"exposure=2\""},
      {{"post", "1024853", in, out, "1000=a,b"}, 2, "bad setting \"1000=a,b\": parameter 1000 wants a number, 0 or more\n"},
      {{"post", "1024853", in, out, "77777=3"}, 2, "bad setting \"77777=3\": plug-in 1024853 has no parameter 77777\n"},
      {{"post", "1024853", in, out, "1000=1,2,3"}, 2,
       "bad setting \"1000=1,2,3\": parameter 1000 wants a number, 0 or more\n"},
      {{"render", "1011219", out, "--post", "1024853", "1001=2"}, 2, "bad setting \"1001=2\": out of range (0 or 1)\n"},
      {{"post", "1011219", in, out}, 1, "plug-in 1011219 is not a registered video post"},
      {{"post", "1024853", dir / "none.png", out}, 1, "none.png: cannot be read as an image"},
      {{"render", "1011219", out, "--post"}, 2, "--post wants <plug-in id>"},
      {{"render", "1011219", out, "--post", "1024853", "fast"}, 2, "bad setting \"fast\" for --post"},
  };
  for (const Case& c : cases) {
    const RunResult r = RunPlughost(c.args);
    EXPECT_EQ(r.status, c.status) << c.text << "\n" << r.Output();
    EXPECT_NE(r.err.find(c.text), std::string::npos) << r.Output();
    // out doubles as the render output in the render cases. The file must not exist after any of
    // these failures.
    EXPECT_NE(access(out.c_str(), F_OK), 0) << c.text;
  }
}

}  // namespace

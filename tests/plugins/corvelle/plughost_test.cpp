// The star shader as a user renders it in plughost: at its defaults, with a density image linked,
// and as a sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "c4d.h"
#include "run_program.h"
#include "temp_folder.h"

namespace {

// The red levels of the bottom 32 rows of a 256 x 256 floor render (all floor), row-major;
// empty when the file does not read.
std::vector<LONG> FloorLevels(const std::string& path) {
  std::vector<LONG> out;
  BaseBitmap* bm = BaseBitmap::Alloc();
  if (bm->Init(Filename(String(path))) == IMAGE_OK) {
    for (LONG y = bm->GetHeight() - 32; y < bm->GetHeight(); ++y)
      for (LONG x = 0; x < bm->GetWidth(); ++x) {
        UWORD r, g, b;
        bm->GetPixel(x, y, &r, &g, &b);
        out.push_back(LONG(r));
      }
  }
  BaseBitmap::Free(bm);
  return out;
}

LONG Lit(const std::vector<LONG>& levels) {
  return LONG(std::count_if(levels.begin(), levels.end(), [](LONG v) { return v > 0; }));
}

TEST(CorvellePlughost, StarsOnThePlaneAtDefaultsAndNoneUnderABlackDensity) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string out = dir / "stars.png", black = dir / "black.png";
  RunResult r = RunPlughost({"render", "1025032", out, "plane"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("wrote " + out + " (256 x 256)"), std::string::npos) << r.Output();
  const std::vector<LONG> stars = FloorLevels(out);
  ASSERT_EQ(stars.size(), 32u * 256u);
  EXPECT_GT(Lit(stars), 0);               // some stars...
  EXPECT_LT(Lit(stars), 32 * 256 / 2);    // ...in the dark

  BaseBitmap* bm = BaseBitmap::Alloc();
  ASSERT_EQ(bm->Init(2, 2), IMAGE_OK);  // black
  ASSERT_EQ(bm->Save(Filename(String(black))), IMAGE_OK);
  BaseBitmap::Free(bm);
  r = RunPlughost({"render", "1025032", out, "plane", "10000=image:" + black});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_EQ(Lit(FloorLevels(out)), 0);
}

TEST(CorvellePlughost, SamplesRenderTheDefaults) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const RunResult r = RunPlughost({"samples", dir.path, "--only", "corvelle"});
  EXPECT_EQ(r.status, 0) << r.Output();
  for (const char* f : {"corvelle-uvw.png", "corvelle-plane.png"})
    EXPECT_TRUE(std::filesystem::exists(dir / f)) << f << "\n" << r.Output();
}

}  // namespace

// plughost kelvane: the scripted drag of the tool on its sample scene, seen in the two images.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "c4d.h"
#include "plugin_paths.h"
#include "run_program.h"
#include "temp_folder.h"

namespace {

// Pixels of the box's colour (0.9 grey) in columns x0..x1 of rows 150..200, away from handles.
LONG BoxPixels(const std::string& png, LONG x0, LONG x1) {
  BaseBitmap* bmp = BaseBitmap::Alloc();
  if (bmp->Init(Filename(png.c_str())) != IMAGE_OK) {
    BaseBitmap::Free(bmp);
    return -1;
  }
  LONG n = 0;
  for (LONG y = 150; y <= 200; ++y)
    for (LONG x = x0; x <= x1; ++x) {
      UWORD r, g, b;
      bmp->GetPixel(x, y, &r, &g, &b);
      if (r == g && g == b && r >= 229 && r <= 230) ++n;
    }
  BaseBitmap::Free(bmp);
  return n;
}

// The box's right edge starts at screen x 469.5 and ends 60 pixels further right.
TEST(PlughostKelvane, DragMovesTheBoxEdge) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const std::filesystem::path dir = folder.path;
  const RunResult r = RunPlughost({"kelvane", dir.string(), "--plugins", EnvironmentFolder("ORVEL_PLUGIN_DIR")});
  ASSERT_EQ(r.status, 0) << r.Output();
  const std::string before = (dir / "kelvane_before.png").string(), after = (dir / "kelvane_after.png").string();
  EXPECT_GT(BoxPixels(before, 468, 471), 40);
  EXPECT_EQ(BoxPixels(before, 526, 533), 0);
  EXPECT_GT(BoxPixels(after, 526, 533), 40);
  EXPECT_EQ(BoxPixels(after, 466, 473), 0);
}

TEST(PlughostKelvane, BadOptionsAreRefused) {
  for (const char* args : {"", "out --drag 5", "out --steps 0", "out --frobnicate"}) {
    EXPECT_EQ(RunPlughost(Words({"kelvane"}, args)).status, 2) << args;
  }
}

}  // namespace

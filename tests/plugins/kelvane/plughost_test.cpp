// The host program draws a view with the tool active: the box around the selected cube and the
// button bar with the active sub-tool's button tinted.
#include <gtest/gtest.h>

#include <string>

#include "c4d.h"
#include "plugin_paths.h"
#include "run_program.h"
#include "temp_folder.h"

namespace {

TEST(PlughostView, DrawsTheToolsBoxAndBar) {
  const TempFolder dir;
  ASSERT_FALSE(dir.path.empty());
  const std::string png = dir / "view.png";
  const RunResult r =
      RunPlughost({"view", png, "--camera", "front", "--tool", "1025505", "--plugins", EnvironmentFolder("ORVEL_PLUGIN_DIR")});
  ASSERT_EQ(r.status, 0) << r.Output();
  BaseBitmap* bmp = BaseBitmap::Alloc();
  ASSERT_EQ(bmp->Init(Filename(png.c_str())), IMAGE_OK);
  // The box is drawn in (0.9, 0.9, 0.9); the scene's own wireframe is bluish, the background
  // grey 0.35. The Scale button is tinted with the active colour (1, 0.6, 0), which takes all
  // blue out of the light icon strokes.
  LONG box = 0, tinted = 0;
  for (LONG y = 0; y < bmp->GetHeight(); ++y)
    for (LONG x = 0; x < bmp->GetWidth(); ++x) {
      UWORD r, g, b;
      bmp->GetPixel(x, y, &r, &g, &b);
      if (r == g && g == b && r >= 229 && r <= 230) ++box;
      if (r > 200 && g > 100 && g < 160 && b < 20) ++tinted;
    }
  BaseBitmap::Free(bmp);
  EXPECT_GT(box, 1000);
  EXPECT_GT(tinted, 10);
}

}  // namespace

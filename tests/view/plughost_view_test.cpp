// plughost view renders a view's drawing of the sample scene to a PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "c4d.h"

namespace {

std::string RunPlughost(const std::string& args) {
  const std::string out = (std::filesystem::temp_directory_path() / "orvel_view_test.txt").string();
  const std::string cmd = std::string(PLUGHOST_PATH) + " " + args + " > " + out + " 2>&1";
  const int rc = std::system(cmd.c_str());
  std::string text;
  if (FILE* f = std::fopen(out.c_str(), "r")) {
    char buf[512];
    while (std::fgets(buf, sizeof buf, f)) text += buf;
    std::fclose(f);
  }
  return (rc == 0 ? "ok: " : "failed: ") + text;
}

TEST(PlughostView, WritesThePngOfTheView) {
  const std::string png = (std::filesystem::temp_directory_path() / "orvel_view_test.png").string();
  std::filesystem::remove(png);
  const std::string res = RunPlughost("view " + png + " --camera front --size 320x200");
  ASSERT_EQ(res.rfind("ok: wrote", 0), 0u) << res;
  BaseBitmap* bmp = BaseBitmap::Alloc();
  ASSERT_EQ(bmp->Init(Filename(png.c_str())), IMAGE_OK);
  EXPECT_EQ(bmp->GetWidth(), 320);
  EXPECT_EQ(bmp->GetHeight(), 200);
  // Background (view colour 0, 0.35 grey) in the corner; the cubes' wireframe elsewhere.
  UWORD r, g, b;
  bmp->GetPixel(0, 0, &r, &g, &b);
  EXPECT_EQ(r, 89);
  LONG wire = 0;
  for (LONG y = 0; y < 200; ++y)
    for (LONG x = 0; x < 320; ++x) {
      bmp->GetPixel(x, y, &r, &g, &b);
      wire += r != 89 ? 1 : 0;
    }
  EXPECT_GT(wire, 100);
  BaseBitmap::Free(bmp);
}

TEST(PlughostView, RejectsBadArguments) {
  EXPECT_EQ(RunPlughost("view").rfind("failed", 0), 0u);
  EXPECT_EQ(RunPlughost("view /tmp/x.png --camera sideways").rfind("failed", 0), 0u);
  EXPECT_EQ(RunPlughost("view /tmp/x.png --size 0x10").rfind("failed", 0), 0u);
  EXPECT_EQ(RunPlughost("view /nonexistent-dir/x.png").rfind("failed", 0), 0u);
}

}  // namespace

// plughost volume, run as a user runs it: the atmosphere around a planet from space and from the
// ground, and what it refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "c4d.h"
#include "run_program.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

class PlughostVolume : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path.empty());
    dir_ = folder_.path;
  }

  // The image's pixels, or an empty bitmap when it does not read.
  static BaseBitmap* Read(const std::string& png) {
    BaseBitmap* bm = BaseBitmap::Alloc();
    if (bm && bm->Init(Filename(String(png))) != IMAGE_OK) BaseBitmap::Free(bm);
    return bm;
  }

  TempFolder folder_;
  fs::path dir_;
};

TEST_F(PlughostVolume, SkyFromTheGround) {
  const std::string png = (dir_ / "sky.png").string();
  const RunResult r = RunPlughost({"volume", "1024852", png, "ground", "640", "360", "1006=20"});
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_NE(r.out.find("wrote " + png + " (640 x 360)"), std::string::npos) << r.Output();
  BaseBitmap* bm = Read(png);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->GetWidth(), 640);
  EXPECT_EQ(bm->GetHeight(), 360);
  // High above the horizon and away from the sun the sky is blue.
  UWORD red, green, blue;
  bm->GetPixel(20, 5, &red, &green, &blue);
  EXPECT_GT(blue, red);
  EXPECT_GT(blue, 60);
  BaseBitmap::Free(bm);
}

TEST_F(PlughostVolume, PlanetFromSpace) {
  const std::string png = (dir_ / "space.png").string();
  const RunResult r = RunPlughost({"volume", "1024852", png});
  ASSERT_EQ(r.status, 0) << r.Output();
  BaseBitmap* bm = Read(png);
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->GetWidth(), 320);
  UWORD red, green, blue;
  bm->GetPixel(0, 0, &red, &green, &blue);  // space beside the planet
  EXPECT_EQ(red + green + blue, 0);
  BaseBitmap::Free(bm);
}

TEST_F(PlughostVolume, SamplesWriteBothViews) {
  // The tone-mapped view needs the quenby module too, which this test does not ask for: only the
  // two plain views are checked.
  const RunResult r = RunPlughost({"samples", dir_.string(), "--only", "atmosphere"});
  for (const char* name : {"atmosphere-space.png", "atmosphere-ground.png"}) {
    EXPECT_NE(r.out.find("wrote " + (dir_ / name).string()), std::string::npos) << r.Output();
    BaseBitmap* bm = Read((dir_ / name).string());
    EXPECT_NE(bm, nullptr) << name;
    BaseBitmap::Free(bm);
  }
}

struct BadCase {
  const char* name;
  const char* args;  // after "volume"; OUT stands for the output file
  int status;
  const char* message;
};

class PlughostVolumeRefuses : public PlughostVolume, public ::testing::WithParamInterface<BadCase> {};

TEST_P(PlughostVolumeRefuses, WritesNothing) {
  const BadCase c = GetParam();
  const std::string out = (dir_ / "out.png").string();
  std::string line = c.args;
  const size_t at = line.find("OUT");
  if (at != std::string::npos) line.replace(at, 3, out);
  const RunResult r = RunPlughost(Words({"volume"}, line));
  EXPECT_EQ(r.status, c.status) << r.Output();
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.Output();
  EXPECT_FALSE(fs::exists(out));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlughostVolumeRefuses,
    ::testing::Values(
        BadCase{"NoOutput", "1024852", 2, "volume takes <material id> <out.png>"},
        BadCase{"IdNotANumber", "sky OUT", 2, "bad argument \"sky\": <material id> wants a whole number"},
        BadCase{"UnknownView", "1024852 OUT sideways", 2, "bad argument \"sideways\": expected space or ground\n"},
        BadCase{"ZeroWidth", "1024852 OUT ground 0 10", 2,
                "bad argument \"0\": expected width and height, each in 1..8192"},
        BadCase{"OneSize", "1024852 OUT 10", 2, "bad argument \"10\": expected space or ground before the size"},
        BadCase{"UnknownParameter", "1024852 OUT 9999=1", 2,
                "bad setting \"9999=1\": plug-in 1024852 has no parameter 9999"},
        BadCase{"VectorParameter", "1024852 OUT 2005=1,2", 2, "bad setting \"2005=1,2\": parameter 2005 wants x,y,z"},
        BadCase{"TooFewSteps", "1024852 OUT 1008=1", 2, "bad setting \"1008=1\": out of range (2..1000)"},
        BadCase{"TooManySteps", "1024852 OUT 1008=2147483647", 2,
                "bad setting \"1008=2147483647\": out of range (2..1000)"},
        BadCase{"NotAMaterial", "1011219 OUT", 1, "plug-in 1011219 is not a registered material"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// plughost renders pelmire with linked shaders: settings that link a plug-in shader or an image,
// the sample, and the errors a user can make.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"
#include "temp_folder.h"

namespace {

// Searches stdout and stderr together for the text anywhere in them. Expected texts that end in
// "\n" therefore also check that the message ends its line.
bool Has(const RunResult& r, const std::string& s) { return r.Output().find(s) != std::string::npos; }

// Each test gets its own temporary folder, so the images one test writes cannot satisfy another
// test's existence checks.
class PelmirePlughost : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty path would make every output path relative to the working directory, so the test
    // stops here instead.
    ASSERT_FALSE(folder_.path.empty());
    dir_ = folder_.path;
  }
  TempFolder folder_;
  std::string dir_;
};

TEST_F(PelmirePlughost, SampleScattersTheDiscItDraws) {
  // The samples command is limited to pelmire, and this test expects exactly these three images in
  // the folder.
  RunResult r = RunPlughost({"samples", dir_, "--only", "pelmire"});
  EXPECT_EQ(r.status, 0) << r.Output();
  for (const char* f : {"pelmire-thing.png", "pelmire-disc-uvw.png", "pelmire-disc-plane.png"})
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/" + f)) << f << "\n" << r.Output();
}

TEST_F(PelmirePlughost, SettingsSetParametersAndLinkShaders) {
  // The sample run first creates pelmire-thing.png, which the cases below link as an image.
  ASSERT_EQ(RunPlughost({"samples", dir_, "--only", "pelmire"}).status, 0);
  const std::string disc = dir_ + "/pelmire-thing.png", out = dir_ + "/out.png", empty = dir_ + "/empty.png";
  // A zero-byte file exists but does not read as an image, so it is kept apart from the
  // missing-file case.
  std::FILE* f = std::fopen(empty.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // In the table, status 0 means rendered, 1 means a linked shader or image failed at render time,
  // and 2 means a setting was rejected before rendering.
  struct Case { std::vector<std::string> settings; int status; std::string text; };
  const Case cases[] = {
      {{"1000=image:" + disc, "3000=2.3", "5000=0,0.2,0.4"}, 0, "wrote " + out + " (48 x 32)"},
      {{"1000=shader:1013018", "8000=image:" + disc}, 0, "wrote " + out},
      {{"1000=image:" + dir_ + "/missing.png"}, 1,
       "shader 1013018 did not start: the linked image " + dir_ + "/missing.png is missing or does not read\n"},
      {{"1000=shader:99"}, 1, "plug-in 99 is not a registered shader"},
      {{"1000=image:" + empty}, 1, "the linked image " + empty + " is missing or does not read\n"},
      {{"1000=shader:x"}, 2, "bad setting \"1000=shader:x\": expected shader:<plug-in id> or image:<file>"},
      {{"1000=image:"}, 2, "bad setting \"1000=image:\": expected shader:<plug-in id> or image:<file>"},
      {{"size=3"}, 2, "bad setting \"size=3\": expected <parameter id>=<value>"},
      {{"3000=lots"}, 2, "bad setting \"3000=lots\": parameter 3000 wants a number in 0..100\n"},
      {{"3000=101"}, 2, "bad setting \"3000=101\": out of range (0..100)\n"},
      {{"2000=shader:1011219"}, 2, "bad setting \"2000=shader:1011219\": parameter 2000 wants a number, 0.001 or more\n"},
      {{"1000=0.5"}, 2, "bad setting \"1000=0.5\": parameter 1000 wants shader:<plug-in id> or image:<file>\n"},
      {{"99999=1"}, 2, "bad setting \"99999=1\": plug-in 1013018 has no parameter 99999\n"},
      {{"--post"}, 2, "--post wants <plug-in id>"},
  };
  for (const Case& c : cases) {
    // The output is removed before each case, so the existence check at the end reflects only this
    // case.
    std::filesystem::remove(out);
    // The settings are appended after a fixed render of plug-in 1013018 onto a plane 48 x 32,
    // which is the size the first case's message reports.
    std::vector<std::string> args = {"render", "1013018", out, "plane", "48", "32"};
    args.insert(args.end(), c.settings.begin(), c.settings.end());
    RunResult r = RunPlughost(args);
    EXPECT_EQ(r.status, c.status) << c.settings[0] << "\n" << r.Output();
    EXPECT_TRUE(Has(r, c.text)) << c.settings[0] << "\n" << r.Output();
    // An image must exist exactly when the run succeeded. Failing runs leave no file behind.
    EXPECT_EQ(std::filesystem::exists(out), c.status == 0) << c.settings[0];
  }
}

}  // namespace

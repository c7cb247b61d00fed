// plughost deform with a noise deformer, for the tests of the noise deformers: a table of settings
// run on one input file in a private folder, each row with the exit status, a piece of the console
// text and whether the output file was written.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_program.h"
#include "temp_folder.h"

struct DeformCase {
  const char* name;
  std::string args;  // after "deform <in> <out>"
  int status;
  const char* text;
};

class NoiseDeformPlughost : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir.path.empty()) << "no temporary folder"; }
  // Writes text as the input file name in the folder.
  void Input(const std::string& name, const char* text) { std::ofstream(dir / name) << text; }

  template <size_t N>
  void Run(const std::string& in, const DeformCase (&cases)[N]) {
    const std::string out = dir / "out.obj";
    for (const DeformCase& c : cases) {
      std::filesystem::remove(out);
      const RunResult r = RunPlughost(Words({"deform", dir / in, out}, c.args));
      EXPECT_EQ(r.status, c.status) << c.name << "\n" << r.Output();
      EXPECT_NE(r.Output().find(c.text), std::string::npos) << c.name << "\n" << r.Output();
      EXPECT_EQ(std::filesystem::exists(out), c.status == 0) << c.name;
    }
  }

  TempFolder dir;
};

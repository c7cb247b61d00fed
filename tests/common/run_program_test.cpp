// RunProgram: exit codes, the two streams kept apart, the environment, and programs that
// cannot start.
#include "run_program.h"

#include <gtest/gtest.h>

namespace {

RunResult Shell(const std::string& script, const std::vector<std::string>& env = {}) {
  return RunProgram("/bin/sh", {"-c", script}, env);
}

TEST(RunProgram, KeepsStreamsApartAndReturnsTheExitCode) {
  const RunResult r = Shell("echo out; echo err >&2; echo more; exit 3");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "out\nmore\n");
  EXPECT_EQ(r.err, "err\n");
  EXPECT_EQ(r.Output(), "out\nmore\nerr\n");
}

TEST(RunProgram, ArgumentsNeedNoQuoting) {
  const RunResult r = RunProgram("/bin/echo", {"it's", "a b", "$HOME"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "it's a b $HOME\n");
  EXPECT_EQ(Words({"a b"}, "  c d\te "), (std::vector<std::string>{"a b", "c", "d", "e"}));
  EXPECT_TRUE(Words("").empty());
}

// Much more than a pipe holds on both streams at once must not block either side.
TEST(RunProgram, DrainsLargeOutputOnBothStreams) {
  const RunResult r = Shell("i=0; while [ $i -lt 20000 ]; do echo 0123456789; echo abcdefghij >&2; i=$((i+1)); done");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.size(), 220000u);
  EXPECT_EQ(r.err.size(), 220000u);
}

TEST(RunProgram, EnvironmentEntriesAddAndReplace) {
  const RunResult r = Shell("echo \"[$ORVEL_A][$ORVEL_B][${HOME:+home}]\"", {"ORVEL_A=1", "ORVEL_B="});
  EXPECT_EQ(r.out, "[1][][home]\n");
  setenv("ORVEL_RUN_TEST", "old", 1);
  EXPECT_EQ(Shell("echo $ORVEL_RUN_TEST", {"ORVEL_RUN_TEST=new"}).out, "new\n");
  EXPECT_EQ(Shell("echo $ORVEL_RUN_TEST").out, "old\n");
  unsetenv("ORVEL_RUN_TEST");
}

TEST(RunProgram, SignalsAndMissingProgramsAreMinusOne) {
  EXPECT_EQ(Shell("kill -9 $$").status, -1);
  const RunResult r = RunProgram("/nonexistent/program", {});
  EXPECT_EQ(r.status, -1);
  EXPECT_NE(r.err.find("cannot start /nonexistent/program"), std::string::npos) << r.err;
}

}  // namespace

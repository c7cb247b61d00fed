// RunProgram: exit codes, the two streams kept apart, the environment, and programs that
// cannot start; RunningProgram: a program acted on while it runs.
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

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
  const RunResult killed = Shell("kill -9 $$");
  EXPECT_EQ(killed.status, -1);
  EXPECT_EQ(killed.signal, SIGKILL);
  const RunResult r = RunProgram("/nonexistent/program", {});
  EXPECT_EQ(r.status, -1);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.err, "cannot start /nonexistent/program: No such file or directory");
}

// Out of file descriptors the program cannot start: for every number of them left short of what
// the start needs, the run says why and gives back every descriptor it took, touching none other.
TEST(RunProgram, NoDescriptorsLeftIsAnErrorThatLeaksNone) {
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  close(probe);
  for (int left = 0; left < 6; ++left) {
    SCOPED_TRACE(left);
    // The descriptors free below a limit just above those open now, all but `left` of them taken.
    rlimit low = old;
    low.rlim_cur = rlim_t(probe) + 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    ASSERT_GE(taken.size(), size_t(left));
    for (int k = 0; k < left; ++k, taken.pop_back()) close(taken.back());
    const RunResult r = RunProgram("/bin/true", {});
    std::vector<int> again;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) again.push_back(fd);
    for (int fd : again) close(fd);
    for (int fd : taken) EXPECT_EQ(fcntl(fd, F_GETFD), FD_CLOEXEC) << "descriptor " << fd << " was closed";
    for (int fd : taken) close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &old), 0);
    EXPECT_EQ(again.size(), size_t(left));
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.err, "cannot start /bin/true: Too many open files");
  }
}

// A program left running: its output awaited, a signal it answers, one that overruns its time
// killed, and one run unprivileged (as nobody when the test runs as root).
TEST(RunningProgram, WaitsSignalsAndEnds) {
  RunningProgram p("/bin/sh", {"-c", "trap 'echo got; exit 4' INT; echo ready; while :; do sleep 0.01; done"});
  ASSERT_TRUE(p.WaitFor("ready\n", 60));
  p.Signal(SIGINT);
  const RunResult answered = p.Finish(60);
  EXPECT_EQ(answered.status, 4);
  EXPECT_EQ(answered.out, "ready\ngot\n");

  const RunResult late = RunningProgram("/bin/sh", {"-c", "exec sleep 100"}).Finish(0.2);
  EXPECT_EQ(late.status, -1);
  EXPECT_EQ(late.signal, SIGKILL);

  const RunResult who = RunningProgram("/usr/bin/id", {"-u"}, {}, true).Finish();
  EXPECT_EQ(who.out, (geteuid() == 0 ? std::string("65534") : std::to_string(geteuid())) + "\n");
}

}  // namespace

// plughost's outputs, as a user meets them: a command's files are all replaced or none is, a
// Ctrl-C or SIGTERM at any stage leaves what was there and no temporary, results that are not
// finite numbers are refused, and targets are checked (read-only, links, long names) before any
// work.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "hostctl_scene.h"
#include "run_program.h"
#include "temp_folder.h"
#include "testmeshes.h"

namespace fs = std::filesystem;

namespace {

// Generous bounds on waits for a program that normally answers at once; they only keep a broken
// build from hanging the test.
constexpr double kPatience = 120;

bool Has(const RunResult& r, const std::string& text) { return r.Output().find(text) != std::string::npos; }

class PlughostOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path.empty());
    Write("quad.obj", "v -50 -50 0\nv 50 -50 0\nv 50 50 0\nv -50 50 0\nf 1 2 3 4\n");
    Write("uv.obj", "v 0 0 0\nv 100 0 0\nv 100 100 0\nv 0 100 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n");
    // The point-welding sample's 2 × 2 grid of 100-unit quads: point 4 is the centre.
    std::string grid;
    for (int i = 0; i < 9; ++i) grid += "v " + std::to_string(100 * (i % 3)) + " " + std::to_string(100 * (i / 3)) + " 0\n";
    Write("grid.obj", grid + "f 1 2 5 4\nf 2 3 6 5\nf 4 5 8 7\nf 5 6 9 8\n");
  }

  void Write(const std::string& name, const std::string& text) const {
    fs::create_directories(fs::path(dir / name).parent_path());
    std::ofstream(dir / name, std::ios::binary) << text;
  }
  // `$` in text stands for the folder.
  std::string Here(std::string text) const {
    for (size_t p; (p = text.find('$')) != std::string::npos;) text.replace(p, 1, dir.path);
    return text;
  }
  std::vector<std::string> Args(const std::string& line) const { return Words(Here(line)); }
  // A grid of n × n quads written by the host's own writer: some 3 MB for n = 300.
  void WriteGrid(const std::string& name, LONG n) const {
    PolygonObject* op = testmeshes::MakePolygonObject(testmeshes::Grid(n, n), "Grid");
    std::string error;
    EXPECT_TRUE(hostctl::WriteObjFile(op, dir / name, &error)) << error;
    PolygonObject::Free(op);
  }

  TempFolder dir;
};

// Commands with several outputs, each made to fail at one of them: its folder missing, a folder
// in its way, the disk full while it is written. Exit 1 with the reason, and the folder exactly
// as before: every existing output keeps its bytes, no temporary, no new file or folder.
TEST_F(PlughostOutputs, SeveralOutputsAreReplacedAllOrNone) {
  struct Case {
    const char* name;
    std::string args;
    std::vector<std::string> kept;     // outputs that exist before (with other bytes)
    std::vector<std::string> folders;  // made before
    std::string failWrite;             // ORVEL_PLUGHOST_FAIL_WRITE: the n-th file fails at 16 bytes
    std::string line;
    int status = 1;
    std::vector<std::pair<std::string, std::string>> links = {};  // link, its text; made before
  };
  const std::string belmory = "belmory rotate $/quad.obj ", durnet = "durnet $/uv.obj ", miskel = "miskel $/grid.obj ";
  const Case cases[] = {
      {"BelmoryMeshFolderMissing", belmory + "$/none/out.obj --png $/view.png", {"view.png"}, {}, "",
       "$/none/out.obj: cannot be written (No such file or directory)"},
      {"BelmoryImageFolderMissing", belmory + "$/out.obj --png $/none/view.png", {"out.obj"}, {}, "",
       "$/none/view.png: cannot be written (No such file or directory)"},
      {"BelmoryMeshIsAFolder", belmory + "$/out.obj --png $/view.png", {"view.png"}, {"out.obj"}, "",
       "$/out.obj is not a regular file"},
      {"BelmoryImageIsAFolder", belmory + "$/out.obj --png $/view.png", {"out.obj"}, {"view.png"}, "",
       "$/view.png is not a regular file"},
      {"BelmoryDiskFullAtTheImage", belmory + "$/out.obj --png $/view.png", {"out.obj", "view.png"}, {}, "1",
       "$/view.png: cannot be written (No space left on device)"},
      {"BelmoryDiskFullAtTheMesh", belmory + "$/out.obj --png $/view.png", {"out.obj", "view.png"}, {}, "2",
       "$/out.obj: cannot be written (No space left on device)"},
      {"DurnetMeshFolderMissing", durnet + "$/none/out.obj --png $/view.png", {"view.png"}, {}, "",
       "$/none/out.obj: cannot be written (No such file or directory)"},
      {"DurnetImageIsAFolder", durnet + "$/out.obj --png $/view.png", {"out.obj"}, {"view.png"}, "",
       "$/view.png is not a regular file"},
      {"DurnetMeshIsAFolder", durnet + "$/adir --png $/view.png", {"view.png"}, {"adir"}, "",
       "$/adir is not a regular file"},
      {"DurnetDiskFullAtTheImage", durnet + "$/out.obj --png $/view.png", {"out.obj", "view.png"}, {}, "1",
       "$/view.png: cannot be written (No space left on device)"},
      {"DurnetDiskFullAtTheMesh", durnet + "$/out.obj --png $/view.png", {"out.obj", "view.png"}, {}, "2",
       "$/out.obj: cannot be written (No space left on device)"},
      {"MiskelMeshFolderMissing", miskel + "$/none/m.obj 4 0 --png $/pngs",
       {"pngs/miskel_hover.png", "pngs/miskel_after.png"}, {}, "",
       "$/none/m.obj: cannot be written (No such file or directory)"},
      // The images' folders are made, then removed again.
      {"MiskelDiskFullAtTheMeshAfterNewFolders", miskel + "$/m.obj 4 0 --png $/pngs/new", {"m.obj"}, {}, "3",
       "$/m.obj: cannot be written (No space left on device)"},
      {"MiskelImagesFolderIsAFile", miskel + "$/m.obj 4 0 --png $/pngs", {"m.obj", "pngs"}, {}, "",
       "cannot make $/pngs (Not a directory)"},
      {"MiskelAfterImageIsAFolder", miskel + "$/m.obj 4 0 --png $/pngs", {"m.obj", "pngs/miskel_hover.png"},
       {"pngs/miskel_after.png"}, "", "$/pngs/miskel_after.png is not a regular file"},
      {"MiskelDiskFullAtTheFirstImage", miskel + "$/m.obj 4 0 --png $/pngs",
       {"m.obj", "pngs/miskel_hover.png", "pngs/miskel_after.png"}, {}, "1",
       "$/pngs/miskel_hover.png: cannot be written (No space left on device)"},
      {"MiskelDiskFullAtTheMesh", miskel + "$/m.obj 4 0 --png $/pngs",
       {"m.obj", "pngs/miskel_hover.png", "pngs/miskel_after.png"}, {}, "3",
       "$/m.obj: cannot be written (No space left on device)"},
      {"KelvaneAfterIsAFolder", "kelvane $/k", {"k/kelvane_before.png"}, {"k/kelvane_after.png"}, "",
       "$/k/kelvane_after.png is not a regular file"},
      {"KelvaneDiskFullAtTheSecond", "kelvane $/k", {"k/kelvane_before.png", "k/kelvane_after.png"}, {}, "2",
       "$/k/kelvane_after.png: cannot be written (No space left on device)"},
      // The samples' folder is made, filled and, when a file fails, left as it was: here a file
      // of the deformer samples, whose preview images come after their meshes.
      {"SamplesDiskFull", "samples $/s", {"s/smooth_before.obj", "s/fraskin_preview.png"}, {}, "6",
       "cannot be written (No space left on device)"},
      // Two outputs that name one file, however spelt, are a usage error before any work.
      {"BelmoryOneNewFileTwice", belmory + "$/a.obj --png $/a.obj", {}, {}, "",
       "belmory: <out.obj> ($/a.obj) and --png ($/a.obj) name one file\n", 2},
      {"BelmoryOneFileSpeltTwoWays", belmory + "$/a.obj --png $/pngs/../a.obj", {"a.obj"}, {"pngs"}, "",
       "belmory: <out.obj> ($/a.obj) and --png ($/pngs/../a.obj) name one file\n", 2},
      {"DurnetOneFileAndALinkToIt", durnet + "$/d.obj --png $/link.png", {"d.obj"}, {}, "",
       "durnet: <out.obj> ($/d.obj) and --png ($/link.png) name one file\n", 2, {{"link.png", "d.obj"}}},
      {"DurnetDanglingLinkToTheOther", durnet + "$/./d.obj --png $/link.png", {}, {}, "",
       "durnet: <out.obj> ($/./d.obj) and --png ($/link.png) name one file\n", 2, {{"link.png", "d.obj"}}},
      {"MiskelMeshIsOneOfTheImages", miskel + "$/pngs/miskel_after.png 4 0 --png $/pngs", {"pngs/miskel_after.png"},
       {}, "", "miskel: <out.obj> ($/pngs/miskel_after.png) and --png ($/pngs/miskel_after.png) name one file\n", 2},
      {"KelvaneOneImageALinkToTheOther", "kelvane $/k", {"k/kelvane_after.png"}, {}, "",
       "kelvane: <outdir> ($/k/kelvane_before.png) and <outdir> ($/k/kelvane_after.png) name one file\n", 2,
       {{"k/kelvane_before.png", "kelvane_after.png"}}},
      // The samples make their files' names as they run: the second write to one file is refused.
      {"SamplesOneFileALinkToAnother", "samples $/s", {"s/smooth_after.obj"}, {}, "",
       "$/s/smooth_before.obj and $/s/smooth_after.obj name one file\nthe smooth sample failed\n", 1,
       {{"s/smooth_before.obj", "smooth_after.obj"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& f : c.folders) fs::create_directories(dir / f);
    for (const std::string& f : c.kept) Write(f, "old " + f);
    for (const auto& [link, to] : c.links) fs::create_symlink(to, dir / link);
    const std::set<std::string> before = dir.Snapshot();
    std::vector<std::string> env;
    if (!c.failWrite.empty()) env.push_back("ORVEL_PLUGHOST_FAIL_WRITE=" + c.failWrite + ":16");
    const RunResult r = RunPlughost(Args(c.args), env);
    EXPECT_TRUE(Has(r, Here(c.line))) << r.Output();
    EXPECT_EQ(r.status, c.status) << r.Output();
    EXPECT_EQ(dir.Snapshot(), before);
    for (const auto& link : c.links) fs::remove(dir / link.first);
    for (const std::string& f : c.kept) fs::remove(dir / f);
    for (const std::string& f : c.folders) fs::remove(dir / f);
    for (const char* f : {"pngs", "k", "s"}) fs::remove_all(dir / f);
  }
}

// plughost started by /bin/sh, which first runs `before` (a trap) and starts it with `redirect`.
std::vector<std::string> ThroughShell(const std::string& before, const std::string& redirect,
                                      const std::vector<std::string>& args) {
  std::vector<std::string> all = {"-c", before + "exec \"$0\" \"$@\" " + redirect, PLUGHOST_PATH};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// A reader of standard output that went away before the results came (`plughost ... | true`):
// the run fails before anything goes into place, by SIGPIPE, or where the caller ignores SIGPIPE
// with "standard output: Broken pipe" (a mesh streamed there: its own message), exit 1. Every old
// output keeps its bytes; no temporary, no new file.
TEST_F(PlughostOutputs, AReaderThatWentAwayFailsTheRunBeforeAnythingGoesInPlace) {
  Write("out.obj", "old mesh");
  Write("view.png", "old image");
  Write("s/smooth_before.obj", "old sample");
  Write("s/plaxor_mapped.obj", "old sample");
  const struct {
    const char* name;
    std::string args;
    bool pipeIgnored;
    std::string line;  // empty: the run ends by SIGPIPE
  } cases[] = {
      {"Deform", "deform $/quad.obj $/out.obj deformer=1004880", false, ""},
      {"Samples", "samples $/s", false, ""},
      {"DeformWithSigpipeIgnored", "deform $/quad.obj $/out.obj deformer=1004880", true,
       "standard output: Broken pipe\n"},
      {"SamplesWithSigpipeIgnored", "samples $/s", true, "standard output: Broken pipe\n"},
      {"StreamedMesh", "belmory rotate $/quad.obj /dev/stdout --png $/view.png", false, ""},
      {"StreamedMeshWithSigpipeIgnored", "belmory rotate $/quad.obj /dev/stdout --png $/view.png", true,
       "/dev/stdout: cannot be written (Broken pipe)\n"},
  };
  const std::set<std::string> before = dir.Snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int gone[2];
    ASSERT_EQ(pipe(gone), 0);
    close(gone[0]);
    const RunResult r = RunningProgram("/bin/sh", ThroughShell(c.pipeIgnored ? "trap '' PIPE; " : "", "", Args(c.args)),
                                       {}, false, gone[1])
                            .Finish(kPatience);
    close(gone[1]);
    if (c.line.empty()) {
      EXPECT_EQ(r.signal, SIGPIPE) << r.Output();
    } else {
      EXPECT_EQ(r.status, 1) << r.Output();
      EXPECT_TRUE(Has(r, c.line)) << r.Output();
    }
    EXPECT_EQ(dir.Snapshot(), before);
  }
}

// A signal the caller set to be ignored stays ignored (nohup's SIGHUP, a background job's SIGINT),
// all the more while the result is written: the run goes on and puts it in place, exit 0.
TEST_F(PlughostOutputs, SignalsIgnoredAtTheStartStayIgnored) {
  WriteGrid("big.obj", 100);
  const struct {
    const char* name;
    int signal;
  } cases[] = {{"HUP", SIGHUP}, {"INT", SIGINT}, {"TERM", SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("out.obj", "old mesh");
    const size_t files = dir.Snapshot().size();
    RunningProgram p("/bin/sh",
                     ThroughShell(std::string("trap '' ") + c.name + "; ", "", Args("deform $/big.obj $/out.obj deformer=1004880")),
                     {"ORVEL_PLUGHOST_PAUSE_AT=write"});
    ASSERT_TRUE(p.WaitFor("paused at write\n", kPatience)) << p.Finish(0).Output();
    p.Signal(c.signal);
    p.Signal(SIGUSR1);  // the pause ends without a stop
    const RunResult r = p.Finish(kPatience);
    EXPECT_EQ(r.signal, 0) << r.Output();
    EXPECT_EQ(r.status, 0) << r.Output();
    EXPECT_TRUE(Has(r, "10201 of 10201 points moved; wrote " + Here("$/out.obj\n"))) << r.Output();
    EXPECT_NE(FileBytes(dir / "out.obj"), "old mesh");
    EXPECT_EQ(dir.Snapshot().size(), files) << "no temporary";
  }
}

// An output that names a standard stream or another open descriptor (/dev/stdout, /dev/stderr,
// /dev/fd/N) is written to it, whole once the run has succeeded, and never replaces the file
// behind it: a log appended to keeps its lines. plughost's own lines go to the other standard
// stream. The bytes are those the command writes to a file.
TEST_F(PlughostOutputs, AnOutputOnAStreamIsWrittenToTheStream) {
  const struct {
    const char* name;
    std::string args;      // `@` stands for the output
    std::string stream;    // the output
    std::string redirect;  // of the stream, appending to "log" ("": the pipe read as standard output)
    bool linesOnStdout;    // where the result lines go
  } cases[] = {
      {"MeshToAPipe", "deform $/quad.obj @ deformer=1004880", "/dev/stdout", "", false},
      {"MeshToAnAppendedLog", "deform $/quad.obj @ deformer=1004880", "/dev/stdout", ">>", false},
      {"ImageToAnAppendedErrorLog", "belmory rotate $/quad.obj $/out.obj --png @", "/dev/stderr", "2>>", true},
      {"MeshToDescriptor3", "deform $/quad.obj @ deformer=1004880", "/dev/fd/3", "3>>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto with = [&](const std::string& output) {
      std::vector<std::string> words = Args(c.args);
      for (std::string& w : words)
        if (w == "@") w = output;
      return words;
    };
    const RunResult reference = RunPlughost(with(dir / "reference"));
    ASSERT_EQ(reference.status, 0) << reference.Output();
    const std::string bytes = FileBytes(dir / "reference");
    Write("log", "keep\n");
    const RunResult r =
        c.redirect.empty() ? RunPlughost(with(c.stream))
                           : RunProgram("/bin/sh", ThroughShell("", c.redirect + "'" + (dir / "log") + "'", with(c.stream)));
    EXPECT_EQ(r.status, 0) << r.Output();
    if (c.redirect.empty()) {
      EXPECT_EQ(r.out, bytes);
    } else {
      EXPECT_EQ(FileBytes(dir / "log"), "keep\n" + bytes);
    }
    EXPECT_NE((c.linesOnStdout ? r.out : r.err).find("wrote " + c.stream + "\n"), std::string::npos) << r.Output();
  }
}

// Streams an output cannot take: standard input, both standard streams (plughost's own lines
// would have neither), one stream twice however spelt. A run that fails after a stream's bytes
// were made sends none of them.
TEST_F(PlughostOutputs, StreamsAnOutputCannotTake) {
  Write("out.obj", "old mesh");
  const struct {
    const char* name;
    std::string args;
    std::string failWrite;  // ORVEL_PLUGHOST_FAIL_WRITE
    int status;
    std::string line;
  } cases[] = {
      {"StandardInput", "deform $/quad.obj /dev/stdin deformer=1004880", "", 1, "/dev/stdin is standard input\n"},
      {"BothStandardStreams", "belmory rotate $/quad.obj /dev/stdout --png /dev/stderr", "", 2,
       "belmory: <out.obj> (/dev/stdout) and --png (/dev/stderr) take both standard output and standard error, leaving "
       "none for plughost's lines\n"},
      {"OneStreamTwice", "belmory rotate $/quad.obj /dev/stdout --png /proc/self/fd/1", "", 2,
       "belmory: <out.obj> (/dev/stdout) and --png (/proc/self/fd/1) name one file\n"},
      {"TheRunFailsAfterTheStreamedImage", "belmory rotate $/quad.obj $/out.obj --png /dev/stdout", "2:16", 1,
       "$/out.obj: cannot be written (No space left on device)\n"},
  };
  const std::set<std::string> before = dir.Snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r =
        RunPlughost(Args(c.args), c.failWrite.empty() ? std::vector<std::string>{} : std::vector<std::string>{"ORVEL_PLUGHOST_FAIL_WRITE=" + c.failWrite});
    EXPECT_EQ(r.status, c.status) << r.Output();
    EXPECT_TRUE(Has(r, Here(c.line))) << r.Output();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.Snapshot(), before);
  }
}

// Ctrl-C (SIGINT) while plughost reads a large mesh, evaluates it, writes the result or renders,
// the stage held until the signal comes (ORVEL_PLUGHOST_PAUSE_AT): "interrupted", exit 130, the
// target as it was, no temporary. Where the work would not stop by itself
// (ORVEL_PLUGHOST_STALL_AT), a second Ctrl-C ends the process at once and SIGTERM or SIGHUP by
// the signal, still removing every temporary, also the finished ones of earlier outputs.
TEST_F(PlughostOutputs, CtrlCAndTerminationLeaveTheTargets) {
  WriteGrid("big.obj", 300);
  Write("out.obj", "old mesh");
  Write("out.png", "old image");
  fs::create_directory(dir / "s");
  Write("s/smooth_before.obj", "old sample");
  struct Case {
    const char* name;
    std::string args;
    const char* control;  // PAUSE or STALL
    const char* stage;
    std::vector<int> signals;
    int status;  // exit code, or -1 for an end by signals.back()
  };
  const std::string deform = "deform $/big.obj $/out.obj deformer=1004880";
  const std::string render = "render 1011220 $/out.png plane 2048 2048";
  const Case cases[] = {
      {"CtrlCWhileReading", deform, "PAUSE", "read", {SIGINT}, 130},
      {"CtrlCWhileEvaluating", deform, "PAUSE", "evaluate", {SIGINT}, 130},
      {"CtrlCWhileWriting", deform, "PAUSE", "write", {SIGINT}, 130},
      {"CtrlCWhileRendering", render, "PAUSE", "render", {SIGINT}, 130},
      {"SecondCtrlCWhileReading", deform, "STALL", "read", {SIGINT, SIGINT}, 130},
      {"SecondCtrlCWhileWriting", deform, "STALL", "write", {SIGINT, SIGINT}, 130},
      {"SecondCtrlCWithOutputsHeld", "samples $/s", "STALL", "render", {SIGINT, SIGINT}, 130},
      {"TermWhileEvaluating", deform, "STALL", "evaluate", {SIGTERM}, -1},
      {"TermWhileWriting", deform, "STALL", "write", {SIGTERM}, -1},
      {"TermWithOutputsHeld", "samples $/s", "STALL", "render", {SIGTERM}, -1},
      {"HangupWhileWriting", deform, "STALL", "write", {SIGHUP}, -1},
      // A reader of the output that went away, a write past the file-size limit.
      {"BrokenPipeWhileWriting", deform, "STALL", "write", {SIGPIPE}, -1},
      {"BrokenPipeWithOutputsHeld", "samples $/s", "STALL", "render", {SIGPIPE}, -1},
      {"FileSizeLimitWhileWriting", deform, "STALL", "write", {SIGXFSZ}, -1},
  };
  const std::set<std::string> before = dir.Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunningProgram p(PLUGHOST_PATH, Args(c.args),
                     {std::string("ORVEL_PLUGHOST_") + c.control + "_AT=" + c.stage});
    ASSERT_TRUE(p.WaitFor(std::string("paused at ") + c.stage + "\n", kPatience)) << p.Finish(0).Output();
    // A write is held after its first block: its temporary is there to be removed.
    const std::set<std::string> paused = dir.Snapshot();
    if (std::string(c.stage) == "write") {
      EXPECT_EQ(paused.size(), before.size() + 1) << "a temporary";
    }
    for (size_t i = 0; i < c.signals.size(); ++i) {
      // A second signal is sent once the first was seen: two pending signals would be one.
      if (i > 0) {
        ASSERT_TRUE(p.WaitFor(std::string("ignoring the stop at ") + c.stage, kPatience));
      }
      p.Signal(c.signals[i]);
    }
    const RunResult r = p.Finish(kPatience);
    if (c.status < 0) {
      EXPECT_EQ(r.signal, c.signals.back()) << r.Output();
    } else {
      EXPECT_EQ(r.status, c.status) << r.Output();
      EXPECT_EQ(r.signal, 0);
    }
    if (c.signals.size() == 1 && c.status == 130) {
      EXPECT_TRUE(Has(r, "interrupted\n")) << r.Output();
    }
    EXPECT_EQ(dir.Snapshot(), before);
  }
}

// A real file-size limit (`ulimit -f 8`, in KiB) met while the result is written: the run ends by
// SIGXFSZ as by SIGTERM, the target as it was, no temporary.
TEST_F(PlughostOutputs, AFileSizeLimitEndsTheRunByItsSignal) {
  WriteGrid("big.obj", 100);
  Write("out.obj", "old mesh");
  const std::set<std::string> before = dir.Snapshot();
  const RunResult r = RunProgram("/bin/sh", Words({"-c", "ulimit -f 8 && exec \"$0\" \"$@\"", PLUGHOST_PATH},
                                                  Here("deform $/big.obj $/out.obj deformer=1004880")));
  EXPECT_EQ(r.signal, SIGXFSZ) << r.Output();
  EXPECT_EQ(dir.Snapshot(), before);
}

// Results that are not finite numbers, which the readers would refuse, are not written: exit 1
// with the first such point, no success line, the target as it was.
TEST_F(PlughostOutputs, NonFiniteResultsAreNotWritten) {
  Write("huge.obj", "v -1e38 -1e38 0\nv 1e38 -1e38 0\nv 1e38 1e38 0\nv -1e38 1e38 0\nf 1 2 3 4\n");
  Write("vt.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 3e38 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n");
  Write("surface.obj",
        "v -100 -100 0\nv 100 -100 0\nv 100 100 0\nv -100 100 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n");
  Write("above.obj", "v -10 -10 -5\nv 10 -10 -5\nv 10 10 -5\nv -10 10 -5\nf 1 2 3 4\n");
  Write("out.obj", "old");
  const struct {
    const char* name;
    std::string args;
    int point;
  } cases[] = {
      {"NoiseDisplacement", "deform $/huge.obj $/out.obj deformer=1004880 1005=3e38 1004=3e38", 0},
      {"UVMappingHeight", "plaxor $/surface.obj $/above.obj $/out.obj heightfactor=3e38", 0},
      {"RotatedCopiesOffset", "generate 1017821 $/out.obj cube 10002=3e38,3e38,3e38", 16},
      {"UVMeshOfAHugeUV", "durnet $/vt.obj $/out.obj", 1},
      {"PasteFarAway", "varnix $/quad.obj $/quad.obj $/out.obj --source-at 3e38,3e38,3e38 --target-at -3e38,-3e38,-3e38",
       4},
      {"ScaleDrag", "belmory scale $/huge.obj $/out.obj --drag 3e38,3e38", 0},
  };
  const std::set<std::string> before = dir.Snapshot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult r = RunPlughost(Args(c.args));
    EXPECT_EQ(r.status, 1) << r.Output();
    EXPECT_NE(r.err.find(Here("$/out.obj: result has non-finite coordinates (point " + std::to_string(c.point) + ")\n")),
              std::string::npos)
        << r.Output();
    for (const char* success : {"moved", "mapped", "wrote", "pasted"}) EXPECT_FALSE(Has(r, success)) << r.Output();
    EXPECT_EQ(dir.Snapshot(), before);
  }
}

// What an output path names, the command run as an unprivileged user (nobody when the test runs
// as root) in a folder that user may write: a file the user may not write is refused before any
// work; links are written through, dangling or not, and stay links; a long legal name works.
struct TargetCase {
  const char* name;
  bool needsRoot;  // the case makes a file of another user
  std::vector<std::pair<std::string, std::string>> links;  // link, its text
  std::vector<std::pair<std::string, mode_t>> files;         // made with "old" and this mode
  std::string target;
  std::string lands;  // the file that gets the mesh; empty: refused with `line`
  std::string line;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class PlughostTargets : public PlughostOutputs, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(PlughostTargets, AreCheckedBeforeAnyWork) {
  const TargetCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "only root can make a file that belongs to another user";
  ASSERT_EQ(chmod(dir.path.c_str(), 0777), 0);
  for (const auto& [file, mode] : c.files) {
    Write(file, "old");
    ASSERT_EQ(chmod((dir / file).c_str(), mode), 0);
  }
  for (const auto& [link, to] : c.links) fs::create_symlink(to, dir / link);
  const std::set<std::string> before = dir.Snapshot();
  const RunResult r =
      RunningProgram(PLUGHOST_PATH, Args("deform $/quad.obj $/" + c.target + " deformer=1004880"), {}, true).Finish(kPatience);
  if (r.status == 127 && r.Output().find("cannot start") != std::string::npos)
    GTEST_SKIP() << "plughost cannot be started as the unprivileged user: " << r.Output();
  if (c.lands.empty()) {
    EXPECT_EQ(r.status, 1) << r.Output();
    EXPECT_EQ(r.err, Here(c.line) + "\n");
    EXPECT_EQ(dir.Snapshot(), before);
    return;
  }
  ASSERT_EQ(r.status, 0) << r.Output();
  EXPECT_TRUE(Has(r, " points moved; wrote " + Here("$/" + c.target) + "\n")) << r.Output();
  for (const auto& [link, to] : c.links) EXPECT_TRUE(fs::is_symlink(dir / link)) << link;
  std::string error;
  PolygonObject* back = hostctl::ReadObjFile(dir / c.lands, &error);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->GetPointCount(), 4);
  PolygonObject::Free(back);
  std::set<std::string> after = dir.Snapshot();
  EXPECT_EQ(after.size(), before.size() + (before.count(c.lands + " = old") ? 0 : 1)) << "no temporary";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlughostTargets,
    ::testing::Values(
        // As nobody, a file of root is another user's: read-only to them whatever its mode.
        TargetCase{"ReadOnlyFile", false, {}, {{"out.obj", 0444}}, "out.obj", "", "$/out.obj: cannot be written (Permission denied)"},
        TargetCase{"AnotherUsersFile", true, {}, {{"out.obj", 0644}}, "out.obj", "", "$/out.obj: cannot be written (Permission denied)"},
        TargetCase{"LinkToAReadOnlyFile", false, {{"out.obj", "ro.obj"}}, {{"ro.obj", 0444}}, "out.obj", "",
                   "$/out.obj: cannot be written (Permission denied)"},
        TargetCase{"DanglingLink", false, {{"out.obj", "made.obj"}}, {}, "out.obj", "made.obj", ""},
        TargetCase{"LinkToAFile", false, {{"out.obj", "file.obj"}}, {{"file.obj", 0666}}, "out.obj", "file.obj", ""},
        TargetCase{"Name246", false, {}, {}, std::string(242, 'n') + ".obj", std::string(242, 'n') + ".obj", ""}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

}  // namespace

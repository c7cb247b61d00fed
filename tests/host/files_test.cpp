// The host's one writer seen through its users (OBJ meshes, PNG images): where the bytes land
// for links, long names and streams, results refused for non-finite values, held writes put in place
// together, targets another user's process may not replace, and a stop or a signal's cleanup at
// any moment of a read or write.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "c4d.h"
#include "c4d_bitmap.h"
#include "hostctl.h"
#include "hostctl_render.h"
#include "hostctl_scene.h"
#include "temp_folder.h"
#include "testmeshes.h"

namespace fs = std::filesystem;

namespace {

constexpr Real kNaN = std::numeric_limits<Real>::quiet_NaN();
constexpr Real kInf = std::numeric_limits<Real>::infinity();

PolygonObject* Grid(LONG n) { return testmeshes::MakePolygonObject(testmeshes::Grid(n, n), "Grid"); }

size_t OpenDescriptors() {
  return size_t(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

class HostFiles : public ::testing::Test {
 protected:
  void TearDown() override {
    hostctl::SetStageObserver(nullptr);
    hostctl::ClearStop();
    hostctl::FailFileWritesAfter(-1);
    hostctl::DiscardHeldFiles();
  }
  std::string Path(const std::string& name) const { return dir / name; }
  // `$` in text stands for the folder.
  std::string Here(std::string text) const {
    for (size_t p; (p = text.find('$')) != std::string::npos;) text.replace(p, 1, dir.path);
    return text;
  }
  std::set<std::string> Snapshot() const { return dir.Snapshot(); }
  std::string TextOf(const PolygonObject* op) const {
    std::string text, error;
    EXPECT_TRUE(hostctl::WriteObjText(op, &text, &error)) << error;
    return text;
  }

  TempFolder dir;
};

// Where a write's bytes go, by what the target path names. Links stay links, whether they name a
// file or nothing yet; a name up to the file system's limit works though the temporary's name
// is longer.
TEST_F(HostFiles, TargetsAndLinks) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link name, its text ($: the folder)
    std::vector<std::string> folders, files;                 // made first; files hold "old"
    std::string target;
    std::string lands;  // the file that gets the text; empty: the write fails with `error`
    std::string error;
  } cases[] = {
      {"DanglingLink", {{"out.obj", "made.obj"}}, {}, {}, "out.obj", "made.obj", ""},
      {"DanglingLinkIntoAFolder", {{"out.obj", "sub/made.obj"}}, {"sub"}, {}, "out.obj", "sub/made.obj", ""},
      {"DanglingAbsoluteLink", {{"out.obj", "$/abs.obj"}}, {}, {}, "out.obj", "abs.obj", ""},
      {"LinkFromAFolderLink", {{"sub/out.obj", "../made.obj"}}, {"sub"}, {}, "sub/out.obj", "made.obj", ""},
      {"ChainOfLinks", {{"a.obj", "b.obj"}, {"b.obj", "file.obj"}}, {}, {"file.obj"}, "a.obj", "file.obj", ""},
      {"LinkLoop", {{"a.obj", "b.obj"}, {"b.obj", "a.obj"}}, {}, {}, "a.obj", "",
       "$/a.obj: cannot be written (Too many levels of symbolic links)"},
      {"DanglingLinkIntoAMissingFolder", {{"out.obj", "none/made.obj"}}, {}, {}, "out.obj", "",
       "$/out.obj: cannot be written (No such file or directory)"},
      {"MissingFolder", {}, {}, {}, "none/out.obj", "", "$/none/out.obj: cannot be written (No such file or directory)"},
      {"FolderIsAFile", {}, {}, {"file"}, "file/out.obj", "", "$/file/out.obj: cannot be written (Not a directory)"},
      {"Name246", {}, {}, {}, std::string(242, 'n') + ".obj", std::string(242, 'n') + ".obj", ""},
      {"Name255", {}, {}, {std::string(251, 'n') + ".obj"}, std::string(251, 'n') + ".obj",
       std::string(251, 'n') + ".obj", ""},
      // 125 two-byte characters: the temporary's name is cut between characters.
      {"LongUtf8Name", {}, {}, {}, [] { std::string s; for (int i = 0; i < 125; ++i) s += "\xC3\xA9"; return s + ".obj"; }(),
       "", ""},
  };
  PolygonObject* op = Grid(2);
  const std::string text = TextOf(op);
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.lands.empty() && c.error.empty()) c.lands = c.target;
    fs::remove_all(dir.path);
    fs::create_directory(dir.path);
    for (const std::string& f : c.folders) fs::create_directories(Path(f));
    for (const std::string& f : c.files) std::ofstream(Path(f)) << "old";
    for (const auto& [link, to] : c.links) fs::create_symlink(Here(to), Path(link));
    const std::set<std::string> before = Snapshot();
    std::string error;
    const Bool written = hostctl::WriteObjFile(op, Path(c.target), &error);
    if (c.lands.empty()) {
      EXPECT_FALSE(written);
      EXPECT_EQ(error, Here(c.error));
      EXPECT_EQ(Snapshot(), before);
      continue;
    }
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(FileBytes(Path(c.lands)), text);
    // Nothing else changed: the links are still links, no temporary is left.
    std::set<std::string> expected = before;
    expected.erase(c.lands + " = old");
    expected.insert(c.lands + " = " + text);
    EXPECT_EQ(Snapshot(), expected);
  }
  PolygonObject::Free(op);
}

// What f returns ("" for success, else an error), run in a child process as the user and group
// nobody (65534); `skip` is set when the child cannot become nobody.
std::string AsNobody(const std::function<std::string()>& f, bool* skip) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(out[0]);
    std::string said = "\x01";  // could not become nobody
    if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) said = f();
    const ssize_t ignored = ::write(out[1], said.data(), said.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(out[1]);
  std::string said;
  char buf[512];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
  ::close(out[0]);
  if (pid > 0) ::waitpid(pid, nullptr, 0);
  *skip = said == "\x01";
  return said;
}

// In a folder everyone may write with the sticky bit set (as /tmp), only a file's owner, the
// folder's owner or root may replace a file, however writable the file is. A command writing
// two files (the first into a plain folder) refuses the other user's before any work, so that
// neither is replaced; where the folder lets the file be replaced, both are.
TEST_F(HostFiles, StickyFoldersKeepOtherUsersFiles) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make files of two users";
  struct Case {
    const char* name;
    mode_t folderMode;
    uid_t folderOwner, fileOwner;  // the file is made with mode 0666 unless it has no owner (-1)
    std::string error;             // "" when both files are replaced
  } cases[] = {
      {"AnotherUsersFileInAStickyFolder", 01777, 0, 0, "$/shared/out.obj: cannot be written (Operation not permitted)"},
      {"AnotherUsersFileInAPlainFolder", 0777, 0, 0, ""},
      {"ANewFileInAStickyFolder", 01777, 0, uid_t(-1), ""},
      {"TheirOwnFileInAStickyFolder", 01777, 0, 65534, ""},
      {"AnotherUsersFileInTheirOwnStickyFolder", 01777, 65534, 0, ""},
  };
  PolygonObject* mesh = Grid(2);
  const std::string text = TextOf(mesh);
  ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(Path("shared"));
    fs::remove_all(Path("plain"));
    fs::create_directory(Path("shared"));
    fs::create_directory(Path("plain"));
    ASSERT_EQ(::chown(Path("plain").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(Path("shared").c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(::chmod(Path("shared").c_str(), c.folderMode), 0);
    std::ofstream(Path("plain/a.obj")) << "old a";
    ASSERT_EQ(::chown(Path("plain/a.obj").c_str(), 65534, 65534), 0);
    if (c.fileOwner != uid_t(-1)) {
      std::ofstream(Path("shared/out.obj")) << "old";
      ASSERT_EQ(::chmod(Path("shared/out.obj").c_str(), 0666), 0);
      ASSERT_EQ(::chown(Path("shared/out.obj").c_str(), c.fileOwner, 0), 0);
    }
    const std::set<std::string> before = Snapshot();
    bool skip = false;
    const std::string error = AsNobody(
        [&] {
          std::string why;
          hostctl::HoldFileWrites();
          const bool written = hostctl::WriteObjFile(mesh, Path("plain/a.obj"), &why) &&
                               hostctl::WriteObjFile(mesh, Path("shared/out.obj"), &why);
          if (!written || !hostctl::ReplaceHeldFiles(&why)) {
            hostctl::DiscardHeldFiles();
            return why.empty() ? std::string("failed") : why;
          }
          return std::string();
        },
        &skip);
    if (skip) GTEST_SKIP() << "cannot run as nobody";
    EXPECT_EQ(error, Here(c.error));
    if (c.error.empty()) {
      EXPECT_EQ(FileBytes(Path("plain/a.obj")), text);
      EXPECT_EQ(FileBytes(Path("shared/out.obj")), text);
    } else {
      EXPECT_EQ(Snapshot(), before);
    }
  }
  PolygonObject::Free(mesh);
}

// A result no reader takes back (a coordinate that is not a finite number) is refused before
// anything is made: the target keeps its bytes, no temporary appears.
TEST_F(HostFiles, NonFiniteResultsAreRefused) {
  struct Case {
    const char* name;
    std::function<void(PolygonObject*)> spoil;
    std::string problem;
  } cases[] = {
      {"NaN", [](PolygonObject* op) { op->GetPointW()[2].y = kNaN; }, "result has non-finite coordinates (point 2)"},
      {"Infinity", [](PolygonObject* op) { op->GetPointW()[0].x = kInf; }, "result has non-finite coordinates (point 0)"},
      {"MinusInfinityLast", [](PolygonObject* op) { op->GetPointW()[8].z = -kInf; },
       "result has non-finite coordinates (point 8)"},
      {"TextureCorner",
       [](PolygonObject* op) {
         UVWTag* uvw = static_cast<UVWTag*>(op->MakeVariableTag(Tuvw, op->GetPolygonCount()));
         uvw->Set(3, UVWStruct(Vector(), Vector(kNaN, 0, 0), Vector(), Vector()));
       },
       "result has non-finite texture coordinates (polygon 3)"},
  };
  std::ofstream(Path("out.obj")) << "old";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PolygonObject* op = Grid(2);
    c.spoil(op);
    std::string text = "untouched", error;
    EXPECT_FALSE(hostctl::WriteObjText(op, &text, &error));
    EXPECT_EQ(error, c.problem);
    EXPECT_EQ(text, "untouched");
    EXPECT_FALSE(hostctl::WriteObjFile(op, Path("out.obj"), &error));
    EXPECT_EQ(error, Path("out.obj") + ": " + c.problem);
    EXPECT_EQ(Snapshot(), std::set<std::string>{"out.obj = old"});
    PolygonObject::Free(op);
  }

  // What the views show is global: finite points under a matrix that overflows them. Points are
  // counted over the file, the first object's nine before the second's.
  BaseDocument* doc = BaseDocument::Alloc();
  PolygonObject* first = Grid(2);
  PolygonObject* second = Grid(2);
  second->SetMg(MatrixScale(Vector(1e30f, 1e30f, 1e30f)));
  second->GetPointW()[4] = Vector(1e10f, 0, 0);
  doc->InsertObject(second, nullptr, nullptr);
  doc->InsertObject(first, nullptr, nullptr);
  std::string text, error;
  EXPECT_FALSE(hostctl::WriteVisibleObjText(doc, &text, &error));
  EXPECT_EQ(error, "result has non-finite coordinates (point 13)");
  EXPECT_FALSE(hostctl::WriteVisibleObj(doc, Path("out.obj"), &error));
  EXPECT_EQ(error, Path("out.obj") + ": result has non-finite coordinates (point 13)");
  BaseDocument::Free(doc);

  // A float image, row by row.
  hostctl::RenderedImage image;
  image.width = 4;
  image.height = 3;
  image.pixels.assign(12, Vector(0.5f, 0.5f, 0.5f));
  image.pixels[2 * 4 + 0].z = kInf;
  image.pixels[1 * 4 + 2].x = kNaN;
  std::ofstream(Path("out.png")) << "old";
  EXPECT_FALSE(hostctl::SaveRenderedImage(image, Filename(Path("out.png").c_str()), &error));
  EXPECT_EQ(error, Path("out.png") + ": result has non-finite colours (pixel 2,1)");
  EXPECT_EQ(Snapshot(), (std::set<std::string>{"out.obj = old", "out.png = old"}));
}

// Held writes stay in their temporaries, readable under the target's name, until they are put
// in place together or removed together.
TEST_F(HostFiles, HeldWritesGoInPlaceTogetherOrNotAtAll) {
  PolygonObject* mesh = Grid(3);
  const std::string text = TextOf(mesh);
  BaseBitmap* bmp = BaseBitmap::Alloc();
  ASSERT_EQ(bmp->Init(8, 8, 24), IMAGE_OK);
  fs::create_symlink("a.obj", Path("link.obj"));
  const std::set<std::string> old = {"a.obj = old a", "b.png = old b", "link.obj -> a.obj"};
  auto reset = [&] {
    std::ofstream(Path("a.obj")) << "old a";
    std::ofstream(Path("b.png")) << "old b";
  };
  auto writeBoth = [&](std::string* error) {
    return hostctl::WriteObjFile(mesh, Path("a.obj"), error) && bmp->Save(Filename(Path("b.png").c_str())) == IMAGE_OK;
  };
  std::string error;
  reset();

  hostctl::HoldFileWrites();
  ASSERT_TRUE(writeBoth(&error)) << error;
  std::set<std::string> held = Snapshot();
  EXPECT_EQ(held.size(), old.size() + 2) << "a temporary beside each target";
  for (const std::string& entry : old) EXPECT_EQ(held.count(entry), 1u) << entry;
  for (const std::string& name : {Path("a.obj"), Path("link.obj")}) {
    PolygonObject* back = hostctl::ReadObjFile(name, &error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->GetPointCount(), 16) << "a held target reads as written";
    PolygonObject::Free(back);
  }
  ASSERT_TRUE(hostctl::ReplaceHeldFiles(&error)) << error;
  EXPECT_EQ(FileBytes(Path("a.obj")), text);
  BaseBitmap* png = BaseBitmap::Alloc();
  EXPECT_EQ(png->Init(Filename(Path("b.png").c_str())), IMAGE_OK);
  BaseBitmap::Free(png);
  EXPECT_EQ(Snapshot().size(), old.size());

  // Removed together: written whole, or the second failing as on a full disk.
  for (const LONG failing : {0, 2}) {
    SCOPED_TRACE(failing);
    reset();
    hostctl::HoldFileWrites();
    if (failing) hostctl::FailFileWritesAfter(0, failing);
    EXPECT_EQ(writeBoth(&error), failing == 0);
    hostctl::FailFileWritesAfter(-1);
    hostctl::DiscardHeldFiles();
    EXPECT_EQ(Snapshot(), old);
  }

  // A rename that fails (the target became a folder meanwhile) stops there; the temporaries
  // left are removed, what was renamed before stays.
  reset();
  hostctl::HoldFileWrites();
  ASSERT_TRUE(hostctl::WriteObjFile(mesh, Path("a.obj"), &error)) << error;
  ASSERT_TRUE(hostctl::WriteObjFile(mesh, Path("c.obj"), &error)) << error;
  ASSERT_TRUE(hostctl::WriteObjFile(mesh, Path("d.obj"), &error)) << error;
  fs::create_directory(Path("c.obj"));
  EXPECT_FALSE(hostctl::ReplaceHeldFiles(&error));
  EXPECT_EQ(error, Path("c.obj") + ": cannot be written (Is a directory)");
  EXPECT_EQ(Snapshot(), (std::set<std::string>{"a.obj = " + text, "b.png = old b", "c.obj/", "link.obj -> a.obj"}));

  // What a signal handler removes: every temporary, held or not.
  reset();
  hostctl::HoldFileWrites();
  ASSERT_TRUE(writeBoth(&error)) << error;
  hostctl::RemoveTemporaries();
  EXPECT_EQ(Snapshot(), (std::set<std::string>{"a.obj = old a", "b.png = old b", "c.obj/", "link.obj -> a.obj"}));
  hostctl::DiscardHeldFiles();

  BaseBitmap::Free(bmp);
  PolygonObject::Free(mesh);
}

// The descriptor a path names, found by name before the descriptor's own link (which names the
// open file) is followed: the standard streams, any number, a link to one. The folder itself,
// another process's descriptors and other files name none.
TEST_F(HostFiles, StreamsAreKnownByName) {
  fs::create_symlink("/dev/stderr", Path("errors"));
  const std::pair<std::string, LONG> cases[] = {
      {"/dev/stdout", 1},     {"/dev/stderr", 2},        {"/dev/stdin", 0},
      {"/dev/fd/7", 7},       {"/proc/self/fd/1", 1},    {"/proc/thread-self/fd/2", 2},
      {"/proc/" + std::to_string(getpid()) + "/fd/1", 1}, {Path("errors"), 2},
      {"/dev/fd", -1},        {"/proc/1/fd/1", -1},      {"/dev/null", -1},
      {Path("1"), -1},
  };
  for (const auto& [path, stream] : cases) EXPECT_EQ(hostctl::NamedStream(path), stream) << path;
}

// A write to a descriptor sends the file's bytes to it whole, at once or, held, when the held
// files go into place (nothing when they are removed); a second held write to it is refused, and
// so are standard input and a descriptor open for reading only.
TEST_F(HostFiles, AStreamGetsTheWholeFile) {
  PolygonObject* mesh = Grid(2);
  const std::string text = TextOf(mesh);
  int pipe[2];
  ASSERT_EQ(pipe2(pipe, O_NONBLOCK), 0);
  const std::string stream = "/dev/fd/" + std::to_string(pipe[1]);
  const std::string reader = "/proc/self/fd/" + std::to_string(pipe[0]);
  auto sent = [&] {
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe[0], buffer, sizeof buffer)) > 0;) got.append(buffer, size_t(n));
    return got;
  };
  const std::set<std::string> before = Snapshot();
  std::string error;
  ASSERT_TRUE(hostctl::WriteObjFile(mesh, stream, &error)) << error;
  EXPECT_EQ(sent(), text);

  hostctl::HoldFileWrites();
  ASSERT_TRUE(hostctl::WriteObjFile(mesh, stream, &error)) << error;
  EXPECT_FALSE(hostctl::WriteObjFile(mesh, "/proc/self/fd/" + std::to_string(pipe[1]), &error));
  EXPECT_EQ(error, stream + " and /proc/self/fd/" + std::to_string(pipe[1]) + " name one file");
  EXPECT_EQ(sent(), "");
  ASSERT_TRUE(hostctl::ReplaceHeldFiles(&error)) << error;
  EXPECT_EQ(sent(), text);

  hostctl::HoldFileWrites();
  ASSERT_TRUE(hostctl::WriteObjFile(mesh, stream, &error)) << error;
  hostctl::DiscardHeldFiles();
  EXPECT_EQ(sent(), "");

  EXPECT_FALSE(hostctl::WriteObjFile(mesh, "/dev/stdin", &error));
  EXPECT_EQ(error, "/dev/stdin is standard input");
  EXPECT_FALSE(hostctl::WriteObjFile(mesh, reader, &error));
  EXPECT_EQ(error, reader + ": cannot be written (Bad file descriptor)");
  EXPECT_EQ(Snapshot(), before);
  close(pipe[0]);
  close(pipe[1]);
  PolygonObject::Free(mesh);
}

// A stop (Ctrl-C) or a signal's cleanup that comes before or in the middle of a read, a write or
// a render: the read and write fail with "interrupted", the target keeps its bytes, no
// temporary stays, the render takes no further row.
TEST_F(HostFiles, AStopOrCleanupAtAnyMoment) {
  PolygonObject* mesh = Grid(60);  // some 100 KB of text: several blocks to read and write
  std::string error;
  ASSERT_TRUE(hostctl::WriteObjFile(mesh, Path("mesh.obj"), &error)) << error;
  std::ofstream(Path("out.obj")) << "old";
  const std::set<std::string> before = Snapshot();
  static std::string sStage;
  static void (*sAction)() = nullptr;
  struct Case {
    const char* name;
    const char* stage;  // NULL: the action comes before the work
    void (*action)();
    std::function<void()> work;
  } cases[] = {
      {"StopBeforeWrite", nullptr, hostctl::RequestStop,
       [&] {
         EXPECT_FALSE(hostctl::WriteObjFile(mesh, Path("out.obj"), &error));
         EXPECT_EQ(error, Path("out.obj") + ": interrupted");
       }},
      {"StopWhileWriting", "write", hostctl::RequestStop,
       [&] {
         EXPECT_FALSE(hostctl::WriteObjFile(mesh, Path("out.obj"), &error));
         EXPECT_EQ(error, Path("out.obj") + ": interrupted");
       }},
      {"CleanupWhileWriting", "write", hostctl::RemoveTemporaries,
       [&] {
         EXPECT_FALSE(hostctl::WriteObjFile(mesh, Path("out.obj"), &error));
         EXPECT_EQ(error, Path("out.obj") + ": cannot be written (No such file or directory)");
       }},
      // An exception from the producer passes on and leaves no temporary and no open file.
      {"ExceptionWhileWriting", "write", [] { throw std::runtime_error("producer failed"); },
       [&] {
         const size_t open = OpenDescriptors();
         EXPECT_THROW(hostctl::WriteObjFile(mesh, Path("out.obj"), &error), std::runtime_error);
         EXPECT_EQ(OpenDescriptors(), open);
       }},
      {"StopWhileWritingAnImage", "write", hostctl::RequestStop,
       [&] {
         BaseBitmap* bmp = BaseBitmap::Alloc();
         ASSERT_EQ(bmp->Init(256, 256, 24), IMAGE_OK);
         for (LONG y = 0; y < 256; ++y)
           for (LONG x = 0; x < 256; ++x) bmp->SetPixel(x, y, (x * 37 + y * 11) & 255, (x * y) & 255, y);
         hostctl::ClearConsole();
         EXPECT_EQ(bmp->Save(Filename(Path("out.obj").c_str())), IMAGE_DISKERROR);
         EXPECT_TRUE(hostctl::ConsoleLines().empty()) << "a stop is not a disk error";
         BaseBitmap::Free(bmp);
       }},
      {"StopBeforeRead", nullptr, hostctl::RequestStop,
       [&] {
         EXPECT_EQ(hostctl::ReadObjFile(Path("mesh.obj"), &error), nullptr);
         EXPECT_EQ(error, Path("mesh.obj") + ": interrupted");
       }},
      {"StopWhileReading", "read", hostctl::RequestStop,
       [&] {
         EXPECT_EQ(hostctl::ReadObjFile(Path("mesh.obj"), &error), nullptr);
         EXPECT_EQ(error, Path("mesh.obj") + ": interrupted");
       }},
      {"StopWhileRendering", "render", hostctl::RequestStop,
       [&] {
         hostctl::RenderSetup setup;
         setup.width = 8;
         setup.height = 8;
         setup.threads = 1;
         hostctl::RenderedImage image;
         hostctl::RenderSamples(setup, [](ChannelData&) { return Vector(1, 1, 1); }, image);
         LONG rendered = 0;
         for (const Vector& p : image.pixels) rendered += p.x == 1 ? 1 : 0;
         EXPECT_EQ(rendered, 8) << "the first row only";
       }},
      {"StopWhileEvaluating", "evaluate", hostctl::RequestStop,
       [&] {
         BaseThread thread;
         EXPECT_TRUE(thread.TestBreak()) << "the stop comes within the first question";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sStage = c.stage ? c.stage : "";
    sAction = c.action;
    if (c.stage) {
      hostctl::SetStageObserver([](const char* stage) {
        if (stage != sStage || !sAction) return;
        void (*action)() = sAction;
        sAction = nullptr;
        action();
      });
    } else {
      c.action();
    }
    c.work();
    EXPECT_EQ(sAction, c.stage ? nullptr : c.action) << "the stage was reached";
    hostctl::SetStageObserver(nullptr);
    hostctl::ClearStop();
    EXPECT_EQ(Snapshot(), before);
  }
  PolygonObject::Free(mesh);
}

}  // namespace

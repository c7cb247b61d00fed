/*
 * Holds the shared parts of plughost's commands: number and setting parsing checked against
 * ranges, a command run that holds back file writes and handles Ctrl-C and ending signals, test
 * hooks read from environment variables, plug-in and document setup, OBJ mesh input and output,
 * and views fitted to an object. CommandRun's constructor installs the signal handlers and holds
 * file writes. Finish puts the held files into place only when the exit code is 0; otherwise it
 * discards them and removes the folders MakeOutputFolder made during the run. The destructor
 * discards what is left and restores the default signal handling.
 */
#include "session.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "c4d_description.h"
#include "hostctl.h"
#include "hostctl_eval.h"
#include "hostctl_raster.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"

namespace plughost {

// Relies on String::ToLong's error flag; on failure *out is left as it was.
bool ParseLongArg(const std::string& text, LONG* out) {
  Bool error = FALSE;
  const LONG v = String(text).ToLong(&error);
  if (error) return false;
  *out = v;
  return true;
}

bool ParseRealArg(const std::string& text, Real* out, std::string* why) {
  // strtod sets errno only on a range error, so a value left from an earlier call must be cleared
  // first.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Rejects empty text, text with no number at its start, trailing characters ("1.5x" stops at
  // 'x') and NaN.
  if (text.empty() || end == text.c_str() || *end != '\0' || std::isnan(v)) {
    if (why) *why = "not a number";
    return false;
  }
  // Also out of range: "inf", a double beyond float range such as 1e39, and a nonzero value that
  // becomes float zero, such as 1e-50.
  if (errno == ERANGE || std::isinf(v) || std::fabs(v) > FLT_MAX || (v != 0 && Real(v) == 0.0f)) {
    if (why) *why = "out of range";
    return false;
  }
  *out = Real(v);
  return true;
}

// A 100-character token becomes its first 40 characters plus "...", 43 in all; tokens of 40 or
// fewer characters pass unchanged.
std::string Clip(const std::string& token) {
  constexpr size_t kMax = 40;
  return token.size() <= kMax ? token : token.substr(0, kMax) + "...";
}

std::string Quote(const std::string& token) { return "\"" + Clip(token) + "\""; }

// --- Outputs and Ctrl-C --------------------------------------------------------------------

namespace {

// Lock-free atomics only: the signal handlers read and write them.
std::atomic<int> gInterrupts{0};
// The exchange lets only the first thread that reaches the stage pause there.
std::atomic<bool> gStageReached{false};  // the paused or stalled stage was reached
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers count the interrupts");

// The signals whose handlers CommandRun installs and that Finish blocks while it puts files into
// place.
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The folders MakeOutputFolder made during the run, outermost first.
std::vector<std::filesystem::path> gMadeFolders;

// The test controls' stage and whether it is held for good.
std::string gPauseStage;
// Set for the STALL variable: after the stop, the paused thread never returns.
bool gStall = false;

void Say(const char* text) {
  // write(2) alone: this runs on whatever thread reached the stage, maybe mid-render.
  const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// The first Ctrl-C asks everything to stop and lets the command end as it does on an error; the
// second ends the process here, for work that never looks.
void OnInterrupt(int) {
  // fetch_add returns the earlier count, so only the first interrupt asks for a stop and returns,
  // letting the command unwind to Finish.
  if (gInterrupts.fetch_add(1) == 0) {
    hostctl::RequestStop();
    return;
  }
  // A second or later interrupt removes the temporaries and ends at once; _exit runs no atexit
  // handlers and flushes no stdio buffers.
  hostctl::RemoveTemporaries();
  _exit(kInterruptedExit);
}

// The process ends by the signal, as without a handler, but leaves no temporary behind.
void OnTerminate(int sig) {
  // sigaction without SA_NODEFER keeps this signal blocked while the handler runs, so the
  // re-raised signal is delivered with its default action once the handler returns.
  hostctl::RemoveTemporaries();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Any stage other than the configured one, and any later arrival at it, returns at once. The
// thread polls Interrupted every millisecond, so a first Ctrl-C releases a pause; with a stall it
// then waits in pause() for good, leaving only a second Ctrl-C or an ending signal to end the
// process.
void OnStage(const char* stage) {
  if (stage != gPauseStage || gStageReached.exchange(true)) return;
  Say(("paused at " + gPauseStage + "\n").c_str());
  while (!Interrupted()) ::usleep(1000);
  if (!gStall) return;
  Say(("ignoring the stop at " + gPauseStage + "\n").c_str());
  for (;;) ::pause();
}

// ORVEL_PLUGHOST_FAIL_WRITE=<n>:<bytes>; a malformed value is ignored.
void FailWritesFromEnvironment() {
  // Both fields must parse, with the first at least 1 and the second not negative: "2:100" calls
  // FailFileWritesAfter(100, 2), while "0:5" or "abc" change nothing.
  const char* text = std::getenv("ORVEL_PLUGHOST_FAIL_WRITE");
  long file = 0;
  long long bytes = 0;
  if (text && std::sscanf(text, "%ld:%lld", &file, &bytes) == 2 && file >= 1 && bytes >= 0)
    hostctl::FailFileWritesAfter(bytes, LONG(file));
}

void StageFromEnvironment() {
  // Both variables are checked in this order, so when both are set the STALL stage and its stall
  // are the ones kept.
  for (const char* name : {"ORVEL_PLUGHOST_PAUSE_AT", "ORVEL_PLUGHOST_STALL_AT"}) {
    const char* text = std::getenv(name);
    if (!text || !*text) continue;
    gPauseStage = text;
    gStall = std::strcmp(name, "ORVEL_PLUGHOST_STALL_AT") == 0;
    hostctl::SetStageObserver(OnStage);
  }
}

// how is SIG_BLOCK or SIG_UNBLOCK; pthread_sigmask changes only the calling thread's mask.
void BlockEndingSignals(int how) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  pthread_sigmask(how, &set, nullptr);
}

// Walks the list backwards, innermost first, because a folder can be removed only once it is
// empty; remove fails on a folder that still holds other entries and leaves it, and the error_code
// keeps it from throwing.
void RemoveMadeFolders() {
  std::error_code ec;
  for (auto f = gMadeFolders.rbegin(); f != gMadeFolders.rend(); ++f) std::filesystem::remove(*f, ec);
  gMadeFolders.clear();
}

}  // namespace

// SIGINT gets the counting handler, while SIGTERM and SIGHUP end the process after removing
// temporaries; file writes are held from here until Finish.
CommandRun::CommandRun() {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnInterrupt;
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnTerminate;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  hostctl::HoldFileWrites();
  FailWritesFromEnvironment();
  StageFromEnvironment();
}

// Files still held are discarded, the stage observer is cleared, and the ending signals go back to
// their default actions.
CommandRun::~CommandRun() {
  hostctl::DiscardHeldFiles();
  hostctl::SetStageObserver(nullptr);
  for (int sig : kEndingSignals) ::signal(sig, SIG_DFL);
}

// An interrupt overrides rc with kInterruptedExit; held files go into place only for rc 0, and a
// failure to place them turns rc into 1. Any nonzero rc discards the held files and removes the
// folders made in this run.
int CommandRun::Finish(int rc) {
  // Held back while the files go into place, so that they all do; a signal then takes effect
  // afterwards.
  BlockEndingSignals(SIG_BLOCK);
  if (Interrupted()) {
    std::fprintf(stderr, "interrupted\n");
    rc = kInterruptedExit;
  }
  std::string error;
  if (rc == 0 && !hostctl::ReplaceHeldFiles(&error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    rc = 1;
  }
  if (rc != 0) {
    hostctl::DiscardHeldFiles();
    RemoveMadeFolders();
  }
  // On success the made folders are kept and forgotten, so a later failing Finish does not remove
  // them.
  gMadeFolders.clear();
  // Flushed while the signals are still blocked, so the "wrote" lines are out before a pending
  // SIGTERM can end the process.
  std::fflush(stdout);
  BlockEndingSignals(SIG_UNBLOCK);
  return rc;
}

// gInterrupts only grows, so once a SIGINT arrives this stays true for the rest of the process.
bool Interrupted() { return gInterrupts.load() > 0; }

// Lets hostctl check that the path can be written before any work is done, printing its reason
// when it cannot.
bool CheckOutput(const std::string& path) {
  std::string error;
  if (hostctl::CheckWritable(path, &error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

// After a Ctrl-C errors are not printed; Finish prints "interrupted" instead.
void PrintError(const std::string& error) {
  if (!Interrupted()) std::fprintf(stderr, "%s\n", error.c_str());
}

// --- Plug-ins and documents -----------------------------------------------------------------

std::string DeliverableModule(const std::string& pluginDir, const std::string& deliverable) {
  // For example ("plugins", "quenby") gives plugins/quenby/quenby-R110.so.
  return (std::filesystem::path(pluginDir) / deliverable / (deliverable + "-R110.so")).string();
}

// A module already in LoadedPlugins under the same path string is not loaded a second time.
bool LoadDeliverable(const std::string& pluginDir, const std::string& deliverable) {
  const std::string module = DeliverableModule(pluginDir, deliverable);
  for (const std::string& loaded : hostctl::LoadedPlugins())
    if (loaded == module) return true;
  if (hostctl::LoadPlugin(module)) return true;
  std::fprintf(stderr, "the %s plug-in did not load (%s)\n", deliverable.c_str(), module.c_str());
  return false;
}

// On allocation failure doc_ stays null after printing; otherwise the document is added to the
// document list and made the active one.
SessionDocument::SessionDocument() : doc_(BaseDocument::Alloc()) {
  if (!doc_) {
    std::fprintf(stderr, "out of memory\n");
    return;
  }
  InsertBaseDocument(doc_);
  SetActiveDocument(doc_);
}

SessionDocument::~SessionDocument() { BaseDocument::Free(doc_); }

// Runs the document's passes on a fresh BaseThread. The interrupt is checked before the failure
// count, so a stopped evaluation gives kInterrupted rather than kFailed.
EvalResult Evaluate(BaseDocument* doc) {
  BaseThread thread;
  const Bool passed = doc->ExecutePasses(&thread, TRUE, TRUE, TRUE, 0);
  if (Interrupted()) return EvalResult::kInterrupted;
  const LONG failed = hostctl::LastEvalStats(doc).failed;
  if (!passed || failed > 0) {
    // Passes that finished with failed evaluations are reported as a deformer failure; passes that
    // did not finish are reported as such.
    std::fprintf(stderr, passed ? "the deformer failed\n" : "the evaluation did not finish\n");
    return EvalResult::kFailed;
  }
  return EvalResult::kDone;
}

// --- Meshes -----------------------------------------------------------------------------------

MeshPtr ReadMesh(const std::string& path) {
  std::string error;
  MeshPtr op(hostctl::ReadObjFile(path, &error));
  if (!op) {
    PrintError(error);
  } else if (op->GetPolygonCount() == 0) {
    // An empty file, a file of comments or one that is no OBJ at all reads as an empty mesh; a
    // command on it would report success on nothing.
    std::fprintf(stderr, "%s: no polygons\n", path.c_str());
    // reset frees the mesh and hands the caller a null pointer, the same result as a read error.
    op.reset();
  }
  return op;
}

bool WriteMesh(const PolygonObject* op, const std::string& path) {
  std::string error;
  if (hostctl::WriteObjFile(op, path, &error)) return true;
  PrintError(error);
  return false;
}

// Writes first, so a failed write prints only its error and no count. Points are compared exactly,
// up to the shorter of the two lists: 8 points with 3 changed prints "3 of 8 points moved".
bool WriteMovedMesh(const std::vector<Vector>& before, const PolygonObject* after, const std::string& path) {
  if (!WriteMesh(after, path)) return false;
  LONG moved = 0;
  const LONG count = after->GetPointCount();
  for (LONG i = 0; i < count && size_t(i) < before.size(); ++i) {
    const Vector& a = before[size_t(i)];
    const Vector& b = after->GetPointR()[i];
    moved += (a.x != b.x || a.y != b.y || a.z != b.z) ? 1 : 0;
  }
  std::printf("%d of %d points moved; wrote %s\n", moved, count, path.c_str());
  return true;
}

PolygonObject* NewCube(Real half) {
  // Each face uses the four points that share one bit: the first face has z = -half (bit 2 clear),
  // then z = +half, y = -half, y = +half, x = -half, x = +half.
  static const LONG kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  PolygonObject* cube = PolygonObject::Alloc(8, 6);
  if (!cube) return nullptr;
  // Point i has bit 0 for +x, bit 1 for +y and bit 2 for +z.
  for (LONG i = 0; i < 8; ++i)
    cube->GetPointW()[i] = Vector(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
  for (LONG f = 0; f < 6; ++f)
    cube->GetPolygonW()[f] = CPolygon(kFaces[f][0], kFaces[f][1], kFaces[f][2], kFaces[f][3]);
  // The caller owns the cube.
  return cube;
}

// Returns false after printing when the folder cannot be made; only folders that were actually
// missing are recorded, so Finish can remove them after a failed run.
bool MakeOutputFolder(const std::string& folder) {
  // The folders about to be made: the path and its parents up to the first that is there.
  std::vector<std::filesystem::path> missing;
  std::error_code ec;
  // Walks from the normalized absolute path toward the root; has_relative_path ends the loop at
  // the root, whose parent is itself. For out/a/b where only out exists, missing becomes [out/a,
  // out/a/b].
  for (std::filesystem::path p = std::filesystem::absolute(folder, ec).lexically_normal(); !ec && p.has_relative_path();
       p = p.parent_path()) {
    // lexically_normal keeps a trailing slash as an empty filename: "a/b/" has an empty filename
    // and the parent "a/b".
    if (p.filename().empty()) continue;  // a trailing slash
    std::error_code absent;  // set for a path that is not there, which is what is looked for
    // symlink_status does not follow links, so a dangling link counts as present; an error other
    // than absence gives a type other than not_found and also ends the walk.
    if (std::filesystem::symlink_status(p, absent).type() != std::filesystem::file_type::not_found) break;
    missing.insert(missing.begin(), p);
  }
  // If the folder already exists, ec stays clear and missing is empty, so nothing is recorded.
  std::filesystem::create_directories(folder, ec);
  if (!ec) {
    gMadeFolders.insert(gMadeFolders.end(), missing.begin(), missing.end());
    return true;
  }
  std::fprintf(stderr, "cannot make %s\n", folder.c_str());
  return false;
}

// The result tells whether arg is a phong setting at all, *valid whether its value was accepted:
// "phong=45" turns it on at 45, "phong=off" turns it off, "phong=200" answers true with *valid
// false, and "size=3" answers false with *out untouched.
bool ParsePhongSetting(const std::string& arg, PhongOption* out, bool* valid) {
  const std::string key = "phong=";
  if (arg.compare(0, key.size(), key) != 0) return false;
  const std::string value = arg.substr(key.size());
  std::string why;
  Real degrees = 0;
  *valid = true;
  if (value == "off") {
    out->on = false;
  } else if (!ParseRealArg(value, &degrees, &why)) {
    *valid = false;
    std::fprintf(stderr, "bad setting %s: %s (degrees or off)\n", Quote(arg).c_str(), why.c_str());
  } else if (degrees < 0 || degrees > 180) {
    *valid = false;
    std::fprintf(stderr, "bad setting %s: out of range (0..180 or off)\n", Quote(arg).c_str());
  } else {
    out->on = true;
    out->degrees = degrees;
  }
  return true;
}

bool AddPhongTag(BaseObject* op, const PhongOption& phong) {
  // Off adds no tag; on turns the angle limit on with the angle converted from degrees to radians.
  if (!phong.on) return true;
  BaseTag* tag = op->MakeTag(Tphong);
  if (!tag) {
    std::fprintf(stderr, "out of memory\n");
    return false;
  }
  BaseContainer* bc = tag->GetDataInstance();
  bc->SetBool(PHONGTAG_PHONG_ANGLELIMIT, TRUE);
  bc->SetReal(PHONGTAG_PHONG_ANGLE, Rad(phong.degrees));
  return true;
}

// --- Views ------------------------------------------------------------------------------------

namespace {

// World corners of op's bounding box: its points' bounds for a point object with points, else
// the box GetMp/GetRad report, both carried through op's global matrix.
void WorldBoxCorners(const BaseObject* op, LVector corners[8]) {
  Vector lo = op->GetMp() - op->GetRad(), hi = op->GetMp() + op->GetRad();
  if (op->IsInstanceOf(Opoint)) {
    const PointObject* pts = static_cast<const PointObject*>(op);
    const Vector* p = pts->GetPointR();
    const LONG n = pts->GetPointCount();
    if (p && n > 0) {
      lo = hi = p[0];
      for (LONG i = 1; i < n; ++i) {
        lo = Vector(std::min(lo.x, p[i].x), std::min(lo.y, p[i].y), std::min(lo.z, p[i].z));
        hi = Vector(std::max(hi.x, p[i].x), std::max(hi.y, p[i].y), std::max(hi.z, p[i].z));
      }
    }
  }
  const LMatrix mg = LM(op->GetMg());
  // Corner i takes hi on x for bit 0, y for bit 1 and z for bit 2, the numbering NewCube uses for
  // its points.
  for (int i = 0; i < 8; ++i)
    corners[i] = mg * LVector(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
}

}  // namespace

// The document takes the mesh, which is selected in point mode; the view is then fitted at the
// default size.
BaseDraw* ShowMeshForEditing(BaseDocument* doc, PolygonObject* mesh, const std::string& camera) {
  doc->InsertObject(mesh, nullptr, nullptr);
  doc->SetSelection(mesh, SELECTION_NEW);
  doc->SetMode(Mpoints);
  return FittedParallelView(doc, mesh, camera);
}

bool StandardPerspectiveCamera(ViewCamera* cam) {
  // Not a session document: that would become the active one, whose views DrawViews draws.
  BaseDocument* doc = BaseDocument::Alloc();
  const bool made = doc && hostctl::AddStandardViews(doc);
  // Copies the first standard view's camera before the temporary document is freed.
  if (made) *cam = GetBaseDraw(doc, 0)->GetEditorViewCamera();
  BaseDocument::Free(doc);
  return made;
}

BaseDraw* FittedParallelView(BaseDocument* doc, BaseObject* op, const std::string& camera, LONG width,
                             LONG height) {
  // Perspective is rejected here, though FittedView accepts it; the other checks are FittedView's.
  if (camera == "perspective") {
    std::fprintf(stderr, "unknown camera %s (front, top, right)\n", Quote(camera).c_str());
    return nullptr;
  }
  return FittedView(doc, op, camera, width, height);
}

BaseDraw* FittedView(BaseDocument* doc, BaseObject* op, const std::string& camera, LONG width, LONG height) {
  if (!doc || !op) {
    std::fprintf(stderr, "no object to fit a view to\n");
    return nullptr;
  }
  // Each side must be 1 to 8192 pixels.
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    std::fprintf(stderr, "view size %dx%d is not between 1x1 and 8192x8192\n", width, height);
    return nullptr;
  }
  // place stays null only for "perspective", which takes the perspective branch below.
  LMatrix (*place)(const LVector&, LReal) = nullptr;
  if (camera == "front") place = FrontCameraMatrix;
  else if (camera == "top") place = TopCameraMatrix;
  else if (camera == "right") place = RightCameraMatrix;
  if (!place && camera != "perspective") {
    std::fprintf(stderr, "unknown camera %s (front, top, right, perspective)\n", Quote(camera).c_str());
    return nullptr;
  }
  LVector corners[8];
  WorldBoxCorners(op, corners);
  LVector lo = corners[0], hi = corners[0];
  for (const LVector& c : corners) {
    lo = LVector(std::min(lo.x, c.x), std::min(lo.y, c.y), std::min(lo.z, c.z));
    hi = LVector(std::max(hi.x, c.x), std::max(hi.y, c.y), std::max(hi.z, c.z));
  }
  const LVector centre = (lo + hi) * 0.5;
  // A tenth of the shorter side: 640 x 480 gives margin 48, roomX 272 and roomY 192.
  const LReal margin = std::min(width, height) / 10.0;
  // Room on either side of the frame's centre for the box.
  const LReal roomX = width / 2.0 - margin, roomY = height / 2.0 - margin;
  ViewCamera cam;
  if (place) {
    cam.projection = PROJECTION_PARALLEL;
    // Far enough back that the whole box lies in front of the camera.
    cam.mg = place(centre, 1000 + (hi - lo).GetLength());
    // Half the box's extent along the screen's axes (the camera's x and y axes).
    LReal across = 0, up = 0;
    for (const LVector& c : corners) {
      // The products are dot products with the camera's x axis (v1) and y axis (v2).
      across = std::max(across, std::fabs((c - centre) * cam.mg.v1));
      up = std::max(up, std::fabs((c - centre) * cam.mg.v2));
    }
    // The largest zoom that fits both axes: across 2 and up 1 with rooms 272 and 192 give min(136,
    // 192) = 136. A box with no extent across the screen leaves HUGE_VAL, which falls back to 1.
    LReal zoom = HUGE_VAL;
    if (across > 0) zoom = std::min(zoom, roomX / across);
    if (up > 0) zoom = std::min(zoom, roomY / up);
    cam.zoom = std::isfinite(zoom) && zoom > 0 ? zoom : 1.0;
  } else {
    if (!StandardPerspectiveCamera(&cam)) {
      std::fprintf(stderr, "out of memory\n");
      return nullptr;
    }
    // A corner q (relative to the centre, in camera axes) at eye distance d projects f·q.x /
    // (d + q.z) pixels from the frame's centre: the smallest d that keeps every corner within
    // the room, and in front of the eye.
    const LReal f = width * cam.focus / cam.aperture;
    LReal distance = 0;
    bool extent = false;
    for (const LVector& c : corners) {
      const LVector q((c - centre) * cam.mg.v1, (c - centre) * cam.mg.v2, (c - centre) * cam.mg.v3);
      extent = extent || q.x != 0 || q.y != 0 || q.z != 0;
      // Each corner needs d at least f·|q.x|/roomX − q.z, the same for y, and a little beyond
      // −q.z; for example f 800, roomX 272 and q (34, 0, 0) need d ≥ 100.
      distance = std::max({distance, f * std::fabs(q.x) / roomX - q.z, f * std::fabs(q.y) / roomY - q.z,
                           -q.z + 1e-6 * (hi - lo).GetLength()});
    }
    // The camera sits behind the centre along −v3; a box with no extent gets the fixed distance
    // 800.
    cam.mg.off = centre - cam.mg.v3 * (extent ? distance : 800.0);
  }
  ViewFrame frame;
  // The frame's bounds are inclusive: width 640 gives right 639.
  frame.right = width - 1;
  frame.bottom = height - 1;
  BaseDraw* bd = hostctl::AddView(doc, frame, &cam);
  if (!bd) std::fprintf(stderr, "out of memory\n");
  return bd;
}

bool SaveViewPng(BaseDraw* bd, const std::string& path) {
  DrawViews(0x502, bd);
  hostctl::ViewImage img;
  hostctl::RasterizeDrawing(*bd, img);
  const LONG res = hostctl::SaveViewImage(img, Filename(path.c_str()));
  // A failure is not printed after a Ctrl-C, but false is still returned.
  if (res != IMAGE_OK && !Interrupted()) std::fprintf(stderr, "cannot write %s (error %d)\n", path.c_str(), res);
  return res == IMAGE_OK;
}

// --- Settings ---------------------------------------------------------------------------------

namespace {

// The shortest text that reads back as v, or as the same Real when v is one (limits taken from
// descriptions are Reals: 0.001 rather than 0.00100000005).
std::string Number(double v) {
  // real is true when v survives a round trip through float.
  const bool real = double(Real(v)) == v;
  char buf[32];
  // For example 20 prints as "20", not "2e+01".
  if (v == std::floor(v) && std::fabs(v) < 1e15) {  // whole numbers as they are typed: 20, not 2e+01
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  // Tries 1 to 17 significant digits, stopping at the first that reads back. 0.001f as a double is
  // 0.0010000000474974513: one digit gives "0.001", which differs as a double but equals it as a
  // Real, so "0.001" is kept. With no match the 17-digit text is left.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    const double back = std::strtod(buf, nullptr);
    if (back == v || (real && Real(back) == Real(v))) break;
  }
  return buf;
}

// What a key takes, for the list of allowed settings.
std::string ValueHint(const SettingDef& s) {
  // Names are joined with "|"; a range is shown only when both ends are finite, so a range of "0
  // or more" shows as "r" or "n".
  if (s.type == SettingType::kBool) return "0|1";
  if (s.type == SettingType::kName) {
    std::string t;
    for (const auto& n : s.names) t += (t.empty() ? "" : "|") + std::string(n.first);
    return t;
  }
  const std::string range = s.range.Text();
  if (!range.empty() && s.range.min > -HUGE_VAL && s.range.max < HUGE_VAL) return range;
  return s.type == SettingType::kReal ? "r" : "n";
}

std::string AllowedKeys(const std::vector<SettingDef>& defs) {
  std::string t;
  // For example "size=1..10 smooth=0|1 scale=r".
  for (const SettingDef& s : defs) t += (t.empty() ? "" : " ") + std::string(s.key) + "=" + ValueHint(s);
  return t;
}

// Returns false so that callers can return its result directly.
bool Bad(const std::string& arg, const std::string& why) {
  std::fprintf(stderr, "bad setting %s: %s\n", Quote(arg).c_str(), why.c_str());
  return false;
}

bool OutOfRange(const std::string& arg, const Range& range) {
  const std::string text = range.Text();
  // The range text goes in parentheses when it has any.
  return Bad(arg, text.empty() ? "out of range" : "out of range (" + text + ")");
}

// A number as the setting's type; false with *why set.
bool ParseValue(const SettingDef& s, const std::string& text, GeData* value, double* number, std::string* why) {
  // Names match exactly, case included; *number becomes the value the name stands for.
  if (s.type == SettingType::kName) {
    for (const auto& n : s.names) {
      if (text != n.first) continue;
      *value = GeData(n.second);
      *number = n.second;
      return true;
    }
    *why = "not one of " + ValueHint(s);
    return false;
  }
  if (s.type == SettingType::kReal) {
    Real v = 0;
    if (!ParseRealArg(text, &v, why)) return false;
    *value = GeData(v);
    *number = v;
    return true;
  }
  // Long and bool settings both parse as LONG, and a bool is further limited to 0 or 1; *number is
  // a double so that one Range::Contains serves every type.
  LONG v = 0;
  if (!ParseLongArg(text, &v)) {
    *why = "not a whole number of the LONG range";
    return false;
  }
  if (s.type == SettingType::kBool && v != 0 && v != 1) {
    *why = "out of range (0 or 1)";
    return false;
  }
  *value = GeData(v);
  *number = v;
  return true;
}

}  // namespace

bool Range::Contains(double v) const {
  // The bounds are inclusive; a choice list narrows them further: with 0..10 and choices {2, 4}, 4
  // passes, 3 fails and 12 fails.
  if (v < min || v > max) return false;
  if (choices.empty()) return true;
  for (LONG c : choices)
    if (double(c) == v) return true;
  return false;
}

std::string Range::Text() const {
  if (!choices.empty()) {
    bool consecutive = true;
    for (size_t i = 1; i < choices.size(); ++i) consecutive = consecutive && choices[i] == choices[i - 1] + 1;
    // A run of more than two consecutive choices is written as a span: {1, 2, 3} gives "1..3",
    // while {1, 2} gives "1, 2" and {1, 3, 4} gives "1, 3, 4".
    if (consecutive && choices.size() > 2)
      return std::to_string(choices.front()) + ".." + std::to_string(choices.back());
    std::string t;
    for (LONG c : choices) t += (t.empty() ? "" : ", ") + std::to_string(c);
    return t;
  }
  // Without choices: "0..1", "0 or more", "5 or less", or empty when both ends are open.
  const bool low = min > -HUGE_VAL, high = max < HUGE_VAL;
  if (low && high) return Number(min) + ".." + Number(max);
  if (low) return Number(min) + " or more";
  if (high) return Number(max) + " or less";
  return "";
}

bool ParseSettings(const std::vector<std::string>& args, size_t first, const std::vector<SettingDef>& defs,
                   std::vector<Setting>* out) {
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const size_t eq = arg.find('=');
    const std::string key = eq == std::string::npos ? arg : arg.substr(0, eq);
    LONG id = 0;
    const bool numeric = ParseLongArg(key, &id);
    const SettingDef* def = nullptr;
    for (const SettingDef& s : defs)
      if (key == s.key || (numeric && id == s.id)) def = &s;
    // Parsing stops at the first bad argument after printing why; *out keeps the settings accepted
    // before it.
    if (eq == std::string::npos || !def) return Bad(arg, "expected one of " + AllowedKeys(defs));
    // The original token is kept for messages printed later, such as those from
    // CheckDescriptionRanges.
    Setting setting{def, GeData(), arg};
    double number = 0;
    std::string why;
    if (!ParseValue(*def, arg.substr(eq + 1), &setting.value, &number, &why)) return Bad(arg, why);
    if (!def->range.Contains(number)) return OutOfRange(arg, def->range);
    out->push_back(setting);
  }
  return true;
}

// A second check made once the node exists, against its own description; exit code 1 when the
// description cannot be read, 2 at the first value out of range.
int CheckDescriptionRanges(BaseList2D* node, const std::vector<Setting>& settings) {
  Description* desc = Description::Alloc();
  if (!desc || !GetNodeDescription(node, desc)) {
    Description::Free(desc);
    std::fprintf(stderr, "the description of the plug-in's node could not be read\n");
    return 1;
  }
  int rc = 0;
  for (const Setting& s : settings) {
    const BaseContainer* p = desc->GetParameter(DescID(s.def->id));
    // Parameters the description lacks and name settings, checked against their own list, are
    // skipped.
    if (!p || s.def->type == SettingType::kName) continue;
    Range range;
    // GetDataPointer tells whether a bound is present, so an absent one keeps the Range's default.
    if (p->GetDataPointer(DESC_MIN)) range.min = p->GetReal(DESC_MIN);
    if (p->GetDataPointer(DESC_MAX)) range.max = p->GetReal(DESC_MAX);
    const BaseContainer cycle = p->GetContainer(DESC_CYCLE);
    for (LONG i = 0; i < cycle.GetEntryCount(); ++i) range.choices.push_back(cycle.GetIndexId(i));
    // A bool setting is held to 0..1 whatever the description says.
    if (s.def->type == SettingType::kBool) range.min = 0, range.max = 1;
    // The value is read as a Real for real settings and as a LONG otherwise.
    const double v = s.def->type == SettingType::kReal ? double(s.value.GetReal()) : double(s.value.GetLong());
    if (!range.Contains(v)) {
      OutOfRange(s.token, range);
      rc = 2;
      break;
    }
  }
  Description::Free(desc);
  return rc;
}

}  // namespace plughost

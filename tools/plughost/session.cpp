#include "session.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "c4d_description.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_eval.h"
#include "hostctl_raster.h"
#include "hostctl_scene.h"
#include "hostctl_view.h"

namespace plughost {

namespace {

// The number readers skip white space before a number; a token is a number only as a whole.
bool StartsBlank(const std::string& text) {
  return !text.empty() && std::isspace(static_cast<unsigned char>(text[0]));
}

// strtod also reads hexadecimal ("0x10", "0x1p3"); numbers on the command line are decimal, as
// whole numbers are.
bool IsHex(const std::string& text) {
  const size_t digits = text.find_first_not_of("+-");
  if (digits == std::string::npos || digits + 1 >= text.size()) return false;
  return text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X');
}

}  // namespace

bool ParseLongArg(const std::string& text, LONG* out) {
  if (StartsBlank(text)) return false;
  Bool error = FALSE;
  const LONG v = String(text).ToLong(&error);
  if (error) return false;
  *out = v;
  return true;
}

bool ParseRealArg(const std::string& text, Real* out, std::string* why) {
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || StartsBlank(text) || IsHex(text) || end == text.c_str() || *end != '\0' || std::isnan(v)) {
    if (why) *why = "not a number";
    return false;
  }
  if (errno == ERANGE || std::isinf(v) || std::fabs(v) > FLT_MAX || (v != 0 && Real(v) == 0.0f)) {
    if (why) *why = "out of range";
    return false;
  }
  *out = Real(v);
  return true;
}

bool ParseRealList(const std::string& text, char separator, size_t count, Real* out) {
  size_t start = 0;
  for (size_t k = 0; k < count; ++k) {
    const size_t end = k + 1 < count ? text.find(separator, start) : text.size();
    if (end == std::string::npos || !ParseRealArg(text.substr(start, end - start), &out[k])) return false;
    start = end + 1;
  }
  return true;
}

bool ParseVectorArg(const std::string& text, Vector* out) {
  Real v[3];
  if (!ParseRealList(text, ',', 3, v)) return false;
  *out = Vector(v[0], v[1], v[2]);
  return true;
}

std::string Clip(const std::string& token) {
  constexpr size_t kMax = 40;
  return token.size() <= kMax ? token : token.substr(0, kMax) + "...";
}

std::string Quote(const std::string& token) { return "\"" + Clip(token) + "\""; }

// --- Outputs and Ctrl-C --------------------------------------------------------------------

namespace {

// Lock-free atomics only: the signal handlers read and write them.
std::atomic<int> gInterrupts{0};
std::atomic<bool> gStageReached{false};  // the paused or stalled stage was reached
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers count the interrupts");

// A broken pipe (a reader of the output that went away) and a file-size limit end the run as
// SIGTERM does rather than leave a temporary; a write they break is never half put in place.
const int kTerminatingSignals[] = {SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};

// The folders MakeOutputFolder made during the run, outermost first.
std::vector<std::filesystem::path> gMadeFolders;

// The test controls' stage and whether it is held for good.
std::string gPauseStage;
bool gStall = false;

void Say(const char* text) {
  // write(2) alone: this runs on whatever thread reached the stage, maybe mid-render.
  const ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
  (void)ignored;
}

// The first Ctrl-C asks everything to stop and lets the command end as it does on an error; the
// second ends the process here, for work that never looks.
void OnInterrupt(int) {
  if (gInterrupts.fetch_add(1) == 0) {
    hostctl::RequestStop();
    return;
  }
  hostctl::RemoveTemporaries();
  _exit(kInterruptedExit);
}

// The process ends by the signal, as without a handler, but leaves no temporary behind.
void OnTerminate(int sig) {
  hostctl::RemoveTemporaries();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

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
  const char* text = std::getenv("ORVEL_PLUGHOST_FAIL_WRITE");
  long file = 0;
  long long bytes = 0;
  if (text && std::sscanf(text, "%ld:%lld", &file, &bytes) == 2 && file >= 1 && bytes >= 0)
    hostctl::FailFileWritesAfter(bytes, LONG(file));
}

void StageFromEnvironment() {
  for (const char* name : {"ORVEL_PLUGHOST_PAUSE_AT", "ORVEL_PLUGHOST_STALL_AT"}) {
    const char* text = std::getenv(name);
    if (!text || !*text) continue;
    gPauseStage = text;
    gStall = std::strcmp(name, "ORVEL_PLUGHOST_STALL_AT") == 0;
    hostctl::SetStageObserver(OnStage);
  }
}

void BlockEndingSignals(int how) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  pthread_sigmask(how, &set, nullptr);
}

void RemoveMadeFolders() {
  std::error_code ec;
  for (auto f = gMadeFolders.rbegin(); f != gMadeFolders.rend(); ++f) std::filesystem::remove(*f, ec);
  gMadeFolders.clear();
}

}  // namespace

CommandRun::CommandRun() {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnInterrupt;
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnTerminate;
  for (int sig : kTerminatingSignals) sigaction(sig, &action, nullptr);
  hostctl::HoldFileWrites();
  FailWritesFromEnvironment();
  StageFromEnvironment();
}

CommandRun::~CommandRun() {
  hostctl::DiscardHeldFiles();
  hostctl::SetStageObserver(nullptr);
  for (int sig : kEndingSignals) ::signal(sig, SIG_DFL);
}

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
  gMadeFolders.clear();
  std::fflush(stdout);
  BlockEndingSignals(SIG_UNBLOCK);
  return rc;
}

bool Interrupted() { return gInterrupts.load() > 0; }

bool CheckOutput(const std::string& path) {
  std::string error;
  if (hostctl::CheckWritable(path, &error)) return true;
  std::fprintf(stderr, "%s\n", error.c_str());
  return false;
}

bool DistinctOutputs(const std::string& command, const std::vector<OutputName>& outputs) {
  std::vector<std::string> files;
  for (const OutputName& o : outputs) files.push_back(o.path.empty() ? std::string() : hostctl::OutputFile(o.path));
  for (size_t j = 1; j < outputs.size(); ++j)
    for (size_t i = 0; i < j; ++i) {
      if (files[i].empty() || files[i] != files[j]) continue;
      std::fprintf(stderr, "%s: %s (%s) and %s (%s) name one file\n", command.c_str(), outputs[i].option.c_str(),
                   outputs[i].path.c_str(), outputs[j].option.c_str(), outputs[j].path.c_str());
      return false;
    }
  return true;
}

void PrintError(const std::string& error) {
  if (!Interrupted()) std::fprintf(stderr, "%s\n", error.c_str());
}

// --- Reporting --------------------------------------------------------------------------------

std::string Utf8(const std::string& hostText) {
  std::string out;
  out.reserve(hostText.size());
  const size_t n = hostText.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(hostText[i]);
    // The length of a well-formed sequence starting here (0: none).
    size_t len = 0;
    if (c < 0x80) len = 1;
    else if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c >= 0xE0 && c <= 0xEF) len = 3;
    else if (c >= 0xF0 && c <= 0xF4) len = 4;
    for (size_t k = 1; len > 1 && k < len; ++k)
      if (i + k >= n || (static_cast<unsigned char>(hostText[i + k]) & 0xC0) != 0x80) len = 0;
    if (len > 0) {
      out.append(hostText, i, len);
      i += len;
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
      ++i;
    }
  }
  return out;
}

namespace {

std::vector<std::string>* gGathered = nullptr;

}  // namespace

void Report(const char* format, ...) {
  va_list args, copy;
  va_start(args, format);
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line(length > 0 ? size_t(length) : 0, '\0');
  if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, args);
  va_end(args);
  if (gGathered) gGathered->push_back(line);
  else std::printf("%s\n", line.c_str());
}

void GatherReports(std::vector<std::string>* lines) { gGathered = lines; }

namespace {

// A multi-line console text shows every line with the prefix.
void EchoToStderr(const std::string& line) {
  size_t start = 0;
  do {
    const size_t end = line.find('\n', start);
    const std::string part = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::fprintf(stderr, "console: %s\n", Utf8(part).c_str());
    start = end == std::string::npos ? end : end + 1;
  } while (start != std::string::npos);
}

}  // namespace

void ShowConsole() { hostctl::EchoConsole(EchoToStderr); }

bool QuietHost(const std::function<bool()>& call, std::string* reason) {
  hostctl::EchoConsole(nullptr);
  const size_t before = hostctl::ConsoleLines().size();
  const bool ok = call();
  const std::vector<std::string> lines = hostctl::ConsoleLines();
  ShowConsole();
  if (reason) *reason = lines.size() > before ? lines.back() : std::string();
  // What the host said besides a failure's reason is shown as it would have been.
  const size_t shown = ok || lines.size() <= before ? lines.size() : lines.size() - 1;
  for (size_t i = before; i < shown; ++i) EchoToStderr(lines[i]);
  return ok;
}

bool HostWrite(const std::function<bool()>& write, const std::string& path, const std::string* error) {
  // The host tells why a file could not be written on its console; that line is the error, shown
  // once and without the console's prefix.
  std::string reason;
  if (QuietHost(write, &reason)) return true;
  // A write that broke off for want of memory before it reached the writer gets the writer's
  // words for that.
  std::string capped;
  if (error && !error->empty()) PrintError(*error);
  else if (!reason.empty()) PrintError(Utf8(reason));
  else if (hostctl::WritesRefusedForMemory(path, &capped)) PrintError(capped);
  else PrintError("cannot write " + path);
  return false;
}

namespace {

struct ProgressState {
  std::mutex mutex;
  bool shown = false;  // lines are shown at all (a terminal, or --progress)
  std::string what;    // empty: nothing runs that shows progress
  std::chrono::steady_clock::time_point start, last;
};

ProgressState& Progress() {
  static ProgressState state;
  return state;
}

// Called by the host at every TestBreak, from the thread that asks.
void OnBreakQuestion(const BaseThread*) {
  ProgressState& p = Progress();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.what.empty() || !p.shown) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - p.last < std::chrono::seconds(1)) return;
  p.last = now;
  const LONG percent = hostctl::StatusBar();
  const long seconds = long(std::chrono::duration_cast<std::chrono::seconds>(now - p.start).count());
  if (percent >= 0) std::fprintf(stderr, "progress: %s, %d%%, %ld s\n", p.what.c_str(), percent, seconds);
  else std::fprintf(stderr, "progress: %s, %ld s\n", p.what.c_str(), seconds);
}

}  // namespace

void ShowProgress(bool always) {
  ProgressState& p = Progress();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.shown = always || isatty(STDERR_FILENO);
  hostctl::SetBreakObserver(OnBreakQuestion);
}

ProgressScope::ProgressScope(const std::string& what) {
  ProgressState& p = Progress();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.what = what;
  // The first line comes a second after the start: quick steps show none.
  p.start = p.last = std::chrono::steady_clock::now();
}

ProgressScope::~ProgressScope() {
  ProgressState& p = Progress();
  std::lock_guard<std::mutex> lock(p.mutex);
  p.what.clear();
}

LONG CountMoved(const std::vector<Vector>& before, const Vector* after, LONG count) {
  if (count <= 0 || !after) return 0;
  LVector lo, hi;
  for (size_t i = 0; i < before.size(); ++i) {
    const LVector p = LV(before[i]);
    lo = i == 0 ? p : LVector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = i == 0 ? p : LVector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  const LReal tolerance = 1e-6 * (hi - lo).GetLength();
  LONG moved = 0;
  for (LONG i = 0; i < count; ++i) {
    if (size_t(i) >= before.size()) {
      ++moved;
      continue;
    }
    moved += (LV(after[i]) - LV(before[size_t(i)])).GetLength() > tolerance ? 1 : 0;
  }
  return moved;
}

// --- Plug-ins and documents -----------------------------------------------------------------

std::string DeliverableModule(const std::string& pluginDir, const std::string& deliverable) {
  return (std::filesystem::path(pluginDir) / deliverable / (deliverable + "-R110.so")).string();
}

bool LoadDeliverable(const std::string& pluginDir, const std::string& deliverable) {
  const std::string module = DeliverableModule(pluginDir, deliverable);
  // The host keeps modules by their resolved path.
  std::error_code ec;
  const std::string resolved = std::filesystem::weakly_canonical(module, ec).string();
  for (const std::string& loaded : hostctl::LoadedPlugins())
    if (loaded == module || loaded == resolved) return true;
  // The host tells why a module did not load on its console; that line is the error, shown once.
  std::string reason;
  if (QuietHost([&] { return hostctl::LoadPlugin(module) != FALSE; }, &reason)) return true;
  if (reason.empty()) reason = "the " + deliverable + " plug-in did not load (" + module + ")";
  std::fprintf(stderr, "%s\n", Utf8(reason).c_str());
  return false;
}

std::string PluginLabel(LONG id) {
  const PluginRecord* record = FindPluginRecord(id);
  const std::string name = record ? Utf8(record->name.std()) : std::string();
  return std::to_string(id) + (name.empty() ? "" : " (" + name + ")");
}

bool LoadPluginFolder(const std::string& folder) {
  if (!std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "no plug-ins folder %s\n", folder.c_str());
    return false;
  }
  hostctl::LoadPluginsIn(folder);
  return true;
}

SessionDocument::SessionDocument() : doc_(BaseDocument::Alloc()) {
  if (!doc_) {
    std::fprintf(stderr, "out of memory\n");
    return;
  }
  InsertBaseDocument(doc_);
  SetActiveDocument(doc_);
}

SessionDocument::~SessionDocument() { BaseDocument::Free(doc_); }

EvalResult Evaluate(BaseDocument* doc, const std::string& what) {
  const ProgressScope progress(what);
  BaseThread thread;
  const Bool passed = doc->ExecutePasses(&thread, TRUE, TRUE, TRUE, 0);
  if (Interrupted()) return EvalResult::kInterrupted;
  if (hostctl::CapRefusals() > 0) return EvalResult::kFailed;
  const LONG failed = hostctl::LastEvalStats(doc).failed;
  if (!passed || failed > 0) {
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

bool WriteMovedMesh(const std::vector<Vector>& before, const PolygonObject* after, const std::string& path) {
  if (!WriteMesh(after, path)) return false;
  const LONG count = after->GetPointCount();
  Report("%d of %d points moved; wrote %s", CountMoved(before, after->GetPointR(), count), count, path.c_str());
  return true;
}

PolygonObject* NewCube(Real half) {
  static const LONG kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  PolygonObject* cube = PolygonObject::Alloc(8, 6);
  if (!cube) return nullptr;
  // Point i has bit 0 for +x, bit 1 for +y and bit 2 for +z.
  for (LONG i = 0; i < 8; ++i)
    cube->GetPointW()[i] = Vector(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
  for (LONG f = 0; f < 6; ++f)
    cube->GetPolygonW()[f] = CPolygon(kFaces[f][0], kFaces[f][1], kFaces[f][2], kFaces[f][3]);
  return cube;
}

bool MakeOutputFolder(const std::string& folder) {
  // The folders about to be made: the path and its parents up to the first that is there.
  std::vector<std::filesystem::path> missing;
  std::error_code ec;
  for (std::filesystem::path p = std::filesystem::absolute(folder, ec).lexically_normal(); !ec && p.has_relative_path();
       p = p.parent_path()) {
    if (p.filename().empty()) continue;  // a trailing slash
    std::error_code absent;  // set for a path that is not there, which is what is looked for
    if (std::filesystem::symlink_status(p, absent).type() != std::filesystem::file_type::not_found) break;
    missing.insert(missing.begin(), p);
  }
  std::filesystem::create_directories(folder, ec);
  if (!ec) {
    gMadeFolders.insert(gMadeFolders.end(), missing.begin(), missing.end());
    return true;
  }
  std::fprintf(stderr, "cannot make %s (%s)\n", folder.c_str(), ec.message().c_str());
  return false;
}

SettingSpec PhongKey() {
  return Key("phong", 0, "degrees|off",
             "the phong tag of a polygon surface read from OBJ: its angle limit in degrees (0..180, default 80), or "
             "off for none");
}

bool PhongSetting(const Args& args, PhongOption* out) {
  const SettingArg* s = args.Own("phong");
  if (!s) return true;
  if (s->value == "off") {
    out->on = false;
    return true;
  }
  std::string why;
  Real degrees = 0;
  if (!ParseRealArg(s->value, &degrees, &why)) {
    std::fprintf(stderr, "bad setting %s: %s (degrees or off)\n", Quote(s->token).c_str(), why.c_str());
    return false;
  }
  if (degrees < 0 || degrees > 180) {
    std::fprintf(stderr, "bad setting %s: out of range (0..180 or off)\n", Quote(s->token).c_str());
    return false;
  }
  out->on = true;
  out->degrees = degrees;
  return true;
}

bool AddPhongTag(BaseObject* op, const PhongOption& phong) {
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
  for (int i = 0; i < 8; ++i)
    corners[i] = mg * LVector(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
}

}  // namespace

BaseDraw* ShowMeshForEditing(BaseDocument* doc, PolygonObject* mesh, const std::string& camera, LONG width,
                             LONG height) {
  doc->InsertObject(mesh, nullptr, nullptr);
  doc->SetSelection(mesh, SELECTION_NEW);
  doc->SetMode(Mpoints);
  return FittedParallelView(doc, mesh, camera, width, height);
}

bool StandardPerspectiveCamera(ViewCamera* cam) {
  // Not a session document: that would become the active one, whose views DrawViews draws.
  BaseDocument* doc = BaseDocument::Alloc();
  const bool made = doc && hostctl::AddStandardViews(doc);
  if (made) *cam = GetBaseDraw(doc, 0)->GetEditorViewCamera();
  BaseDocument::Free(doc);
  return made;
}

BaseDraw* FittedParallelView(BaseDocument* doc, BaseObject* op, const std::string& camera, LONG width,
                             LONG height) {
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
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    std::fprintf(stderr, "view size %dx%d is not between 1x1 and 8192x8192\n", width, height);
    return nullptr;
  }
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
      across = std::max(across, std::fabs((c - centre) * cam.mg.v1));
      up = std::max(up, std::fabs((c - centre) * cam.mg.v2));
    }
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
      distance = std::max({distance, f * std::fabs(q.x) / roomX - q.z, f * std::fabs(q.y) / roomY - q.z,
                           -q.z + 1e-6 * (hi - lo).GetLength()});
    }
    cam.mg.off = centre - cam.mg.v3 * (extent ? distance : 800.0);
  }
  ViewFrame frame;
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
  return HostWrite([&] { return hostctl::SaveViewImage(img, Filename(path.c_str())) == IMAGE_OK; }, path);
}

}  // namespace plughost

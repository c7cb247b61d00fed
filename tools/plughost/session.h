// What every plughost command does around its plug-in: run inside one CommandRun, which puts all
// its outputs in place together or none and answers Ctrl-C, check its outputs before any work,
// load one deliverable, work in a document that frees itself, read and write OBJ meshes, make the
// output folder, report results and progress. Errors are printed here (to standard error); the
// callers only pick the exit code: 2 for what the user typed, 1 for what went wrong while
// running. Standard output holds only the commands' result lines (Report); the host console goes
// to standard error.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "c4d.h"
#include "commands.h"

namespace plughost {

// An option's number: the whole text must be one integer of the LONG range.
bool ParseLongArg(const std::string& text, LONG* out);
// An option's real number: the whole text must be one finite decimal number a Real holds without
// becoming 0 (so "1e-50" is refused rather than read as 0). False with *why (when given) set to
// "not a number" or "out of range".
bool ParseRealArg(const std::string& text, Real* out, std::string* why = nullptr);
// `count` such real numbers separated by `separator` ("x,y,z"), the whole text and nothing else.
bool ParseRealList(const std::string& text, char separator, size_t count, Real* out);
// "x,y,z" into a vector; false unless it is three such numbers.
bool ParseVectorArg(const std::string& text, Vector* out);

// A command-line token inside a message, cut to 40 characters and "..." so that a huge argument
// does not make a huge line; Quote also puts it in double quotes.
std::string Clip(const std::string& token);
std::string Quote(const std::string& token);

// --- Outputs and Ctrl-C --------------------------------------------------------------------

// What every command runs inside (main.cpp makes one around it). While it lives:
// - every file the command writes is held (hostctl::HoldFileWrites): completed in a temporary
//   beside its target, which stays as it was until Finish;
// - Ctrl-C (SIGINT) asks the host to stop (hostctl::RequestStop): reading, writing, rendering and
//   evaluating break off at their next check; a second Ctrl-C removes every temporary and ends
//   the process at once with exit code 130; SIGTERM, SIGHUP, SIGPIPE and SIGXFSZ remove them and
//   end it by the signal.
// Test controls, from the environment: ORVEL_PLUGHOST_FAIL_WRITE=<n>:<bytes> makes the n-th file
// the command writes, and every later one, fail with "No space left on device" once it holds
// that many bytes (hostctl::FailFileWritesAfter); ORVEL_PLUGHOST_PAUSE_AT=<stage> stops the first
// time the host reaches the stage (hostctl::SetStageObserver: read, write, evaluate, render),
// prints "paused at <stage>" to standard error and goes on after a Ctrl-C;
// ORVEL_PLUGHOST_STALL_AT=<stage> stops there too, prints "ignoring the stop at <stage>" after a
// Ctrl-C and goes on never, as work that does not check would.
class CommandRun {
 public:
  CommandRun();
  ~CommandRun();
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;
  // The exit code of the process for the command's rc. After a Ctrl-C: 130, printing
  // "interrupted", whatever rc was. rc 0 puts every held file in place (1 after printing why a
  // rename failed); any other rc removes them, and the folders MakeOutputFolder made.
  int Finish(int rc);
};

// True once Ctrl-C was pressed: a command stops and answers kInterruptedExit.
bool Interrupted();
// The exit code after a Ctrl-C; nothing is written then.
constexpr int kInterruptedExit = 130;

// Checks before any work that path can be written (hostctl::CheckWritable: a regular file the
// user may write or nothing, in a folder that exists and takes new files); false after printing
// "<path>: cannot be written (<reason>)" or "<path> is not a regular file".
bool CheckOutput(const std::string& path);
// An output a command writes and the argument or option that names it ("<out.obj>", "--png").
struct OutputName {
  std::string option;
  std::string path;  // empty: not written this run
};
// Checks before any work that no two outputs name one file, however spelt (hostctl::OutputFile:
// "a.obj" and "./a.obj", a link to it, a folder's file named by another output); false after
// printing "<command>: <option> (<path>) and <option> (<path>) name one file", a usage error.
bool DistinctOutputs(const std::string& command, const std::vector<OutputName>& outputs);
// Prints a reader's or writer's error to standard error, or nothing after a Ctrl-C (whatever
// broke off then, the run ends with "interrupted").
void PrintError(const std::string& error);

// --- Reporting --------------------------------------------------------------------------------

// Host text as UTF-8. The host's strings are 8-bit: a byte that does not begin a well-formed
// UTF-8 sequence is read as Latin-1 (belmory's degree sign, 0xB0), well-formed UTF-8 (resource
// strings) is kept as it is.
std::string Utf8(const std::string& hostText);
// One result line of a command (printf-style, without the newline) on standard output. While
// `samples` gathers a sample's results they are collected instead (GatherReports).
void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Collects the following Report lines into *lines; NULL prints them again.
void GatherReports(std::vector<std::string>* lines);

// The host console as plughost shows it: every line on standard error as "console: <line>",
// in UTF-8, as it is printed.
void ShowConsole();

// Progress lines on standard error while a long step runs: each time the host asks the running
// thread for a break (TestBreak), at most one line a second, "progress: <what>, <k>%, <s> s"
// (the percentage when a plug-in set the status bar's). Shown when standard error is a terminal,
// or always after ShowProgress(true) (--progress).
void ShowProgress(bool always);
class ProgressScope {
 public:
  explicit ProgressScope(const std::string& what);
  ~ProgressScope();
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
};

// Runs call with the host console held back from standard error; false when it answered false,
// with *reason (when given) the last console line the host printed meanwhile ("" when none),
// which is then not shown. The other lines are shown as usual.
bool QuietHost(const std::function<bool()>& call, std::string* reason);
// Runs write, which writes the file at path through the host; false after printing why it
// failed in one line (PrintError): *error when write set it, else the host's own reason when it
// gave one, else the writer's out-of-memory message once the memory cap refused an allocation
// (hostctl::WritesRefusedForMemory), else "cannot write <path>".
bool HostWrite(const std::function<bool()>& write, const std::string& path, const std::string* error = nullptr);

// The points of `after` whose place differs from the same point of `before` by more than 1e-6 of
// the diagonal of before's bounding box: rounding (a turn by 0 degrees) is no move. Points beyond
// before's count count as moved.
LONG CountMoved(const std::vector<Vector>& before, const Vector* after, LONG count);

// --- Plug-ins and documents -----------------------------------------------------------------

// <pluginDir>/<deliverable>/<deliverable>-R110.so, where the build puts a deliverable's module.
std::string DeliverableModule(const std::string& pluginDir, const std::string& deliverable);
// Loads that module unless it is loaded already. On failure prints why in one line: the host's
// reason ("Could not load plug-in <path>: no such file"), else "the <deliverable> plug-in did not
// load (<path>)".
bool LoadDeliverable(const std::string& pluginDir, const std::string& deliverable);
// "<id> (<registered name>)", or "<id>" for an id nothing registered, for messages.
std::string PluginLabel(LONG id);
// Loads every module under the folder that is not loaded yet; false after printing "no
// plug-ins folder <folder>" when there is no such folder.
bool LoadPluginFolder(const std::string& folder);

// A new document in the host's list, made the active one, freed (with everything in it) when the
// holder goes. Get() is NULL when memory was short; "out of memory" is printed then.
class SessionDocument {
 public:
  SessionDocument();
  ~SessionDocument();
  SessionDocument(const SessionDocument&) = delete;
  SessionDocument& operator=(const SessionDocument&) = delete;
  BaseDocument* Get() const { return doc_; }
  BaseDocument* operator->() const { return doc_; }

 private:
  BaseDocument* doc_;
};

// Evaluates the document once (ExecutePasses with caches), showing progress as `what`. A Ctrl-C
// meanwhile makes every TestBreak answer TRUE, so the evaluation breaks off at the next one
// (kInterrupted). Prints why it failed: kFailed for a pass that did not finish or a deformer that
// answered FALSE, and (silently: plughost's main says why) for a pass during which the memory
// cap refused an allocation, since what it made may lack a part.
enum class EvalResult { kDone, kFailed, kInterrupted };
EvalResult Evaluate(BaseDocument* doc, const std::string& what);

// --- Meshes -----------------------------------------------------------------------------------

struct FreeObject {
  void operator()(PolygonObject* op) const { PolygonObject::Free(op); }
};
using MeshPtr = std::unique_ptr<PolygonObject, FreeObject>;

// Reads an OBJ file; NULL after printing why (the reader's error, or "<path>: no polygons" for a
// file without a polygon mesh).
MeshPtr ReadMesh(const std::string& path);
// Writes op as OBJ; false after printing why.
bool WriteMesh(const PolygonObject* op, const std::string& path);
// Writes the result of a command that moves points and reports
// "<k> of <n> points moved; wrote <path>" (CountMoved); `before` are the points it started from.
bool WriteMovedMesh(const std::vector<Vector>& before, const PolygonObject* after, const std::string& path);
// A cube of eight points and six quads spanning -half..half on every axis; NULL when memory is
// short.
PolygonObject* NewCube(Real half);

// Makes the folder (and its parents); false after printing "cannot make <folder> (<reason>)". The
// folders it made are removed again when the run puts nothing in place and they are still empty.
bool MakeOutputFolder(const std::string& folder);

// The phong tag a polygon surface read from OBJ gets (a file keeps no smoothing of its own, a
// host mesh carries a tag): `phong=<degrees>` turns the tag's angle limit on at that angle
// (0..180, default 80), `phong=off` gives no tag.
struct PhongOption {
  bool on = true;
  Real degrees = 80;
};
// The `phong=` key of generate and plaxor; its value is read by PhongSetting.
SettingSpec PhongKey();
// The phong= setting among args (the default without one); false after printing why its value
// is bad: "bad setting "phong=soft": not a number (degrees or off)", "... out of range (0..180 or
// off)".
bool PhongSetting(const Args& args, PhongOption* out);
// Gives op the phong tag the option asks for (nothing for "off"); false after printing
// "out of memory".
bool AddPhongTag(BaseObject* op, const PhongOption& phong);

// --- Views ------------------------------------------------------------------------------------

// Adds a parallel view of width × height pixels to doc (hostctl::AddView) looking at op's world
// bounds from camera "front", "top" or "right", centred on them and zoomed so that they fill the
// frame but for a margin of a tenth of its smaller side all round. Bounds without extent across
// the screen keep one pixel per unit. NULL after printing why (unknown camera, a size outside
// 1..8192, no object).
BaseDraw* FittedParallelView(BaseDocument* doc, BaseObject* op, const std::string& camera, LONG width = 640,
                             LONG height = 480);
// The same for the four cameras of the host's standard layout: "front", "top" and "right" as
// above, and "perspective", which looks from the standard perspective view's direction at the
// bounds' centre from the distance at which the corners of the bounds fill the frame but for
// the same margin (800 units when they have no extent).
BaseDraw* FittedView(BaseDocument* doc, BaseObject* op, const std::string& camera, LONG width = 640,
                     LONG height = 480);
// The camera of the host's standard perspective view (hostctl::AddStandardViews), read from a
// document of its own that is freed again; false when memory is short.
bool StandardPerspectiveCamera(ViewCamera* cam);
// What the tool commands start from: the mesh in doc (which owns it from here on), selected, in
// point mode, and a parallel view of width × height pixels fitted to it (FittedParallelView).
// NULL after printing why.
BaseDraw* ShowMeshForEditing(BaseDocument* doc, PolygonObject* mesh, const std::string& camera, LONG width = 640,
                             LONG height = 480);
// Draws the views (DrawViews 0x502), paints bd's drawing and saves it as a PNG; false after
// printing why it could not be written.
bool SaveViewPng(BaseDraw* bd, const std::string& path);

}  // namespace plughost

// Controls of the stand-in host that only tests and the host program use: allocator fault
// injection and accounting, console and status capture. Plug-ins never call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "c4d_memory.h"
#include "c4d_plugin.h"
#include "c4d_types.h"

namespace hostctl {

// --- Allocator -------------------------------------------------------------------------------
// Allocation number n counts every host allocation (GeAlloc, GeAllocNoClear, gNew, memory pool
// chunks) from the last ResetAllocator, starting at 1.
void ResetAllocator();             // clears failure settings, the allocation number and the peak
void FailAllocation(LLONG n);      // only allocation n fails
void FailAllocationsFrom(LLONG n); // allocation n and every later one fail
void StopFailing();
LLONG AllocationCount();           // allocations attempted since ResetAllocator
LLONG FailedCount();               // allocations refused since ResetAllocator
LLONG OutstandingBlocks();         // blocks taken and not yet freed, over the whole run
LLONG OutstandingBytes();
LLONG PeakBytes();                 // the most OutstandingBytes reached since ResetAllocator

// The most bytes the host allocator's blocks may hold at once (OutstandingBytes); an allocation
// that would take more answers NULL as a failing one does. 0 or less: no cap (the default).
// Setting it also clears CapRefusals; ResetAllocator clears the count and keeps the cap.
void SetMemoryCap(LLONG bytes);
LLONG MemoryCap();
// Allocations the cap refused since SetMemoryCap or ResetAllocator. While it is not 0 the host
// writes no file (host/README.md, "Memory"): what a run makes after a refusal may be incomplete.
LLONG CapRefusals();

// A standard allocator over the host allocator, for the host's own large buffers (render images,
// view rasters, prepared picking): they count against the cap and the accounting above, and a
// refusal throws std::bad_alloc.
template <class T> struct HostAllocator {
  using value_type = T;
  HostAllocator() noexcept = default;
  template <class U> HostAllocator(const HostAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    static_assert(alignof(T) <= 16, "host blocks are aligned to 16 bytes");
    if (n > std::size_t(PTRDIFF_MAX) / sizeof(T)) throw std::bad_alloc();
    void* p = GeAllocNoClear(VLONG(n * sizeof(T)));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) noexcept { GeFree(p); }
  template <class U> bool operator==(const HostAllocator<U>&) const noexcept { return true; }
  template <class U> bool operator!=(const HostAllocator<U>&) const noexcept { return false; }
};
template <class T> using HostVector = std::vector<T, HostAllocator<T>>;

// Runs body with allocation k failing, for k = 1, 2, ... until a run makes no failing attempt
// (the body then needed fewer than k allocations). Returns the number of runs.
template <class F> LLONG SweepAllocationFailures(F body, LLONG limit = 1000000) {
  LLONG k = 1;
  for (; k <= limit; ++k) {
    ResetAllocator();
    FailAllocation(k);
    body(k);
    bool hit = FailedCount() > 0;
    StopFailing();
    if (!hit) break;
  }
  ResetAllocator();
  return k;
}

// --- Files ------------------------------------------------------------------------------------
// Every file the host writes (OBJ meshes, PNG images) goes through one writer (docs/host/files.md,
// "Files the host writes"). From this call on, each file being written fails with "no space left
// on device" once it holds `bytes` bytes, as on a disk that fills up; a negative count ends it.
// Files are counted from this call on, starting at 1: those before number `fromFile` are written
// in full.
void FailFileWritesAfter(LLONG bytes, LONG fromFile = 1);

// The checks a write makes before it creates anything, for a caller that wants to refuse a
// target before its work: links are followed; an existing target must be a regular file the
// process may write ("<path> is not a regular file", "<path>: cannot be written (Permission
// denied)") and replace (in a sticky folder, one of the process's user or the folder's owner:
// "... (Operation not permitted)"), and its folder must exist and be writable ("<path>: cannot be
// written (<reason>)").
Bool CheckWritable(const std::string& path, std::string* error);
// TRUE once the memory cap has refused an allocation (CapRefusals), from when the writer refuses
// every file; *error is then its message for path ("<path>: not written: out of memory (over the
// memory cap)"), for a caller whose write broke off before it reached the writer.
Bool WritesRefusedForMemory(const std::string& path, std::string* error);
// The file a write to path replaces or makes, spelt one way: links followed as the writer
// follows them (dangling ones too), absolute, free of "." and ".." and of linked folders. Two
// output paths name one file when their answers are equal ("a.obj", "./a.obj", a link to it). For
// a stream (NamedStream) it is the open file behind the descriptor: that file's path, or the
// kernel's name of a pipe, socket or terminal ("pipe:[4711]").
std::string OutputFile(const std::string& path);
// The descriptor of this process a path names (the writer's streams): /dev/stdout 1, /dev/stderr
// 2, /dev/stdin 0, /dev/fd/N and /proc/self/fd/N N, and a link to one of them, found by name
// before the descriptor's own link is followed (that link names the open file, which the writer
// must not replace); -1 for any other path. A write to a stream sends the bytes to the
// descriptor, whole once written, and never renames; standard input is refused ("<path> is
// standard input"), and so is a descriptor not open for writing ("<path>: cannot be written (Bad
// file descriptor)").
LONG NamedStream(const std::string& path);
// Writes to stream 1 or 2 go to descriptor fd from now on (-1: the stream's own again), for a
// program that moved its own lines off that stream (dup2) after keeping a duplicate of it at fd.
void MoveStream(LONG stream, int fd);

// Held writes, for a caller that replaces several files together. From HoldFileWrites on, each
// file written is completed in its temporary beside the target (written, flushed to the disk,
// closed, every step checked) and left there; the target stays as it was. ReplaceHeldFiles then
// renames every temporary over its target in the order they were written; DiscardHeldFiles
// removes them instead. Both end the holding. While files are held, reading a held target (OBJ,
// image, resource) reads its temporary, as if it were in place. ReplaceHeldFiles answers FALSE
// with "<path>: cannot be written (<reason>)" when a rename fails (only a change to the folders
// made meanwhile by someone else can cause it): the temporaries not yet renamed are removed and
// the targets renamed before stay replaced. A stream (NamedStream) is held as its bytes:
// SendHeldStreams sends them, in the order written, for a caller that sends them before anything
// goes into place (ReplaceHeldFiles sends those not sent yet first); it answers FALSE with the
// stream's message at the first that fails ("/dev/stdout: cannot be written (Broken pipe)",
// "<path>: interrupted" after a stop), the rest left held. A stream's held bytes are not read
// back. A held write to a file already held (a link from one output to another) is refused
// before its work: "<first path> and <path> name one file".
void HoldFileWrites();
Bool SendHeldStreams(std::string* error);
Bool ReplaceHeldFiles(std::string* error);
void DiscardHeldFiles();
// Removes every temporary a write has made and not yet renamed or removed (held ones
// included). Async-signal-safe: for a signal handler that ends the process next.
void RemoveTemporaries();

// --- Stopping ---------------------------------------------------------------------------------
// A stop the user asks for (Ctrl-C). From RequestStop on, the OBJ readers and every file write
// fail at their next check with "<path>: interrupted" (a write leaves its target as it was), the
// renders (RenderShader, RenderScene, RunVideoPost) take no further rows, leaving the image
// incomplete, and BaseThread::TestBreak answers TRUE. Callers that get such a result ask
// StopRequested. RequestStop is async-signal-safe; ClearStop ends the stop.
void RequestStop();
void ClearStop();
Bool StopRequested();
// Test control: fn is called with the name of each stage the host reaches, on the thread that
// reaches it: "read" after each buffer an OBJ reader reads from a file, "write" after each block
// a file write puts into its temporary, "evaluate" at each TestBreak of a BaseThread, "render"
// after each row a render finishes. NULL removes it.
void SetStageObserver(void (*fn)(const char* stage));

// --- Numbers in text ---------------------------------------------------------------------------
// The numbers the controls read from text (OBJ files, plughost's command lines) are decimal, as
// the host writes them; strtod, which reads them, also takes hexadecimal ones ("0x10", "-0X1p3").
// True when text starts as strtod's hexadecimal does: an optional sign, then "0x" or "0X". Both
// readers refuse such a text rather than read it.
bool IsHexadecimal(const std::string& text);

// --- Console and status bar -----------------------------------------------------------------
std::vector<std::string> ConsoleLines();
std::string ConsoleText();   // all lines joined with '\n'
void ClearConsole();
// When set, every console line is also handed to sink as it is printed (the host program shows
// them); NULL: off. The sink runs while the console is locked and must not print to it.
typedef void (*ConsoleSink)(const std::string& line);
void EchoConsole(ConsoleSink sink);

std::string StatusText();    // current status-bar text ("" after StatusClear)
std::vector<std::string> StatusHistory();  // every text set, in order
// The status bar's progress as the last StatusSetBar set it, held to 0..100; -1 when none was set
// since the last StatusClear or ClearStatus.
LONG StatusBar();
void ClearStatus();

// --- Plug-in modules (docs/host/resources.md, "Plug-in modules: entry protocol and loading") ---
// The version number the host hands every module at init.
constexpr LONG C4D_HOST_VERSION = 11000;

// Loads one module (dlopen with RTLD_LOCAL) and runs init, message 1 (resources) and start. TRUE
// when it started; otherwise it is ended (when init had succeeded) and unloaded again, with a
// console message.
Bool LoadPlugin(const std::string& path);
struct LoadResult {
  int loaded = 0;
  int failed = 0;   // a missing folder (or a path that is no folder) counts as one failure
  int skipped = 0;  // entries under the folder that could not be read
};
// Loads every *-R110.so under folder (sub-folders included, links to folders not followed), in
// path order, skipping modules that are loaded already. An entry that cannot be read (a link that
// loops, a folder without read permission) is left out with a console line, "Plug-in folder entry
// <path> skipped: <reason>"; the others still load.
LoadResult LoadPluginsIn(const std::string& folder);
// Paths of the modules loaded now, in load order.
std::vector<std::string> LoadedPlugins();
// Unloads every module, last loaded first (see UnloadPluginModule), then frees every remaining
// registration and description. Free documents and plug-in nodes before: their code goes away.
void ShutdownHost();

// Sends message id with data to every loaded module that accepted its init, in load order (as
// C4DPL_MESSAGE); returns how many answered TRUE.
LONG SendPluginMessage(LONG id, void* data);

// Lower level, for tests that drive the entry protocol themselves.
struct PluginModule;
// Opens the module and finds c4d_main, without calling it; NULL (and *error) on failure, also
// when the module is loaded already. The module counts as loaded: ShutdownHost unloads it.
PluginModule* OpenPluginModule(const std::string& path, std::string* error);
// Calls the module's c4d_main; registrations made meanwhile belong to the module.
LONG CallPluginMain(PluginModule* m, LONG action, void* p1, void* p2, void* p3);
// Sends C4DPL_MSG_ENDACTIVITY (1001) when an init was accepted and not yet ended, frees the
// module's registrations (tool and command instances, icons), sends the end action in that case
// too, and closes the module.
void UnloadPluginModule(PluginModule* m);
// The function table the host hands to modules at init.
const C4DHostTable* HostTable();

}  // namespace hostctl

// What every plughost command runs inside: one CommandRun, which puts all its outputs in place
// together or none and answers Ctrl-C; its outputs checked before any work; a write the host
// refused reported; the output folder made. Errors are printed here (to standard error); the
// callers only pick the exit code: 2 for what the user typed, 1 for what went wrong while
// running.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace plughost {

// What every command runs inside (main.cpp makes one around it). While it lives:
// - every file the command writes is held (hostctl::HoldFileWrites): completed in a temporary
//   beside its target, which stays as it was until Finish;
// - Ctrl-C (SIGINT) asks the host to stop (hostctl::RequestStop): reading, writing, rendering and
//   evaluating break off at their next check; a second Ctrl-C removes every temporary and ends
//   the process at once with exit code 130; SIGTERM, SIGHUP, SIGPIPE and SIGXFSZ remove them and
//   end it by the signal. A signal that was ignored when the run began stays ignored.
// Test controls, from the environment: ORVEL_PLUGHOST_FAIL_WRITE=<n>:<bytes> makes the n-th file
// the command writes, and every later one, fail with "No space left on device" once it holds
// that many bytes (hostctl::FailFileWritesAfter); ORVEL_PLUGHOST_PAUSE_AT=<stage> stops the first
// time the host reaches the stage (hostctl::SetStageObserver: read, write, evaluate, render),
// prints "paused at <stage>" to standard error and goes on after a Ctrl-C, or after SIGUSR1
// without a stop; ORVEL_PLUGHOST_STALL_AT=<stage> stops there too, prints "ignoring the stop at
// <stage>" after a Ctrl-C and goes on never, as work that does not check would.
class CommandRun {
 public:
  CommandRun();
  ~CommandRun();
  CommandRun(const CommandRun&) = delete;
  CommandRun& operator=(const CommandRun&) = delete;
  // The exit code of the process for the command's rc. After a Ctrl-C: 130, printing
  // "interrupted", whatever rc was. rc 0 first sends the held streams their bytes and flushes the
  // result lines (1 after printing why one did not go out; a closed pipe ends the process here by
  // SIGPIPE), then puts every held file in place (1 after printing why a rename failed); the
  // ending signals are held from then on, so that a run that put its outputs in place exits 0.
  // Any other rc removes the held files, and the folders MakeOutputFolder made.
  int Finish(int rc);
};

// True once Ctrl-C was pressed: a command stops and answers kInterruptedExit.
bool Interrupted();
// The exit code after a Ctrl-C; nothing is written then.
constexpr int kInterruptedExit = 130;

// Checks before any work that path can be written (hostctl::CheckWritable: a regular file the
// user may write or nothing, in a folder that exists and takes new files); false after printing
// "<path>: cannot be written (<reason>)" or "<path> is not a regular file". A path naming a
// stream (hostctl::NamedStream: standard input refused, another descriptor open for writing)
// is written to it; one naming standard output or standard error moves plughost's own lines to
// the other of the two from here on (hostctl::MoveStream).
bool CheckOutput(const std::string& path);
// An output a command writes and the argument or option that names it ("<out.obj>", "--png").
struct OutputName {
  std::string option;
  std::string path;  // empty: not written this run
};
// Checks before any work that no two outputs name one file, however spelt (hostctl::OutputFile:
// "a.obj" and "./a.obj", a link to it, a folder's file named by another output, two streams into
// one pipe); false after printing "<command>: <option> (<path>) and <option> (<path>) name one
// file", a usage error, or "... take both standard output and standard error, leaving none for
// plughost's lines" for two outputs on the two standard streams.
bool DistinctOutputs(const std::string& command, const std::vector<OutputName>& outputs);
// Prints a reader's or writer's error to standard error, or nothing after a Ctrl-C (whatever
// broke off then, the run ends with "interrupted").
void PrintError(const std::string& error);

// Runs write, which writes the file at path through the host; false after printing why it
// failed in one line (PrintError): *error when write set it, else the host's own reason when it
// gave one, else the writer's out-of-memory message once the memory cap refused an allocation
// (hostctl::WritesRefusedForMemory), else "cannot write <path>".
bool HostWrite(const std::function<bool()>& write, const std::string& path, const std::string* error = nullptr);

// Makes the folder (and its parents); false after printing "cannot make <folder> (<reason>)". The
// folders it made are removed again when the run puts nothing in place and they are still empty.
bool MakeOutputFolder(const std::string& folder);

}  // namespace plughost

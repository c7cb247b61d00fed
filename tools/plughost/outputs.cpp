#include "outputs.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "hostctl.h"
#include "reporting.h"

namespace plughost {

namespace {

// Lock-free atomics only: the signal handlers read and write them.
std::atomic<int> gInterrupts{0};
std::atomic<bool> gStageReached{false};  // the paused or stalled stage was reached
std::atomic<bool> gResumed{false};       // SIGUSR1 ended the pause
std::atomic<bool> gPlacing{false};       // the outputs are going into place: the run succeeds
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers count the interrupts");

// A broken pipe (a reader of the output that went away) and a file-size limit end the run as
// SIGTERM does rather than leave a temporary; a write they break is never half put in place.
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
// What each of them did before the run (a signal the caller ignores stays ignored), and SIGUSR1's.
struct sigaction gBefore[std::size(kEndingSignals) + 1];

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
  if (gPlacing.load()) return;
  if (gInterrupts.fetch_add(1) == 0) {
    hostctl::RequestStop();
    return;
  }
  hostctl::RemoveTemporaries();
  _exit(kInterruptedExit);
}

// The process ends by the signal, as without a handler, but leaves no temporary behind. Once
// the outputs go into place the run has succeeded: a signal then is held (it comes to this
// handler only on another thread than the one placing them) and dropped.
void OnTerminate(int sig) {
  if (gPlacing.load()) return;
  hostctl::RemoveTemporaries();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void OnStage(const char* stage) {
  if (stage != gPauseStage || gStageReached.exchange(true)) return;
  Say(("paused at " + gPauseStage + "\n").c_str());
  while (!Interrupted() && !gResumed.load()) ::usleep(1000);
  if (!gStall || !Interrupted()) return;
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
    // SIGUSR1 ends the pause without a stop, for tests that act on the run while it waits.
    struct sigaction resume = {};
    sigemptyset(&resume.sa_mask);
    resume.sa_handler = [](int) { gResumed.store(true); };
    sigaction(SIGUSR1, &resume, nullptr);
  }
}

void BlockEndingSignals(int how) {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  pthread_sigmask(how, &set, nullptr);
}

// The result lines have all gone out (a closed pipe ends the process here by SIGPIPE), else
// false after printing "standard output: <reason>".
bool FlushResults() {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "standard output: %s\n", std::strerror(errno ? errno : EIO));
  return false;
}

void RemoveMadeFolders() {
  std::error_code ec;
  for (auto f = gMadeFolders.rbegin(); f != gMadeFolders.rend(); ++f) std::filesystem::remove(*f, ec);
  gMadeFolders.clear();
}

}  // namespace

CommandRun::CommandRun() {
  sigaction(SIGUSR1, nullptr, &gBefore[std::size(kEndingSignals)]);
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
    const int sig = kEndingSignals[i];
    sigaction(sig, nullptr, &gBefore[i]);
    // A signal the caller set to be ignored (nohup's SIGHUP, a shell's SIGPIPE) stays ignored;
    // with SIGPIPE ignored a write to a closed pipe fails as an error of its own.
    if (gBefore[i].sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = sig == SIGINT ? OnInterrupt : OnTerminate;
    sigaction(sig, &action, nullptr);
  }
  hostctl::HoldFileWrites();
  FailWritesFromEnvironment();
  StageFromEnvironment();
}

CommandRun::~CommandRun() {
  hostctl::DiscardHeldFiles();
  hostctl::SetStageObserver(nullptr);
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &gBefore[i], nullptr);
  sigaction(SIGUSR1, &gBefore[std::size(kEndingSignals)], nullptr);
}

int CommandRun::Finish(int rc) {
  // The streams named as outputs get their bytes, and standard output its result lines, before
  // anything goes into place: a reader that went away fails the run (by SIGPIPE, or with its
  // error where SIGPIPE is ignored) with every target as it was.
  std::string error;
  if (rc == 0 && !Interrupted() && !hostctl::SendHeldStreams(&error)) {
    PrintError(error);
    rc = 1;
  }
  if (rc == 0 && !Interrupted() && !FlushResults()) rc = 1;
  // Held back while the files go into place, so that they all do.
  BlockEndingSignals(SIG_BLOCK);
  if (Interrupted()) {
    std::fprintf(stderr, "interrupted\n");
    rc = kInterruptedExit;
  }
  if (rc == 0) {
    gPlacing = true;
    if (hostctl::ReplaceHeldFiles(&error)) {
      // Every output is in place: a signal that came meanwhile stays held until the process
      // ends, which it does with exit code 0.
      gMadeFolders.clear();
      return 0;
    }
    std::fprintf(stderr, "%s\n", error.c_str());
    rc = 1;
  }
  hostctl::DiscardHeldFiles();
  RemoveMadeFolders();
  std::fflush(stdout);
  BlockEndingSignals(SIG_UNBLOCK);
  return rc;
}

bool Interrupted() { return gInterrupts.load() > 0; }

bool CheckOutput(const std::string& path) {
  std::string error;
  if (!hostctl::CheckWritable(path, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return false;
  }
  // An output on standard output or standard error takes that stream for itself: plughost's own
  // lines (results, console, errors) go to the other one from here on, and the output's bytes to
  // a duplicate of the stream kept aside.
  const LONG stream = hostctl::NamedStream(path);
  if (stream != STDOUT_FILENO && stream != STDERR_FILENO) return true;
  static int kept[3] = {-1, -1, -1};
  if (kept[stream] >= 0) return true;
  kept[stream] = ::fcntl(stream, F_DUPFD_CLOEXEC, 3);
  const int other = stream == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO;
  if (kept[stream] < 0 || ::dup2(other, stream) < 0) {
    std::fprintf(stderr, "%s: cannot be written (%s)\n", path.c_str(), std::strerror(errno));
    return false;
  }
  hostctl::MoveStream(stream, kept[stream]);
  return true;
}

bool DistinctOutputs(const std::string& command, const std::vector<OutputName>& outputs) {
  std::vector<std::string> files;
  std::vector<LONG> streams;
  for (const OutputName& o : outputs) {
    files.push_back(o.path.empty() ? std::string() : hostctl::OutputFile(o.path));
    streams.push_back(o.path.empty() ? -1 : hostctl::NamedStream(o.path));
  }
  for (size_t j = 1; j < outputs.size(); ++j)
    for (size_t i = 0; i < j; ++i) {
      const bool same = !files[i].empty() && files[i] == files[j];
      // Each of the two standard streams an output: plughost's own lines would have neither.
      const bool bothStreams = streams[i] + streams[j] == STDOUT_FILENO + STDERR_FILENO &&
                               (streams[i] == STDOUT_FILENO || streams[i] == STDERR_FILENO);
      if (!same && !bothStreams) continue;
      std::fprintf(stderr, "%s: %s (%s) and %s (%s) %s\n", command.c_str(), outputs[i].option.c_str(),
                   outputs[i].path.c_str(), outputs[j].option.c_str(), outputs[j].path.c_str(),
                   same ? "name one file" : "take both standard output and standard error, leaving none for plughost's lines");
      return false;
    }
  return true;
}

void PrintError(const std::string& error) {
  if (!Interrupted()) std::fprintf(stderr, "%s\n", error.c_str());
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

}  // namespace plughost

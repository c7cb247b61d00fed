#include "outputs.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "hostctl.h"
#include "reporting.h"

namespace plughost {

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

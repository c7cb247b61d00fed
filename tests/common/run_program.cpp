#include "run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace {

// The variables of this process with env's entries added or replacing those of the same name.
std::vector<std::string> Environment(const std::vector<std::string>& env) {
  std::vector<std::string> all;
  for (char** e = environ; *e; ++e) all.emplace_back(*e);
  for (const std::string& entry : env) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (std::string& have : all)
      if (have.compare(0, name.size(), name) == 0) {
        have = entry;
        replaced = true;
      }
    if (!replaced) all.push_back(entry);
  }
  return all;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// The user and group a root process hands the program to when asked for an unprivileged run.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// In the child between fork and exec: async-signal-safe calls only. Reports errno through the
// close-on-exec pipe `report` when the program does not start.
[[noreturn]] void StartChild(const char* program, char* const* argv, char* const* envp, int out, int err,
                             int report, bool dropRoot) {
  bool ok = ::dup2(out, STDOUT_FILENO) >= 0 && ::dup2(err, STDERR_FILENO) >= 0;
  // The program starts with the signals it may meet at their defaults, as from a terminal's
  // shell, whatever this process ignores; a test that wants one ignored says so.
  struct sigaction byDefault = {};
  byDefault.sa_handler = SIG_DFL;
  for (int sig : {SIGHUP, SIGINT, SIGPIPE, SIGTERM, SIGXFSZ}) ::sigaction(sig, &byDefault, nullptr);
  if (ok && dropRoot) ok = ::setgroups(0, nullptr) == 0 && ::setgid(kNoGroup) == 0 && ::setuid(kNobody) == 0;
  if (ok) ::execve(program, argv, envp);
  const int e = errno;
  const ssize_t ignored = ::write(report, &e, sizeof e);
  (void)ignored;
  ::_exit(127);
}

}  // namespace

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& args,
                               const std::vector<std::string>& env, bool unprivileged, int stdoutFd) {
  // Closing only the pipes made: a failed pipe2 leaves its array unset.
  int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1}, report[2] = {-1, -1};
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 || pipe2(report, O_CLOEXEC) != 0) {
    result_.err = "cannot start " + program + ": " + std::strerror(errno);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
      if (fd >= 0) close(fd);
    return;
  }
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = Environment(env);
  std::vector<char*> argv = Pointers(argStrings), envp = Pointers(envStrings);
  const pid_t pid = fork();
  if (pid == 0)
    StartChild(program.c_str(), argv.data(), envp.data(), stdoutFd >= 0 ? stdoutFd : outPipe[1], errPipe[1],
               report[1], unprivileged && geteuid() == 0);
  for (int fd : {outPipe[1], errPipe[1], report[1]}) close(fd);
  if (stdoutFd >= 0) {
    close(outPipe[0]);
    outPipe[0] = -1;
  }
  int childErrno = pid < 0 ? errno : 0;
  // The report pipe closes at a successful exec; a failure sends its errno first.
  while (pid > 0 && read(report[0], &childErrno, sizeof childErrno) < 0 && errno == EINTR) {
  }
  close(report[0]);
  if (childErrno != 0) {
    if (pid > 0) waitpid(pid, nullptr, 0);
    close(outPipe[0]);
    close(errPipe[0]);
    result_.err = "cannot start " + program + ": " + std::strerror(childErrno);
    return;
  }
  pid_ = pid;
  fds_[0] = outPipe[0];
  fds_[1] = errPipe[0];
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  for (int fd : fds_)
    if (fd >= 0) close(fd);
}

bool RunningProgram::Collect(int ms) {
  pollfd fds[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
  if (poll(fds, 2, ms) <= 0) return false;
  std::string* sinks[2] = {&result_.out, &result_.err};
  bool progress = false;
  for (int i = 0; i < 2; ++i) {
    if (fds_[i] < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    char buf[4096];
    const ssize_t n = read(fds_[i], buf, sizeof buf);
    if (n > 0) {
      sinks[i]->append(buf, size_t(n));
    } else if (n == 0 || errno != EINTR) {
      close(fds_[i]);
      fds_[i] = -1;
    }
    progress = true;
  }
  return progress;
}

bool RunningProgram::WaitFor(const std::string& text, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (result_.Output().find(text) == std::string::npos) {
    if (fds_[0] < 0 && fds_[1] < 0) return false;
    if (std::chrono::steady_clock::now() > end) return false;
    Collect(100);
  }
  return true;
}

void RunningProgram::Signal(int sig) {
  if (pid_ > 0) kill(pid_, sig);
}

RunResult RunningProgram::Finish(double seconds) {
  if (pid_ <= 0) return result_;
  // Both pipes are drained together, so a program that fills one while the other is read
  // cannot block. Once it has ended, what it wrote is read and nothing more awaited (a process
  // it started may hold the pipes open).
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  bool killed = false, ended = false;
  int st = 0;
  for (;;) {
    if (!ended) ended = waitpid(pid_, &st, WNOHANG) == pid_;
    const bool progress = Collect(ended ? 0 : 10);
    if (ended && (!progress || (fds_[0] < 0 && fds_[1] < 0))) break;
    if (!killed && !ended && std::chrono::steady_clock::now() > end) {
      kill(pid_, SIGKILL);
      killed = true;
    }
  }
  result_.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  result_.signal = WIFSIGNALED(st) ? WTERMSIG(st) : 0;
  pid_ = -1;
  return result_;
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env) {
  return RunningProgram(program, args, env).Finish();
}

// Runs a program the way a user starts it from a shell, without going through one: arguments
// are passed as they are (no quoting), and what it writes to stdout and stderr is kept apart.
// SIGHUP, SIGINT, SIGPIPE, SIGTERM and SIGXFSZ start at their defaults even where the test
// process ignores them.
#pragma once

#include <sstream>
#include <string>
#include <vector>

struct RunResult {
  int status = -1;  // the exit code; -1 when the program could not start or ended by a signal
  int signal = 0;   // the signal that ended it; 0 when it exited or did not start
  std::string out, err;
  // Both streams, stdout first, for checks that do not care where a line was written.
  std::string Output() const { return out + err; }
};

// Runs program with args. Every entry of env ("NAME=value"; "NAME=" sets an empty value) is
// added to or replaces the variables this process has.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {});

// A program started and left running, for tests that act on it meanwhile (signals). Its output
// is collected whenever the caller waits.
class RunningProgram {
 public:
  // Starts program as RunProgram does. With `unprivileged`, a process running as root runs the
  // program as the user and group nobody (65534); any other process runs it as itself. With
  // stdoutFd >= 0 the program's standard output is that descriptor (the caller's to close; a pipe
  // whose reader is closed already, a file opened for appending) and only its errors are
  // collected.
  RunningProgram(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {}, bool unprivileged = false, int stdoutFd = -1);
  ~RunningProgram();  // kills and reaps a program still running
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // Collects output until text appears in either stream (true), or until the program closed both
  // or `seconds` passed (false).
  bool WaitFor(const std::string& text, double seconds);
  void Signal(int sig);
  // Collects the rest of the output and waits for the end. After `seconds` the program is
  // killed (SIGKILL, which the result then shows).
  RunResult Finish(double seconds = 3600);

 private:
  // Reads what is there, waiting at most `ms` milliseconds for it; true when something was read
  // or a stream closed.
  bool Collect(int ms);

  int pid_ = -1;
  int fds_[2] = {-1, -1};  // the program's stdout and stderr
  RunResult result_;
};

// `first`, then the blank-separated words of line: a short way to write arguments that hold no
// blanks after those that may.
inline std::vector<std::string> Words(std::vector<std::string> first, const std::string& line) {
  std::istringstream in(line);
  for (std::string w; in >> w;) first.push_back(w);
  return first;
}
inline std::vector<std::string> Words(const std::string& line) { return Words({}, line); }

#ifdef PLUGHOST_PATH
// The built plughost (declare the test with orvel_add_test(... PLUGHOST)).
inline RunResult RunPlughost(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  return RunProgram(PLUGHOST_PATH, args, env);
}
#endif

// Runs a program the way a user starts it from a shell, without going through one: arguments
// are passed as they are (no quoting), and what it writes to stdout and stderr is kept apart.
#pragma once

#include <sstream>
#include <string>
#include <vector>

struct RunResult {
  int status = -1;  // the exit code; -1 when the program could not start or ended by a signal
  std::string out, err;
  // Both streams, stdout first, for checks that do not care where a line was written.
  std::string Output() const { return out + err; }
};

// Runs program with args. Every entry of env ("NAME=value"; "NAME=" sets an empty value) is
// added to or replaces the variables this process has.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {});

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

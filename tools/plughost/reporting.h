// What plughost tells its user while a command runs: its results, the host console and progress.
// Standard output holds only the commands' result lines (Report); the host console goes to
// standard error.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "c4d.h"

namespace plughost {

// Host text as UTF-8. The host's strings are 8-bit: a byte that does not begin a well-formed
// UTF-8 sequence is read as Latin-1 (belmory's degree sign, 0xB0), well-formed UTF-8 (resource
// strings) is kept as it is.
std::string Utf8(const std::string& hostText);
// "out of memory" on standard error, the one line for an allocation the host or a plug-in refused.
void PrintOutOfMemory();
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

}  // namespace plughost

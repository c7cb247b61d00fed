#include "reporting.h"

#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "hostctl.h"
#include "hostctl_eval.h"

namespace plughost {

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

void PrintOutOfMemory() { std::fprintf(stderr, "out of memory\n"); }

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

}  // namespace plughost

/*
 * Keeps console output and status-bar state in process-wide globals guarded by one mutex, so
 * plug-in calls and host queries may come from different threads. Printed and formatted debug
 * lines go into one list and can also be passed to an echo sink. Status text is stored as the
 * current value and also appended to a history. The bar holds a percentage, or -1 for none. The
 * hostctl functions return copies taken under the lock.
 */
#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "c4d_console.h"
#include "hostctl.h"

namespace {
std::mutex gMutex;
std::vector<std::string> gLines;
std::vector<std::string> gStatusHistory;
std::string gStatus;
LONG gBar = -1;
hostctl::ConsoleSink gEcho = nullptr;

void AddLine(std::string line) {
  std::lock_guard<std::mutex> lock(gMutex);
  // The sink runs while the non-recursive mutex is held, so it must not call any function here
  // that locks it again.
  if (gEcho) gEcho(line);
  gLines.push_back(std::move(line));
}
}  // namespace

void GePrint(const String& text) { AddLine(text.std()); }

void GeDebugOut(const char* format, ...) {
  if (!format) return;
  char buf[4096];
  va_list args;
  va_start(args, format);
  // Output longer than 4095 characters is cut off, and the buffer stays terminated.
  std::vsnprintf(buf, sizeof(buf), format, args);
  va_end(args);
  // Trailing newlines are stripped, so "x\n\n" becomes the single line "x"; each call adds exactly
  // one line.
  std::string line(buf);
  while (!line.empty() && line.back() == '\n') line.pop_back();
  AddLine(line);
}

void StatusSetText(const String& text) {
  std::lock_guard<std::mutex> lock(gMutex);
  gStatus = text.std();
  gStatusHistory.push_back(gStatus);
}
void StatusClear() {
  std::lock_guard<std::mutex> lock(gMutex);
  // Unlike ClearStatus, this keeps the status history.
  gStatus.clear();
  gBar = -1;
}
void StatusSetSpin() {}
void StatusSetBar(LONG percent) {
  std::lock_guard<std::mutex> lock(gMutex);
  // Clamped to 0..100, so 150 stores 100 and -5 stores 0; -1 comes only from clearing.
  gBar = LMax(0, LMin(100, percent));
}

namespace hostctl {
std::vector<std::string> ConsoleLines() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gLines;
}
std::string ConsoleText() {
  std::lock_guard<std::mutex> lock(gMutex);
  std::string r;
  for (size_t i = 0; i < gLines.size(); ++i) {
    if (i) r += '\n';
    r += gLines[i];
  }
  return r;
}
void ClearConsole() {
  std::lock_guard<std::mutex> lock(gMutex);
  gLines.clear();
}
void EchoConsole(ConsoleSink sink) {
  std::lock_guard<std::mutex> lock(gMutex);
  gEcho = sink;
}
std::string StatusText() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gStatus;
}
std::vector<std::string> StatusHistory() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gStatusHistory;
}
LONG StatusBar() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gBar;
}
void ClearStatus() {
  std::lock_guard<std::mutex> lock(gMutex);
  gStatus.clear();
  gStatusHistory.clear();
  gBar = -1;
}
}  // namespace hostctl

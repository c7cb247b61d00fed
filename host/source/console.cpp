#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <mutex>

#include "c4d_console.h"
#include "hostctl.h"

namespace {
std::mutex gMutex;
std::vector<std::string> gLines;
std::vector<std::string> gStatusHistory;
std::string gStatus;
bool gEcho = false;

void AddLine(std::string line) {
  std::lock_guard<std::mutex> lock(gMutex);
  if (gEcho) std::cout << line << std::endl;
  gLines.push_back(std::move(line));
}
}  // namespace

void GePrint(const String& text) { AddLine(text.std()); }

void GeDebugOut(const char* format, ...) {
  if (!format) return;
  char buf[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof(buf), format, args);
  va_end(args);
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
  gStatus.clear();
}
void StatusSetSpin() {}
void StatusSetBar(LONG) {}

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
void EchoConsole(bool on) {
  std::lock_guard<std::mutex> lock(gMutex);
  gEcho = on;
}
std::string StatusText() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gStatus;
}
std::vector<std::string> StatusHistory() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gStatusHistory;
}
void ClearStatus() {
  std::lock_guard<std::mutex> lock(gMutex);
  gStatus.clear();
  gStatusHistory.clear();
}
}  // namespace hostctl

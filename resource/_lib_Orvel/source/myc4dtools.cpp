#include "myc4dtools.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The buffer lives on the stack so that formatting is reentrant on every thread.
String VFormat(const char* format, va_list args) {
  char buf[2048];
  std::vsnprintf(buf, sizeof buf, format ? format : "", args);
  return String(buf);
}

}  // namespace

String FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  String text = VFormat(format, args);
  va_end(args);
  return text;
}

void GePrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const String text = VFormat(format, args);
  va_end(args);
  GePrint(text);
}

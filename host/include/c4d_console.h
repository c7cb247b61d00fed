// The host console and status bar. Tests read both through hostctl.h.
#pragma once

#include "c4d_string.h"

// One line on the host console.
void GePrint(const String& text);
// printf-style developer output to the host console (one line; a trailing newline is dropped).
void GeDebugOut(const char* format, ...) __attribute__((format(printf, 1, 2)));

void StatusSetText(const String& text);
void StatusClear();
void StatusSetSpin();
void StatusSetBar(LONG percent);

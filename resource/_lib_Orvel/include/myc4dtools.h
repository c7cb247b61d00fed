// Host conveniences: printf-style formatting into a host String or onto the host console.
#pragma once

#include "c4d.h"

// Formats like printf into a 2048-byte buffer (output beyond 2047 characters is cut) and returns
// the text as a host String.
String FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats like FormatString and prints the text as one line on the host console.
void GePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Host conveniences: printf-style formatting into a host String or onto the host console, the
// phong settings of a polygon object and tag lookup by name.
#pragma once

#include "c4d.h"

// Formats like printf into a 2048-byte buffer (output beyond 2047 characters is cut) and returns
// the text as a host String.
String FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats like FormatString and prints the text as one line on the host console.
void GePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads the first phong tag of op: has = 1 and angleLimit, angle (radians) and useEdges from the
// tag's container, each with its default (FALSE, pi, FALSE) when the id is missing. Without a
// phong tag (or without op) has = 0 and the other three are left as they were.
void GetPhongSettings(PolygonObject* op, LONG& has, LONG& angleLimit, Real& angle, LONG& useEdges);

// The first tag of op, in tag order, that is an instance of type and whose name equals name.
// NULL for an empty name, a negative type, a missing op or no match.
BaseTag* FindTagByName(const String& name, BaseObject* op, LONG type);

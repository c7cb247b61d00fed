/*
 * Host helpers: varargs formatting through one stack buffer into a String or onto the console,
 * phong tag settings read with defaults, and a tag search by name and type.
 */
#include "myc4dtools.h"

#include <cstdarg>
#include <cstdio>

namespace {

// The buffer lives on the stack so that formatting is reentrant on every thread.
String VFormat(const char* format, va_list args) {
  char buf[2048];
  // A null format prints as empty text; vsnprintf cuts longer output at 2047 characters and always
  // terminates the buffer.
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
  // This calls the host's String overload of GePrint, not this varargs one.
  GePrint(text);
}

void GetPhongSettings(PolygonObject* op, LONG& has, LONG& angleLimit, Real& angle, LONG& useEdges) {
  BaseTag* tag = op ? op->GetTag(Tphong) : nullptr;
  if (!tag) {
    has = 0;
    return;
  }
  has = 1;
  const BaseContainer* bc = tag->GetDataInstance();
  angleLimit = bc->GetBool(PHONGTAG_PHONG_ANGLELIMIT, FALSE);
  angle = bc->GetReal(PHONGTAG_PHONG_ANGLE, 3.1415927f);
  useEdges = bc->GetBool(PHONGTAG_PHONG_USEEDGES, FALSE);
}

BaseTag* FindTagByName(const String& name, BaseObject* op, LONG type) {
  if (!op || name.GetLength() == 0 || type < 0) return nullptr;
  for (BaseTag* tag = op->GetFirstTag(); tag; tag = static_cast<BaseTag*>(tag->GetNext())) {
    // IsInstanceOf also accepts tags derived from type, and the first match in tag order wins.
    if (tag->IsInstanceOf(type) && tag->GetName() == name) return tag;
  }
  return nullptr;
}

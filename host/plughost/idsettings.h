// Parameters set by id on the command line, `<id>=<n|x,y,z>`, as generate, post and render take
// them: the value's type follows the parameter the node already has. render also takes values
// that link a new shader, `shader:<plug-in id>` and `image:<file>`.
#pragma once

#include <string>

#include "c4d.h"

namespace plughost {

struct IdSetting {
  LONG id = 0;
  std::string text;  // the value as typed
};

// Splits "<id>=<value>"; false when the text before "=" is not a whole number (or there is none).
bool ParseIdSetting(const std::string& arg, IdSetting* out);
// "x,y,z" into a vector; false unless it is three such numbers.
bool ParseVectorArg(const std::string& text, Vector* out);
// The value for node's parameter: a vector for "x,y,z", else a number of the type the parameter
// already has (one it lacks: a whole number is a LONG, anything else a Real). False for text that
// is none of these.
bool IdSettingValue(const BaseList2D* node, const IdSetting& s, GeData* out);
// Sets node's parameter s.id to that value; false, with one line on stderr and nothing set, for
// text that is none of these.
bool SetIdSetting(BaseList2D* node, const IdSetting& s);

// A value that asks for a new shader to link: a plug-in shader of `type`, or the host's image
// shader over `file`.
struct ShaderLinkValue {
  enum Kind { kNone, kShader, kImage };
  Kind kind = kNone;
  LONG type = 0;
  std::string file;
};
// Reads s's value as a shader link (kind kNone for any other value). False when it starts as one
// but "shader:" is not followed by a whole number or "image:" by a file name.
bool ParseShaderLinkValue(const IdSetting& s, ShaderLinkValue* out);

}  // namespace plughost

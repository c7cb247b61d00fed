// Parameters set by id on the command line, `<id>=<n|x,y,z>`, as generate and post take them: the
// value's type follows the parameter the node already has.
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

}  // namespace plughost

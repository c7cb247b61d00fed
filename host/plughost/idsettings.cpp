/*
 * Turns `<id>=<value>` command-line text into parameter values on a node. ParseIdSetting splits
 * the argument and IdSettingValue picks the value's type from the text and from what the node
 * already holds, which SetIdSetting then sets. ParseShaderLinkValue reads the `shader:` and
 * `image:` forms.
 */
#include "idsettings.h"

#include <cstdio>

#include "session.h"

namespace plughost {

bool ParseIdSetting(const std::string& arg, IdSetting* out) {
  const size_t eq = arg.find('=');
  // Splits at the first "=", so "5=a=b" gives id 5 and text "a=b".
  if (eq == std::string::npos || !ParseLongArg(arg.substr(0, eq), &out->id)) return false;
  out->text = arg.substr(eq + 1);
  return true;
}

bool ParseVectorArg(const std::string& text, Vector* out) {
  // For "1,2,3", a is 1 and b is 3; with no comma b stays npos and the text is refused.
  const size_t a = text.find(','), b = a == std::string::npos ? a : text.find(',', a + 1);
  if (b == std::string::npos) return false;
  return ParseRealArg(text.substr(0, a), &out->x) && ParseRealArg(text.substr(a + 1, b - a - 1), &out->y) &&
         ParseRealArg(text.substr(b + 1), &out->z);
}

bool IdSettingValue(const BaseList2D* node, const IdSetting& s, GeData* out) {
  if (s.text.find(',') != std::string::npos) {
    Vector v;
    if (!ParseVectorArg(s.text, &v)) return false;
    *out = GeData(v);
    return true;
  }
  const GeData* old = node->GetDataInstance()->GetDataPointer(s.id);
  LONG l;
  // A parameter already holding a Real gets a Real even for "2"; an absent one gets a LONG.
  if ((!old || old->GetType() == DA_LONG) && ParseLongArg(s.text, &l)) {
    *out = GeData(l);
    return true;
  }
  Real r;
  if (!ParseRealArg(s.text, &r)) return false;
  *out = GeData(r);
  return true;
}

bool SetIdSetting(BaseList2D* node, const IdSetting& s) {
  GeData value;
  if (!IdSettingValue(node, s, &value)) {
    std::fprintf(stderr, "bad value %s for parameter %d\n", Quote(s.text).c_str(), s.id);
    return false;
  }
  node->SetParameter(DescID(s.id), value, 0);
  return true;
}

bool ParseShaderLinkValue(const IdSetting& s, ShaderLinkValue* out) {
  static const std::string kShader = "shader:", kImage = "image:";
  *out = ShaderLinkValue();
  if (s.text.compare(0, kShader.size(), kShader) == 0) {
    out->kind = ShaderLinkValue::kShader;
    return ParseLongArg(s.text.substr(kShader.size()), &out->type);
  }
  if (s.text.compare(0, kImage.size(), kImage) == 0) {
    out->kind = ShaderLinkValue::kImage;
    out->file = s.text.substr(kImage.size());
    return !out->file.empty();
  }
  // Any other text is accepted with kind kNone, so callers must test kind.
  return true;
}

}  // namespace plughost

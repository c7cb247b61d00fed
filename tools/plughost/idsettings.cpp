/*
 * Checks key=value settings against a plug-in's described parameters or a dialog's gadgets and
 * turns them into values to set. DescribedParameters or DialogParameters first builds a ParamTable
 * of ids, names, types and ranges. CheckSettings then matches each SettingArg to that table, reads
 * it with ReadValue or takes the key's own parsed value, and range-checks it before appending a
 * ParamValue. SetValues later writes the plain values to the node. CheckNodeSettings chains these
 * steps, and Range::Text, WantedText and ParamHelp build the error and help text from the same
 * table.
 */
#include "idsettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "arguments.h"
#include "c4d_description.h"
#include "c4d_resource.h"
#include "hostctl_dialog.h"

namespace plughost {

namespace {

// The shortest text that reads back as v, or as the same Real when v is one (limits taken from
// descriptions are Reals: 0.001 rather than 0.00100000005).
std::string Number(double v) {
  // True when v is exactly a Real, as a description limit is. A limit of 0.001 held as a Real
  // widens to about 0.0010000000475, so at one digit "0.001" does not equal v as a double but does
  // as a Real, and the loop stops there.
  const bool real = double(Real(v)) == v;
  char buf[32];
  // Below 1e15 in size, %.0f prints every digit of a whole double and fits the 32-byte buffer.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {  // whole numbers as they are typed: 20, not 2e+01
    std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
  }
  // If no shorter text matches, buf ends holding the 17-digit text, which reads back as any
  // double.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    const double back = std::strtod(buf, nullptr);
    if (back == v || (real && Real(back) == Real(v))) break;
  }
  return buf;
}

// "a number" with the range: ", 0 or more" or " in 0..32".
std::string WithRange(const std::string& what, const Range& range) {
  // A range with choices {0,1,2} gives "one of 0..2", a lone minimum of 0 gives ", 0 or more", and
  // bounds 0 and 32 give " in 0..32".
  const std::string text = range.Text();
  if (text.empty()) return what;
  if (!range.choices.empty()) return what + ", one of " + text;
  return what + (text.find("..") != std::string::npos ? " in " : ", ") + text;
}

// Always returns false, so callers can return its result directly.
bool Bad(const std::string& token, const std::string& why) {
  std::fprintf(stderr, "bad setting %s: %s\n", Quote(token).c_str(), why.c_str());
  return false;
}

bool OutOfRange(const std::string& token, const Range& range) {
  const std::string text = range.Text();
  return Bad(token, text.empty() ? "out of range" : "out of range (" + text + ")");
}

// What a described parameter of a type other than numbers, vectors and links holds.
std::string OtherText(LONG dtype) {
  switch (dtype) {
    case DTYPE_GROUP: return "a group";
    case DTYPE_BUTTON: return "a button";
    case DTYPE_SEPARATOR:
    case DTYPE_STATICTEXT: return "a label";
    case DTYPE_TIME: return "a time";
    case DTYPE_MATRIX: return "a matrix";
    case DTYPE_STRING: return "text";
    case DTYPE_FILENAME: return "a file name";
    default: return "data of its own type";
  }
}

// Reads text as p's value; false after printing why.
bool ReadValue(const ParamInfo& p, const SettingArg& s, GeData* value) {
  // Names the setting by its key when it came through one, otherwise as "parameter <id>".
  const std::string subject = s.def ? std::string(s.def->key) : "parameter " + std::to_string(p.id);
  const std::string wants = subject + " wants " + WantedText(p);
  switch (p.type) {
    case ParamInfo::Type::kReal: {
      Real v = 0;
      std::string why;
      // The parser's "out of range" reason is passed on as it stands; any other failure gets the
      // text of what the parameter wants.
      if (!ParseRealArg(s.value, &v, &why)) return why == "out of range" ? Bad(s.token, why) : Bad(s.token, wants);
      if (!p.range.Contains(v)) return OutOfRange(s.token, p.range);
      *value = GeData(v);
      return true;
    }
    case ParamInfo::Type::kWhole:
    case ParamInfo::Type::kBool: {
      LONG v = 0;
      if (!ParseLongArg(s.value, &v)) return Bad(s.token, wants);
      // Bools are read as whole numbers, and only 0 and 1 pass.
      if (p.type == ParamInfo::Type::kBool && v != 0 && v != 1) return Bad(s.token, "out of range (0 or 1)");
      if (!p.range.Contains(v)) return OutOfRange(s.token, p.range);
      *value = GeData(v);
      return true;
    }
    case ParamInfo::Type::kVector: {
      Vector v;
      if (!ParseVectorArg(s.value, &v)) return Bad(s.token, wants);
      // Each component is checked against the same single range.
      if (!p.range.Contains(v.x) || !p.range.Contains(v.y) || !p.range.Contains(v.z)) return OutOfRange(s.token, p.range);
      *value = GeData(v);
      return true;
    }
    case ParamInfo::Type::kLink:
      return Bad(s.token, subject + " is a link, which only render sets");
    case ParamInfo::Type::kOther:
      break;
  }
  // Reached only by kOther parameters, which fall out of the switch.
  return Bad(s.token, subject + " holds " + p.what + ", which plughost cannot set");
}

}  // namespace

bool Range::Contains(double v) const {
  if (v < min || v > max) return false;
  if (choices.empty()) return true;
  for (LONG c : choices)
    if (double(c) == v) return true;
  return false;
}

std::string Range::Text() const {
  if (!choices.empty()) {
    bool consecutive = true;
    // {3,4,5} prints as "3..5", while {3,4} prints as "3, 4" because a run needs more than two
    // entries, and {0,2,5} prints as "0, 2, 5".
    for (size_t i = 1; i < choices.size(); ++i) consecutive = consecutive && choices[i] == choices[i - 1] + 1;
    if (consecutive && choices.size() > 2)
      return std::to_string(choices.front()) + ".." + std::to_string(choices.back());
    std::string t;
    for (LONG c : choices) t += (t.empty() ? "" : ", ") + std::to_string(c);
    return t;
  }
  // A bound at ±HUGE_VAL counts as absent; with neither bound the text is empty and WithRange
  // returns the bare noun.
  const bool low = min > -HUGE_VAL, high = max < HUGE_VAL;
  if (low && high) return Number(min) + ".." + Number(max);
  if (low) return Number(min) + " or more";
  if (high) return Number(max) + " or less";
  return "";
}

Range KeyRange(const SettingSpec& key) {
  // Only the key's min and max are copied, so a key range never has choices.
  Range r;
  r.min = key.min;
  r.max = key.max;
  return r;
}

bool CheckKeyRange(const SettingArg& s) {
  const Range own = KeyRange(*s.def);
  const bool vector = s.def->kind == ArgKind::kVector;
  // x is always checked, while y and z are checked only for vector keys.
  if (own.Contains(s.read.x) && (!vector || (own.Contains(s.read.y) && own.Contains(s.read.z)))) return true;
  return OutOfRange(s.token, own);
}

std::string WantedText(const ParamInfo& p) {
  switch (p.type) {
    case ParamInfo::Type::kReal: return WithRange("a number", p.range);
    case ParamInfo::Type::kWhole: return WithRange("a whole number", p.range);
    case ParamInfo::Type::kBool: return "0 or 1";
    case ParamInfo::Type::kVector: return WithRange("x,y,z", p.range);
    case ParamInfo::Type::kLink: return "shader:<plug-in id> or image:<file>";
    case ParamInfo::Type::kOther: break;
  }
  return p.what;
}

const ParamInfo* ParamTable::Find(LONG id) const {
  for (const ParamInfo& p : params)
    if (p.id == id) return &p;
  return nullptr;
}

bool DescribedParameters(BaseList2D* node, LONG pluginId, ParamTable* out) {
  out->owner = "plug-in " + std::to_string(pluginId);
  out->plugin = pluginId;
  out->params.clear();
  Description* desc = Description::Alloc();
  // On any failure the table keeps its owner and plugin but no parameters.
  if (!desc || !node || !GetNodeDescription(node, desc)) {
    Description::Free(desc);
    std::fprintf(stderr, "the description of plug-in %d could not be read\n", pluginId);
    return false;
  }
  for (LONG i = 0; i < desc->GetCount(); ++i) {
    ParamInfo p;
    p.id = desc->GetIndexId(i);
    const BaseContainer* bc = desc->GetParameter(DescID(p.id));
    // Ids with no parameter container are skipped, so they never reach the table.
    if (!bc) continue;
    p.name = bc->GetString(DESC_NAME).std();
    const LONG dtype = bc->GetLong(DESC_DTYPE);
    // Limits are taken only when the description has them; otherwise the Range keeps its defaults.
    if (bc->GetDataPointer(DESC_MIN)) p.range.min = bc->GetReal(DESC_MIN);
    if (bc->GetDataPointer(DESC_MAX)) p.range.max = bc->GetReal(DESC_MAX);
    switch (dtype) {
      case DTYPE_REAL: p.type = ParamInfo::Type::kReal; break;
      case DTYPE_LONG: {
        p.type = ParamInfo::Type::kWhole;
        const BaseContainer cycle = bc->GetContainer(DESC_CYCLE);
        // The cycle's entry ids become the choices, so a cycled long accepts only those values.
        for (LONG k = 0; k < cycle.GetEntryCount(); ++k) p.range.choices.push_back(cycle.GetIndexId(k));
        break;
      }
      case DTYPE_BOOL:
        p.type = ParamInfo::Type::kBool;
        // Drops any described limits, so a bool's range is always exactly 0..1.
        p.range = Range();
        p.range.min = 0;
        p.range.max = 1;
        break;
      case DTYPE_VECTOR:
      case DTYPE_COLOR: p.type = ParamInfo::Type::kVector; break;
      case DTYPE_BASELISTLINK: p.type = ParamInfo::Type::kLink; break;
      default:
        p.type = ParamInfo::Type::kOther;
        p.what = OtherText(dtype);
        break;
    }
    out->params.push_back(p);
  }
  Description::Free(desc);
  return true;
}

ParamTable DialogParameters(const GeDialog& dlg, const std::string& owner, const std::string& noun) {
  ParamTable table;
  table.owner = owner;
  table.noun = noun;
  for (const hostctl::GadgetState& g : hostctl::Gadgets(dlg)) {
    ParamInfo p;
    p.id = g.id;
    p.name = g.text;
    if (g.type == "editnumber" || g.type == "editnumberarrows") {
      // The gadget's value type decides the kind: a DA_LONG makes it whole, anything else makes it
      // real.
      p.type = g.value.GetType() == DA_LONG ? ParamInfo::Type::kWhole : ParamInfo::Type::kReal;
      p.range.min = double(g.min);
      p.range.max = double(g.max);
    } else if (g.type == "combo") {
      p.type = ParamInfo::Type::kWhole;
      for (const auto& c : g.choices) p.range.choices.push_back(c.first);
    } else if (g.type == "checkbox") {
      p.type = ParamInfo::Type::kBool;
      p.range.min = 0;
      p.range.max = 1;
    } else {
      // Other gadgets stay out of the table, so a setting naming one fails with "has no".
      continue;
    }
    table.params.push_back(p);
  }
  return table;
}

bool ParseShaderLinkValue(const std::string& text, ShaderLinkValue* out) {
  static const std::string kShader = "shader:", kImage = "image:";
  *out = ShaderLinkValue();
  if (text.compare(0, kShader.size(), kShader) == 0) {
    out->kind = ShaderLinkValue::kShader;
    return ParseLongArg(text.substr(kShader.size()), &out->type);
  }
  if (text.compare(0, kImage.size(), kImage) == 0) {
    out->kind = ShaderLinkValue::kImage;
    out->file = text.substr(kImage.size());
    return !out->file.empty();
  }
  // Text with neither prefix still returns true, with kind kNone; CheckSettings then reports what
  // the parameter wants.
  return true;
}

bool CheckSettings(const ParamTable& table, LONG pluginId, const std::vector<SettingArg>& settings, bool links,
                   std::vector<ParamValue>* out) {
  // Marks where this call's values begin, so the later check for needed values looks only at them.
  const size_t first = out->size();
  for (const SettingArg& s : settings) {
    // A refused key fails here, before the id-0 skip, so a refused key of the command itself still
    // errors.
    if (s.def && s.def->refused) return Bad(s.token, s.def->refused);
    if (s.id == 0) continue;  // the command's own
    if (s.def && s.def->onlyFor != 0 && s.def->onlyFor != pluginId)
      return Bad(s.token, std::string(s.def->key) + " is a setting of plug-in " + std::to_string(s.def->onlyFor) +
                              "; plug-in " + std::to_string(pluginId) + " takes <parameter id>=<value>");
    ParamValue v;
    v.id = s.id;
    v.token = s.token;
    const ParamInfo* p = table.Find(s.id);
    // A key that parsed its own value is used when the table lacks its id or when the key is a
    // choice; in that case both the described range and the key's range must pass.
    if (s.def && s.def->kind != ArgKind::kText && (!p || s.def->kind == ArgKind::kChoice)) {
      // A key that reads its own value: a value by name (falloff=cone), which the description may
      // still narrow, or a parameter the host keeps without describing it (the falloff's scale).
      if (p && !p->range.Contains(s.read.x)) return OutOfRange(s.token, p->range);
      if (!CheckKeyRange(s)) return false;
      if (s.def->kind == ArgKind::kNumber) v.value = GeData(Real(s.read.x));
      else if (s.def->kind == ArgKind::kVector) v.value = GeData(s.read.AsVector());
      else v.value = GeData(s.read.Whole());
      out->push_back(v);
      continue;
    }
    if (!p)
      return Bad(s.token, table.owner + " has no " + table.noun + " " + std::to_string(s.id));
    // Link parameters are read as shader or image only when the caller allows links; otherwise
    // ReadValue rejects them.
    if (p->type == ParamInfo::Type::kLink && links) {
      if (!ParseShaderLinkValue(s.value, &v.link))
        return Bad(s.token, "expected shader:<plug-in id> or image:<file>");
      if (v.link.kind == ShaderLinkValue::kNone)
        return Bad(s.token, "parameter " + std::to_string(p->id) + " wants " + WantedText(*p));
      out->push_back(v);
      continue;
    }
    if (!ReadValue(*p, s, &v.value)) return false;
    out->push_back(v);
  }
  // A key that acts only beside another setting would otherwise be ignored without a word.
  for (const SettingArg& s : settings) {
    if (!s.def || !s.def->needsShows) continue;
    // Satisfied only by a whole-number value equal to needsValue at needsId among this call's
    // values; a key needing id 5 set to 2 fails when id 5 is absent, is 3, or holds a Real.
    const bool given = std::any_of(out->begin() + first, out->end(), [&](const ParamValue& v) {
      return v.id == s.def->needsId && v.value.GetType() == DA_LONG && v.value.GetLong() == s.def->needsValue;
    });
    if (!given) return Bad(s.token, std::string(s.def->key) + " acts only with " + s.def->needsShows);
  }
  return true;
}

int CheckNodeSettings(BaseList2D* node, LONG pluginId, const std::vector<SettingArg>& settings, bool links,
                      std::vector<ParamValue>* out) {
  bool any = false;
  // The description is read only when some setting has a parameter id or is refused; otherwise the
  // result is 0 and out is untouched. After that, 1 means the description could not be read and 2
  // means a bad setting.
  for (const SettingArg& s : settings) any = any || s.id != 0 || (s.def && s.def->refused);
  if (!any) return 0;
  ParamTable table;
  if (!DescribedParameters(node, pluginId, &table)) return 1;
  return CheckSettings(table, pluginId, settings, links, out) ? 0 : 2;
}

// Values carrying a link are skipped here; the rest are set in order, so a later value for the
// same id wins.
void SetValues(BaseList2D* node, const std::vector<ParamValue>& values) {
  for (const ParamValue& v : values)
    if (v.link.kind == ShaderLinkValue::kNone) node->SetParameter(DescID(v.id), v.value, 0);
}

bool HelpPluginId(const std::vector<std::string>& extra, LONG* id) {
  // No extra argument returns false without printing anything.
  if (extra.empty()) return false;
  if (ParseLongArg(extra[0], id)) return true;
  std::fprintf(stderr, "bad argument %s: <plug-in id> wants a whole number\n", Quote(extra[0]).c_str());
  return false;
}

std::string ParamHelp(const ParamTable& table, const SettingsSpec& settings) {
  std::string text;
  for (const ParamInfo& p : table.params) {
    // Parameters of other types are left out of help, and so are links unless the command takes
    // them.
    if (p.type == ParamInfo::Type::kOther || (p.type == ParamInfo::Type::kLink && !settings.links)) continue;
    std::string names;
    bool refused = false;
    for (const SettingSpec& k : settings.keys) {
      // Lists each key naming this id that is not limited to another plug-in, before the id, as in
      // "  scale, 12 (Size): a number, 0 or more".
      if (k.id != p.id || (k.onlyFor != 0 && k.onlyFor != table.plugin)) continue;
      names += std::string(k.key) + ", ";
      refused = refused || k.refused;
    }
    // A command that takes no parameter by id sets only those its keys name.
    if (refused || (names.empty() && !settings.byId)) continue;
    text += "  " + names + std::to_string(p.id) + (p.name.empty() ? "" : " (" + p.name + ")") + ": " +
            WantedText(p) + "\n";
  }
  return text;
}

}  // namespace plughost

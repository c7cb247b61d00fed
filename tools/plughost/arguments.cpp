/*
 * Reads a command's argument tokens against its table row and builds the usage and kind texts from
 * the same specs. ParseArgs walks the tokens once. A "--" token is matched against the command's
 * options plus CommonOptions and takes the next token as its value. Tokens after an option that
 * owns settings, or that look like settings, go through ReadSetting, and the rest are matched in
 * order by MatchPositionals. ReadValue is the one reader for every value kind, built on
 * ParseLongArg, ParseRealArg and ParseRealList. Every refusal prints one line through Fail and
 * returns false, so parsing stops at the first bad token.
 */
#include "arguments.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "commands.h"
#include "hostctl.h"
#include "idsettings.h"

namespace plughost {

namespace {

// compare clamps to the token's length, so "" and "-" compare unequal and only tokens starting
// with two dashes count; "--" alone is an option too.
bool IsOption(const std::string& token) { return token.compare(0, 2, "--") == 0; }

// Returns false so that callers can write `return Fail(...)`.
bool Fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return false;
}

// "a|b|c" as "a, b or c".
std::string ChoiceText(const std::string& choices) {
  // Only the last bar becomes " or ", and the rest then become ", ": "a|b|c" turns into "a|b or c"
  // and then "a, b or c". A single name comes back as is.
  std::string text = choices;
  const size_t last = text.rfind('|');
  if (last == std::string::npos) return text;
  text.replace(last, 1, " or ");
  for (size_t bar; (bar = text.find('|')) != std::string::npos;) text.replace(bar, 1, ", ");
  return text;
}

// Compares each bar-separated segment with the whole token, case-sensitively: for "uvw|plane" and
// "plane", "uvw" differs, start moves to 4, no bar follows, and the rest "plane" matches.
bool InChoices(const std::string& choices, const std::string& token) {
  size_t start = 0;
  while (true) {
    const size_t bar = choices.find('|', start);
    if (choices.compare(start, bar == std::string::npos ? std::string::npos : bar - start, token) == 0) return true;
    if (bar == std::string::npos) return false;
    start = bar + 1;
  }
}

Range RangeOf(const ArgSpec& def) {
  Range r;
  r.min = def.min;
  r.max = def.max;
  return r;
}

// Reads one token as the definition's kind (kSizePair: one of its two numbers); false when it does not
// read or lies outside the definition's range.
bool ReadValue(const ArgSpec& def, const std::string& token, ArgValue* out) {
  // The text is stored before any check, so even a refused value keeps the token as typed.
  out->text = token;
  // A token starting with "--" is never a value, so an option given without its value is refused
  // rather than swallowing the next option.
  if (IsOption(token)) return false;
  const Range range = RangeOf(def);
  switch (def.kind) {
    case ArgKind::kFlag: return false;
    case ArgKind::kWhole:
    case ArgKind::kSizePair: {
      // A kSizePair reads one number per token; MatchPositionals calls this twice, once for the
      // width and once for the height.
      LONG v = 0;
      if (!ParseLongArg(token, &v) || !range.Contains(v)) return false;
      out->x = v;
      return true;
    }
    case ArgKind::kNumber: {
      Real v = 0;
      if (!ParseRealArg(token, &v) || !range.Contains(v)) return false;
      out->x = v;
      return true;
    }
    case ArgKind::kPair:
    case ArgKind::kVector: {
      // A kPair leaves v[2] at 0, so its z is 0.
      const size_t count = def.kind == ArgKind::kPair ? 2 : 3;
      Real v[3] = {0, 0, 0};
      if (!ParseRealList(token, ',', count, v)) return false;
      out->x = v[0], out->y = v[1], out->z = v[2];
      return true;
    }
    case ArgKind::kSize: {
      // The first lowercase 'x' splits width from height: "640x480" gives w 640 and h 480, and
      // both must lie within the range.
      const size_t x = token.find('x');
      LONG w = 0, h = 0;
      if (x == std::string::npos || !ParseLongArg(token.substr(0, x), &w) || !ParseLongArg(token.substr(x + 1), &h) ||
          !range.Contains(w) || !range.Contains(h))
        return false;
      out->x = w, out->y = h;
      return true;
    }
    case ArgKind::kChoice: return InChoices(def.choices, token);
    case ArgKind::kChoiceList: {
      // Every name between the commas must be a choice: "a,,c" and "a," name an empty one.
      size_t start = 0;
      while (true) {
        const size_t comma = token.find(',', start);
        // "a,c" yields "a" and then "c". A trailing comma leaves an empty last name, which is
        // refused.
        const std::string name = token.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (name.empty() || !InChoices(def.choices, name)) return false;
        if (comma == std::string::npos) return true;
        start = comma + 1;
      }
    }
    case ArgKind::kFile:
    case ArgKind::kFolder:
    // Only emptiness is checked here; whether a file or folder exists is not looked at.
    case ArgKind::kText: return !token.empty();
  }
  return false;
}

// The value's placeholder in the usage text.
std::string Placeholder(const ArgSpec& def) {
  if (def.shows) return def.shows;
  switch (def.kind) {
    case ArgKind::kFlag: return "";
    case ArgKind::kWhole: return "n";
    case ArgKind::kNumber: return "r";
    case ArgKind::kPair: return "x,y";
    case ArgKind::kVector: return "x,y,z";
    case ArgKind::kSize: return "WxH";
    case ArgKind::kFile: return "file";
    case ArgKind::kFolder: return "folder";
    case ArgKind::kChoice: return def.choices;
    case ArgKind::kChoiceList: return std::string(def.choices) + "[,...]";
    case ArgKind::kSizePair: return "width height";
    case ArgKind::kText: return def.name;
  }
  return "";
}

// How the positional shows in the usage: <in.obj>, [uvw|plane], [width height], <input>...
std::string PositionalText(const ArgSpec& def) {
  // Examples: a required kText named "in.obj" shows "<in.obj>", an optional kChoice shows
  // "[uvw|plane]", and a required kSizePair shows "width height" without brackets.
  if (def.shows) return std::string(def.shows) + (def.repeats ? "..." : "");
  const std::string inner = def.kind == ArgKind::kChoice || def.kind == ArgKind::kSizePair ? Placeholder(def)
                                                                                             : std::string(def.name);
  std::string text = def.optional ? "[" + inner + "]" : (def.kind == ArgKind::kSizePair ? inner : "<" + inner + ">");
  if (def.repeats) text += "...";
  return text;
}

// The definition as the parser reads a command's own setting.
ArgSpec AsArg(const SettingSpec& s) {
  // Only the name and kind are copied, so min and max stay unbounded and ReadValue checks no
  // range; own settings are range-checked by CheckKeyRange afterwards.
  ArgSpec a;
  a.name = s.key;
  a.kind = s.kind;
  return a;
}

// What a command's settings may be, for the message that refuses another: "one of strength=r
// ... or <parameter id>=<value>".
std::string ExpectedSettings(const SettingsSpec& settings) {
  std::string keys;
  for (const SettingSpec& s : settings.keys) {
    if (s.refused) continue;
    keys += (keys.empty() ? "one of " : " ") + std::string(s.key) + "=" + s.shows;
  }
  if (settings.byId) keys += std::string(keys.empty() ? "" : " or ") + "<parameter id>=<value>";
  return keys;
}

bool LooksLikeKey(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

// A `<key or id>=<value>` of the command's node (owner "") or of the option that owns the
// settings after it. False after printing why.
bool ReadSetting(const SettingsSpec& settings, const std::string& token, const std::string& owner, Args* out) {
  SettingArg s;
  s.token = token;
  s.owner = owner;
  const size_t eq = token.find('=');
  // Without an "=", the whole token is the key and the value is empty, so the check below can name
  // it.
  s.key = eq == std::string::npos ? token : token.substr(0, eq);
  s.value = eq == std::string::npos ? "" : token.substr(eq + 1);
  LONG id = 0;
  // A key that reads as a whole number is taken as a parameter id.
  const bool numeric = ParseLongArg(s.key, &id);
  if (!owner.empty()) {
    // An owning option's settings go only by id, never by key.
    if (eq == std::string::npos || !numeric)
      return Fail("bad setting " + Quote(token) + " for " + owner + ": expected <parameter id>=<value>");
    s.id = id;
  } else {
    // A key matches by name, or by its id when the command does not take ids itself. When byId is
    // set, a number stays a bare id even if a key has that id.
    for (const SettingSpec& def : settings.keys)
      if (s.key == def.key || (numeric && !settings.byId && def.id != 0 && def.id == id)) s.def = &def;
    if (eq == std::string::npos || (!s.def && !(numeric && settings.byId)))
      return Fail("bad setting " + Quote(token) + ": expected " + ExpectedSettings(settings));
    // Own settings have def->id 0, so s.id stays 0 for them.
    s.id = s.def ? s.def->id : id;
  }
  // The command's own settings and values by name read here; a parameter's value is read
  // against its node's description later.
  if (s.def && s.def->kind != ArgKind::kText && !s.def->refused) {
    if (s.def->kind == ArgKind::kChoice) {
      bool found = false;
      std::string names;
      for (const auto& n : s.def->names) {
        names += (names.empty() ? "" : "|") + std::string(n.first);
        // The value must be one of the spellings exactly. read.x gets the number paired with it,
        // e.g. a pair ("cone", 3) turns the value "cone" into 3.
        if (s.value == n.first) s.read.x = n.second, s.read.text = s.value, found = true;
      }
      if (!found) return Fail("bad setting " + Quote(token) + ": " + s.key + " wants " + ChoiceText(names));
    } else if (!ReadValue(AsArg(*s.def), s.value, &s.read)) {
      // A number a Real cannot hold (1e39) is out of range, as for a parameter a description shows.
      Real unused = 0;
      std::string why;
      // The value is parsed again only to tell an out-of-range number apart from a malformed one.
      if (s.def->kind == ArgKind::kNumber && !ParseRealArg(s.value, &unused, &why) && why == "out of range")
        return Fail("bad setting " + Quote(token) + ": " + why);
      return Fail("bad setting " + Quote(token) + ": " + s.key + " wants " + KindText(AsArg(*s.def)));
    } else if (s.id == 0 && !CheckKeyRange(s)) {
      // A key that sets a parameter is checked with the parameter's description (CheckSettings).
      return false;
    }
  }
  // Of a key or id given twice, or a key and the id of its parameter, one value would be left
  // unused without a word.
  for (const SettingArg& o : out->settings)
    if (o.owner == s.owner &&
        ((s.def ? o.def == s.def : !o.def && o.id == s.id) || (s.id != 0 && o.id == s.id)))
      return Fail("bad setting " + Quote(token) + ": " + (s.def ? s.key : "parameter " + std::to_string(s.id)) +
                  " is given twice");
  out->settings.push_back(s);
  return true;
}

bool IsSetting(const Command& cmd, const std::string& token) {
  const size_t eq = token.find('=');
  // A command without settings never takes a setting, and a token without "=" is never one.
  if (!cmd.settings.Any() || eq == std::string::npos) return false;
  const std::string key = token.substr(0, eq);
  LONG id = 0;
  if (ParseLongArg(key, &id)) return true;
  for (const SettingSpec& s : cmd.settings.keys)
    if (key == s.key) return true;
  // Any other name= is a mistyped key, unless a file of that name is there to be read.
  return LooksLikeKey(key) && access(token.c_str(), F_OK) != 0;
}

bool MatchPositionals(const Command& cmd, const std::vector<std::string>& tokens, Args* out) {
  const std::vector<ArgSpec>& specs = cmd.positionals;
  // i indexes the tokens and k the specs; a spec may use one, two or all the remaining tokens.
  size_t i = 0;
  for (size_t k = 0; k < specs.size(); ++k) {
    const ArgSpec& def = specs[k];
    if (i >= tokens.size()) {
      // The first missing optional ends matching, so every spec after it is skipped too.
      if (def.optional) break;
      return Fail(std::string(cmd.name) + " takes " + Usage(cmd));
    }
    // A repeating spec takes every remaining token (at least one, since i is below the size). A
    // size pair with only "640" left needs 2 but has 1, and is refused.
    const size_t count = def.repeats ? tokens.size() - i : (def.kind == ArgKind::kSizePair ? 2 : 1);
    if (i + count > tokens.size())
      return Fail("bad argument " + Quote(tokens[i]) + ": expected " + KindText(def));
    ArgValue value;
    for (size_t n = 0; n < count; ++n) {
      const std::string& t = tokens[i + n];
      ArgValue one;
      if (ReadValue(def, t, &one)) {
        if (def.kind == ArgKind::kSizePair) {
          (n == 0 ? value.x : value.y) = one.x;
          // value.text joins the two tokens as typed: "640 480".
          value.text += (n == 0 ? "" : " ") + t;
        } else {
          out->positional.push_back(one);
        }
        continue;
      }
      if (def.kind != ArgKind::kChoice && def.kind != ArgKind::kSizePair)
        return Fail("bad argument " + Quote(t) + ": <" + def.name + "> wants " + KindText(def));
      // A token for a later optional argument given without this one names what is missing.
      std::string before;
      ArgValue later;
      // Example: an optional [uvw|plane] followed by an optional size, given "640 480": "640" is
      // no choice but reads as a width, so the message ends "before the size".
      if (def.optional && k + 1 < specs.size() && ReadValue(specs[k + 1], t, &later))
        before = specs[k + 1].kind == ArgKind::kSizePair ? " before the size" : std::string(" before <") + specs[k + 1].name + ">";
      return Fail("bad argument " + Quote(t) + ": expected " + KindText(def) + before);
    }
    if (def.kind == ArgKind::kSizePair) out->positional.push_back(value);
    i += count;
  }
  if (i < tokens.size()) {
    // A word where a setting goes is most likely a setting without its value.
    if (cmd.settings.Any()) return Fail("bad setting " + Quote(tokens[i]) + ": expected " + ExpectedSettings(cmd.settings));
    return Fail("unexpected argument " + Quote(tokens[i]));
  }
  return true;
}

}  // namespace

const ArgValue* Args::Option(const std::string& option) const {
  // Returns the first match; ParseArgs refuses a repeated option, so at most one exists.
  for (const auto& o : options)
    if (o.first == option) return &o.second;
  return nullptr;
}

std::string Args::Text(const std::string& option, const std::string& fallback) const {
  const ArgValue* v = Option(option);
  return v ? v->text : fallback;
}

std::vector<SettingArg> Args::SettingsOf(const std::string& owner) const {
  std::vector<SettingArg> out;
  for (const SettingArg& s : settings)
    if (s.owner == owner) out.push_back(s);
  return out;
}

const SettingArg* Args::Own(const std::string& key) const {
  const SettingArg* found = nullptr;
  for (const SettingArg& s : settings)
    if (s.owner.empty() && s.def && s.def->id == 0 && key == s.def->key) found = &s;
  return found;
}

const std::vector<ArgSpec>& CommonOptions() {
  // Built once on first use and shared by ParseArgs and the help text.
  static const std::vector<ArgSpec> options = {
      Arg("--progress", ArgKind::kFlag,
          "show progress lines on standard error even when it is not a terminal (at most one a second while the "
          "host waits on a plug-in that asks for a break)"),
      Arg("--help", ArgKind::kFlag, "print this help and exit"),
      Arg("--memory", ArgKind::kWhole,
          "the most host memory the run may take, in MiB (default: half of the machine's memory); a run that needs "
          "more fails with \"out of memory\" and writes nothing")
          .Within(1, 2147483647),
  };
  return options;
}

std::string KindText(const ArgSpec& def) {
  const std::string range = RangeOf(def).Text();
  const auto within = [&](const std::string& what) {
    // A range text containing ".." joins with " in " ("a whole number in 1..1000"); any other
    // nonempty range text follows a comma.
    if (range.empty()) return what;
    return what + (range.find("..") != std::string::npos ? " in " : ", ") + range;
  };
  switch (def.kind) {
    case ArgKind::kFlag: return "no value";
    case ArgKind::kWhole: return within("a whole number");
    case ArgKind::kNumber: return within("a number");
    case ArgKind::kPair: return "x,y";
    case ArgKind::kVector: return "x,y,z";
    case ArgKind::kSize: return within("WxH, each");
    case ArgKind::kFile: return "a file";
    case ArgKind::kFolder: return "a folder";
    case ArgKind::kChoice: return ChoiceText(def.choices);
    case ArgKind::kChoiceList: return "one or more of " + ChoiceText(def.choices) + ", separated by commas";
    case ArgKind::kSizePair: return within("width and height, each");
    case ArgKind::kText: return "a value";
  }
  return "";
}

bool ParseArgs(const Command& cmd, const std::vector<std::string>& tokens, Args* out) {
  // Common options come last, and the loop below keeps the last name that matches, so a common
  // option wins over a command option of the same name.
  std::vector<ArgSpec> options = cmd.options;
  options.insert(options.end(), CommonOptions().begin(), CommonOptions().end());
  std::vector<std::string> positional;
  std::string owner;  // the option whose settings follow it
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (IsOption(t)) {
      const ArgSpec* def = nullptr;
      for (const ArgSpec& o : options)
        if (t == o.name) def = &o;
      if (!def) return Fail("unknown option " + Quote(t));
      // Has looks at options already read, so a repeat is refused before its value is read.
      if (out->Has(def->name)) return Fail(std::string(def->name) + " is given twice");
      ArgValue value;
      if (def->kind != ArgKind::kFlag) {
        // A list of choices names them all, whatever its usage text shows.
        const bool named = def->shows && def->kind != ArgKind::kChoiceList;
        if (i + 1 >= tokens.size() || !ReadValue(*def, tokens[i + 1], &value))
          return Fail(std::string(def->name) + " wants " + (named ? std::string(def->shows) : KindText(*def)));
        ++i;
      }
      out->options.emplace_back(def->name, value);
      // The owner is never reset: every later non-option token is read as a setting of that
      // option, so positionals must come before it.
      if (def->ownsSettings) owner = def->name;
      continue;
    }
    if (!owner.empty() || IsSetting(cmd, t)) {
      if (!ReadSetting(cmd.settings, t, owner, out)) return false;
      continue;
    }
    positional.push_back(t);
  }
  return MatchPositionals(cmd, positional, out);
}

std::string Usage(const Command& cmd) {
  std::string text;
  const auto add = [&](const std::string& part) { text += (text.empty() ? "" : " ") + part; };
  // Order: positionals, keys that are not refused, ids, then the command's own options. Common
  // options are left out.
  for (const ArgSpec& p : cmd.positionals) add(PositionalText(p));
  for (const SettingSpec& s : cmd.settings.keys)
    if (!s.refused) add("[" + std::string(s.key) + "=" + s.shows + "]");
  if (cmd.settings.byId) add("[<id>=<value>]...");
  for (const ArgSpec& o : cmd.options) {
    const std::string value = Placeholder(o);
    add("[" + std::string(o.name) + (value.empty() ? "" : " " + value) + "]");
  }
  return text;
}

namespace {

// The number readers skip white space before a number; a token is a number only as a whole.
bool StartsBlank(const std::string& text) {
  // The number readers skip leading blanks, so " 5" would read as 5; this refuses it, because a
  // token is a number only as a whole.
  return !text.empty() && std::isspace(static_cast<unsigned char>(text[0]));
}

}  // namespace

bool ParseLongArg(const std::string& text, LONG* out) {
  if (StartsBlank(text)) return false;
  Bool error = FALSE;
  const LONG v = String(text).ToLong(&error);
  if (error) return false;
  *out = v;
  return true;
}

bool ParseRealArg(const std::string& text, Real* out, std::string* why) {
  // errno is cleared so that an ERANGE below can only come from this strtod.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Numbers on the command line are decimal, as whole numbers are.
  if (text.empty() || StartsBlank(text) || hostctl::IsHexadecimal(text) || end == text.c_str() || *end != '\0' ||
      std::isnan(v)) {
    if (why) *why = "not a number";
    return false;
  }
  // "1e39" exceeds FLT_MAX, and "1e-50" is nonzero but becomes 0 as a Real; both are "out of
  // range".
  if (errno == ERANGE || std::isinf(v) || std::fabs(v) > FLT_MAX || (v != 0 && Real(v) == 0.0f)) {
    if (why) *why = "out of range";
    return false;
  }
  *out = Real(v);
  return true;
}

bool ParseRealList(const std::string& text, char separator, size_t count, Real* out) {
  size_t start = 0;
  for (size_t k = 0; k < count; ++k) {
    // The last number runs to the end of the text, so "1,2,3,4" read as three leaves "3,4", which
    // is refused. A missing separator gives npos and fails.
    const size_t end = k + 1 < count ? text.find(separator, start) : text.size();
    if (end == std::string::npos || !ParseRealArg(text.substr(start, end - start), &out[k])) return false;
    start = end + 1;
  }
  return true;
}

bool ParseVectorArg(const std::string& text, Vector* out) {
  Real v[3];
  if (!ParseRealList(text, ',', 3, v)) return false;
  *out = Vector(v[0], v[1], v[2]);
  return true;
}

std::string Clip(const std::string& token) {
  // A 50-character token becomes its first 40 characters plus "...", 43 in all.
  constexpr size_t kMax = 40;
  return token.size() <= kMax ? token : token.substr(0, kMax) + "...";
}

std::string Quote(const std::string& token) { return "\"" + Clip(token) + "\""; }

}  // namespace plughost

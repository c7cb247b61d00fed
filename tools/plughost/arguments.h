// plughost's command lines, read one way for every command from the command's row in the table
// (commands.h): positional arguments, `--options` and `<key or id>=<value>` settings. The parser
// checks the form of every value (the whole token must read); what a parameter setting means is
// checked later against the node it sets (idsettings.h). The usage and help texts come from the
// same rows. The number readers every command uses for its values (decimal only, the whole
// token) live here too.
#pragma once

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "c4d.h"

namespace plughost {

// What an argument or option value must be.
enum class ArgKind {
  kFlag,       // an option without a value
  kWhole,      // a whole number of the LONG range, within min..max
  kNumber,     // a finite number a Real holds, within min..max
  kPair,       // x,y of two such numbers
  kVector,     // x,y,z of three such numbers
  kSize,       // WxH of two whole numbers, each within min..max
  kFile,       // a file name
  kFolder,     // a folder name
  kChoice,     // one of `choices`, written "a|b|c"
  kChoiceList, // option only: one or more of `choices`, separated by commas ("a,c")
  kSizePair,   // positional only: width and height as two whole numbers, each within min..max
  kText        // positional only: any text (a list of indices, an input shape or file)
};

// One positional argument or option of a command. A value never starts with "--": such a token
// is always an option, so a mistyped option is never taken for a file or folder.
struct ArgSpec {
  const char* name = "";  // the option ("--drag") or the placeholder of a positional ("in.obj")
  ArgKind kind = ArgKind::kText;
  const char* help = "";
  const char* choices = "";             // kChoice, kChoiceList
  double min = -HUGE_VAL, max = HUGE_VAL;  // kWhole, kNumber, kSize, kSizePair
  bool optional = false;                // positional: may be left out, together with those after it
  bool repeats = false;                 // positional: takes one or more of the remaining arguments
  bool ownsSettings = false;            // option: the settings after it are its own (--post)
  const char* shows = nullptr;          // the value in the usage text, when not the kind's own


  ArgSpec& Within(double lo, double hi) { min = lo; max = hi; return *this; }
  ArgSpec& Choices(const char* c) { choices = c; return *this; }
  ArgSpec& Optional() { optional = true; return *this; }
  ArgSpec& Repeats() { repeats = true; return *this; }
  ArgSpec& OwnsSettings() { ownsSettings = true; return *this; }
  ArgSpec& Shows(const char* text) { shows = text; return *this; }
};
inline ArgSpec Arg(const char* name, ArgKind kind, const char* help) {
  ArgSpec a;
  a.name = name;
  a.kind = kind;
  a.help = help;
  return a;
}

// A `<key>=<value>` setting a command knows by name. It sets parameter `id` of the command's node
// (the id is accepted in place of the key), or, with id 0, is the command's own (deform's
// deformer=, post's gain=).
struct SettingSpec {
  const char* key = "";
  LONG id = 0;
  // The command's own: how its value reads (kWhole, kNumber, kVector). A parameter: kChoice when
  // its values go by `names`, else kText (the parameter's description decides).
  ArgKind kind = ArgKind::kText;
  const char* shows = "";  // the value in the usage text: "r", "3001..3005"
  const char* help = "";
  std::vector<std::pair<const char*, LONG>> names;  // kChoice: the spellings and their values
  const char* refused = nullptr;  // refused with this reason whatever the value
  LONG onlyFor = 0;               // the key belongs to this plug-in's node only (0: any)
  // A key that reads its own value (kNumber, kWhole, kVector): the values it takes, checked as a
  // description's minimum and maximum are.
  double min = -HUGE_VAL, max = HUGE_VAL;
  // The key acts only while parameter needsId is needsValue among the same settings (written
  // `needsShows`, "falloff=cone"); without it the key is refused rather than ignored.
  LONG needsId = 0, needsValue = 0;
  const char* needsShows = nullptr;

  SettingSpec& Names(std::vector<std::pair<const char*, LONG>> n) { kind = ArgKind::kChoice; names = std::move(n); return *this; }
  SettingSpec& Refused(const char* why) { refused = why; return *this; }
  SettingSpec& OnlyFor(LONG plugin) { onlyFor = plugin; return *this; }
  SettingSpec& AtLeast(double lo) { min = lo; return *this; }
  SettingSpec& Needs(LONG id, LONG value, const char* shows) { needsId = id; needsValue = value; needsShows = shows; return *this; }
};
inline SettingSpec Key(const char* key, LONG id, const char* shows, const char* help, ArgKind kind = ArgKind::kText) {
  SettingSpec s;
  s.key = key;
  s.id = id;
  s.kind = kind;
  s.shows = shows;
  s.help = help;
  return s;
}

struct SettingsSpec {
  std::vector<SettingSpec> keys;
  bool byId = false;   // `<parameter id>=<value>` for any parameter the node's description shows
  bool links = false;  // link parameters take shader:<plug-in id> and image:<file> (render)
  bool Any() const { return byId || !keys.empty(); }
};

// A value as the parser read it: numbers in x (kWhole, kNumber), x, y (kPair; kSize and kSizePair:
// width, height) and x, y, z (kVector).
struct ArgValue {
  std::string text;
  double x = 0, y = 0, z = 0;
  LONG Whole() const { return LONG(x); }
  Vector AsVector() const { return Vector(Real(x), Real(y), Real(z)); }
};

// One `<key or id>=<value>` as typed.
struct SettingArg {
  std::string token;                   // the whole argument, for messages
  std::string key, value;              // the text before and after the first "="
  const SettingSpec* def = nullptr;   // the named setting; NULL for a parameter given by id
  LONG id = 0;                         // the parameter (0: the command's own setting)
  ArgValue read;                       // the command's own setting's value, read by its kind
  std::string owner;                   // "" for the command's node, else the option ("--post")
};

// A command line read against a command's row.
struct Args {
  std::vector<ArgValue> positional;  // in the row's order; optional ones left out are absent
  std::vector<std::pair<std::string, ArgValue>> options;
  std::vector<SettingArg> settings;

  bool Has(const std::string& option) const { return Option(option) != nullptr; }
  const ArgValue* Option(const std::string& option) const;
  std::string Text(const std::string& option, const std::string& fallback) const;
  // The settings of the command's node (owner "") or of an option.
  std::vector<SettingArg> SettingsOf(const std::string& owner) const;
  // The command's own setting `key`, or NULL.
  const SettingArg* Own(const std::string& key) const;
};

struct Command;

// The options every command takes (--progress, --help).
const std::vector<ArgSpec>& CommonOptions();
// Reads tokens (the arguments after the command's name) against cmd's row. False after printing
// one line naming the token at fault: a missing argument ("<command> takes <usage>"), a value
// that does not read ("--source-at wants x,y,z", "bad argument "x": <id> wants a whole number"),
// an unknown option ("unknown option "--foo""), a setting without a known key.
bool ParseArgs(const Command& cmd, const std::vector<std::string>& tokens, Args* out);

// "<in.obj> <out.obj> [--png file] ...": the command's arguments for the usage text.
std::string Usage(const Command& cmd);
// What a value of the kind must be, for messages and help: "a whole number in 1..1000", "x,y,z".
std::string KindText(const ArgSpec& def);

// An option's number: the whole text must be one integer of the LONG range.
bool ParseLongArg(const std::string& text, LONG* out);
// An option's real number: the whole text must be one finite decimal number a Real holds without
// becoming 0 (so "1e-50" is refused rather than read as 0). False with *why (when given) set to
// "not a number" or "out of range".
bool ParseRealArg(const std::string& text, Real* out, std::string* why = nullptr);
// `count` such real numbers separated by `separator` ("x,y,z"), the whole text and nothing else.
bool ParseRealList(const std::string& text, char separator, size_t count, Real* out);
// "x,y,z" into a vector; false unless it is three such numbers.
bool ParseVectorArg(const std::string& text, Vector* out);

// A command-line token inside a message, cut to 40 characters and "..." so that a huge argument
// does not make a huge line; Quote also puts it in double quotes.
std::string Clip(const std::string& token);
std::string Quote(const std::string& token);

}  // namespace plughost

// Resource folders: parsing of the string table, description and dialog files (JSON, formats in
// docs/host/resources.md, "Resources"). nlohmann-json reports syntax errors as exceptions; they are
// caught here and turned into one console message naming the file, so no exception leaves this
// file.
#include "c4d_resource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "../files_internal.h"
#include "c4d_console.h"

using nlohmann::json;

// One parsed res folder. GeResource installs it whole only after every file has parsed, so lookups
// see either a complete folder or none. Descriptions are keyed by file stem, dialogs by the id in
// the file name, and strings by their numeric key.
struct ResourceData {
  Filename folder;  // the res folder itself
  std::unordered_map<LONG, String> strings;
  std::map<std::string, DescriptionResource> descriptions;
  std::map<LONG, DialogResource> dialogs;
};

namespace {

// A content error inside a file; the caller adds the file name.
struct FormatError {
  std::string what;
};

// Every Parse helper reports through this; ParseFile catches the exception and adds the file name.
[[noreturn]] void Fail(const std::string& what) { throw FormatError{what}; }

// Strict decimal: an optional leading '-' then only digits, with no '+', spaces or empty text.
// Leading zeros are accepted, so "07" gives 7.
bool ParseLong(const std::string& text, LONG* out) {
  if (text.empty()) return false;
  size_t i = (text[0] == '-') ? 1 : 0;
  if (i == text.size()) return false;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // Bounding at 2^31 stops the accumulation long before long long overflows and still lets
    // "-2147483648" through to the range check.
    if (v > 2147483648LL) return false;
  }
  if (text[0] == '-') v = -v;
  // Values at the bound are decided by MINLONGl and MAXLONGl; *out is untouched on failure.
  if (v < MINLONGl || v > MAXLONGl) return false;
  *out = LONG(v);
  return true;
}

// A text as a message shows it: NUL characters written out, long texts cut.
std::string Shown(const std::string& text) {
  std::string out;
  for (char c : text.substr(0, 40)) out += c ? std::string(1, c) : std::string("\\u0000");
  return text.size() > 40 ? out + "..." : out;
}

// Parses the file, refusing what the parser itself would let through: a key given twice in one
// object (the parser keeps the last value) and a text holding a NUL character (the host's
// strings end there).
json ReadJson(const Filename& file) {
  bool notRegular = false;
  std::FILE* f = hostfiles::OpenRegularFile(file.GetString().std(), &notRegular);
  // OpenRegularFile tells a directory or device apart from a file that cannot be opened.
  if (!f) Fail(notRegular ? "not a regular file" : "cannot be read");
  std::string text;
  char buffer[1 << 14];
  // Reads in 16 KiB chunks until fread returns 0. End of file and an error both end the loop, and
  // ferror tells them apart.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) Fail("cannot be read");
  // One set per open object, so a key is a duplicate only within its own object; the same key in
  // sibling or nested objects is accepted.
  std::vector<std::set<std::string>> keys;  // of each object being parsed, innermost last
  // Called for each parse event. A Fail here throws out of json::parse and reaches ParseFile.
  // Returning true keeps every value.
  auto check = [&keys](int, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start: keys.emplace_back(); break;
      case json::parse_event_t::object_end: keys.pop_back(); break;
      case json::parse_event_t::key: {
        const std::string& key = parsed.get_ref<const std::string&>();
        if (key.find('\0') != std::string::npos) Fail("text \"" + Shown(key) + "\" holds a NUL character");
        if (!keys.back().insert(key).second) Fail("key \"" + key + "\" appears twice");
        break;
      }
      case json::parse_event_t::value:
        if (parsed.is_string() && parsed.get_ref<const std::string&>().find('\0') != std::string::npos)
          Fail("text \"" + Shown(parsed.get_ref<const std::string&>()) + "\" holds a NUL character");
        break;
      default: break;
    }
    return true;
  };
  // The whole file is parsed at once, so any refusal rejects the file as a whole.
  return json::parse(text, check);  // syntax errors throw json::parse_error
}

// Integers above the signed 64-bit range arrive unsigned; reading them as long long would wrap
// them into range.
bool JsonToLong(const json& v, LONG* out) {
  // Both branches end in a range check, so only values from MINLONGl to MAXLONGl are stored. A
  // number written with a fraction or exponent, such as 3.0, is not an integer here and is
  // refused.
  if (v.is_number_unsigned()) {
    const unsigned long long u = v.get<unsigned long long>();
    if (u > static_cast<unsigned long long>(MAXLONGl)) return false;
    *out = LONG(u);
    return true;
  }
  if (!v.is_number_integer()) return false;
  const long long s = v.get<long long>();
  if (s < MINLONGl || s > MAXLONGl) return false;
  *out = LONG(s);
  return true;
}

// j.at throws json::out_of_range for a missing key, which ParseFile also catches. Callers check
// contains first for optional keys or when they want their own message.
LONG GetLongField(const json& j, const char* key, const std::string& where) {
  LONG out = 0;
  if (!JsonToLong(j.at(key), &out)) Fail(where + ": \"" + key + "\" must be a 32-bit integer");
  return out;
}

String GetStringField(const json& j, const char* key, const std::string& where) {
  const json& v = j.at(key);
  if (!v.is_string()) Fail(where + ": \"" + key + "\" must be a string");
  return String(v.get<std::string>());
}

LReal GetRealField(const json& j, const char* key, const std::string& where) {
  const json& v = j.at(key);
  // Accepts integers as well as fractions.
  if (!v.is_number()) Fail(where + ": \"" + key + "\" must be a number");
  return v.get<LReal>();
}

Bool GetBoolField(const json& j, const char* key, const std::string& where) {
  const json& v = j.at(key);
  if (!v.is_boolean()) Fail(where + ": \"" + key + "\" must be true or false");
  return v.get<bool>() ? TRUE : FALSE;
}

// Order is kept, and neither the ids nor the names are checked for duplicates.
std::vector<std::pair<LONG, String>> ParseChoices(const json& j, const std::string& where) {
  if (!j.is_array()) Fail(where + ": choices must be a list");
  std::vector<std::pair<LONG, String>> out;
  for (const json& c : j) {
    if (!c.is_object() || !c.contains("id") || !c.contains("name"))
      Fail(where + ": each choice needs \"id\" and \"name\"");
    out.emplace_back(GetLongField(c, "id", where), GetStringField(c, "name", where));
  }
  return out;
}

const std::map<std::string, LONG>& TypeNames() {
  // The keys are the words accepted as "type" in a description parameter.
  static const std::map<std::string, LONG> names = {
      {"group", DTYPE_GROUP},       {"color", DTYPE_COLOR},         {"button", DTYPE_BUTTON},
      {"separator", DTYPE_SEPARATOR}, {"static", DTYPE_STATICTEXT}, {"long", DTYPE_LONG},
      {"real", DTYPE_REAL},         {"time", DTYPE_TIME},           {"vector", DTYPE_VECTOR},
      {"matrix", DTYPE_MATRIX},     {"string", DTYPE_STRING},       {"filename", DTYPE_FILENAME},
      {"link", DTYPE_BASELISTLINK}, {"bool", DTYPE_BOOL},           {"custom", DTYPE_CUSTOM}};
  return names;
}

// Only the listed types take a default; group, button, separator and the rest fail. Fail never
// returns, so no case falls through into the next.
GeData ParseDefault(const json& v, LONG type, const std::string& where) {
  switch (type) {
    case DTYPE_LONG: {
      LONG n = 0;
      if (!JsonToLong(v, &n)) Fail(where + ": default must be a 32-bit integer");
      return GeData(n);
    }
    case DTYPE_BOOL:
      // A bool default is stored as a LONG 0 or 1, and the integers 0 and 1 are accepted as well
      // as true and false.
      if (v.is_boolean()) return GeData(LONG(v.get<bool>() ? 1 : 0));
      if (v.is_number_integer() && (v.get<long long>() == 0 || v.get<long long>() == 1))
        return GeData(LONG(v.get<long long>()));
      Fail(where + ": default must be true or false");
    case DTYPE_REAL:
      if (!v.is_number()) Fail(where + ": default must be a number");
      return GeData(Real(v.get<double>()));
    case DTYPE_TIME:
      if (!v.is_number()) Fail(where + ": default must be a number of seconds");
      // The number is taken as seconds.
      return GeData(BaseTime(v.get<double>()));
    case DTYPE_VECTOR:
    case DTYPE_COLOR:
      if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() ||
          !v[2].is_number())
        Fail(where + ": default must be a list of three numbers");
      return GeData(Vector(Real(v[0].get<double>()), Real(v[1].get<double>()),
                           Real(v[2].get<double>())));
    case DTYPE_STRING:
      if (!v.is_string()) Fail(where + ": default must be a string");
      return GeData(String(v.get<std::string>()));
    case DTYPE_FILENAME:
      if (!v.is_string()) Fail(where + ": default must be a string");
      return GeData(Filename(String(v.get<std::string>())));
    default:
      Fail(where + ": this type takes no default");
  }
}

// `where` names the 1-based position until the id is read, then the id. A bad "id" in the second
// entry reports "parameter 2"; a later error in that entry with id 1005 reports "parameter 1005".
DescriptionParam ParseParam(const json& p, size_t index) {
  std::string where = "parameter " + std::to_string(index + 1);
  if (!p.is_object()) Fail(where + " must be an object");
  if (!p.contains("id") || !p.contains("type")) Fail(where + ": needs \"id\" and \"type\"");
  DescriptionParam d;
  d.id = GetLongField(p, "id", where);
  where = "parameter " + std::to_string(d.id);
  std::string type = GetStringField(p, "type", where).std();
  auto t = TypeNames().find(type);
  if (t == TypeNames().end()) Fail(where + ": unknown type \"" + type + "\"");
  d.type = t->second;
  // Every key is checked against this list, so a misspelt key is refused instead of ignored.
  static const char* const known[] = {"id",    "type",   "name",    "group", "default",
                                      "min",   "max",    "step",    "unit",  "columns",
                                      "hidden", "animatable", "cycle", "customtype"};
  for (auto it = p.begin(); it != p.end(); ++it) {
    if (std::find_if(std::begin(known), std::end(known),
                     [&](const char* k) { return it.key() == k; }) == std::end(known))
      Fail(where + ": unknown key \"" + it.key() + "\"");
  }
  if (p.contains("name")) d.name = GetStringField(p, "name", where);
  if (p.contains("group")) d.group = GetLongField(p, "group", where);
  if (p.contains("default")) d.defaultValue = ParseDefault(p["default"], d.type, where);
  if (p.contains("min")) { d.hasMin = TRUE; d.min = GetRealField(p, "min", where); }
  if (p.contains("max")) { d.hasMax = TRUE; d.max = GetRealField(p, "max", where); }
  // Compared only when both bounds are given; min equal to max is accepted.
  if (d.hasMin && d.hasMax && d.min > d.max) Fail(where + ": min is above max");
  if (p.contains("step")) {
    d.step = GetRealField(p, "step", where);
    // Zero is accepted, and the negated comparison would also refuse a value that is not a number.
    if (!(d.step >= 0)) Fail(where + ": step must not be negative");
  }
  if (p.contains("unit")) {
    std::string u = GetStringField(p, "unit", where).std();
    // "none" leaves the unit at its default; any other word is refused.
    if (u == "meter") d.unit = DESC_UNIT_METER;
    else if (u == "percent") d.unit = DESC_UNIT_PERCENT;
    else if (u == "degree") d.unit = DESC_UNIT_DEGREE;
    else if (u != "none") Fail(where + ": unknown unit \"" + u + "\"");
  }
  if (p.contains("columns")) d.columns = GetLongField(p, "columns", where);
  if (p.contains("hidden")) d.hidden = GetBoolField(p, "hidden", where);
  if (p.contains("animatable")) d.animatable = GetBoolField(p, "animatable", where);
  if (p.contains("cycle")) {
    if (d.type != DTYPE_LONG) Fail(where + ": only long parameters have a cycle");
    d.cycle = ParseChoices(p["cycle"], where);
  }
  // A custom parameter must name its custom type.
  if (d.type == DTYPE_CUSTOM) {
    if (!p.contains("customtype")) Fail(where + ": a custom parameter needs \"customtype\"");
    d.customType = GetLongField(p, "customtype", where);
  }
  return d;
}

// The name always comes from the file stem; a "name" in the file is optional but must equal it.
// Includes are stored as names and not resolved here. "parameters" is required and may be an empty
// list.
void ParseDescription(const json& j, const std::string& stem, DescriptionResource* out) {
  if (!j.is_object()) Fail("the file must hold an object");
  out->name = String(stem);
  if (j.contains("name") && GetStringField(j, "name", "description").std() != stem)
    Fail("\"name\" must match the file name");
  if (j.contains("include")) {
    if (!j["include"].is_array()) Fail("\"include\" must be a list of names");
    for (const json& n : j["include"]) {
      if (!n.is_string()) Fail("\"include\" must be a list of names");
      out->includes.emplace_back(n.get<std::string>());
    }
  }
  if (!j.contains("parameters") || !j["parameters"].is_array())
    Fail("\"parameters\" must be a list");
  const json& params = j["parameters"];
  for (size_t i = 0; i < params.size(); ++i) {
    DescriptionParam d = ParseParam(params[i], i);
    // Find scans linearly, so a repeated id in the same file is caught here.
    if (out->Find(d.id)) Fail("parameter " + std::to_string(d.id) + " appears twice");
    out->params.push_back(std::move(d));
  }
}

// level: 1 for the dialog's own items, one more inside each group.
DialogItem ParseDialogItem(const json& j, const std::string& where, LONG level) {
  // `where` stays "dialog" at every depth, so messages do not say which nested item failed.
  if (!j.is_object() || !j.contains("type")) Fail(where + ": each item needs a \"type\"");
  DialogItem item;
  item.type = GetStringField(j, "type", where);
  if (!item.type.Content()) Fail(where + ": empty item type");
  if (j.contains("id")) item.id = GetLongField(j, "id", where);
  if (j.contains("text")) item.text = GetStringField(j, "text", where);
  if (j.contains("columns")) item.columns = GetLongField(j, "columns", where);
  if (j.contains("rows")) item.rows = GetLongField(j, "rows", where);
  if (j.contains("flags")) item.flags = GetLongField(j, "flags", where);
  if (j.contains("choices")) item.choices = ParseChoices(j["choices"], where);
  if (j.contains("items")) {
    if (!j["items"].is_array()) Fail(where + ": \"items\" must be a list");
    // Refused before going down: the walk would otherwise recurse as deep as the file nests.
    if (level > DIALOG_MAX_GROUP_DEPTH)
      Fail("groups nested deeper than " + std::to_string(DIALOG_MAX_GROUP_DEPTH));
    for (const json& c : j["items"]) item.items.push_back(ParseDialogItem(c, where, level + 1));
  }
  return item;
}

// The id always comes from the file name; an "id" in the file is optional but must match it.
void ParseDialog(const json& j, LONG id, DialogResource* out) {
  if (!j.is_object()) Fail("the file must hold an object");
  out->id = id;
  if (j.contains("id") && GetLongField(j, "id", "dialog") != id)
    Fail("\"id\" must match the file name");
  if (j.contains("title")) out->title = GetStringField(j, "title", "dialog");
  if (j.contains("items")) {
    if (!j["items"].is_array()) Fail("\"items\" must be a list");
    for (const json& c : j["items"]) out->items.push_back(ParseDialogItem(c, "dialog", 1));
  }
}

// Every key must be a decimal integer as ParseLong reads it, and every value a string.
void ParseStrings(const json& j, std::unordered_map<LONG, String>* out) {
  if (!j.is_object()) Fail("the file must hold an object of \"id\": \"text\" entries");
  for (auto it = j.begin(); it != j.end(); ++it) {
    LONG id;
    if (!ParseLong(it.key(), &id)) Fail("key \"" + it.key() + "\" is not a 32-bit integer");
    if (!it.value().is_string()) Fail("string " + it.key() + " is not a string");
    // "7" and "07" name the same string.
    if (!out->emplace(id, String(it.value().get<std::string>())).second)
      Fail("string " + std::to_string(id) + " appears twice");
  }
}

// Runs parse over one file; FALSE with *error naming the file when it fails.
template <class F> Bool ParseFile(const Filename& file, String* error, F parse) {
  // Catches the host's format errors and every nlohmann exception, which covers syntax errors and
  // the out_of_range and type_error exceptions thrown by at and get. `error` may be null.
  std::string message;
  try {
    parse(ReadJson(file));
    return TRUE;
  } catch (const FormatError& e) {
    message = e.what;
  } catch (const json::exception& e) {
    message = e.what();
  }
  if (error) *error = String("Resource file " + file.GetString().std() + ": " + message);
  return FALSE;
}

// The *.json files of a folder, sorted so loading does not depend on directory order.
std::vector<std::filesystem::path> JsonFiles(const Filename& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder.GetString().std(), ec), end;
       !ec && it != end; it.increment(ec)) {
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// Linear scan returning the first parameter with the id.
const DescriptionParam* DescriptionResource::Find(LONG id) const {
  for (const DescriptionParam& p : params)
    if (p.id == id) return &p;
  return nullptr;
}

Bool LoadDescriptionFile(const Filename& file, DescriptionResource* out, String* error) {
  // For "Obase.json" the stem is "Obase", which becomes the description's name.
  std::string stem = std::filesystem::path(file.GetString().std()).stem().string();
  DescriptionResource d;
  // Parsing goes into a local, so *out keeps its old value when the file fails.
  if (!ParseFile(file, error, [&](const json& j) { ParseDescription(j, stem, &d); })) return FALSE;
  *out = std::move(d);
  return TRUE;
}

Bool LoadDialogFile(const Filename& file, DialogResource* out, String* error) {
  std::string stem = std::filesystem::path(file.GetString().std()).stem().string();
  LONG id;
  // "10001.json" gives the dialog id 10001; a name such as "main.json" is refused before the file
  // is read.
  if (!ParseLong(stem, &id)) {
    if (error) *error = String("Resource file " + file.GetString().std() + ": the file name must be the dialog id");
    return FALSE;
  }
  DialogResource d;
  if (!ParseFile(file, error, [&](const json& j) { ParseDialog(j, id, &d); })) return FALSE;
  *out = std::move(d);
  return TRUE;
}

GeResource::~GeResource() = default;

// Pointers returned by FindDescription and FindDialog point into the data released here.
void GeResource::Free() { data_.reset(); }

Bool GeResource::Init(const Filename& folder) {
  // Reset first, so a failed Init leaves the resource empty instead of holding the previous
  // folder.
  data_.reset();
  auto data = std::make_shared<ResourceData>();
  data->folder = folder + Filename("res");
  if (!folder.Content() || !GeFExist(data->folder, TRUE)) {
    GePrint(String("Resource folder " + data->folder.GetString().std() + " not found"));
    return FALSE;
  }
  String error;
  Filename strings = data->folder + Filename("strings.json");
  // Anything of that name is read, so a folder or a pipe in its place is refused, not skipped.
  std::error_code ec;
  // strings.json is optional; an error while checking for it counts as absent.
  if (std::filesystem::exists(strings.GetString().std(), ec) &&
      !ParseFile(strings, &error, [&](const json& j) { ParseStrings(j, &data->strings); })) {
    // Any failing file stops Init at once and nothing is installed.
    GePrint(error);
    return FALSE;
  }
  for (const auto& path : JsonFiles(data->folder + Filename("description"))) {
    DescriptionResource d;
    if (!LoadDescriptionFile(Filename(String(path.string())), &d, &error)) {
      GePrint(error);
      return FALSE;
    }
    // Keyed by the stem, which ParseDescription also stored as the name.
    data->descriptions[d.name.std()] = std::move(d);
  }
  for (const auto& path : JsonFiles(data->folder + Filename("dialogs"))) {
    DialogResource d;
    if (!LoadDialogFile(Filename(String(path.string())), &d, &error)) {
      GePrint(error);
      return FALSE;
    }
    // "07.json" and "7.json" both give id 7; files load in sorted order, so "7.json" comes last
    // and replaces "07.json".
    data->dialogs[d.id] = std::move(d);
  }
  data_ = std::move(data);
  return TRUE;
}

// An id that is missing and an unloaded resource both give an empty String, the same as an empty
// entry.
String GeResource::LoadString(LONG id) const {
  if (!data_) return String();
  auto it = data_->strings.find(id);
  return it == data_->strings.end() ? String() : it->second;
}

const DescriptionResource* GeResource::FindDescription(const String& name) const {
  if (!data_) return nullptr;
  auto it = data_->descriptions.find(name.std());
  return it == data_->descriptions.end() ? nullptr : &it->second;
}

const DialogResource* GeResource::FindDialog(LONG id) const {
  if (!data_) return nullptr;
  auto it = data_->dialogs.find(id);
  return it == data_->dialogs.end() ? nullptr : &it->second;
}

// Only builds the path; whether the file exists is not checked.
Filename GeResource::GetIconPath(const String& name) const {
  return data_ ? data_->folder + Filename(name) : Filename();
}

String GeGetDefaultFilename(LONG kind) {
  switch (kind) {
    case DEFAULTFILENAME_SHADER_EFFECTS: return String("Effects/");
    case DEFAULTFILENAME_SHADER_SURFACES: return String("Surfaces/");
    case DEFAULTFILENAME_SHADER_VOLUME: return String("Volume/");
    case DEFAULTFILENAME_MATERIAL: return String("Materials/");
    // Any other kind gives an empty String.
    default: return String();
  }
}

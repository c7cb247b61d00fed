// The parameters that `<key or id>=<value>` settings set, and the check of every setting against
// them before anything is read or written: a node's description (its type, minimum, maximum, the
// choices of a cycle) or a dialog's gadgets (number fields, combo boxes, checkboxes). A setting
// passes only when the parameter exists, the value has its type and lies in its range.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "arguments.h"
#include "c4d.h"
#include "plugins.h"

namespace plughost {

// The allowed values of a number: min..max (inclusive) and,
// when `choices` is not empty, only those values.
struct Range {
  double min = -HUGE_VAL;
  double max = HUGE_VAL;
  std::vector<LONG> choices;
  bool Contains(double v) const;
  std::string Text() const;  // "1..20", "0 or more", "3001, 3003" (empty when open)
};
// The values a key that reads its own value takes (SettingSpec::min, max).
Range KeyRange(const SettingSpec& key);
// A setting of such a key (s.def set, its value read) checked against the key's range: false after
// printing "bad setting "<token>": out of range (<range>)".
bool CheckKeyRange(const SettingArg& s);

// One parameter as a setting sees it.
struct ParamInfo {
  enum class Type { kReal, kWhole, kBool, kVector, kLink, kOther };
  LONG id = 0;
  std::string name;  // the description's or dialog's label ("" when it has none)
  Type type = Type::kOther;
  Range range;       // numbers; a vector's components
  std::string what;  // kOther: what it holds, for the message that refuses it
};

// What the wanted value of a parameter is, with its range: "a whole number, 1 or more", "x,y,z".
std::string WantedText(const ParamInfo& p);

struct ParamTable {
  std::string owner;                // "plug-in 1011220", for "<owner> has no <noun> <id>"
  std::string noun = "parameter";
  LONG plugin = 0;                  // the node's plug-in id (0: a dialog)
  std::vector<ParamInfo> params;    // in the description's or layout's order
  const ParamInfo* Find(LONG id) const;
};

// The parameters of node's description as the attribute manager shows it (GetNodeDescription);
// the owner is "plug-in <pluginId>". False after printing why it could not be read.
bool DescribedParameters(BaseList2D* node, LONG pluginId, ParamTable* out);
// The settings of an open dialog: its number fields (whole or real, with their ranges), combo
// boxes (their choices) and checkboxes (0 or 1, named by their text).
ParamTable DialogParameters(const GeDialog& dlg, const std::string& owner, const std::string& noun);

// A value that asks for a new shader to link: a plug-in shader of `type`, or the host's image
// shader over `file`.
struct ShaderLinkValue {
  enum Kind { kNone, kShader, kImage };
  Kind kind = kNone;
  LONG type = 0;
  std::string file;
};
// Reads text as a shader link (kind kNone for any other value). False when it starts as one but
// "shader:" is not followed by a whole number or "image:" by a file name.
bool ParseShaderLinkValue(const std::string& text, ShaderLinkValue* out);

// A setting checked against its parameter: the value to set, or the shader to link.
struct ParamValue {
  LONG id = 0;
  GeData value;
  ShaderLinkValue link;  // kind kNone unless a link parameter
  std::string token;     // the argument as typed
};

// Checks the parameter settings among `settings` (those with an id; the command's own are left
// to the command) against table for the node of plug-in `pluginId`: links are taken only when
// `links` is set. False after printing one line, "bad setting "<token>": <why>": the parameter is
// unknown ("plug-in 1011220 has no parameter 99999"), the value has another type ("parameter
// 10000 wants a whole number, 1 or more"), lies outside the range ("out of range (0..32)", for a
// key that reads its own value the key's range: "out of range (0.0001 or more)"), or the key needs
// another setting that is not there ("falloffscale acts only with falloff=cone").
bool CheckSettings(const ParamTable& table, LONG pluginId, const std::vector<SettingArg>& settings, bool links,
                   std::vector<ParamValue>* out);
// CheckSettings against node's description (DescribedParameters), read only when a setting sets
// a parameter. The exit code: 0, 1 when the description cannot be read, 2 for a bad setting.
int CheckNodeSettings(BaseList2D* node, LONG pluginId, const std::vector<SettingArg>& settings, bool links,
                      std::vector<ParamValue>* out);
// Sets the checked values on node with SetParameter (links are the caller's: they make nodes).
void SetValues(BaseList2D* node, const std::vector<ParamValue>& values);

// For help: the plug-in id that help's arguments start with; false when there are none, or
// after printing why when the first is no plug-in id.
bool HelpPluginId(const std::vector<std::string>& extra, LONG* id);
// For help: the parameters of a node of type Node (BaseObject, BaseShader, BaseMaterial,
// BaseVideoPost) of plug-in `id`, its plug-in loaded; false after printing "plug-in <id> is not a
// registered <kind>" or why its description could not be read.
template <class Node>
bool DescribeNode(LONG id, const char* kind, ParamTable* out) {
  Node* node = Node::Alloc(id);
  if (!node) {
    std::fprintf(stderr, "plug-in %d is not a registered %s\n", id, kind);
    return false;
  }
  const bool described = DescribedParameters(node, id, out);
  Node::Free(node);
  return described;
}
// For help of a command that takes any plug-in of one node type by its id (render's shaders,
// generate's objects, post's video posts, volume's materials): the plug-in id help's arguments
// start with (HelpPluginId; into *id when given), every module of the plug-ins folder loaded
// (LoadPluginFolder) and the node's parameters (DescribeNode); false after printing why, as those
// do.
template <class Node>
bool DescribePluginById(const std::vector<std::string>& extra, const std::string& pluginDir, const char* kind,
                        ParamTable* out, LONG* id = nullptr) {
  LONG read = 0;
  if (!id) id = &read;
  return HelpPluginId(extra, id) && LoadPluginFolder(pluginDir) && DescribeNode<Node>(*id, kind, out);
}

// Help's lines for the parameters the settings can set, with the keys that name some of them:
// "  strength, 1000 (Strength): a number, 0 or more". Without settings by id only the keys'
// parameters are listed; links only where the settings take them.
std::string ParamHelp(const ParamTable& table, const SettingsSpec& settings);

}  // namespace plughost

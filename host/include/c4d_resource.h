// A plug-in's resources: the `res` folder beside its library, with a string table, description
// resources (parameter lists), dialog resources and icon images. File formats:
// docs/host/resources.md, "Resources".
//
// Each plug-in module has its own global `resource` (defined in the entry layer), which
// PluginMessage(C4DPL_MSG_RESOURCES) fills with resource.Init(). GeLoadString and GeGetPluginPath
// read that module's own state, so two loaded plug-ins never see each other's resources.
#pragma once

#include <memory>
#include <vector>

#include "c4d_container.h"
#include "c4d_string.h"
#include "c4d_types.h"

// Parameter types of a description. Value types use the GeData type ids (DA_LONG, DA_REAL, ...);
// the others are layout elements or values with a type of their own.
enum {
  DTYPE_GROUP = 1,
  DTYPE_COLOR = 3,
  DTYPE_BUTTON = 8,
  DTYPE_SEPARATOR = 10,
  DTYPE_STATICTEXT = 11,
  DTYPE_LONG = DA_LONG,
  DTYPE_REAL = DA_REAL,
  DTYPE_TIME = DA_TIME,
  DTYPE_VECTOR = DA_VECTOR,
  DTYPE_MATRIX = DA_MATRIX,
  DTYPE_STRING = DA_STRING,
  DTYPE_FILENAME = DA_FILENAME,
  DTYPE_BASELISTLINK = DA_ALIASLINK,
  DTYPE_BOOL = 400006001,
  DTYPE_CUSTOM = DA_CUSTOMDATATYPE  // DescriptionParam::customType says which
};

// Units a real parameter is shown in.
enum {
  DESC_UNIT_NONE = 0,
  DESC_UNIT_METER = 1,
  DESC_UNIT_PERCENT = 2,
  DESC_UNIT_DEGREE = 3
};

// One entry of a description: a parameter, group, separator or button.
struct DescriptionParam {
  LONG id = 0;
  LONG type = 0;            // DTYPE_...
  LONG customType = 0;      // for DTYPE_CUSTOM: the custom data type id
  String name;              // the label shown to the user
  LONG group = 0;           // id of the enclosing group, 0 for the top level
  GeData defaultValue;      // nil when the file gives none
  Bool hasMin = FALSE, hasMax = FALSE;
  LReal min = 0, max = 0, step = 0;  // step 0: the host's default step
  LONG unit = DESC_UNIT_NONE;
  LONG columns = 0;         // groups: number of columns (0: one)
  Bool hidden = FALSE;      // not shown
  Bool animatable = TRUE;
  std::vector<std::pair<LONG, String>> cycle;  // LONG parameters shown as a choice list
};

// A parsed description resource.
struct DescriptionResource {
  String name;
  std::vector<String> includes;  // descriptions whose parameters come first (e.g. a base object)
  std::vector<DescriptionParam> params;  // in file order

  const DescriptionParam* Find(LONG id) const;
};

// One element of a dialog resource; groups hold their children in order.
struct DialogItem {
  String type;      // "group", "static", "edit", "editnumber", "checkbox", "button", "combo", ...
  LONG id = 0;
  String text;      // label or title
  LONG columns = 0, rows = 0;  // groups
  LONG flags = 0;
  std::vector<std::pair<LONG, String>> choices;  // combo boxes
  std::vector<DialogItem> items;
};

// Groups of a dialog resource nest at most this deep (a group at the top is at depth 1): far
// beyond any real layout, and it keeps the parser and the layout walk from running out of stack.
// Deeper files are refused as malformed.
constexpr LONG DIALOG_MAX_GROUP_DEPTH = 64;

struct DialogResource {
  LONG id = 0;
  String title;
  std::vector<DialogItem> items;
};

struct ResourceData;

class GeResource {
 public:
  GeResource() = default;
  GeResource(const GeResource&) = delete;
  GeResource& operator=(const GeResource&) = delete;
  ~GeResource();

  // Loads the res folder beside the calling plug-in (GeGetPluginPath() + "res").
  inline Bool Init();
  // Loads `folder`/res. Returns FALSE, with a console message naming the file, when the folder is
  // missing or a file in it is malformed; the resource is then empty. A second Init replaces the
  // first.
  Bool Init(const Filename& folder);
  void Free();
  Bool IsLoaded() const { return data_ != nullptr; }

  // The string with this id, or an empty string when the table has none.
  String LoadString(LONG id) const;
  // The description named `name` (its file name without .json), or NULL.
  const DescriptionResource* FindDescription(const String& name) const;
  // The dialog with this id, or NULL.
  const DialogResource* FindDialog(LONG id) const;
  // Full path of an icon file in the res folder (existing or not); empty when not loaded.
  Filename GetIconPath(const String& name) const;

 private:
  std::shared_ptr<const ResourceData> data_;
};

// The calling plug-in's global resource.
extern GeResource resource;

// String `id` of the calling plug-in's resource; empty when the id is unknown or the resource is
// not loaded.
String GeLoadString(LONG id);
// The folder that holds the calling plug-in's library (empty outside a started plug-in).
Filename GeGetPluginPath();

Bool GeResource::Init() { return Init(GeGetPluginPath()); }

// Default name prefixes the host puts in front of render plug-in names (menu groups).
enum {
  DEFAULTFILENAME_SHADER_EFFECTS = 1000,
  DEFAULTFILENAME_SHADER_SURFACES = 1001,
  DEFAULTFILENAME_SHADER_VOLUME = 1002,
  DEFAULTFILENAME_MATERIAL = 1003
};
// The prefix for `kind` (docs/host/resources.md, "Resources"); empty for an unknown kind.
String GeGetDefaultFilename(LONG kind);

// Parses one description / dialog file. FALSE (and *error set to a message naming the file) when
// it cannot be read or is malformed. Used by GeResource and by the registry.
Bool LoadDescriptionFile(const Filename& file, DescriptionResource* out, String* error);
Bool LoadDialogFile(const Filename& file, DialogResource* out, String* error);

// Plug-in ids, string ids and parameter ids of the UV-to-mesh commands and the UV copy tag. The
// plug-in ids, the option ids (kept in the host's world plug-in data) and the tag's parameter ids
// (description "tuvcopytag", saved with scenes) must never change.
#pragma once

enum {
  ID_UVCOPYTAG = 1023530,
  ID_DURNET = 1012108,           // UV mesh into the current document
  ID_DURNET_NEWDOC = 1023532,    // UV mesh into a new document
  ID_DURNET_SETTINGS = 1023531,  // the options submenu; also the world plug-in data id

  IDS_UVCOPYTAG = 20000,
  IDS_DURNET = 10000,
  IDS_DURNET_HELP = 30000,
  IDS_DURNET_NEWDOC = 40000,
  IDS_DURNET_NEWDOC_HELP = 50000,
  IDS_DURNET_SETTINGS = 3000,
  IDS_DURNET_SETTINGS_HELP = 3001
};

// The two options: Bools in world plug-in data ID_DURNET_SETTINGS, also the ids of their submenu
// entries and of their menu texts.
enum {
  DURNET_SCALE_ISLANDS = 1000,  // scale each UV mesh by its share of the surface area
  DURNET_ADD_TAG = 2000         // put a UV copy tag on each UV mesh
};

// Parameters of the UV copy tag.
enum {
  UVCOPYTAG_LINK = 1001,    // link: the polygon object whose UVs the mesh shows
  UVCOPYTAG_INFO = 1002,    // static text, not read
  UVCOPYTAG_STATUS = 1003   // String: the outcome of the last synchronisation
};

// Host values the conversion passes on.
enum {
  DURNET_BOUNDS_TYPE = 5186,     // the host object that outlines the UV square
  DURNET_BOUNDS_WIDTH = 2060,    // its Real width
  DURNET_BOUNDS_HEIGHT = 2061,   // its Real height
  DURNET_RENDER_SWITCH_A = 6007, // render settings the new document switches on (Long 1)
  DURNET_RENDER_SWITCH_B = 6002,
  DURNET_CLONE_FLAGS = 132       // a source cloned without its tags and children
};

// Plug-in ids and string ids of the polygon clipboard commands. The plug-in ids are kept by the
// host with menus and layouts: they must never change.
#pragma once

enum {
  ID_VARNIX_COPY = 1020242,
  ID_VARNIX_PASTE = 1020243,
  ID_VARNIX_PASTESELECTED = 1020244,

  // Names and help texts in the string table.
  IDS_VARNIX_COPY = 0,
  IDS_VARNIX_PASTE = 1,
  IDS_VARNIX_PASTESELECTED = 2,
  IDS_VARNIX_COPY_HELP = 3,
  IDS_VARNIX_PASTE_HELP = 4,
  IDS_VARNIX_PASTESELECTED_HELP = 5
};

// Tag types whose data a paste carries over, matched by name and type.
enum {
  VARNIX_TAG_VERTEXMAP = 5682,
  VARNIX_TAG_UVW = 5671,
  VARNIX_TAG_POLYGONSELECTION = 5673,
  VARNIX_TAG_POINTSELECTION = 5674,
  VARNIX_TAG_EDGESELECTION = 5701,
  VARNIX_TAG_SUBDIVISIONWEIGHT = 1007579
};

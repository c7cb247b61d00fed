// The UV-to-mesh commands: conversion into the current document (ID_DURNET) or into a new
// document (ID_DURNET_NEWDOC), and the options submenu (ID_DURNET_SETTINGS) whose two switches
// live in the host's world plug-in data ID_DURNET_SETTINGS.
#pragma once

#include "c4d.h"
#include "durnetids.h"

// Enabled when one of the document's selected objects (children included) is a polygon object
// with a UVW tag.
class DurnetBase : public CommandData {
 public:
  LONG GetState(BaseDocument* doc) override;
};

class Durnet : public DurnetBase {
 public:
  enum Mode { CURRENT_DOCUMENT = 0, NEW_DOCUMENT = 1 };
  explicit Durnet(LONG t_mode) : mode(t_mode) {}
  // DoDurnet with the options as they are stored now.
  Bool Execute(BaseDocument* doc) override;

  LONG mode;
};

class DurnetSettings : public CommandData {
 public:
  LONG GetState(BaseDocument* doc) override;
  // The add-tag entry, then the scale-islands entry, each checked when its option is on.
  Bool GetSubContainer(BaseDocument* doc, BaseContainer& submenu) override;
  // Toggles the option of entry id (other ids toggle nothing) and stores the options at once.
  Bool ExecuteSubID(BaseDocument* doc, LONG id) override;
};

// Stores menu text string stringId under id in submenu, followed by "&c&" (the host's check
// mark) when checked.
void AddMenuEntry(BaseContainer& submenu, LONG id, LONG stringId, Bool checked);

// Converts every selected polygon object with a UVW tag (its first selected UVW tag, else its
// first) into a UV mesh named "<name>-UV" with a flat texture tag, all under a null object
// "UV-Group" followed by the "UV-bounds" outline of the UV square. scaleIslands scales each mesh
// about its centroid so its UV area takes its share of the surface area; addTag puts a UV copy tag
// linking the source on each mesh. Current document: "UV-Group" is inserted first, one undo step.
// New document ("<document>-UV", made active): the sources' clones go into a hidden
// "Object-Group", a parallel camera frames the square in the first view without a scene camera.
// Objects whose UVW tag holds fewer entries than their polygons, or whose polygons name missing
// points, are skipped with a console line. FALSE with nothing inserted when memory is short.
Bool DoDurnet(BaseDocument* doc, Bool scaleIslands, Bool addTag, Bool newDocument);

// Registers the tag and the three commands, in that order; FALSE at the first failure.
Bool RegisterDurnet();

// Messages the attribute manager and the menus send to nodes (C4DAtom::Message), with the records
// their data points at. The host sends them through the controls of hostctl_attributes.h; a
// plug-in answers them in NodeData::Message. MSG_MENUPREPARE (22), which a menu sends before it
// inserts a new object, is in c4d_scene_types.h.
#pragma once

#include "c4d_description.h"
#include "c4d_scene_atom.h"

enum {
  // Something about the node changed that caches must see (data NULL). The host bumps the node's
  // data counter and, for a tag on an object, the object's too.
  MSG_CHANGE = 7,
  // A button of the node's description was pressed; data: DescriptionCommand.
  MSG_DESCRIPTION_COMMAND = 18,
  // May `element` be dropped onto a link parameter? data: DescriptionCheckDragAndDrop; the
  // plug-in sets result (the host starts it at FALSE, and a FALSE result refuses the drop).
  MSG_DESCRIPTION_CHECKDRAGANDDROP = 26,
};

// Data of MSG_DESCRIPTION_COMMAND: the pressed button's parameter id.
struct DescriptionCommand {
  DescID id;
};

// Data of MSG_DESCRIPTION_CHECKDRAGANDDROP.
struct DescriptionCheckDragAndDrop {
  DescID id;                     // the target parameter
  GeListNode* element = nullptr; // the dragged node (NULL when nothing usable is dragged)
  Bool result = FALSE;           // the plug-in's answer: TRUE accepts the drop
};

// What the attribute manager and the object menu do to a node, for tests and the host program:
// editing a parameter, pressing a button, asking whether a drop is accepted, and making an object
// from the menu. Message ids and records: c4d_messages.h.
#pragma once

#include "c4d.h"
#include "c4d_messages.h"

namespace hostctl {

// Types value into parameter id of node: SetParameter, then MSG_DESCRIPTION_POSTSETPARAMETER
// (20) with the id, so the plug-in validates it. FALSE, with no message, when SetParameter failed.
Bool EditParameter(BaseList2D* node, const DescID& id, const GeData& value);

// Presses the button id of node's description: MSG_DESCRIPTION_COMMAND with the id. The result
// is the node's answer to the message.
Bool PressButton(BaseList2D* node, const DescID& id);

// Asks node whether dragged (may be NULL) may be dropped onto its parameter id:
// MSG_DESCRIPTION_CHECKDRAGANDDROP, result starting at FALSE. Returns the plug-in's result.
Bool CheckDragAndDrop(BaseList2D* node, const DescID& id, GeListNode* dragged);

// The menu's way of making an object: BaseObject::Alloc(type), MSG_MENUPREPARE, then insertion
// into doc under parent (top level when NULL) as its first child, like InsertObject. NULL when
// the object cannot be made (unknown type or short memory); nothing is inserted then.
BaseObject* CreateFromMenu(BaseDocument* doc, LONG type, BaseObject* parent = nullptr);

}  // namespace hostctl

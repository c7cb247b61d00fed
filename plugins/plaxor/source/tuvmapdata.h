// The override tag (tag plug-in ID_TUVMAP, description "Tplaxor"): mapping settings of its own
// for the object that carries it and the objects below, and a button that copies the settings of
// the enclosing generator into it. It does nothing during evaluation or drawing.
#pragma once

#include "c4d.h"
#include "c4d_messages.h"

class TuvmapData : public TagData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  // MSG_DESCRIPTION_POSTSETPARAMETER validates the height factor; MSG_DESCRIPTION_COMMAND of
  // the copy button copies the generator's container. Always TRUE.
  Bool Message(GeListNode* node, LONG type, void* data) override;
  Bool GetDDescription(GeListNode* node, Description* description, LONG& flags) override;
  Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                    const BaseContainer* itemdesc) override;

  // The button's action: the nearest generator at or above the tagged object gives the tag all
  // its parameters, and the tag and its object get MSG_CHANGE. Nothing without one.
  static void CopyGeneratorSettings(BaseTag* tag);
};

// Registers the tag under its name string as it stands: an empty name is refused by the host.
Bool RegisterTuvwmap();

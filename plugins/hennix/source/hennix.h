// The rotated-copies generator (plug-in 1017821, description "Ohennix"): each child, turned to the
// start angle about one of the generator's axes, followed by copies each turned by one more angle
// step and moved by one more offset, named "<child>.2", "<child>.3" and so on. No state beyond
// its parameter container.
#pragma once

#include "c4d.h"

// The copy flags for a whole child: its subtree and its tags come along.
static constexpr LONG kCopyWhole = COPYFLAGS_STANDALONE;

class Hennix : public ObjectData {
 public:
  static NodeData* Alloc();

  // Writes the defaults; FALSE for a node without a parameter container.
  Bool Init(GeListNode* node) override;
  // A copy of the children with the copies placed; the host's cache when neither the children nor
  // the parameters changed; NULL without children or when the children could not be copied. A
  // copy that cannot be made ends that child's copies; the other children still get theirs.
  BaseObject* GetVirtualObjects(BaseObject* op, HierarchyHelp* hh) override;
};

// Registers the generator under its name string; an empty name registers nothing (TRUE).
Bool RegisterHennix();

// The spline-joining generator (plug-in 1015653, description "Olorvex"): one spline made of all
// the splines below it, or in its lines mode of the line forms the host makes of its children.
// Each child spline becomes one or more segments of the output, carried into the generator's
// space; type, interpolation, closed flag, intermediate count and angle are the generator's own
// spline parameters. No state beyond its parameter container.
#pragma once

#include "c4d.h"

class Lorvex : public ObjectData {
 public:
  static NodeData* Alloc();

  Bool Init(GeListNode* node) override;
  void Free(GeListNode* node) override;
  // MSG_MENUPREPARE switches the generator on.
  Bool Message(GeListNode* node, LONG type, void* data) override;
  // Lines mode leaves only the closed flag and the mode itself editable; the intermediate count
  // needs natural or uniform interpolation, the angle adaptive interpolation of a curved type.
  Bool GetDEnabling(GeListNode* node, const DescID& id, GeData& t_data, LONG flags,
                    const BaseContainer* itemdesc) override;
  // The joined spline; an empty spline without children; the host's cache when neither the
  // children nor the generator's parameters changed; NULL when memory is short.
  BaseObject* GetVirtualObjects(BaseObject* op, HierarchyHelp* hh) override;
};

// Registers the generator under its name string; an empty name registers nothing (TRUE).
Bool RegisterLorvex();

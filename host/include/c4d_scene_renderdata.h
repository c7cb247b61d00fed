// Render settings: a node with a parameter container that a document owns and renders with.
#pragma once

#include "c4d_scene_atom.h"

// Node type of render settings.
enum {
  Rbase = 110304,
};

class RenderData : public BaseList2D {
 public:
  // A new node of render settings with an empty container, or NULL when memory is short.
  static RenderData* Alloc();
  static void Free(RenderData*& rd);
  Bool IsInstanceOf(LONG id) const override { return id == Rbase; }

 protected:
  RenderData() : BaseList2D(Rbase) {}
  C4DAtom* AllocSame() const override { return Alloc(); }
};

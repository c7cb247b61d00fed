// Ids and flag values of the scene model (docs/host/scene.md, "Scene model", lists them all).
#pragma once

#include "c4d_plugin.h"
#include "c4d_types.h"

// Built-in node types.
enum {
  Obase = 5155,
  Opoint = 5156,
  Opolygon = 5100,
  Ospline = 5101,
  Oline = 5137,
  Onull = 5140,
  // Parametric primitives.
  Ocube = 5159,
  Osphere = 5160,
  Oplatonic = 5161,
  Ocone = 5162,
  Otorus = 5163,
  Odisc = 5164,
  Otube = 5165,
  Ofigure = 5166,
  Opyramid = 5167,
  Oplane = 5168,
  Ofractal = 5169,
  Ocylinder = 5170,
  Ocapsule = 5171,
  Ooiltank = 5172,
  Orelief = 5173,
  Osinglepoly = 5174,

  Tbase = 5618,
  Tpoint = 5600,
  Tpolygon = 5604,
  Tphong = 5612,
  Ttexture = 5616,
  Ttangent = 5617,
  Tuvw = 5671,
  Tsegment = 5672,
  Tpolygonselection = 5673,
  Tpointselection = 5674,
  Tvertexmap = 5682,
  Tedgeselection = 5701,

  Tbasedocument = 110059,
};

// Node bits.
enum {
  BIT_ACTIVE = 2,            // selected in the document
  BIT_CONTROLOBJECT = 0x200, // consumed by a generator in this pass (BaseObject::Touch); never cloned
};

// Dirty counters; GetDirty(flags) sums the selected ones.
enum {
  DIRTY_MATRIX = 2,
  DIRTY_DATA = 4,
  DIRTY_SELECT = 8,
  DIRTY_CACHE = 16,
  DIRTY_CHILDREN = 32,
};
static constexpr int kDirtyCounterCount = 5;

// Object info flags (GeListNode::GetInfo) besides the plug-in ones of c4d_registration.h.
enum {
  OBJECT_ISSPLINE = 0x80,
};

// Clone flags (C4DAtom::GetClone); other bits are accepted and have no effect.
enum {
  COPYFLAGS_NO_HIERARCHY = 4,  // children are not copied
  COPYFLAGS_NO_ANIMATION = 8,  // animation is not copied (no effect: nodes here hold none)
  COPYFLAGS_NO_BITS = 16,      // the copy starts with no bits set
  COPYFLAGS_NO_BRANCHES = 128, // tags are not copied
  COPYFLAGS_STANDALONE = 256,  // the copy is for a plug-in's own use, outside the document (no effect here)
};

// Messages the host itself handles.
enum {
  MSG_UPDATE = 5,  // the node's data changed: bumps its data counter
};

// Messages the host passes on to the node's plug-in without acting on them itself.
enum {
  MSG_MENUPREPARE = 22,  // the user made the object from a menu, before it is inserted
};

// Document editing modes (BaseDocument::GetMode).
enum {
  Mcamera = 1,
  Mobject = 2,
  Mpoints = 5,
  Medges = 6,
  Mpolygons = 7,
  Mmodel = 11,
};

// Undo kinds (BaseDocument::AddUndo).
enum {
  UNDO_CHANGE = 40,          // the object and its subtree: matrices, parameters, tags, selections
  UNDO_CHANGE_NOCHILDS = 41, // the object alone: matrix, parameters, tags, selections
  UNDO_CHANGE_SMALL = 42,    // the object's matrix and parameter container
  UNDO_NEW = 44,             // a node just inserted: undo removes and frees it
};

// Selection modes of BaseDocument::SetSelection / SetActiveObject.
enum {
  SELECTION_NEW = 0,
  SELECTION_ADD = 1,
  SELECTION_SUB = 2,
};

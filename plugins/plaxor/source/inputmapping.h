// The objects one evaluation of the generator maps: a record per clone under the result's Null,
// listed parents first, with the clone's frame in the layout plane and the override tag that
// governs it.
#pragma once

#include "c4d.h"
#include "dynamicArray.h"
#include "mycontainersmem.h"

struct InputInfo {
  // Fills a record for obj below parent (the root record for the result's top level; without a
  // parent the layout matrix is obj's local matrix): both matrices unit, not mapped, the tag
  // obj's own override tag or else the parent's.
  InputInfo(BaseObject* obj, InputInfo* parent);
  // The root record: no object, parent or tag, two unit matrices.
  InputInfo() = default;

  BaseObject* object = nullptr;  // the clone to be mapped
  InputInfo* parent = nullptr;   // the record of the clone's parent in the result
  BaseTag* tag = nullptr;        // the governing override tag, NULL for the generator's settings
  Matrix layout;                 // the clone's frame relative to the result's Null (layout plane)
  Matrix inverseMapped;          // inverse of the frame after mapping (of layout when unmapped)
  Bool mapped = FALSE;           // a surface has mapped the clone; later surfaces skip it

  // The container whose 5001, 5002 and 4001..4005 rule this record: its tag's, else generator.
  const BaseContainer* Governing(const BaseContainer* generator) const;
};

typedef ObjectAllocator<InputInfo, RawPoolAlloc> InputInfoAllocator;

// The block size of the pool the records of one evaluation come from.
constexpr LONG kInputInfoPoolBlock = 0x80000;

// Appends records for first, its siblings and, where the governing container's 5002 is on, their
// descendants, each before its children. FALSE when a record could not be taken from the pool or
// its pointer not appended to the list (so that no listed child is placed against a parent that
// is missing from the list); the list then holds what was listed before.
Bool BuildInputInfoList(InputInfoAllocator& alloc, DynArray<InputInfo*>& list, BaseObject* first, InputInfo* parent,
                        const BaseContainer* bc);

class Mapper;

// Maps every listed record not mapped yet through one surface's mapper (prepared for that
// surface): each record's frame by MakeCoords and, where its governing 5001 is 2, its points (and
// those of the host's point object kept with it) by Map. S is the surface's matrix in the
// generator's frame; inverseS is not read. A record whose frame or one of whose points landed is
// mapped from then on. Always TRUE.
Bool DoMapping(Mapper& mapper, const Matrix& S, const Matrix& inverseS, DynArray<InputInfo*>& list,
               const BaseContainer& bc);

// Gives every listed clone the local matrix that puts it at its record's final frame relative to
// its parent's final frame. Run once after the last surface: a later surface that maps a parent
// would otherwise displace a child an earlier surface mapped.
void PlaceMappedFrames(DynArray<InputInfo*>& list);

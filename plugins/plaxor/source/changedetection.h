// What the generator's change checksums are fed with: identities and dirty counts of objects
// and their hierarchies, and the common ancestor up to which a surface's and the generator's
// parents are watched.
#pragma once

#include "c4d.h"
#include "mychecksum.h"

// Feeds obj's two identity words and its dirty count for flags (DIRTY_xxx), then does the same
// for every child of obj in order, recursively. A NULL obj feeds nothing.
void GetDirtyHierarchy(Checksum& c, BaseObject* obj, ULONG flags);

// Feeds the identity words of the deform cache of obj and of every object below it, in the order
// of GetDirtyHierarchy; -1, -1 for an object without one. The host replaces a deform cache when
// its object's global matrix changes, so moving a surface's ancestors leaves cached links to the
// old one dangling: this feed notices it. A NULL obj feeds nothing.
void GetDeformCacheHierarchy(Checksum& c, BaseObject* obj);

// Feeds the identity words and dirty count (flags) of each ancestor of obj, from its parent up
// to but not including stop (all of them when stop is NULL or not an ancestor). obj itself and
// the ancestors' other children are not fed.
void GetDirtyHierarchyUp(Checksum& c, BaseObject* obj, BaseObject* stop, ULONG flags);

// The deepest common ancestor of a and b: their parent when they are siblings (NULL for two
// top-level objects). NULL when they lie in different trees, when one is an ancestor of the
// other, or when either chain of parents is longer than 127.
BaseObject* FindCommonParent(BaseObject* a, BaseObject* b);

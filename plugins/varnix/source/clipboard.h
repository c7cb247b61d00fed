// The clipboard of the copy and paste commands: polygon objects that the clipboard owns, placed
// in world space (each one's local matrix is the global matrix of the object it was copied
// from). It lives while the plug-in is loaded, from first use until FreeClipboard.
#pragma once

#include "c4d.h"
#include "dynamicArray.h"

class Clipboard {
 public:
  DynArray<PolygonObject*> objects;

  Clipboard() = default;
  ~Clipboard() { TakeObjects(nullptr); }
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  LONG GetCount() const { return LONG(objects.count); }
  PolygonObject* Get(LONG i) const { return objects[size_t(i)]; }

  // Replaces the content. NULL: frees every object held and empties the clipboard (TRUE).
  // Otherwise the clipboard takes the polygon objects of arr in order (each removed from any
  // list it lies in; other atoms are left alone) and frees the ones it held. Storage for them is
  // taken first: when that fails the clipboard keeps what it held, the objects stay the
  // caller's, and the result is FALSE.
  Bool TakeObjects(AtomArray* arr);
};

// The one clipboard; NULL until first use and after FreeClipboard.
extern Clipboard* g_clip;

// The clipboard, made on first use; NULL when memory is short.
Clipboard* GetClipboard();

// Frees the clipboard with everything it holds; g_clip becomes NULL.
void FreeClipboard();

#include "clipboard.h"

Clipboard* g_clip = nullptr;

Bool Clipboard::TakeObjects(AtomArray* arr) {
  DynArray<PolygonObject*> taken;
  if (arr && arr->GetCount() > 0 && !taken.reserve(size_t(arr->GetCount()))) return FALSE;
  for (LONG i = 0; arr && i < arr->GetCount(); ++i) {
    PolygonObject* op = dynamic_cast<PolygonObject*>(arr->GetIndex(i));
    if (!op) continue;
    op->Remove();
    // The storage was reserved for all of them, so this cannot fail; an object that could not be
    // kept would be lost to everyone, so it is freed.
    if (taken.append(op) < 0) PolygonObject::Free(op);
  }
  for (PolygonObject*& op : objects) PolygonObject::Free(op);
  objects = static_cast<DynArray<PolygonObject*>&&>(taken);
  return TRUE;
}

Clipboard* GetClipboard() {
  if (!g_clip) g_clip = gNew Clipboard;
  return g_clip;
}

void FreeClipboard() { gDelete(g_clip); }

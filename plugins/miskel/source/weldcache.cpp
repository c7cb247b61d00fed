/*
 * Reduces the view state and the setting to checksums and compares record lists, so the pick cache
 * is prepared again only when one of these changes.
 */
#include "weldcache.h"

#include "mychecksum.h"

ULONG ViewStateChecksum(const ViewState& state) {
  Checksum sum;
  const LONG values[] = {state.viewWords[0], state.viewWords[1], state.viewDirty, state.cameraWords[0],
                         state.cameraWords[1], state.cameraDirty, state.mode, state.left,
                         state.top, state.right, state.bottom};
  for (LONG v : values) sum.Update(v);
  return sum.GetValue();
}

ULONG SettingsChecksum(LONG onlyVisible) {
  Checksum sum;
  sum.Update(onlyVisible);
  return sum.GetValue();
}

Bool RecordsDiffer(const DynArray<ObjectRecord>& a, const DynArray<ObjectRecord>& b) {
  // Records are compared by position, so the same objects in another order count as changed.
  if (a.GetCount() != b.GetCount()) return TRUE;
  for (size_t i = 0; i < a.GetCount(); ++i)
    if (a[i].word1 != b[i].word1 || a[i].word2 != b[i].word2 || a[i].dirty != b[i].dirty) return TRUE;
  return FALSE;
}

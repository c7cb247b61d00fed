// What decides whether the point-welding tool's pick cache is still good: a CRC-32 (Crc32Checksum)
// over the view's state and one over the settings, and one record per active polygon object.
// Plain numbers in and out; the tool gathers them from the host.
#pragma once

#include "c4d_types.h"
#include "dynamicArray.h"

// One active polygon object as the cache saw it: its two identity words and its matrix + data
// dirty count. A missing object is {-1, -1, 0}.
struct ObjectRecord {
  LONG word1 = -1, word2 = -1;
  LONG dirty = 0;
};

// The state of a view that the prepared picking depends on. A missing view or camera has the
// identity words -1, -1 and dirty count 0.
struct ViewState {
  LONG viewWords[2] = {-1, -1};
  LONG viewDirty = 0;
  LONG cameraWords[2] = {-1, -1};
  LONG cameraDirty = 0;
  LONG mode = 0;
  LONG left = 0, top = 0, right = 0, bottom = 0;
};

// The checksum register (started at all ones, no final inversion) after the values above in
// this order: view words, view dirty count, camera words, camera dirty count, mode, left, top,
// right, bottom; each as four bytes, lowest first.
ULONG ViewStateChecksum(const ViewState& state);

// The checksum register after the four bytes of the only-visible setting.
ULONG SettingsChecksum(LONG onlyVisible);

// TRUE when the two record lists differ in length or in any word of any record.
Bool RecordsDiffer(const DynArray<ObjectRecord>& a, const DynArray<ObjectRecord>& b);

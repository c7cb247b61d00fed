// The pick cache: its checksums, its object records and the prepared ViewportSelect.
#include "mktool.h"

#include "myc4dtools.h"

namespace {

// Dirty flags of the records (matrix + data), of the view and of the camera.
constexpr LONG kObjectDirty = DIRTY_MATRIX | DIRTY_DATA;
constexpr LONG kViewDirty = DIRTY_DATA;
constexpr LONG kCameraDirty = DIRTY_MATRIX | DIRTY_DATA;
// The two low edit-state bits: subdivision cage and deformed display.
constexpr LONG kEditStateMask = 3;

template <class Node>
void Identity(const Node* node, LONG words[2]) {
  ULONG first, second;
  NodeIdentityWords(node, kNoNodeIdentity, first, second);
  words[0] = LONG(first);
  words[1] = LONG(second);
}

// setting 1000, as both the checksum and the picking see it: the description's default when
// the setting is missing.
LONG OnlyVisible(const BaseContainer& data) { return data.GetBool(MISKEL_ONLY_VISIBLE, TRUE) ? 1 : 0; }

}  // namespace

ULONG CalcViewChecksum(BaseDocument* doc, BaseDraw* bd) {
  ViewState state;
  if (bd) {
    Identity(bd, state.viewWords);
    state.viewDirty = bd->GetDirty(kViewDirty);
    BaseObject* camera = doc ? bd->GetSceneCamera(doc) : nullptr;
    if (!camera) camera = bd->GetEditorCamera();
    Identity(camera, state.cameraWords);
    state.cameraDirty = camera ? LONG(camera->GetDirty(kCameraDirty)) : 0;
    bd->GetFrame(&state.left, &state.top, &state.right, &state.bottom);
  }
  state.mode = doc ? doc->GetMode() : 0;
  return ViewStateChecksum(state);
}

ToolActiveData* ToolActiveData::Alloc() {
  ToolActiveData* d = gNew ToolActiveData;
  if (!d) return nullptr;
  d->select = ViewportSelect::Alloc();
  d->objects = AtomArray::Alloc();
  if (!d->select || !d->objects) Free(d);
  return d;
}

void ToolActiveData::Free(ToolActiveData*& d) { gDelete(d); }

ToolActiveData::~ToolActiveData() {
  AtomArray::Free(objects);
  ViewportSelect::Free(select);
}

Bool ToolActiveData::Update(BaseDocument* doc, BaseDraw* bd, const BaseContainer& data, Bool& changed) {
  changed = FALSE;
  if (!objects) return FALSE;
  objects->Flush();
  if (doc) doc->GetActivePolygonObjects(*objects, TRUE);
  const ULONG v = CalcViewChecksum(doc, bd);
  const ULONG s = SettingsChecksum(OnlyVisible(data));
  DynArray<ObjectRecord> now;
  Bool complete = now.reserve(size_t(objects->GetCount()));
  for (LONG i = 0; i < objects->GetCount() && complete; ++i) {
    C4DAtom* atom = objects->GetIndex(i);
    if (atom && atom->GetType() != Opolygon) continue;
    const BaseObject* op = static_cast<const BaseObject*>(atom);
    ObjectRecord r;
    if (op) {
      LONG words[2];
      Identity(op, words);
      r.word1 = words[0];
      r.word2 = words[1];
      r.dirty = LONG(op->GetDirty(kObjectDirty));
    }
    complete = now.append(r) >= 0;
  }
  pickRadius = data.GetLong(MISKEL_PICK_RADIUS, 10);
  if (!complete) {
    // Without every record the cache cannot tell what it was prepared for.
    prepared = FALSE;
    return FALSE;
  }
  if (prepared && v == viewChecksum && s == settingsChecksum && !RecordsDiffer(now, records)) return TRUE;

  changed = TRUE;
  GePrint("<< full update needed >>");
  // The new select replaces the old one only once it is prepared and the records are kept; on
  // any failure the cache stays unprepared, so nothing picks on a select for another scene and
  // the next call tries again.
  prepared = FALSE;
  ViewportSelect::Free(select);
  if (!bd) return FALSE;
  LONG left, top, right, bottom;
  bd->GetFrame(&left, &top, &right, &bottom);
  const LONG editState = bd->GetEditState();
  select = ViewportSelect::Alloc();
  if (!select) return FALSE;
  if (!select->Init(right - left + 1, bottom - top + 1, bd, objects, VIEWPORTSELECT_POINTS, OnlyVisible(data),
                    editState & kEditStateMask) ||
      !records.assign(now.data, now.GetCount())) {
    ViewportSelect::Free(select);
    return FALSE;
  }
  viewChecksum = v;
  settingsChecksum = s;
  prepared = TRUE;
  return TRUE;
}

PickResult ToolActiveData::Pick(BaseObject* op, Real x, Real y) {
  if (!prepared || !select) return PickResult();
  return PickResult::From(select->GetNearestPoint(op, LONG(x), LONG(y), pickRadius, FALSE, nullptr, 0));
}

/*
 * Copy turns the active polygon objects into current-state copies that the clipboard holds in
 * world placement, and paste appends every clipboard object to each active polygon object. A paste
 * first checks the pieces and lays them out with the pastegeometry helpers, then records one undo
 * step. It makes the missing named tags, resizes the target, writes points, polygons and n-gons,
 * and rebuilds the n-gon map before it carries over selections and tag data. Any failure after the
 * undo step is recorded takes that step back.
 */
#include "varnixpaste.h"

#include "clipboard.h"
#include "myc4dtools.h"
#include "pastegeometry.h"
#include "varnixids.h"

namespace {

// These are the tag types whose data TransferTagData shifts into a target; MakeMissingTags creates
// target tags only for these.
bool IsCarriedOver(LONG type) {
  switch (type) {
    case VARNIX_TAG_VERTEXMAP:
    case VARNIX_TAG_UVW:
    case VARNIX_TAG_POLYGONSELECTION:
    case VARNIX_TAG_POINTSELECTION:
    case VARNIX_TAG_EDGESELECTION:
    case VARNIX_TAG_SUBDIVISIONWEIGHT: return true;
    default: return false;
  }
}

BaseTag* NextTag(BaseTag* t) { return static_cast<BaseTag*>(t->GetNext()); }

// Selects every range of from in to, shifted by offset elements.
void SelectShifted(const BaseSelect* from, BaseSelect* to, LONG offset) {
  LONG a = 0, b = 0;
  // GetRange yields the selected ranges in turn until it returns FALSE; a range of 2..4 with
  // offset 10 selects 12..14.
  for (LONG seg = 0; from->GetRange(seg, &a, &b); ++seg) to->SelectAll(a + offset, b + offset);
}

MeshCounts CountsOf(const PolygonObject* op) {
  return MeshCounts{op->GetNgonCount(), op->GetPointCount(), op->GetPolygonCount()};
}

// Gives each named carried-over tag of the clipboard objects a tag of its type and name on the
// target when it has none, so the data has somewhere to go.
Bool MakeMissingTags(const Clipboard& clip, PolygonObject* target) {
  for (LONG i = 0; i < clip.GetCount(); ++i) {
    for (BaseTag* t = clip.Get(i)->GetFirstTag(); t; t = NextTag(t)) {
      const String name = t->GetName();
      // Unnamed tags are skipped, since FindTagByName never matches an empty name. A tag already
      // present under this name and type is reused, so the same tag on several clipboard objects
      // creates only one target tag.
      if (!IsCarriedOver(t->GetType()) || !name.Content() || FindTagByName(name, target, t->GetType())) continue;
      BaseTag* made = target->MakeTag(t->GetType(), nullptr);
      if (!made) return FALSE;
      made->SetName(name);
    }
  }
  return TRUE;
}

// Copies the n-gons of piece into target's table from offsets.ngon on, their outlines moved to
// where the piece's polygons went.
Bool CopyNgons(const PolygonObject* piece, NgonBase* into, const Offsets& at) {
  const NgonBase* from = piece->GetNgonBase();
  for (LONG i = 0; from && i < from->GetCount(); ++i) {
    // The piece's n-gons take consecutive slots from at.ngon, which LayOutPieces placed after the
    // target's own n-gons and those of earlier pieces.
    const LONG slot = at.ngon + i;
    if (!into->Copy(slot, from->GetNgon(i))) return FALSE;
    Pgon* copy = into->GetNgon(slot);
    for (LONG k = 0; k < copy->GetCount(); ++k) {
      PgonEdge& e = copy->GetEdge()[k];
      // Each outline edge refers to a polygon of the piece; adding at.polygon moves it to where
      // ShiftPolygons wrote that polygon.
      e.RemapPolygon(e.GetPolygon() + at.polygon, 0x7fffffff);
    }
  }
  return TRUE;
}

// Writes piece into the target, already sized to hold it at `at`.
Bool PastePiece(PolygonObject* piece, PolygonObject* target, const Offsets& at) {
  const LONG pcnt = piece->GetPointCount(), vcnt = piece->GetPolygonCount();
  // Points go through the inverse of the target's global matrix times the piece's local matrix,
  // which DoCopy set to the source's global matrix, so they keep their world position.
  PlacePoints(piece->GetPointR(), pcnt, PieceToTarget(target->GetMg(), piece->GetMl()), target->GetPointW() + at.point);
  ShiftPolygons(piece->GetPolygonR(), vcnt, at.point, target->GetPolygonW() + at.polygon);
  if (NgonBase* ngons = target->GetNgonBase())
    if (!CopyNgons(piece, ngons, at)) return FALSE;
  return TRUE;
}

// The selections of piece, and the data of its tags, into the target.
Bool PasteSelections(PolygonObject* piece, PolygonObject* target, const Offsets& at, Bool select) {
  SelectShifted(piece->GetPointS(), target->GetPointS(), at.point);
  // Edge indices run four per polygon, so the edge selection moves by four times the polygon
  // offset.
  SelectShifted(piece->GetEdgeS(), target->GetEdgeS(), ShiftEdge(0, at.polygon));
  // With select, the range covers every pasted polygon: a piece of 5 polygons at offset 12 selects
  // 12..16.
  if (select) target->GetPolygonS()->SelectAll(at.polygon, at.polygon + piece->GetPolygonCount() - 1);
  else SelectShifted(piece->GetPolygonS(), target->GetPolygonS(), at.polygon);
  for (BaseTag* t = piece->GetFirstTag(); t; t = NextTag(t))
    if (!TransferTagData(t, piece, target, at.polygon, at.point)) return FALSE;
  return TRUE;
}

}  // namespace

Bool DoCopy(BaseDocument* doc) {
  Clipboard* clip = GetClipboard();
  if (!clip || !doc) return FALSE;
  AtomArray* collected = AtomArray::Alloc();
  if (!collected) return FALSE;
  doc->GetActivePolygonObjects(*collected, TRUE);
  const LONG count = collected->GetCount();
  if (count == 0) {
    AtomArray::Free(collected);
    return clip->TakeObjects(nullptr);
  }
  Bool ok = FALSE;
  {
    ModelingCommandData md;
    md.doc = doc;
    md.arr = collected;
    // Every object must have its copy, paired by index with the object it came from.
    if (SendModelingCommand(MCOMMAND_CURRENTSTATETOOBJECT, md) && md.result && md.result->GetCount() == count) {
      // Each copy's local matrix becomes the global matrix of its source, which is the world
      // placement the clipboard keeps.
      for (LONG j = 0; j < count; ++j)
        static_cast<BaseObject*>(md.result->GetIndex(j))->SetMl(static_cast<BaseObject*>(collected->GetIndex(j))->GetMg(), 1);
      ok = clip->TakeObjects(md.result);
    }
    // Copies the clipboard did not take are freed; the data frees its array, not the objects.
    for (LONG j = 0; !ok && md.result && j < md.result->GetCount(); ++j) {
      BaseObject* op = static_cast<BaseObject*>(md.result->GetIndex(j));
      BaseObject::Free(op);
    }
  }
  AtomArray::Free(collected);
  return ok;
}

Bool DoPaste(PolygonObject* target, BaseDocument* doc, Bool select) {
  Clipboard* clip = GetClipboard();
  if (!clip) return FALSE;
  const LONG pieces = clip->GetCount();
  // An empty clipboard or a missing target is a successful no-op, and it is tested before the
  // document is needed.
  if (pieces == 0 || !target) return TRUE;
  if (!doc) return FALSE;
  // What is refused is refused before the target changes.
  for (LONG i = 0; i < pieces; ++i) {
    const PolygonObject* piece = clip->Get(i);
    // CornersInRange checks each corner against the piece's point count, so every shifted corner
    // stays inside the points pasted for that piece.
    if (!CornersInRange(piece->GetPolygonR(), piece->GetPolygonCount(), piece->GetPointCount())) return FALSE;
  }
  GeArray<MeshCounts> counts;
  if (!counts.Resize(pieces)) return FALSE;
  for (LONG i = 0; i < pieces; ++i) counts[i] = CountsOf(clip->Get(i));
  const MeshCounts before = CountsOf(target);
  GeArray<Offsets> offsets;
  MeshCounts total;
  if (!LayOutPieces(before, counts.data, pieces, offsets, &total)) return FALSE;
  // When the pieces add no elements, nothing changes and no undo step is recorded.
  if (total.ngons == before.ngons && total.points == before.points && total.polygons == before.polygons) return TRUE;

  doc->StartUndo();
  const Bool recorded = doc->AddUndo(UNDO_CHANGE, target);
  doc->EndUndo();
  if (!recorded) return FALSE;
  // From here on a failure takes the recorded step back, which leaves the target as it was.
  auto fail = [doc]() {
    doc->DoUndo();
    return FALSE;
  };
  if (!MakeMissingTags(*clip, target) || !target->ResizeObject(total.points, total.polygons, total.ngons))
    return fail();
  if (total.ngons > 0 && !target->GetAndBuildNgon()) return fail();
  for (LONG i = 0; i < pieces; ++i)
    if (!PastePiece(clip->Get(i), target, offsets[i])) return fail();
  if (NgonBase* ngons = target->GetNgonBase()) {
    // After the copies, the n-gon map is rebuilt and the table compacted before the target is
    // updated.
    if (!ngons->InitMap()) return fail();
    ngons->CompactPgons();
  }
  target->Message(MSG_UPDATE);
  // Selections and tag data come after the geometry update, and TransferTagData compares tag sizes
  // against the target's grown counts.
  for (LONG i = 0; i < pieces; ++i)
    if (!PasteSelections(clip->Get(i), target, offsets[i], select)) return fail();
  target->Message(MSG_UPDATE);
  return TRUE;
}

Bool DoPaste(BaseDocument* doc, Bool select) {
  if (!doc) return FALSE;
  AtomArray* targets = AtomArray::Alloc();
  if (!targets) return FALSE;
  doc->GetActivePolygonObjects(*targets, TRUE);
  Bool ok = TRUE;
  // ok ends the loop at the first failed target; targets pasted before it keep their change and
  // their undo step.
  for (LONG i = 0; ok && i < targets->GetCount(); ++i)
    ok = DoPaste(static_cast<PolygonObject*>(targets->GetIndex(i)), doc, select);
  AtomArray::Free(targets);
  EventAdd(0);
  return ok;
}

Bool TransferTagData(BaseTag* tag, PolygonObject* source, PolygonObject* target, LONG polygonOffset, LONG pointOffset) {
  // Missing arguments, or no matching tag on the target, are not failures: the data has nowhere to
  // go, and the result is TRUE.
  if (!tag || !source || !target) return TRUE;
  BaseTag* into = FindTagByName(tag->GetName(), target, tag->GetType());
  if (!into) return TRUE;
  switch (tag->GetType()) {
    case VARNIX_TAG_VERTEXMAP: {
      const VariableTag* from = dynamic_cast<const VariableTag*>(tag);
      VariableTag* to = dynamic_cast<VariableTag*>(into);
      // The vertex map is copied only when both tags hold one value per point; otherwise nothing
      // is written.
      if (!from || !to || from->GetDataCount() != source->GetPointCount() || to->GetDataCount() != target->GetPointCount())
        break;
      const Real* v = static_cast<const Real*>(from->GetDataAddressR());
      Real* w = static_cast<Real*>(to->GetDataAddressW());
      // The bound on pointOffset + j keeps writes inside the target map: 4 source values at point
      // offset 10 fill 10..13.
      for (LONG j = 0; j < from->GetDataCount() && pointOffset + j < to->GetDataCount(); ++j) w[pointOffset + j] = v[j];
      break;
    }
    case VARNIX_TAG_UVW: {
      const UVWTag* from = dynamic_cast<const UVWTag*>(tag);
      UVWTag* to = dynamic_cast<UVWTag*>(into);
      for (LONG i = 0; from && to && i < source->GetPolygonCount(); ++i)
        if (i < from->GetDataCount() && polygonOffset + i < to->GetDataCount()) to->Set(polygonOffset + i, from->Get(i));
      break;
    }
    case VARNIX_TAG_POLYGONSELECTION:
    case VARNIX_TAG_POINTSELECTION:
    case VARNIX_TAG_EDGESELECTION: {
      const SelectionTag* from = dynamic_cast<const SelectionTag*>(tag);
      SelectionTag* to = dynamic_cast<SelectionTag*>(into);
      if (!from || !to) break;
      // Point selections shift by the point offset and polygon selections by the polygon offset.
      // Edge selections shift by four edges per polygon, as ShiftEdge gives.
      const LONG offset = tag->GetType() == VARNIX_TAG_POINTSELECTION ? pointOffset
                          : tag->GetType() == VARNIX_TAG_POLYGONSELECTION ? polygonOffset
                                                                          : ShiftEdge(0, polygonOffset);
      SelectShifted(from->GetBaseSelect(), to->GetBaseSelect(), offset);
      break;
    }
    case VARNIX_TAG_SUBDIVISIONWEIGHT: {
      HNWeightTag* fromTag = dynamic_cast<HNWeightTag*>(tag);
      HNWeightTag* toTag = dynamic_cast<HNWeightTag*>(into);
      if (!fromTag || !toTag) break;
      HNData from, to;
      if (!fromTag->GetTagData(&from) || !toTag->GetTagData(&to)) return FALSE;
      for (LONG i = 0; i < from.polygonCount && polygonOffset + i < to.polygonCount; ++i)
        for (LONG k = 0; k < 4; ++k) to.polygonWeight[4 * (polygonOffset + i) + k] = from.polygonWeight[4 * i + k];
      for (LONG i = 0; i < from.pointCount && pointOffset + i < to.pointCount; ++i)
        to.pointWeight[pointOffset + i] = from.pointWeight[i];
      *to.changed = TRUE;
      break;
    }
    default: break;
  }
  return TRUE;
}

// Tags: the built-in tag types and variable (per-element) tag data.
#include <cstring>
#include <map>
#include <vector>

#include "c4d_registry.h"
#include "scene_internal.h"

// --- BaseTag ----------------------------------------------------------------------------------

namespace {
// The table is a function-local static, so it is built on its first call. That lets
// RegisterBuiltinType run from another file's static initialiser before this file's own globals
// would exist.
std::map<LONG, BaseTag* (*)(LONG)>& BuiltinTags() {
  static std::map<LONG, BaseTag* (*)(LONG)> table;
  return table;
}
}  // namespace

// A null allocator unregisters the type. Registering the same type again replaces the earlier
// allocator.
void BaseTag::RegisterBuiltinType(LONG type, BaseTag* (*alloc)(LONG)) {
  if (alloc) BuiltinTags()[type] = alloc;
  else BuiltinTags().erase(type);
}

// Types are resolved in a fixed order. Per-element types (ElementSize > 0) become an empty
// VariableTag. The selection, texture and phong types have fixed allocators. Only after that is
// the registry asked. An unknown type becomes a plain BaseTag with plugin data attached, so a
// registry entry for any type handled above is never used here.
BaseTag* BaseTag::Alloc(LONG type) {
  if (VariableTag::ElementSize(type) > 0) return VariableTag::Alloc(type, 0);
  switch (type) {
    case Tpolygonselection:
    case Tpointselection:
    case Tedgeselection: return SelectionTag::Alloc(type);
    case Ttexture: return TextureTag::Alloc();
    case Tphong: {
      // Phong defaults: the angle limit is off, the limit angle is 80 degrees stored in radians,
      // and edges are not used.
      BaseTag* t = gNew BaseTag(Tphong);
      if (!t) return nullptr;
      BaseContainer* bc = t->GetDataInstance();
      bc->SetBool(PHONGTAG_PHONG_ANGLELIMIT, FALSE);
      bc->SetReal(PHONGTAG_PHONG_ANGLE, Rad(80.0f));
      bc->SetBool(PHONGTAG_PHONG_USEEDGES, FALSE);
      return t;
    }
    default: break;
  }
  auto it = BuiltinTags().find(type);
  if (it != BuiltinTags().end()) return it->second(type);
  return WithPluginData(gNew BaseTag(type), PLUGINKIND_TAG);
}

// The tag is unlinked from its list before it is deleted, and the caller's pointer is cleared, so
// a second Free on the same variable stops at the null check.
void BaseTag::Free(BaseTag*& tag) {
  if (!tag) return;
  tag->Remove();
  delete tag;
  tag = nullptr;
}

BaseTag::~BaseTag() { FreePluginData(); }

// The copy goes through Alloc, so a variable tag's copy starts with zero elements and a registered
// type gets its registered allocator.
C4DAtom* BaseTag::AllocSame() const { return BaseTag::Alloc(type_); }

// The owner is taken from the list head the tag lies in. A tag outside any list, or in a list
// owned by something other than a BaseObject, has no object.
BaseObject* BaseTag::GetObject() const {
  GeListHead* head = GetListHead();
  return head ? dynamic_cast<BaseObject*>(head->GetOwner()) : nullptr;
}

BaseDocument* BaseTag::GetDocument() const {
  BaseObject* op = GetObject();
  return op ? op->GetDocument() : nullptr;
}

// --- VariableTag ------------------------------------------------------------------------------

LONG VariableTag::ElementSize(LONG type) {
  // Bytes per element of each variable tag type. A result of 0 marks a type without per-element
  // data; Alloc and BaseTag::Alloc use this to tell the kinds apart.
  switch (type) {
    case Tpoint: return LONG(sizeof(Vector));
    case Tpolygon: return LONG(sizeof(CPolygon));
    case Tsegment: return LONG(sizeof(Segment));
    case Ttangent: return LONG(sizeof(Tangent));
    case Tuvw: return LONG(sizeof(UVWStruct));
    case Tvertexmap: return LONG(sizeof(Real));
    default: return 0;
  }
}

// Negative counts and non-variable types are refused. Tuvw gets the UVWTag subclass, which
// UVWTag::Alloc's static_cast depends on. If the first Resize fails, the half-built tag is
// deleted.
VariableTag* VariableTag::Alloc(LONG type, LONG count) {
  if (ElementSize(type) <= 0 || count < 0) return nullptr;
  VariableTag* t = type == Tuvw ? static_cast<VariableTag*>(gNew UVWTag()) : gNew VariableTag(type);
  if (!t) return nullptr;
  if (!t->Resize(count)) {
    delete t;
    return nullptr;
  }
  return t;
}

VariableTag::~VariableTag() { GeFree(data_); }

// Taking the writable pointer marks the tag and its object dirty before anything is written, so
// the request itself counts as a change.
void* VariableTag::GetDataAddressW() {
  SetDirty(DIRTY_DATA);
  if (BaseObject* op = GetObject()) op->SetDirty(DIRTY_DATA);
  return data_;
}

// Example: growing a 10-element Tvertexmap tag to 15 allocates 15 * sizeof(Real) bytes and copies
// the first 10 elements into it; the last 5 are not copied from anything. Resizing to 0 frees the
// block and leaves data_ null. An unchanged count returns before any dirty marking.
Bool VariableTag::Resize(LONG count) {
  if (count < 0) return FALSE;
  if (count == count_) return TRUE;
  // Element size and count are multiplied in VLONG, so the byte count is never computed in LONG.
  const VLONG es = ElementSize(type_);
  void* block = nullptr;
  if (count > 0) {
    block = GeAlloc(VLONG(count) * es);
    if (!block) return FALSE;
    if (data_) std::memcpy(block, data_, size_t(VLONG(count < count_ ? count : count_) * es));
  }
  GeFree(data_);
  data_ = block;
  count_ = count;
  // Called only for its dirty marking of the tag and its object.
  GetDataAddressW();
  return TRUE;
}

// The destination must itself be a VariableTag. The base data is copied first, then the
// destination is resized to the source's count.
Bool VariableTag::CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const {
  VariableTag* d = dynamic_cast<VariableTag*>(dst);
  if (!d || !BaseTag::CopyTo(dst, flags, trn)) return FALSE;
  if (!d->Resize(count_)) return FALSE;
  // Copying into a tag is a write access: the object the tag lies on must see it too.
  void* out = d->GetDataAddressW();
  // An empty source has nothing to copy, and its data_ may be null.
  if (count_ > 0) std::memcpy(out, data_, size_t(VLONG(count_) * ElementSize(type_)));
  return TRUE;
}

// --- UVWTag -----------------------------------------------------------------------------------

UVWTag* UVWTag::Alloc(LONG count) { return static_cast<UVWTag*>(VariableTag::Alloc(Tuvw, count)); }

UVWStruct UVWTag::Get(LONG i) const {
  // An out-of-range index returns a default-constructed UVWStruct instead of reading the block.
  if (i < 0 || i >= GetDataCount()) return UVWStruct();
  return static_cast<const UVWStruct*>(GetDataAddressR())[i];
}

void UVWTag::Set(LONG i, const UVWStruct& s) {
  // Out-of-range writes are ignored and leave the dirty counters alone.
  if (i < 0 || i >= GetDataCount()) return;
  static_cast<UVWStruct*>(GetDataAddressW())[i] = s;
}

// --- SelectionTag and TextureTag --------------------------------------------------------------

SelectionTag* SelectionTag::Alloc(LONG type) {
  if (type != Tpolygonselection && type != Tpointselection && type != Tedgeselection) return nullptr;
  return gNew SelectionTag(type);
}

Bool SelectionTag::CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const {
  SelectionTag* d = dynamic_cast<SelectionTag*>(dst);
  // The selection is copied only after the base copy succeeds.
  return d && BaseTag::CopyTo(dst, flags, trn) && sel_.CopyTo(&d->sel_);
}

TextureTag* TextureTag::Alloc() { return gNew TextureTag(); }

// The projection is part of the tag's data too, so watchers of the data counter see it.
void TextureTag::SetMl(const Matrix& m, LONG) {
  ml_ = m;
  SetDirty(DIRTY_MATRIX | DIRTY_DATA);
}

Bool TextureTag::CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const {
  TextureTag* d = dynamic_cast<TextureTag*>(dst);
  if (!d || !BaseTag::CopyTo(dst, flags, trn)) return FALSE;
  // SetMl is used so the destination's matrix and data dirty counters are raised too.
  d->SetMl(ml_);
  return TRUE;
}

// Resizes several tags all or nothing. Every needed block is allocated before any tag changes. If
// one allocation fails, all blocks are freed and every tag keeps its old data and count. A
// negative count anywhere fails before any allocation.
Bool VariableTag::ResizeTogether(VariableTag* const* tags, const LONG* counts, LONG n) {
  std::vector<void*> blocks(size_t(n > 0 ? n : 0), nullptr);
  for (LONG i = 0; i < n; ++i) {
    if (counts[i] < 0) return FALSE;
  }
  bool ok = true;
  for (LONG i = 0; i < n && ok; ++i) {
    VariableTag* t = tags[i];
    // An unchanged count needs no block. A target of 0 also leaves the block null, so the commit
    // loop frees the tag's data.
    if (counts[i] == t->count_ || counts[i] == 0) continue;
    blocks[size_t(i)] = GeAlloc(VLONG(counts[i]) * ElementSize(t->type_));
    ok = blocks[size_t(i)] != nullptr;
  }
  if (!ok) {
    for (void*& b : blocks) GeFree(b);
    return FALSE;
  }
  for (LONG i = 0; i < n; ++i) {
    VariableTag* t = tags[i];
    if (counts[i] == t->count_) continue;
    void* block = blocks[size_t(i)];
    const LONG keep = counts[i] < t->count_ ? counts[i] : t->count_;
    // Only the shorter length is copied: shrinking from 8 elements to 3 copies 3.
    if (block && t->data_) std::memcpy(block, t->data_, size_t(VLONG(keep) * ElementSize(t->type_)));
    GeFree(t->data_);
    t->data_ = block;
    t->count_ = counts[i];
    t->GetDataAddressW();
  }
  return TRUE;
}

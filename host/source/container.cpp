/*
 * Implements a tagged value, GeData, and an ordered id-to-value container, BaseContainer, built on
 * it. GeData holds scalars, strings, vectors and matrices inline. It owns heap copies of
 * containers, links and custom data, which Free releases and CopyFrom copies deeply. The
 * container's typed getters find an id with a linear scan and return the caller's preset unless
 * the stored type is one of the accepted kinds. SetData replaces entries in place, and equality
 * compares ids and entries in order.
 */
#include <cmath>

#include "c4d_container.h"
#include "c4d_baselink.h"

// Rounds half up to the nearest frame: 1.02 s at 25 fps is 25.5, plus 0.5 gives 26.0, which floors
// to frame 26.
LONG BaseTime::GetFrame(LReal fps) const { return LONG(std::floor(t_ * fps + 0.5)); }

// --- GeData -----------------------------------------------------------------------------------

namespace {
// A reference is returned for non-string types too, so the empty string must outlive every caller.
const String kEmptyString;
}

const String& GeData::GetString() const {
  return (type_ == DA_STRING || type_ == DA_FILENAME) ? s_ : kEmptyString;
}

Filename GeData::GetFilename() const {
  return (type_ == DA_STRING || type_ == DA_FILENAME) ? Filename(s_) : Filename();
}

BaseList2D* GeData::GetLink(const BaseDocument* doc, LONG instanceOf) const {
  return type_ == DA_ALIASLINK && link_ ? link_->GetLink(doc, instanceOf) : nullptr;
}

void GeData::SetContainer(const BaseContainer& v) {
  // The copy is made before Free because v may be the container this value already holds, which
  // Free would delete.
  BaseContainer* copy = new BaseContainer(v);
  Free();
  type_ = DA_CONTAINER;
  bc_ = copy;
}

void GeData::SetBaseList2D(BaseList2D* v) {
  // Like SetContainer, the new link is built before the old payload is released; it stores the
  // node's serial rather than the pointer.
  BaseLink* l = new BaseLink();
  l->SetLink(v);
  Free();
  type_ = DA_ALIASLINK;
  link_ = l;
}

void GeData::SetBaseLink(const BaseLink& v) {
  // Copied before Free because v may be this value's own link.
  BaseLink* l = new BaseLink(v);
  Free();
  type_ = DA_ALIASLINK;
  link_ = l;
}

void GeData::SetCustomDataType(LONG customTypeId, const CustomDataType& v) {
  // Cloned before Free because v may be this value's own custom data; if Clone returns null, the
  // value is left nil rather than keeping the old data.
  CustomDataType* c = v.Clone();
  Free();
  if (!c) return;
  type_ = DA_CUSTOMDATATYPE;
  customId_ = customTypeId;
  custom_ = c;
}

void GeData::Free() {
  switch (type_) {
    case DA_CONTAINER: delete bc_; break;
    case DA_ALIASLINK: delete link_; break;
    case DA_CUSTOMDATATYPE: delete custom_; break;
    default: break;
  }
  // Resetting the type after deleting keeps a second Free from deleting the same payload again.
  type_ = DA_NIL;
  customId_ = 0;
  ptr_ = nullptr;
}

// Every inline member is copied whatever the type. ptr_ is nulled first, so only the owned kinds
// and DA_VOID end up with a pointer, and the owned kinds get fresh copies.
void GeData::CopyFrom(const GeData& o) {
  type_ = o.type_;
  customId_ = o.customId_;
  i_ = o.i_;
  d_ = o.d_;
  v_ = o.v_;
  m_ = o.m_;
  s_ = o.s_;
  ptr_ = nullptr;
  switch (o.type_) {
    case DA_CONTAINER: bc_ = new BaseContainer(*o.bc_); break;
    case DA_ALIASLINK: link_ = new BaseLink(*o.link_); break;
    case DA_CUSTOMDATATYPE:
      custom_ = o.custom_->Clone();
      // A failed clone makes the copy nil instead of leaving a custom type with no payload.
      if (!custom_) { type_ = DA_NIL; customId_ = 0; }
      break;
    case DA_VOID: ptr_ = o.ptr_; break;
    default: break;
  }
}

bool operator==(const GeData& a, const GeData& b) {
  // Different type tags never compare equal, so DA_LONG 1 and DA_LLONG 1 differ, as do DA_REAL and
  // DA_LREAL with the same number.
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case DA_NIL: return true;
    case DA_LONG:
    case DA_LLONG: return a.i_ == b.i_;
    case DA_REAL:
    case DA_LREAL:
    case DA_TIME: return a.d_ == b.d_;
    case DA_VECTOR:
    case DA_LVECTOR: return a.v_ == b.v_;
    case DA_MATRIX:
    case DA_LMATRIX: return a.m_ == b.m_;
    case DA_STRING:
    case DA_FILENAME: return a.s_ == b.s_;
    case DA_CONTAINER: return *a.bc_ == *b.bc_;
    // Links compare by the node they resolve to now, so two links whose nodes were both freed
    // compare equal, because both resolve to null.
    case DA_ALIASLINK: return a.link_->GetLink() == b.link_->GetLink();
    case DA_CUSTOMDATATYPE: return a.customId_ == b.customId_ && a.custom_->IsEqual(*b.custom_);
    case DA_VOID: return a.ptr_ == b.ptr_;
    default: return false;
  }
}

// --- BaseContainer ----------------------------------------------------------------------------

LONG BaseContainer::FindIndex(LONG id) const {
  // Returns the first match. InsData can add duplicate ids, and later duplicates are then never
  // found by id.
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].first == id) return LONG(i);
  return NOTOK;
}

LONG BaseContainer::GetIndexId(LONG i) const {
  return (i >= 0 && size_t(i) < entries_.size()) ? entries_[size_t(i)].first : NOTOK;
}

const GeData* BaseContainer::GetIndexData(LONG i) const {
  return (i >= 0 && size_t(i) < entries_.size()) ? &entries_[size_t(i)].second : nullptr;
}

const GeData* BaseContainer::GetDataPointer(LONG id) const {
  LONG i = FindIndex(id);
  return i < 0 ? nullptr : &entries_[size_t(i)].second;
}

GeData* BaseContainer::GetDataPointerW(LONG id) {
  LONG i = FindIndex(id);
  return i < 0 ? nullptr : &entries_[size_t(i)].second;
}

const GeData& BaseContainer::GetData(LONG id) const {
  static const GeData nil;
  const GeData* d = GetDataPointer(id);
  return d ? *d : nil;
}

Bool BaseContainer::GetBool(LONG id, Bool preset) const {
  const GeData* d = GetDataPointer(id);
  // Only DA_LONG counts as a bool: any nonzero value gives TRUE, while DA_LLONG or real entries
  // give the preset.
  return d && d->GetType() == DA_LONG ? (d->GetLong() != 0 ? TRUE : FALSE) : preset;
}
LONG BaseContainer::GetLong(LONG id, LONG preset) const {
  const GeData* d = GetDataPointer(id);
  // Either integer width is accepted; GeData's getter does the conversion.
  return d && (d->GetType() == DA_LONG || d->GetType() == DA_LLONG) ? d->GetLong() : preset;
}
LLONG BaseContainer::GetLLong(LONG id, LLONG preset) const {
  const GeData* d = GetDataPointer(id);
  return d && (d->GetType() == DA_LONG || d->GetType() == DA_LLONG) ? d->GetLLong() : preset;
}
Real BaseContainer::GetReal(LONG id, Real preset) const {
  const GeData* d = GetDataPointer(id);
  return d && (d->GetType() == DA_REAL || d->GetType() == DA_LREAL) ? d->GetReal() : preset;
}
LReal BaseContainer::GetLReal(LONG id, LReal preset) const {
  const GeData* d = GetDataPointer(id);
  return d && (d->GetType() == DA_REAL || d->GetType() == DA_LREAL) ? d->GetLReal() : preset;
}
Vector BaseContainer::GetVector(LONG id, const Vector& preset) const {
  const GeData* d = GetDataPointer(id);
  return d && (d->GetType() == DA_VECTOR || d->GetType() == DA_LVECTOR) ? d->GetVector() : preset;
}
LVector BaseContainer::GetLVector(LONG id, const LVector& preset) const {
  const GeData* d = GetDataPointer(id);
  return d && (d->GetType() == DA_VECTOR || d->GetType() == DA_LVECTOR) ? d->GetLVector() : preset;
}
Matrix BaseContainer::GetMatrix(LONG id, const Matrix& preset) const {
  const GeData* d = GetDataPointer(id);
  return d && (d->GetType() == DA_MATRIX || d->GetType() == DA_LMATRIX) ? d->GetMatrix() : preset;
}
BaseTime BaseContainer::GetTime(LONG id, const BaseTime& preset) const {
  const GeData* d = GetDataPointer(id);
  return d && d->GetType() == DA_TIME ? d->GetTime() : preset;
}
String BaseContainer::GetString(LONG id, const String& preset) const {
  const GeData* d = GetDataPointer(id);
  return d && (d->GetType() == DA_STRING || d->GetType() == DA_FILENAME) ? d->GetString() : preset;
}
Filename BaseContainer::GetFilename(LONG id, const Filename& preset) const {
  const GeData* d = GetDataPointer(id);
  return d && (d->GetType() == DA_STRING || d->GetType() == DA_FILENAME) ? d->GetFilename() : preset;
}
BaseContainer BaseContainer::GetContainer(LONG id) const {
  const GeData* d = GetDataPointer(id);
  // Returns a copy, or an empty container when the entry is missing or not a container;
  // GetContainerInstance gives the stored one for editing.
  return d && d->GetContainer() ? *d->GetContainer() : BaseContainer();
}
BaseContainer* BaseContainer::GetContainerInstance(LONG id) {
  GeData* d = GetDataPointerW(id);
  return d ? d->GetContainer() : nullptr;
}
const BaseContainer* BaseContainer::GetContainerInstance(LONG id) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetContainer() : nullptr;
}
BaseList2D* BaseContainer::GetLink(LONG id, const BaseDocument* doc, LONG instanceOf) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetLink(doc, instanceOf) : nullptr;
}
CustomDataType* BaseContainer::GetCustomDataType(LONG id, LONG customTypeId) const {
  const GeData* d = GetDataPointer(id);
  return d ? d->GetCustomDataType(customTypeId) : nullptr;
}
void* BaseContainer::GetVoid(LONG id, void* preset) const {
  const GeData* d = GetDataPointer(id);
  return d && d->GetType() == DA_VOID ? d->GetVoid() : preset;
}

// An existing id is overwritten in place and keeps its position; a new id is appended at the end.
GeData* BaseContainer::SetData(LONG id, const GeData& v) {
  GeData* d = GetDataPointerW(id);
  if (d) {
    *d = v;
    return d;
  }
  return InsData(id, v);
}

GeData* BaseContainer::InsData(LONG id, const GeData& v) {
  // Appends without checking for an existing id; callers that need one entry per id should use
  // SetData.
  entries_.emplace_back(id, v);
  return &entries_.back().second;
}

Bool BaseContainer::RemoveData(LONG id) {
  LONG i = FindIndex(id);
  if (i < 0) return FALSE;
  // Removes only the first entry with this id.
  entries_.erase(entries_.begin() + i);
  return TRUE;
}

void BaseContainer::CopyTo(BaseContainer* dst) const {
  // Copying to itself is skipped, as is a null destination.
  if (dst && dst != this) *dst = *this;
}

BaseContainer* BaseContainer::GetClone() const {
  BaseContainer* c = gNew BaseContainer(*this);
  return c;
}

void BaseContainer::MergeContainer(const BaseContainer& src) {
  // Each source entry overwrites the same-id entry or is appended, in source order.
  if (&src == this) return;
  for (const auto& e : src.entries_) SetData(e.first, e.second);
}

bool operator==(const BaseContainer& a, const BaseContainer& b) {
  // Order counts, so the same entries in a different order are unequal; the container ids must
  // match too.
  return a.id_ == b.id_ && a.entries_ == b.entries_;
}

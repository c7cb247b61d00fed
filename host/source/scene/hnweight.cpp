// The built-in subdivision weight tag.
#include <cstring>

#include "c4d_hnweight.h"
#include "scene_internal.h"

namespace {

BaseTag* AllocTag(LONG) { return HNWeightTag::Alloc(); }

struct RegisterHNWeight {
  // The tag type is registered during static initialisation, before any other code runs.
  RegisterHNWeight() { BaseTag::RegisterBuiltinType(Thnweight, AllocTag); }
} registerHNWeight;

// A block of n reals holding the first min(n, old) of old (the rest 0); NULL for n = 0. ok
// tells a failed allocation apart.
Real* Refit(const Real* old, LONG oldCount, LONG n, bool& ok) {
  ok = true;
  // A count of zero or less is not a failure: ok stays true and the block is NULL.
  if (n <= 0) return nullptr;
  Real* block = static_cast<Real*>(GeAlloc(VLONG(n) * VLONG(sizeof(Real))));
  if (!block) {
    ok = false;
    return nullptr;
  }
  // Example: with 5 old values and n = 3, the first 3 are copied. With n = 8, all 5 are copied.
  const LONG keep = oldCount < n ? oldCount : n;
  if (keep > 0) std::memcpy(block, old, size_t(keep) * sizeof(Real));
  return block;
}

}  // namespace

HNWeightTag* HNWeightTag::Alloc() { return gNew HNWeightTag; }

HNWeightTag::~HNWeightTag() {
  GeFree(points_);
  GeFree(polygons_);
}

Bool HNWeightTag::GetTagData(HNData* data) {
  const PointObject* op = dynamic_cast<const PointObject*>(GetObject());
  if (!data || !op) return FALSE;
  const PolygonObject* poly = dynamic_cast<const PolygonObject*>(op);
  const LONG pcnt = op->GetPointCount(), vcnt = poly ? poly->GetPolygonCount() : 0;
  // Each polygon has 4 weights, so this check keeps vcnt * 4 inside LONG.
  if (vcnt > MAXLONGl / 4) return FALSE;
  if (pcnt != pointCount_ || vcnt != polygonCount_) {
    bool okPoints = true, okPolygons = true;
    // Only an array whose count changed is reallocated; the other keeps its block.
    Real* points = pcnt == pointCount_ ? points_ : Refit(points_, pointCount_, pcnt, okPoints);
    Real* polygons = vcnt == polygonCount_ ? polygons_ : Refit(polygons_, polygonCount_ * 4, vcnt * 4, okPolygons);
    // If either allocation fails, only new blocks are freed, and the tag keeps its old arrays and
    // counts.
    if (!okPoints || !okPolygons) {
      if (points != points_) GeFree(points);
      if (polygons != polygons_) GeFree(polygons);
      return FALSE;
    }
    if (points != points_) {
      GeFree(points_);
      points_ = points;
    }
    if (polygons != polygons_) {
      GeFree(polygons_);
      polygons_ = polygons;
    }
    pointCount_ = pcnt;
    polygonCount_ = vcnt;
  }
  data->pointWeight = points_;
  data->pointCount = pointCount_;
  data->polygonWeight = polygons_;
  data->polygonCount = polygonCount_;
  data->changed = &changed_;
  // The caller gets writable pointers, so the tag and its object are both marked changed on every
  // call.
  SetDirty(DIRTY_DATA);
  if (BaseObject* owner = GetObject()) owner->SetDirty(DIRTY_DATA);
  return TRUE;
}

Bool HNWeightTag::CopyTo(C4DAtom* dst, LONG flags, AliasTrans* trn) const {
  HNWeightTag* d = dynamic_cast<HNWeightTag*>(dst);
  if (!d) return FALSE;
  bool okPoints = true, okPolygons = true;
  Real* points = Refit(points_, pointCount_, pointCount_, okPoints);
  Real* polygons = Refit(polygons_, polygonCount_ * 4, polygonCount_ * 4, okPolygons);
  // Both blocks are allocated before anything in dst is touched, so a failure leaves dst's arrays
  // as they were.
  if (!okPoints || !okPolygons || !BaseTag::CopyTo(dst, flags, trn)) {
    GeFree(points);
    GeFree(polygons);
    return FALSE;
  }
  GeFree(d->points_);
  GeFree(d->polygons_);
  d->points_ = points;
  d->polygons_ = polygons;
  d->pointCount_ = pointCount_;
  d->polygonCount_ = polygonCount_;
  d->changed_ = changed_;
  return TRUE;
}

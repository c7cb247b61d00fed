// Spline data.
#include "c4d_splinedata.h"

#include <algorithm>
#include <cmath>
#include <new>

CustomDataType* SplineData::Clone() const {
  SplineData* c = new (std::nothrow) SplineData;
  if (c) c->knots_ = knots_;
  return c;
}

Bool SplineData::IsEqual(const CustomDataType& other) const {
  const SplineData* o = dynamic_cast<const SplineData*>(&other);
  if (!o || o->knots_.size() != knots_.size()) return FALSE;
  for (size_t i = 0; i < knots_.size(); ++i)
    if (knots_[i].x != o->knots_[i].x || knots_[i].y != o->knots_[i].y || knots_[i].flags != o->knots_[i].flags)
      return FALSE;
  return TRUE;
}

LONG SplineData::InsertKnot(Real x, Real y, LONG flags) {
  if (!std::isfinite(x) || !std::isfinite(y)) return -1;
  const auto at = std::upper_bound(knots_.begin(), knots_.end(), x,
                                   [](Real v, const SplineKnot& k) { return v < k.x; });
  SplineKnot k;
  k.x = x;
  k.y = y;
  k.flags = flags;
  return LONG(knots_.insert(at, k) - knots_.begin());
}

Vector SplineData::GetPoint(Real x) const {
  if (knots_.empty()) return Vector(x, 0, 0);
  if (std::isnan(x)) return Vector(knots_.front().x, knots_.front().y, 0);
  if (x <= knots_.front().x) return Vector(x, knots_.front().y, 0);
  if (x >= knots_.back().x) return Vector(x, knots_.back().y, 0);
  // First knot beyond x: x lies between it and the one before, whose x is smaller or equal.
  const auto hi = std::upper_bound(knots_.begin(), knots_.end(), x,
                                   [](Real v, const SplineKnot& k) { return v < k.x; });
  const SplineKnot& b = *hi;
  const SplineKnot& a = *(hi - 1);
  const double s = (double(x) - a.x) / (double(b.x) - a.x);
  return Vector(x, Real(a.y + (double(b.y) - a.y) * s), 0);
}

void SplineData::Mirror() {
  for (SplineKnot& k : knots_) k.x = 1.0f - k.x;
  // Reversed, the knots are sorted again, and knots of equal x swap sides as the curve does.
  std::reverse(knots_.begin(), knots_.end());
}

// Spline data (custom data type 1009060): a curve y(x) given by knots, kept sorted by x, read
// back linearly between knots, stored in a parameter container as custom data.
#pragma once

#include <vector>

#include "c4d_container.h"
#include "c4d_vector.h"

enum { CUSTOMDATATYPE_SPLINE = 1009060 };

struct SplineKnot {
  Real x = 0, y = 0;
  LONG flags = 0;
};

class SplineData : public CustomDataType {
 public:
  LONG GetCustomTypeId() const override { return CUSTOMDATATYPE_SPLINE; }
  // A copy, or NULL when memory is short (GeData then holds nothing).
  CustomDataType* Clone() const override;
  // Same knots (positions and flags) in the same order.
  Bool IsEqual(const CustomDataType& other) const override;

  // Inserts a knot after every knot of smaller or equal x and answers its index; -1 (nothing
  // inserted) when x or y is not finite.
  LONG InsertKnot(Real x, Real y, LONG flags = 0);
  LONG GetKnotCount() const { return LONG(knots_.size()); }
  // Knot i, or NULL out of range.
  const SplineKnot* GetKnot(LONG i) const { return i >= 0 && i < GetKnotCount() ? &knots_[size_t(i)] : nullptr; }
  void DeleteAllKnots() { knots_.clear(); }

  // (x, y(x), 0): linear between neighbouring knots, the first knot's y before it and the last
  // one's after it; between two knots of equal x the later one's y. Without knots y is 0; an x
  // that is not a number gives the first knot's position.
  Vector GetPoint(Real x) const;
  // Mirrors the curve about x = 0.5 (each knot's x becomes 1 - x), keeping the knots sorted.
  void Mirror();

 private:
  std::vector<SplineKnot> knots_;
};

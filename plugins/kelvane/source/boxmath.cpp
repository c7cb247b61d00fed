/*
 * Box maths in double precision. Points are gathered into LocalBounds one by one, through
 * AddPointRange and AddCenteredBox, and FitBoxToBounds then moves the box's centre and half-sizes
 * onto them. ApplyBoxMatrix folds a transform into the box while keeping its axes of unit length.
 * FindPivotMatrix and CornerHandleCodes derive the drag frame and the handle codes from the box.
 */
#include "boxmath.h"

void LocalBounds::Add(const LVector& p) {
  // The first point sets both extremes, so the sentinel values never mix with real points.
  if (!valid) {
    min = max = p;
    valid = 1;
    return;
  }
  min = VectorMin(min, p);
  max = VectorMax(max, p);
}

void AddPointRange(LocalBounds& bounds, const LMatrix& m, const Vector* pts, LONG count,
                   LONG first, LONG last) {
  if (!pts) return;
  if (first < 0) first = 0;
  // The range is clamped to the array: with count 5, first -2 and last 9 read points 0 .. 4; with
  // count 0, last becomes -1 and nothing is read.
  if (last > count - 1) last = count - 1;
  for (LONG i = first; i <= last; ++i) bounds.Add(m * LV(pts[i]));
}

void AddCenteredBox(LocalBounds& bounds, const LMatrix& m, const LVector& c, const LVector& r) {
  for (int sz = -1; sz <= 1; sz += 2)
    for (int sy = -1; sy <= 1; sy += 2)
      for (int sx = -1; sx <= 1; sx += 2)
        bounds.Add(m * LVector(c.x + sx * r.x, c.y + sy * r.y, c.z + sz * r.z));
}

LMatrix ScaledBox(const LMatrix& box, const LVector& halfSize) {
  return LMatrix(box.off, box.v1 * halfSize.x, box.v2 * halfSize.y, box.v3 * halfSize.z);
}

void FitBoxToBounds(LMatrix& box, LVector& halfSize, Bool& valid, const LocalBounds& bounds) {
  LVector centre, half;
  if (bounds.valid) {
    // For example, min (-1, 0, 2) and max (3, 4, 2) give centre (1, 2, 2) and half-sizes (2, 2,
    // 0).
    centre = (bounds.min + bounds.max) * 0.5;
    half = bounds.max - centre;
    valid = TRUE;
  } else {
    valid = FALSE;
  }
  // The centre is in frame coordinates, so the frame maps it to world space; with empty bounds it
  // stays zero and the offset is left where it was.
  box.off = box * centre;
  halfSize = half;
}

void ApplyBoxMatrix(LMatrix& box, LVector& halfSize, const LMatrix& t) {
  const LMatrix old = box;
  // t is applied on the left, in world space.
  box = t * box;
  LVector* axes[3] = {&box.v1, &box.v2, &box.v3};
  const LVector* oldAxes[3] = {&old.v1, &old.v2, &old.v3};
  for (int i = 0; i < 3; ++i) {
    const LReal len = axes[i]->GetLength();
    // Example: if t doubles x, v1 comes out with length 2, half-size x doubles and v1 is divided
    // back to unit length.
    halfSize[i] *= len;
    if (len > 0)
      *axes[i] /= len;
    else
      *axes[i] = *oldAxes[i];
  }
}

LVector RelativeSizes(const LVector& v) {
  // When no component is positive, v is returned as it is.
  const LReal top = FMax(v.x, FMax(v.y, v.z));
  return top > 0 ? v / top : v;
}

namespace {

// Index of the usable axis whose squared dot product with `dir` is largest; a later axis wins a
// tie. -1 when no axis is usable.
int BestAxis(const LVector* axes, const bool usable[3], const LVector& dir) {
  int best = -1;
  LReal bestSq = 0;
  for (int i = 0; i < 3; ++i) {
    if (!usable[i]) continue;
    const LReal d = axes[i] * dir;
    // The >= gives a tie to the later axis; the first usable axis is always taken, even at a dot
    // product of 0.
    if (best < 0 || d * d >= bestSq) {
      best = i;
      bestSq = d * d;
    }
  }
  return best;
}

LVector Towards(const LVector& axis, const LVector& dir) { return axis * dir < 0 ? -axis : axis; }

}  // namespace

LMatrix FindPivotMatrix(const LMatrix& m, const LVector& size, const LMatrix& ref,
                        LONG preferNonzero) {
  const LReal top = FMax(size.x, FMax(size.y, size.z));
  const LVector s = top > 0 ? size / top : size * top;
  bool usable[3] = {true, true, true};
  if (preferNonzero)
    for (int i = 0; i < 3; ++i) usable[i] = s[i] > 0.0001;

  const LVector axes[3] = {m.v1, m.v2, m.v3};
  LMatrix r;
  const int first = BestAxis(axes, usable, ref.v1);
  // If no axis is usable, the identity is returned.
  if (first < 0) return LMatrix();
  r.v1 = Towards(axes[first], ref.v1);
  usable[first] = false;

  const int second = BestAxis(axes, usable, ref.v2);
  if (second >= 0) {
    r.v2 = Towards(axes[second], ref.v2);
  } else if (r.v1.x * r.v1.x + r.v1.y * r.v1.y < 0.001) {
    r.v2 = LVector(r.v1.z, 0, -r.v1.x);
  } else {
    r.v2 = LVector(-r.v1.y, r.v1.x, 0);
  }
  // v3 comes from the cross product, flipped towards ref's z, so it need not be an axis of m.
  r.v3 = Towards(r.v1 % r.v2, ref.v3);
  r.off = LVector();
  return r;
}

LONG CornerHandleCodes(const LVector& size, LONG depth, LONG codes[8][3]) {
  LONG axis = -1;
  // A search from depth finds the lowest axis that is not flat; the recursion handles the higher
  // axes.
  for (LONG i = depth < 0 ? 0 : depth; i <= 2; ++i) {
    if (size[i] > 1e-6) {
      axis = i;
      break;
    }
  }
  if (axis < 0) {
    codes[0][0] = codes[0][1] = codes[0][2] = 0;
    return 1;
  }
  LONG tail[8][3];
  // Example: size (1, 0, 1). At depth 0 the axis is 0, at depth 1 it is 2, and at depth 3 only the
  // centre remains. Axis 2 makes two codes, and axis 0 doubles them: (-1,0,-1), (1,0,-1),
  // (-1,0,1), (1,0,1).
  const LONG n = CornerHandleCodes(size, axis + 1, tail);
  LONG count = 0;
  for (LONG k = 0; k < n; ++k) {
    for (LONG sign = -1; sign <= 1; sign += 2) {
      codes[count][0] = tail[k][0];
      codes[count][1] = tail[k][1];
      codes[count][2] = tail[k][2];
      codes[count][axis] = sign;
      ++count;
    }
  }
  return count;
}

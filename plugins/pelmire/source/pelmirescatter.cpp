#include "pelmirescatter.h"

ScatterAxis MakeScatterAxis(Real cellSize, LONG repeat) {
  ScatterAxis a;
  const Real c = FMax(cellSize, kMinCellSize);
  a.width = c;
  a.period = repeat;
  a.ratio = 1.0f;
  if (repeat > 0) {
    const Real r = Real(repeat);
    // R / c can exceed every LONG; the lattice folds periods of 1024 and up to 1024 anyway.
    const LONG n = r <= c ? 1 : LONG(FMin(r / c, 1073741824.0f));
    a.width = c < r ? r / Real(n) : c;
    a.period = n;
    a.ratio = c / a.width;
  }
  a.inverse = 1.0f / a.width;
  return a;
}

#include "pelmirescatter.h"

#include <cmath>

#include "c4d_random.h"
#include "celllattice.h"
#include "greyvalue.h"
#include "pelmireids.h"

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

Vector ScatterColour(const ScatterSettings& s, ScatterSampler& links, const Vector& p, const Vector& delta,
                     Bool alphaPass) {
  if (!links.thing) return s.background;
  const LReal su = LReal(p.x) * s.u.inverse, sv = LReal(p.y) * s.v.inverse;
  const Real sz = p.z * s.u.inverse;
  const CellLattice lattice(su, sv, s.u.period, s.v.period);
  // Copies per cell: m - 1 certain ones and a last one with probability `last`.
  const LONG m = LONG(std::ceil(s.copies));
  const Real last = s.copies - Real(m - 1);

  Vector col = s.background;
  Real h = 0;
  for (LONG k = 0; k < 4; ++k) {
    Random rnd;
    rnd.Init(ULONG(lattice.Hash(k)) * 913u);
    const LONG cx = lattice.ix + cubes2d[k][0], cy = lattice.iy + cubes2d[k][1];

    Real density = 1, size = 1;
    if (links.density || links.size) {
      const Vector centre(Real((LReal(cx) + 0.5) * s.u.width), Real((LReal(cy) + 0.5) * s.v.width), 0);
      const Vector widths(s.u.width, s.v.width, 0);
      if (links.density)
        density = Brightness(links.Sample(ScatterLink::kDensity, ScatterFrame::kCellCentre, centre, widths));
      if (links.size) size = Brightness(links.Sample(ScatterLink::kSize, ScatterFrame::kCellCentre, centre, widths));
    }

    for (LONG i = 0; i < m; ++i) {
      if (i == m - 1 && rnd.Get01() > last) continue;
      if (rnd.Get01() > density) continue;
      Real a = rnd.Get01(), b = rnd.Get01();
      if (s.regularity > 0) {
        a += (VanDerCorput(ULONG(i), 0) - a) * s.regularity;
        b += (Sobol2(ULONG(i), 0) - b) * s.regularity;
      }
      const Real scale = (1.0f - rnd.Get01() * s.variation) * size * 0.95f;
      const Real width = s.u.ratio * scale + 0.05f;
      const Real height = (s.v.ratio * scale + 0.05f) * s.aspect;
      if (!(width > 0 && height > 0)) continue;  // a copy without extent covers nothing
      const LReal x0 = LReal(cx) + a, y0 = LReal(cy) + b;
      if (!(x0 <= su && su <= x0 + width && y0 <= sv && sv <= y0 + height)) continue;

      // Sample the copy in its own UV frame.
      const Vector copyPoint(Real((su - x0) / width), Real((sv - y0) / height), sz);
      const Vector copyDelta(delta.x * (1.0f / width) / s.cellSize, delta.y * (1.0f / height) / s.cellSize,
                             delta.z / s.cellSize);
      Real alpha = s.opacity;
      if (links.mask)
        alpha = Brightness(links.Sample(ScatterLink::kMask, ScatterFrame::kCopyAlpha, copyPoint, copyDelta)) * s.opacity;
      else if (alphaPass || links.thingAlpha)
        alpha = Brightness(links.Sample(ScatterLink::kThing, ScatterFrame::kCopyAlpha, copyPoint, copyDelta)) * s.opacity;

      h = h * (1.0f - alpha) + alpha * alpha;
      if (alphaPass) continue;
      const Vector c = links.Sample(ScatterLink::kThing, ScatterFrame::kCopyColour, copyPoint, copyDelta);
      switch (s.blend) {
        case PELMIRE_BLEND_MULTIPLY: col = col * (1.0f - alpha) + (col ^ c) * alpha; break;
        case PELMIRE_BLEND_ADD: col = col + c * alpha; break;
        default: col = col * (1.0f - alpha) + c * alpha; break;
      }
    }
  }
  if (alphaPass) return Vector(Clamp01(h));
  return Vector(Clamp01(col.x), Clamp01(col.y), Clamp01(col.z));
}

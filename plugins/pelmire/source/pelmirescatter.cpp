#include "pelmirescatter.h"

#include <cmath>

#include "celllattice.h"
#include "linkedshader.h"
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

ScatterSettings ReadScatterSettings(const BaseContainer& bc) {
  ScatterSettings s;
  s.cellSize = bc.GetReal(PELMIRE_CELLSIZE, 0.0f);
  if (!(s.cellSize >= kMinCellSize)) s.cellSize = kMinCellSize;  // NaN too
  const Real copies = bc.GetReal(PELMIRE_COPIES, 0.0f);
  s.copies = copies > 0 ? FMin(copies, kMaxCopies) : 0.0f;
  s.variation = bc.GetReal(PELMIRE_VARIATION, 0.0f);
  s.background = bc.GetVector(PELMIRE_BACKGROUND, Vector());
  s.aspect = Real(LMax(bc.GetLong(PELMIRE_ASPECT_Y, 0), 1)) / Real(LMax(bc.GetLong(PELMIRE_ASPECT_X, 0), 1));
  s.blend = bc.GetLong(PELMIRE_BLEND, 0);
  s.opacity = bc.GetReal(PELMIRE_OPACITY, 0.0f);
  s.regularity = bc.GetReal(PELMIRE_REGULARITY, 0.0f);
  s.u = MakeScatterAxis(s.cellSize, bc.GetLong(PELMIRE_REPEAT_U, 0));
  s.v = MakeScatterAxis(s.cellSize, bc.GetLong(PELMIRE_REPEAT_V, 0));
  return s;
}

Vector ScatterSample(const ScatterSettings& s, const ScatterLinks& links, ChannelData& cd) {
  if (!links.thing) return s.background;
  const Vector p = cd.p, delta = cd.d;
  const LONG flags = cd.texflag;
  const LReal su = LReal(p.x) * s.u.inverse, sv = LReal(p.y) * s.v.inverse;
  const Real sz = p.z * s.u.inverse;
  const CellLattice lattice(su, sv, s.u.period, s.v.period);
  const Bool alphaPass = (flags & TEX_ALPHA) != 0;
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
      cd.p = Vector(Real((LReal(cx) + 0.5) * s.u.width), Real((LReal(cy) + 0.5) * s.v.width), 0);
      cd.d = Vector(s.u.width, s.v.width, 0);
      cd.texflag = flags & (TEX_TILE | TEX_MIRROR);
      if (links.density) density = Brightness(links.density->Sample(&cd));
      if (links.size) size = Brightness(links.size->Sample(&cd));
      cd.p = p;
      cd.d = delta;
      cd.texflag = flags;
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
      cd.p = Vector(Real((su - x0) / width), Real((sv - y0) / height), sz);
      cd.d = Vector(delta.x * (1.0f / width) / s.cellSize, delta.y * (1.0f / height) / s.cellSize,
                    delta.z / s.cellSize);
      cd.texflag = (flags | TEX_ALPHA) & ~TEX_BUMP;
      Real alpha = s.opacity;
      if (links.mask) alpha = Brightness(links.mask->Sample(&cd)) * s.opacity;
      else if (alphaPass || links.thingAlpha) alpha = Brightness(links.thing->Sample(&cd)) * s.opacity;
      cd.texflag = flags;

      h = h * (1.0f - alpha) + alpha * alpha;
      if (alphaPass) continue;
      const Vector c = links.thing->Sample(&cd);
      switch (s.blend) {
        case PELMIRE_BLEND_MULTIPLY: col = col * (1.0f - alpha) + (col ^ c) * alpha; break;
        case PELMIRE_BLEND_ADD: col = col + c * alpha; break;
        default: col = col * (1.0f - alpha) + c * alpha; break;
      }
    }
  }
  cd.p = p;
  cd.d = delta;
  cd.texflag = flags;
  if (alphaPass) return Vector(Clamp01(h));
  return Vector(Clamp01(col.x), Clamp01(col.y), Clamp01(col.z));
}

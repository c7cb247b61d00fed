// The star field: at most one star per lattice cell, present with a probability from a density
// shader, with brightness and size drawn from curves through tabulated inverse distributions, and
// a radius measured in pixel footprints. Plain maths: curves arrive as samples and the linked
// shaders are asked through a sampler (StarFieldValue); starshading.h reads both from the host.
#pragma once

#include <cmath>

#include "c4d_random.h"
#include "c4d_types.h"
#include "c4d_vector.h"
#include "celllattice.h"
#include "dynamicArray.h"
#include "greyvalue.h"

namespace corvelle {

// Samples a curve is tabulated from: y at x = i / 255 for i = 0..255.
constexpr LONG kCurveSamples = 256;

// The inverse distribution of a missing curve: two entries of 1.0. FALSE when memory is short
// (the table is then empty).
Bool MissingCurvePdf(DynArray<Real>& table);

// The inverse distribution of a curve y(x) on [0, 1] (StarTable) from its samples y[i] at
// x = i / 255. A curve whose integral is not positive: as a missing curve. Otherwise 256 bins,
// each the mean x of the curve's cumulative area that falls into it; negative y counts as 0.
// FALSE when memory is short (the table is then empty).
Bool PdfFromSamples(const Real (&y)[kCurveSamples], DynArray<Real>& table);

// Entry int(n x r x 0.9999) of a table of n entries; 0 for an empty table.
inline Real LookUp(const DynArray<Real>& table, Real r) {
  const size_t n = table.GetCount();
  if (n == 0) return 0;
  const LONG i = LONG(Real(n) * r * 0.9999f);
  return table[size_t(LCut(i, 0, LONG(n) - 1))];
}

// The permutation 0..1023 shuffled by the host generator seeded with `seed`. FALSE when memory is
// short (then empty).
Bool ShufflePermutation(LONG seed, DynArray<LONG>& perm);

struct StarSettings {
  Real radius = 3;             // radius factor
  Real cellU = 0.01f, cellV = 0.01f;
  Real regularity = 0;
  Real densityGamma = 1, mixGamma = 1;
  Bool densityGammaOn = FALSE, mixGammaOn = FALSE;
  Bool sizeFromBrightness = TRUE;
  LONG seed = 1234;
};

// Smallest cell size (UV units) the shader renders with.
constexpr Real kMinStarCell = 1e-5f;

struct StarTables {
  DynArray<LONG> perm;          // 1024 entries
  DynArray<Real> brightness, brightness2, size;
  Bool Ready() const {
    return perm.GetCount() == 1024 && brightness.GetCount() > 0 && brightness2.GetCount() > 0 && size.GetCount() > 0;
  }
};

// What a sample of the star field reads of the render: its UV point, the lengths of the texture
// (0, 0 when the sample has no texture) and its footprint in UV units.
struct StarPoint {
  Real u = 0, v = 0;
  Real lenU = 0, lenV = 0;
  Real du = 0, dv = 0;
};

enum class StarLink { kDensity, kMix };

// The grey value of a linked shader's colour, clamped and with its gamma.
inline Real StarLinkValue(const Vector& colour, Bool gammaOn, Real gamma) {
  Real n = Clamp01NaNToZero(Brightness(colour));
  if (gammaOn) n = Real(std::pow(LReal(n), 1.0 / LReal(gamma)));
  return n;
}

// The grey value of the star field at one sample (not clamped); 0 when the tables are not ready.
// Allocates nothing; safe on many threads, each with its own sampler.
//
// The sampler is the render's sample as a cursor over which the density and mix shaders are
// asked; any type with these members (starshading.h adapts the channel data):
//   Bool density, mix;             // which links are set: only those are sampled
//   void At(Real x, Real y);       // move the sample's UV point to (x, y), the rest as it was
//   Vector Sample(StarLink link);  // a link's colour where the sample stands
// A template so that the adapter is inlined, as Output runs for every sample of a render.
template <class Sampler>
Real StarFieldValue(const StarSettings& s, const StarTables& t, const StarPoint& at, Sampler& links) {
  if (!t.Ready()) return 0;
  Real wu = s.cellU, wv = s.cellV;
  // Cells stay square on a texture whose lengths differ.
  const Real lx = std::fabs(at.lenU), ly = std::fabs(at.lenV);
  if (lx > 0 && ly > 0) {
    if (lx > ly) wu = wu * ly / lx;
    else wv = wv * lx / ly;
  }
  const LReal u = LReal(at.u) / wu, v = LReal(at.v) / wv;
  const Real fu = at.du / wu, fv = at.dv / wv;
  const Real ru = fu * s.radius, rv = fv * s.radius;
  const CellLattice lattice(u, v, 0, 0);  // periods 0: the stars repeat every 1024 cells
  const Real keep = s.regularity > 0 ? 1.0f - s.regularity : 1.0f;

  Real sum = 0;
  for (LONG k = 0; k < 4; ++k) {
    const LONG cx = lattice.ix + cubes2d[k][0], cy = lattice.iy + cubes2d[k][1];
    Random rnd;
    rnd.Init(ULONG(lattice.Hash(k, t.perm.begin())) * 913u);
    const Real r1 = rnd.Get01(), r2 = rnd.Get01();
    Real m = 1;
    if (links.density || links.mix) {
      // Both links are asked at the cell's corner.
      links.At(Real(LReal(cx) * wu), Real(LReal(cy) * wv));
      if (links.density &&
          rnd.Get01() > StarLinkValue(links.Sample(StarLink::kDensity), s.densityGammaOn, s.densityGamma))
        continue;
      if (links.mix) m = StarLinkValue(links.Sample(StarLink::kMix), s.mixGammaOn, s.mixGamma);
    }
    const Real r4 = rnd.Get01(), r5 = rnd.Get01();
    const LReal yc = LReal(cy) + 0.5 + r4 * keep, xc = LReal(cx) + 0.5 + r5 * keep;
    const Real size = LookUp(t.size, s.sizeFromBrightness ? r1 : r2);
    const Real bu = fu + (ru - fu) * size, bv = fv + (rv - fv) * size;
    if (!(bu > 0 && bv > 0)) continue;  // a star without extent (or NaN) adds nothing
    const LReal qv = (v - yc) / bv, qu = (u - xc) / bu;
    const LReal q = qv * qv + qu * qu;
    if (!(q <= 1)) continue;
    const Real a = LookUp(t.brightness, r1), b = LookUp(t.brightness2, r2);
    sum += Real(1.0 - std::sqrt(q)) * (a + (b - a) * (1.0f - m));
  }
  return sum;
}

}  // namespace corvelle

#include "starfield.h"

#include <cmath>

#include "c4d_random.h"
#include "celllattice.h"
#include "greyvalue.h"

namespace corvelle {

namespace {

constexpr LONG kBins = kCurveSamples;  // one bin per curve sample

// The grey value of a linked shader's colour, clamped and with its gamma.
Real LinkValue(const Vector& colour, Bool gammaOn, Real gamma) {
  Real n = Clamp01(Brightness(colour));
  if (gammaOn) n = Real(std::pow(LReal(n), 1.0 / LReal(gamma)));
  return n;
}

}  // namespace

Bool MissingCurvePdf(DynArray<Real>& table) { return table.resize(0, 0.0f) && table.resize(2, 1.0f, TRUE); }

Bool PdfFromSamples(const Real (&samples)[kCurveSamples], DynArray<Real>& table) {
  Real y[kBins];
  for (LONG i = 0; i < kBins; ++i) {
    const Real v = samples[i];
    y[i] = v > 0 ? v : 0.0f;  // negative density would make the cumulative area fall
  }
  // Cumulative area C_i by the trapezoid rule, normalised to end at 1.
  LReal c[kBins];
  c[0] = 0;
  for (LONG i = 1; i < kBins; ++i) c[i] = c[i - 1] + LReal(y[i - 1] + y[i]) * 0.5 * (1.0 / 255.0);
  if (!(c[kBins - 1] > 0)) return MissingCurvePdf(table);  // no area to distribute
  for (LONG i = 1; i < kBins; ++i) c[i] /= c[kBins - 1];

  if (!table.resize(0, 0.0f) || !table.resize(size_t(kBins), 0.0f, TRUE)) {
    table.free();
    return FALSE;
  }
  LONG counts[kBins] = {};
  for (LONG i = 1; i < kBins; ++i) {
    const LReal step = c[i] - c[i - 1];
    const LONG k = LMax(1, LONG(std::ceil(std::fabs(step) / (0.5 / kBins))));
    const LReal x0 = LReal(i - 1) / 255.0, x1 = LReal(i) / 255.0;
    for (LONG s = 0; s < k; ++s) {
      const LReal t = (LReal(s) + 0.5) / LReal(k);
      const LONG b = LCut(LONG((c[i - 1] + step * t) * 0.9999 * kBins), 0, kBins - 1);
      table[size_t(b)] += Real(x0 + (x1 - x0) * t);
      ++counts[b];
    }
  }
  for (LONG b = 0; b < kBins; ++b)
    if (counts[b] > 0) table[size_t(b)] /= Real(counts[b]);
  return TRUE;
}

Bool ShufflePermutation(LONG seed, DynArray<LONG>& perm) {
  if (!perm.resize(0, 0) || !perm.resize(1024, 0, TRUE)) {
    perm.free();
    return FALSE;
  }
  for (LONG i = 0; i < 1024; ++i) perm[size_t(i)] = i;
  Random rnd;
  rnd.Init(ULONG(seed));
  for (LONG i = 0; i < 1023; ++i) {
    const Real u = rnd.Get01();
    const Real product = Real(1024 - i) * u;  // in single precision, as the pattern depends on it
    const LONG j = LMin(i + LONG(LReal(product) * 0.999999), 1023);
    const LONG swap = perm[size_t(i)];
    perm[size_t(i)] = perm[size_t(j)];
    perm[size_t(j)] = swap;
  }
  return TRUE;
}

Real StarFieldValue(const StarSettings& s, const StarTables& t, const StarPoint& at, StarLinkSampler& links) {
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
      const Real x = Real(LReal(cx) * wu), y = Real(LReal(cy) * wv);
      if (links.density &&
          rnd.Get01() > LinkValue(links.Sample(StarLink::kDensity, x, y), s.densityGammaOn, s.densityGamma))
        continue;
      if (links.mix) m = LinkValue(links.Sample(StarLink::kMix, x, y), s.mixGammaOn, s.mixGamma);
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

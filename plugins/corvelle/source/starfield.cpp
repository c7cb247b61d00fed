#include "starfield.h"

#include <cmath>

namespace corvelle {

namespace {

constexpr LONG kBins = kCurveSamples;  // one bin per curve sample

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

}  // namespace corvelle

// The star field: at most one star per lattice cell, present with a probability from a density
// shader, with brightness and size drawn from curves through tabulated inverse distributions, and
// a radius measured in pixel footprints. Plain maths: curves arrive as samples and the linked
// shaders through StarLinkSampler; starshading.h reads both from the host.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"
#include "dynamicArray.h"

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

// The density and mix shaders as the star field asks them: the colour of a linked shader at the
// UV point (x, y), the rest of the sample as the render gave it. The field takes the colour's
// grey value, clamps it and applies the gamma. Only the links flagged here are asked.
class StarLinkSampler {
 public:
  Bool density = FALSE, mix = FALSE;

  virtual Vector Sample(StarLink link, Real x, Real y) = 0;

 protected:
  ~StarLinkSampler() = default;
};

// The grey value of the star field at one sample (not clamped); 0 when the tables are not ready.
// Allocates nothing; safe on many threads, each with its own sampler.
Real StarFieldValue(const StarSettings& s, const StarTables& t, const StarPoint& at, StarLinkSampler& links);

}  // namespace corvelle

// The star field: at most one star per lattice cell, present with a probability from a density
// shader, with brightness and size drawn from curves through tabulated inverse distributions, and
// a radius measured in pixel footprints. Plain maths over the render state; linked shaders are
// sampled through BaseShader::Sample.
#pragma once

#include "c4d.h"
#include "c4d_splinedata.h"
#include "dynamicArray.h"

namespace corvelle {

// A curve of knots (0, 0), with middle (x, 0 when x > 0.75 else 0.1), then (1, 1), mirrored
// when mirror is set.
SplineData InitSpline(Bool mirror, Bool middle, Real x);

// The inverse distribution of a curve y(x) on [0, 1] (StarTable). Missing curve, or one whose
// integral is not positive: two entries of 1.0. Otherwise 256 bins, each the mean x of the
// curve's cumulative area that falls into it; negative y counts as 0. FALSE when memory is short
// (the table is then empty).
Bool GeneratePdf(const SplineData* spline, DynArray<Real>& table);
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

// The settings from a node container with the shader's fallbacks; cell size at least
// kMinStarCell.
StarSettings ReadStarSettings(const BaseContainer& bc);

struct StarTables {
  DynArray<LONG> perm;          // 1024 entries
  DynArray<Real> brightness, brightness2, size;
  Bool Ready() const {
    return perm.GetCount() == 1024 && brightness.GetCount() > 0 && brightness2.GetCount() > 0 && size.GetCount() > 0;
  }
};

struct StarLinks {
  BaseShader* density = nullptr;
  BaseShader* mix = nullptr;
};

// The footprint (du, dv) of a sample in UV units: half the spans of the footprint's UVWs on a
// polygon hit, the volume data's footprint otherwise, the channel's delta without volume data.
void StarFootprint(const ChannelData& cd, Real& du, Real& dv);

// The grey value of one sample (not clamped); black when the tables are not ready. cd's point is
// changed while the links are sampled and restored before returning. Allocates nothing.
Vector StarSample(const StarSettings& s, const StarTables& t, const StarLinks& links, ChannelData& cd);

}  // namespace corvelle

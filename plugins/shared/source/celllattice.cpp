/*
 * Provides the lattice maths: floor clamped to cells, period normalisation, a two-lookup
 * permutation hash of neighbouring cells, and two scrambled low-discrepancy sequences.
 */
#include "celllattice.h"

#include <cmath>

const LONG cubes2d[4][2] = {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}};

LONG FloorToCell(LReal t) {
  constexpr LReal kLimit = 1073741824.0;  // 2^30
  // t == t fails only for NaN.
  if (!(t == t)) return 0;
  const LReal f = std::floor(t);
  return f < -kLimit ? -LONG(1 << 30) : f > kLimit ? LONG(1 << 30) : LONG(f);
}

namespace {

LONG LatticePeriod(LONG period) { return period <= 0 || period >= 1024 ? 1024 : period; }

Real UnitFraction(ULONG bits) { return Real(LReal(bits) * (1.0 / 4294967296.0)); }

}  // namespace

CellLattice::CellLattice(LReal u, LReal v, LONG pu, LONG pv)
    : ix(FloorToCell(u)), iy(FloorToCell(v)), periodU(LatticePeriod(pu)), periodV(LatticePeriod(pv)) {}

LONG CellLattice::Hash(LONG k, const LONG* table) const {
  // k & 3 keeps any k inside cubes2d, and FloorMod wraps the neighbour into [0, period).
  const LONG cx = FloorMod(ix + cubes2d[k & 3][0], periodU);
  const LONG cy = FloorMod(iy + cubes2d[k & 3][1], periodV);
  // cx and table[cy] each lie in 0..1023, so the sum is non-negative and & 1023 equals mod 1024.
  return table[(cx + table[cy]) & 1023];
}

Real VanDerCorput(ULONG i, ULONG scramble) {
  // Swaps halves, then bytes, nibbles, pairs and single bits, which reverses all 32 bits: i = 1
  // becomes 0x80000000, or 0.5.
  ULONG bits = (i << 16) | (i >> 16);
  bits = ((bits & 0x00ff00ffu) << 8) | ((bits & 0xff00ff00u) >> 8);
  bits = ((bits & 0x0f0f0f0fu) << 4) | ((bits & 0xf0f0f0f0u) >> 4);
  bits = ((bits & 0x33333333u) << 2) | ((bits & 0xccccccccu) >> 2);
  bits = ((bits & 0x55555555u) << 1) | ((bits & 0xaaaaaaaau) >> 1);
  return UnitFraction(bits ^ scramble);
}

Real Sobol2(ULONG i, ULONG scramble) {
  // The direction numbers run 0x80000000, 0xC0000000, 0xA0000000, and so on. Each set bit of i
  // XORs one of them in, so i = 2 gives 0xC0000000, or 0.75.
  for (ULONG v = 0x80000000u; i; i >>= 1, v ^= v >> 1)
    if (i & 1) scramble ^= v;
  return UnitFraction(scramble);
}

// The two-dimensional cell lattice of the texture-scattering and star shaders: the four cells
// whose copies can reach a point, the periodic hash of a cell over a permutation table, and the
// radical-inverse sequences that make placement regular.
#pragma once

#include "c4d_types.h"
#include "cellperm.h"

// Neighbour-cell offsets (dx, dy) in visiting order: (-1, -1), (0, -1), (-1, 0), (0, 0), the
// point's cell and the three cells below and to its left, from which something anchored at its
// lower-left corner can reach the point.
extern const LONG cubes2d[4][2];

// n taken into [0, period) (period > 0), also for negative n.
inline LONG FloorMod(LONG n, LONG period) {
  const LONG r = n % period;
  return r < 0 ? r + period : r;
}

// floor(t) as a LONG, held to +-2^30 so that neighbours (+-1) and later sums never overflow;
// NaN gives 0.
LONG FloorToCell(LReal t);

// The lattice around one sample: the point's integer cell and the periods along u and v.
struct CellLattice {
  LONG ix = 0, iy = 0;
  LONG periodU = 1024, periodV = 1024;

  // Cell of (u, v) in cell units; a period of 0 or less, or of 1024 or more, becomes 1024.
  CellLattice(LReal u, LReal v, LONG periodU, LONG periodV);

  // Hash of neighbour k (0..3 of cubes2d): table[(cx + table[cy]) mod 1024] of the wrapped cell.
  // table holds a permutation of 0..1023: the shared perm, or a shader's own shuffle of it.
  LONG Hash(LONG k, const LONG* table = perm) const;
};

// Base-2 radical inverse of i (its bits mirrored), XOR scramble, times 2^-32: 0, .5, .25, .75,
// .125, ... for i = 0, 1, 2, ...
Real VanDerCorput(ULONG i, ULONG scramble);
// Second dimension of the Sobol' sequence, XOR scramble, times 2^-32: 0, .5, .75, .25, .625, ...
Real Sobol2(ULONG i, ULONG scramble);

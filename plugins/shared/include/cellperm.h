// The 1024-entry permutation table shared by the cell-lattice shaders (cell noise, texture
// scattering; the stars hash over a shuffle of their own in the same way). It holds every integer 0..1023 exactly once; code that hashes integer cell
// coordinates chains lookups as perm[(x + perm[y]) mod 1024], so every index must lie in 0..1023.
#pragma once

#include "c4d_types.h"

extern const LONG perm[1024];

// Cellular (Worley) noise in three and four dimensions.
//
// Space is cut into unit cells; each cell holds three (3D) or four (4D) feature points placed by
// the host's Random seeded from a hash of the cell's wrapped integer coordinates. For a point the
// noise returns the distances F1 <= F2 <= F3 of its three nearest feature points among the 27
// (81) cells around it, and their ids (multiples of 1/1024 in [0, 1023/1024]).
//
// Distances by metric: 0 Euclidean, 1 maximum, 2 Manhattan (scaled by 5/7 in 3D, 1/2 in 4D so
// its values are comparable to the others), 3 Minkowski with exponent e (for e < 1 each distance
// F becomes e * F^e, which keeps the values small). Any other metric value reads as Euclidean.
// The lattice repeats after period cells along each axis; periods are taken into [1, 1024] and a
// Minkowski exponent must be positive (callers clamp it when they build the settings).
//
// Both functions may run on many threads at once. The 3D noise takes a cell's feature points from
// a constant table by the cell's hash (48 KB) and each thread keeps the hashes of the cells around
// its last sample's cell, the points that can be nearest to samples close to an earlier one and,
// for Minkowski, the powers it took last (about 15 KB in all);
// the 4D noise keeps their feature points per thread (a few kilobytes). The next sample in the
// same cell, as in a scan, reuses them; the results are bit for bit those of a search from
// scratch.
#pragma once

#include "c4d_types.h"
#include "c4d_vector.h"

enum VorMetric : LONG {
  VOR_EUCLIDEAN = 0,
  VOR_MAXIMUM = 1,
  VOR_MANHATTAN = 2,
  VOR_MINKOWSKI = 3
};

// A lattice period as the noise takes it: into [1, 1024]. The shaders read their periods from the
// container through it, so that their settings and period texts hold the repeat the noise makes.
inline LONG ClampPeriod(LONG p) { return LCut(p, 1, 1024); }

struct VorSettings {
  LONG metric = VOR_EUCLIDEAN;
  LONG periodX = 1024, periodY = 1024, periodZ = 1024, periodW = 1024;
  Real exponent = 1.0f;  // Minkowski only
};

struct VorRes {
  Real id1 = 0, id2 = 0, id3 = 0;  // ids of the nearest, second and third nearest point
  Real f1 = 0, f2 = 0, f3 = 0;     // their distances
};

// Neighbour-cell offsets, nearest first: centre, faces, edges, corners. The order decides which
// of two equally distant points wins and how soon far cells are skipped.
extern const LONG cubes3d[27][3];
// The 27 offsets of cubes3d with w = 0, then with w = 1, then with w = -1.
extern const LONG cubes4d[81][4];

// 3D cell noise at p; w is ignored (same signature as Voronoi4d so callers can hold either).
void Voronoi3d(const Vector& p, float w, const VorSettings& s, VorRes& r);
// Voronoi3d as built for any processor. Voronoi3d runs a build for the AVX2 instruction set where
// the processor has it; the two give the same bits, which tests compare.
void Voronoi3dPortable(const Vector& p, float w, const VorSettings& s, VorRes& r);
// 4D cell noise at (p, w).
void Voronoi4d(const Vector& p, float w, const VorSettings& s, VorRes& r);

typedef void (*VoronoiFunc)(const Vector& p, float w, const VorSettings& s, VorRes& r);

// The integer cell of a coordinate, floor(x), kept within +-2^30 (NaN gives 0) so that wrapping
// it never overflows.
LONG VorCell(Real x);
// n taken into [0, period) with a floor modulo; period must be at least 1.
LONG VorWrap(LONG n, LONG period);

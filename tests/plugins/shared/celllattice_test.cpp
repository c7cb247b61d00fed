// The two-dimensional cell lattice: neighbour order, periodic hashing and the low-discrepancy
// sequences.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "celllattice.h"
#include "cellperm.h"

namespace {

TEST(CellLattice, NeighboursAreTheCellAndTheThreeBelowAndLeft) {
  const LONG want[4][2] = {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}};
  for (LONG k = 0; k < 4; ++k) {
    EXPECT_EQ(cubes2d[k][0], want[k][0]) << k;
    EXPECT_EQ(cubes2d[k][1], want[k][1]) << k;
  }
}

TEST(CellLattice, RadicalInversesOfTheFirstEightIndices) {
  // The Van der Corput value mirrors the index's bits about the binary point: 3 (binary 11) gives
  // .11 = .75, and 6 (binary 110) gives .011 = .375.
  const Real vdc[8] = {0, .5f, .25f, .75f, .125f, .625f, .375f, .875f};
  const Real sobol[8] = {0, .5f, .75f, .25f, .625f, .125f, .375f, .875f};
  for (ULONG i = 0; i < 8; ++i) {
    EXPECT_EQ(VanDerCorput(i, 0), vdc[i]) << i;
    EXPECT_EQ(Sobol2(i, 0), sobol[i]) << i;
  }
  // A scramble flips the leading bit of every value.
  EXPECT_EQ(VanDerCorput(1, 0x80000000u), 0.0f);
  // Sobol2(2, 0) is 0.75. The mask flips the bit worth 0.25, leaving 0.5.
  EXPECT_EQ(Sobol2(2, 0x40000000u), 0.5f);
}

TEST(CellLattice, HashChainsThePermutationOverWrappedCells) {
  // Cell (-54, 10) wraps to (970, 10): perm[(970 + perm[10]) mod 1024] = perm[3].
  const CellLattice at(-53.25, 10.5, 0, 0);
  EXPECT_EQ(at.ix, -54);
  EXPECT_EQ(at.iy, 10);
  EXPECT_EQ(at.Hash(3), perm[3]);
  EXPECT_EQ(at.Hash(3), 262);
  // Offset (-1, 0) moves x to 969 and keeps y at 10.
  EXPECT_EQ(at.Hash(2), perm[(969 + perm[10]) % 1024]);  // (-1, 0)
  EXPECT_EQ(at.Hash(0), perm[(969 + perm[9]) % 1024]);   // (-1, -1)
}

TEST(CellLattice, PeriodsRepeatTheHashesAndOutOfRangePeriodsMean1024) {
  struct Case { LONG period; LONG effective; };
  // Periods of 1 through 1024 are kept as given; 0, negative periods and periods above 1024 all
  // become 1024.
  const Case cases[] = {{3, 3}, {1, 1}, {0, 1024}, {-5, 1024}, {1024, 1024}, {5000, 1024}};
  for (const Case& c : cases) {
    const CellLattice a(2.5, -7.5, c.period, c.period);
    // b is a moves one effective period in u and minus two periods in v. All four neighbour hashes
    // must match.
    const CellLattice b(2.5 + c.effective, -7.5 - 2.0 * c.effective, c.period, c.period);
    EXPECT_EQ(a.periodU, c.effective) << c.period;
    for (LONG k = 0; k < 4; ++k) EXPECT_EQ(a.Hash(k), b.Hash(k)) << c.period << " " << k;
  }
}

TEST(CellLattice, HugeAndUndefinedCoordinatesStayInRange) {
  // Huge values, both infinities and NaN must still hash into 0..1023.
  for (LReal t : {1e30, -1e30, HUGE_VAL, -HUGE_VAL, std::nan("")}) {
    const CellLattice at(t, t, 7, 0);
    for (LONG k = 0; k < 4; ++k) {
      const LONG h = at.Hash(k);
      EXPECT_GE(h, 0);
      EXPECT_LT(h, 1024);
    }
  }
  EXPECT_EQ(FloorToCell(-0.5), -1);
  // NaN floors to cell 0. FloorMod always returns a non-negative result, and INT_MIN is a multiple
  // of 1024.
  EXPECT_EQ(FloorToCell(std::nan("")), 0);
  EXPECT_EQ(FloorMod(-1, 5), 4);
  EXPECT_EQ(FloorMod(INT_MIN, 1024), 0);
}

}  // namespace

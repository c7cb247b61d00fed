// The paste arithmetic on plain arrays.
#include <gtest/gtest.h>

#include "expect.h"
#include "pastegeometry.h"

namespace {

TEST(LayOutPieces, GivesEachPieceTheRunningTotalsBeforeIt) {
  // The fields are ngons, points and polygons, as the names of total's fields show.
  const MeshCounts target{1, 8, 6};
  const MeshCounts pieces[] = {{0, 5, 2}, {2, 7, 9}, {1, 0, 0}};
  GeArray<Offsets> offsets;
  MeshCounts total{};
  ASSERT_TRUE(LayOutPieces(target, pieces, 3, offsets, &total));
  ASSERT_EQ(offsets.GetCount(), 3);
  // Each piece's offsets are the running totals before it: piece 1 starts at 8 + 5 = 13 points and
  // 6 + 2 = 8 polygons; piece 2 starts at 1 + 0 + 2 = 3 ngons, 13 + 7 = 20 points and 8 + 9 = 17
  // polygons.
  const Offsets expected[] = {{1, 8, 6}, {1, 13, 8}, {3, 20, 17}};
  for (LONG i = 0; i < 3; ++i) {
    EXPECT_EQ(offsets[i].ngon, expected[i].ngon) << i;
    EXPECT_EQ(offsets[i].point, expected[i].point) << i;
    EXPECT_EQ(offsets[i].polygon, expected[i].polygon) << i;
  }
  // The total is the last offset plus the last piece: 3 + 1 = 4 ngons, 20 + 0 points, 17 + 0
  // polygons.
  EXPECT_EQ(total.ngons, 4);
  EXPECT_EQ(total.points, 20);
  EXPECT_EQ(total.polygons, 17);
}

TEST(LayOutPieces, RefusesTotalsBeyondTheCounts) {
  GeArray<Offsets> offsets;
  MeshCounts total{};
  // (MAXLONGl − 10) + 11 points goes one past the largest LONG.
  const MeshCounts big[] = {{0, MAXLONGl - 10, 0}, {0, 11, 0}};
  EXPECT_FALSE(LayOutPieces(MeshCounts{0, 0, 0}, big, 2, offsets, &total));
  // Polygons must keep four edge numbers each within a LONG.
  const MeshCounts polygons[] = {{0, 3, MAXLONGl / 4 + 1}};
  // (MAXLONGl / 4 + 1) polygons times four edge numbers goes past the largest LONG.
  EXPECT_FALSE(LayOutPieces(MeshCounts{0, 0, 0}, polygons, 1, offsets, &total));
  // With a piece count of 0 the array is not read, and the call succeeds.
  EXPECT_TRUE(LayOutPieces(MeshCounts{0, 0, 0}, polygons, 0, offsets, &total));
}

TEST(PieceToTarget, KeepsTheWorldPlace) {
  const Matrix targets[] = {Matrix(), MatrixMove(Vector(0, 50, 0)) * MatrixScale(Vector(2, 2, 2)),
                            MatrixRotY(0.7f) * MatrixRotX(-0.3f), MatrixMove(Vector(3, -4, 5)) * MatrixScale(Vector(0.5f, 3, 1))};
  const Matrix piece = MatrixMove(Vector(100, 0, 0)) * MatrixRotZ(0.4f);
  const Vector p(10, -2, 7);
  // Applying the target's matrix after the result must land on the piece's world place, so the
  // result behaves as the target's inverse times the piece.
  for (const Matrix& t : targets) ExpectNear(t * (PieceToTarget(t, piece) * p), piece * p, 1e-4);
  // A singular target takes the world coordinates as they are.
  ExpectNear(PieceToTarget(MatrixScale(Vector(1, 0, 1)), piece) * p, piece * p, 1e-5);
}

TEST(PastedIndices, ShiftByTheOffsets) {
  const CPolygon src[] = {CPolygon(0, 1, 2, 3), CPolygon(1, 4, 2)};
  CPolygon dst[2];
  // Every corner gains 8, including the triangle's repeated last corner.
  ShiftPolygons(src, 2, 8, dst);
  EXPECT_EQ(dst[0], CPolygon(8, 9, 10, 11));
  EXPECT_EQ(dst[1], CPolygon(9, 12, 10));
  // Edge 5 is side 1 of polygon 1: at polygon offset 10 it is side 1 of polygon 11.
  EXPECT_EQ(ShiftEdge(5, 10), 45);
  // Edge numbers are 4 × polygon + side, so with offset 6 edge 5 becomes (1 + 6) × 4 + 1 = 29.
  EXPECT_EQ(ShiftEdge(5, 6), 29);
  // Corners must lie in 0 … count − 1: the highest corner, 4, passes with 5 points and fails with
  // 4, and a negative corner fails.
  EXPECT_TRUE(CornersInRange(src, 2, 5));
  EXPECT_FALSE(CornersInRange(src, 2, 4));
  const CPolygon negative[] = {CPolygon(0, -1, 2)};
  EXPECT_FALSE(CornersInRange(negative, 1, 5));
}

}  // namespace

/*
 * Checks the sparse matrix's build steps and SparseMultiply against dense references. A matrix is
 * built in a fixed order: Init, per-row slot counts written into rowptr[i + 1], CompleteStructure,
 * then AddValue into the slots it set aside; MakeSparse and ToDense from the fixtures move dense
 * matrices in and out. SparseMultiply returns 1 or 0, and the tests check its product, that
 * refusals leave the operands and output untouched with one console line each, and that failed
 * allocations leak no host blocks.
 */
#include <gtest/gtest.h>

#include "hostctl.h"
#include "mysparsematrix.h"
#include "solver_fixtures.h"

namespace {

// Plain triple loop: b must have a[i].size() rows, and an a with no rows gives an empty result.
Dense DenseProduct(const Dense& a, const Dense& b, int bcols) {
  Dense c(a.size(), std::vector<float>(size_t(bcols), 0.0f));
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t k = 0; k < a[i].size(); ++k)
      for (int j = 0; j < bcols; ++j) c[i][size_t(j)] += a[i][k] * b[k][size_t(j)];
  return c;
}

// Column counts are given apart from the data because a matrix with no rows, as in NoRows, has no
// row to take its width from.
struct ProductCase {
  const char* name;
  Dense a;
  int acols;
  Dense b;
  int bcols;
};
void PrintTo(const ProductCase& c, std::ostream* os) { *os << c.name; }

class SparseProduct : public ::testing::TestWithParam<ProductCase> {};

TEST_P(SparseProduct, MatchesDenseProductWithEachColumnOncePerRow) {
  const ProductCase& p = GetParam();
  SparseMatrix<float> A, B, C;
  ASSERT_TRUE(MakeSparse(p.a, p.acols, A));
  ASSERT_TRUE(MakeSparse(p.b, p.bcols, B));
  ASSERT_EQ(SparseMultiply(A, B, C), 1);
  EXPECT_EQ(ToDense(C), DenseProduct(p.a, p.b, p.bcols));
  // Every slot of C must hold a real column, and no column may appear twice in a row: in
  // Square2x2, row 0 column 0 gets 1·1 and 2·3, and both must land in one slot.
  for (int i = 0; i < C.Rows(); ++i)
    for (int k = C.rowptr[i]; k < C.rowptr[i + 1]; ++k) {
      EXPECT_GE(C.colind[k], 0) << "unused slot in row " << i;
      for (int m = C.rowptr[i]; m < k; ++m) EXPECT_NE(C.colind[m], C.colind[k]) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SparseProduct,
    ::testing::Values(ProductCase{"Square2x2", {{1, 2}, {3, 4}}, 2, {{1, 2}, {3, 4}}, 2},
                      ProductCase{"Rect2x3By3x2", {{1, 0, 2}, {0, 3, 0}}, 3, {{0, 1}, {4, 0}, {5, 6}}, 2},
                      ProductCase{"EmptyRowAndColumn", {{0, 0}, {2, 0}}, 2, {{1, 1}, {0, 3}}, 2},
                      ProductCase{"CancellingEntriesStay", {{1, 1}}, 2, {{1}, {-1}}, 1},
                      ProductCase{"NoRows", {}, 3, {{1}, {2}, {3}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SparseMultiplyTest, SquareOfSmallMatrixIsExact) {
  SparseMatrix<float> A, C;
  ASSERT_TRUE(MakeSparse({{1, 2}, {3, 4}}, 2, A));
  ASSERT_EQ(SparseMultiply(A, A, C), 1);
  EXPECT_EQ(ToDense(C), (Dense{{7, 10}, {15, 22}}));
}

// Operands the product cannot walk safely are refused before anything is written.
TEST(SparseMultiplyTest, RejectsOperandsThatDoNotFit) {
  SparseMatrix<float> A, B, unused, C;
  ASSERT_TRUE(MakeSparse({{1, 2}, {3, 4}}, 2, A));
  ASSERT_TRUE(MakeSparse({{1, 2, 3}}, 3, B));  // 1 row: A × B has mismatched inner dimensions
  // Two slots counted in row 0, one filled: the other keeps column -1.
  ASSERT_TRUE(unused.Init(2, 2));
  unused.rowptr[1] = 2;
  unused.rowptr[2] = 1;
  ASSERT_TRUE(unused.CompleteStructure());
  unused.AddValue(0, 0, 1.0f);
  unused.AddValue(1, 1, 1.0f);

  hostctl::ClearConsole();
  EXPECT_EQ(SparseMultiply(A, B, C), 0);
  EXPECT_EQ(SparseMultiply(unused, A, C), 0);
  EXPECT_EQ(SparseMultiply(A, unused, C), 0);
  // Writing the product into one of its operands is refused; A is checked unchanged below.
  EXPECT_EQ(SparseMultiply(A, A, A), 0);
  // C's rowptr is still empty, so none of the four refused calls wrote anything.
  EXPECT_EQ(C.rowptr.count, 0u);
  EXPECT_EQ(ToDense(A), (Dense{{1, 2}, {3, 4}}));
  EXPECT_EQ(hostctl::ConsoleLines().size(), 4u);
}

TEST(SparseMultiplyTest, AllocationFailuresReturnZeroWithoutLeaks) {
  SparseMatrix<float> A;
  ASSERT_TRUE(MakeSparse({{1, 0, 2}, {0, 3, 0}, {4, 0, 5}}, 3, A));
  const LLONG before = hostctl::OutstandingBlocks();
  bool succeeded = false;
  // C is local, so each run's output is freed before the block count is compared; succeeded is
  // overwritten every run and ends with the last one.
  hostctl::SweepAllocationFailures([&](LLONG) {
    SparseMatrix<float> C;
    const int r = SparseMultiply(A, A, C);
    EXPECT_TRUE(r == 0 || r == 1);
    succeeded = r == 1;
  });
  EXPECT_TRUE(succeeded) << "the last run, with no failing allocation, must succeed";
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

TEST(SparseMatrixTest, AddValueSumsIntoOneSlotAndDropsWhatDoesNotFit) {
  SparseMatrix<float> M;
  ASSERT_TRUE(M.Init(3, 3));
  M.rowptr[1] = 2;  // row 0: two slots; row 1: one; row 2: none
  M.rowptr[2] = 1;
  ASSERT_TRUE(M.CompleteStructure());
  M.AddValue(0, 2, 1.5f);
  M.AddValue(0, 2, 2.0f);
  M.AddValue(0, 0, 1.0f);
  M.AddValue(1, 1, 4.0f);
  M.AddValue(1, 2, 9.0f);  // row 1 is full
  M.AddValue(2, 0, 9.0f);  // row 2 has no slot
  // Entries counts filled slots: two in row 0 and one in row 1.
  EXPECT_EQ(M.Entries(), 3);
  EXPECT_EQ(ToDense(M), (Dense{{1, 0, 3.5f}, {0, 4, 0}, {0, 0, 0}}));
}

// With no slots counted, one spare slot still exists, holding column -1 and value 0, while Entries
// reports 0.
TEST(SparseMatrixTest, CompleteStructureWithoutEntriesKeepsOneSpareSlot) {
  SparseMatrix<float> M;
  ASSERT_TRUE(M.Init(4, 4));
  ASSERT_TRUE(M.CompleteStructure());
  EXPECT_EQ(M.Rows(), 4);
  EXPECT_EQ(M.Entries(), 0);
  ASSERT_EQ(M.colind.count, 1u);
  ASSERT_EQ(M.values.count, 1u);
  EXPECT_EQ(M.colind[0], -1);
  EXPECT_EQ(M.values[0], 0.0f);
}

TEST(SparseMatrixTest, SortRowsMovesValuesWithTheirColumns) {
  SparseMatrix<float> M;
  ASSERT_TRUE(M.Init(2, 4));
  M.rowptr[1] = 4;
  M.rowptr[2] = 1;
  ASSERT_TRUE(M.CompleteStructure());
  // Columns go in out of order, each with value 10 + column, so after sorting slot k must hold
  // column k and value 10 + k; row 1's slot at offset 4 stays put, since sorting never crosses
  // rows.
  const int cols[4] = {3, 0, 2, 1};
  for (int c : cols) M.AddValue(0, c, float(10 + c));
  M.AddValue(1, 2, 7.0f);
  M.SortRows();
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(M.colind[k], k);
    EXPECT_EQ(M.values[k], float(10 + k));
  }
  EXPECT_EQ(M.colind[4], 2);
  EXPECT_EQ(M.values[4], 7.0f);
}

TEST(SparseMatrixTest, InitRejectsNegativeSizes) {
  SparseMatrix<float> M;
  EXPECT_FALSE(M.Init(-1, 3));
  // A refused Init leaves the matrix with no rows.
  EXPECT_EQ(M.Rows(), 0);
  EXPECT_FALSE(M.Init(3, -1));
}

}  // namespace

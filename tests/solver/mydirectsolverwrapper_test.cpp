#include <algorithm>
#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "hostctl.h"
#include "mydirectsolverwrapper.h"
#include "solver_fixtures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

extern "C" {
#include <slu_sdefs.h>
}

namespace {

const std::string kSingular = "SuperLU Error: Matrix is singular";

int SolveRaw(const RowSystem& s, const float* b, float* x, int smallPivot = 1) {
  return SimpleDirectSolve(s.rows, s.cols, s.rowptr.data(), s.colind.data(), s.values.data(), b, x,
                           smallPivot, nullptr);
}

// Every test starts with an empty console and checks that the solver gives back all it took.
class DirectSolve : public ::testing::Test {
 protected:
  void SetUp() override {
    hostctl::ClearConsole();
    outstanding_ = hostctl::OutstandingBlocks();
  }
  void TearDown() override { EXPECT_EQ(hostctl::OutstandingBlocks(), outstanding_) << "host blocks leaked"; }
  LLONG outstanding_ = 0;
};

TEST_F(DirectSolve, EmptySystemIsSolved) {
  EXPECT_EQ(SimpleDirectSolve(0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr), 1);
  SparseMatrix<float> A;
  GeArray<float> b, x;
  ASSERT_TRUE(A.Init(0, 0));
  EXPECT_EQ(SimpleDirectSolve(A, b, x, 1, nullptr), 1);
  EXPECT_TRUE(hostctl::ConsoleLines().empty());
}

TEST_F(DirectSolve, IdentityGivesTheRightHandSide) {
  const RowSystem eye = FromDense({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 3);
  const float b[3] = {1, 2, 3};
  float x[3] = {};
  ASSERT_EQ(SolveRaw(eye, b, x), 1);
  EXPECT_EQ(std::vector<float>(x, x + 3), (std::vector<float>{1, 2, 3}));
}

struct ModelCase {
  const char* name;
  RowSystem system;
  int smallPivot;
};
void PrintTo(const ModelCase& c, std::ostream* os) { *os << c.name; }

class DirectSolveModels : public DirectSolve, public ::testing::WithParamInterface<ModelCase> {};

// The plain call, then each ordering with the factorisation's size coming back.
TEST_P(DirectSolveModels, ResidualIsSmallInEveryOrdering) {
  const RowSystem& s = GetParam().system;
  const std::vector<float> b = Rhs(s.rows);
  std::vector<float> x(b.size(), 0.0f);
  ASSERT_EQ(SolveRaw(s, b.data(), x.data(), GetParam().smallPivot), 1);
  EXPECT_LT(RelativeResidual(s, x.data(), b.data()), 1e-5);
  for (DirectSolveOrdering ordering : {DIRECT_SOLVE_MMD, DIRECT_SOLVE_AMD}) {
    SCOPED_TRACE(ordering == DIRECT_SOLVE_AMD ? "AMD" : "MMD");
    std::fill(x.begin(), x.end(), 0.0f);
    DirectSolveFactorSize size = {-1, -1.0};
    ASSERT_EQ(SimpleDirectSolveMulti(s.rows, s.cols, s.rowptr.data(), s.colind.data(), s.values.data(), 1,
                                     b.data(), x.data(), GetParam().smallPivot, nullptr, ordering, &size),
              1);
    EXPECT_LT(RelativeResidual(s, x.data(), b.data()), 1e-5);
    EXPECT_GE(size.entries, LLONG(s.colind.size())) << "L and U hold at least A's pattern";
    EXPECT_GT(size.flops, 0.0);
  }
  EXPECT_TRUE(hostctl::ConsoleLines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Systems, DirectSolveModels,
    ::testing::Values(ModelCase{"Tridiagonal200", Tridiagonal(200, 3.0f, -1.0f), 1},
                      ModelCase{"Tridiagonal200LargePivot", Tridiagonal(200, 3.0f, -1.0f), 0},
                      ModelCase{"Grid12", GridSystem2D(12), 1},
                      ModelCase{"TorusMesh", TorusMeshSystem(9, 7, 0.8f), 1},
                      // Needs row exchanges: the leading entry is tiny beside its column.
                      ModelCase{"NeedsPivoting", FromDense({{1e-4f, 2, 0}, {3, 1, 1}, {0, 1, 4}}, 3), 0},
                      ModelCase{"Unsymmetric", FromDense({{4, 1, 0, 0}, {0, 3, 2, 0}, {1, 0, 5, 1}, {0, 2, 0, 6}}, 4), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Matrices SuperLU cannot take, or that are singular: 0 and the singular message, nothing leaked.
struct BadCase {
  const char* name;
  RowSystem system;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class DirectSolveRejects : public DirectSolve, public ::testing::WithParamInterface<BadCase> {};

TEST_P(DirectSolveRejects, ReturnsZeroAndReportsSingular) {
  const RowSystem& s = GetParam().system;
  const std::vector<float> b = Rhs(s.rows);
  std::vector<float> x(b.size(), 0.0f);
  EXPECT_EQ(SolveRaw(s, b.data(), x.data()), 0);
  EXPECT_EQ(hostctl::ConsoleLines(), std::vector<std::string>{kSingular});
}

RowSystem WithColumn(RowSystem s, size_t entry, int column) {
  s.colind[entry] = column;
  return s;
}

RowSystem DecreasingOffsets() {
  RowSystem s = Tridiagonal(4, 3.0f, -1.0f);
  std::swap(s.rowptr[1], s.rowptr[2]);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Matrices, DirectSolveRejects,
    ::testing::Values(BadCase{"EmptyRow", FromDense({{1, 0}, {0, 0}}, 2)},
                      BadCase{"UnusedSlot", WithColumn(Tridiagonal(4, 3.0f, -1.0f), 4, -1)},
                      BadCase{"ColumnPastEnd", WithColumn(Tridiagonal(4, 3.0f, -1.0f), 4, 4)},
                      BadCase{"DecreasingOffsets", DecreasingOffsets()},
                      BadCase{"NotSquare", FromDense({{1, 0, 0}, {0, 1, 0}}, 3)},
                      BadCase{"NumericallySingular", FromDense({{1, 2}, {2, 4}}, 2)},
                      BadCase{"EmptyColumn", FromDense({{1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, 3)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DirectSolve, SeveralRightHandSidesMatchSingleSolves) {
  const RowSystem s = TorusMeshSystem(8, 6, 2.0f);
  const int n = s.rows, nrhs = 3;
  std::vector<float> B(static_cast<size_t>(n * nrhs)), X(B.size(), 0.0f), single(static_cast<size_t>(n));
  for (int k = 0; k < nrhs; ++k) {
    const std::vector<float> col = Rhs(n, k);
    std::copy(col.begin(), col.end(), B.begin() + k * n);
  }
  ASSERT_EQ(SimpleDirectSolveMulti(s.rows, s.cols, s.rowptr.data(), s.colind.data(), s.values.data(), nrhs,
                                   B.data(), X.data(), 1, nullptr),
            1);
  for (int k = 0; k < nrhs; ++k) {
    ASSERT_EQ(SolveRaw(s, B.data() + k * n, single.data()), 1);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(X[size_t(k * n + i)], single[size_t(i)], 1e-6f) << "column " << k;
  }
  // In place: X already holds the right-hand sides.
  std::vector<float> inPlace = B;
  ASSERT_EQ(SimpleDirectSolveMulti(s.rows, s.cols, s.rowptr.data(), s.colind.data(), s.values.data(), nrhs,
                                   nullptr, inPlace.data(), 1, nullptr),
            1);
  EXPECT_EQ(inPlace, X);
}

TEST_F(DirectSolve, MatrixFormSolvesAndChecksRoomForTheResult) {
  SparseMatrix<float> A;
  ASSERT_TRUE(MakeSparse({{2, 1, 0}, {1, 3, 1}, {0, 1, 4}}, 3, A));
  GeArray<float> b, x;
  ASSERT_TRUE(b.Resize(3));
  b[0] = 3;
  b[1] = 5;
  b[2] = 5;
  ASSERT_TRUE(x.Resize(3));
  ASSERT_EQ(SimpleDirectSolve(A, b, x, 1, nullptr), 1);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], 1.0f, 1e-6f);

  GeArray<float> shortX;
  ASSERT_TRUE(shortX.Resize(2));
  EXPECT_EQ(SimpleDirectSolve(A, b, shortX, 1, nullptr), 0);
  EXPECT_EQ(SimpleDirectSolve(A, shortX, x, 1, nullptr), 0);
  GeArray<float> lost;  // a failed resize leaves a count without storage
  hostctl::FailAllocation(hostctl::AllocationCount() + 1);
  EXPECT_FALSE(lost.Resize(3));
  hostctl::StopFailing();
  EXPECT_EQ(SimpleDirectSolve(A, b, lost, 1, nullptr), 0);
  EXPECT_EQ(hostctl::ConsoleLines().size(), 3u);
}

// The ordering asked for is the one factorised in: on a triangulated surface's pattern the two
// orderings leave factors of different sizes, and both solve the system.
TEST_F(DirectSolve, OrderingChangesTheFactorisationNotTheSolution) {
  const RowSystem s = TorusMeshSystem(40, 30, 1.0f);
  const std::vector<float> b = Rhs(s.rows);
  std::vector<float> mmd(b.size()), amd(b.size());
  DirectSolveFactorSize mmdSize = {0, 0.0}, amdSize = {0, 0.0};
  const auto solve = [&](DirectSolveOrdering ordering, float* x, DirectSolveFactorSize* size) {
    return SimpleDirectSolveMulti(s.rows, s.cols, s.rowptr.data(), s.colind.data(), s.values.data(), 1, b.data(), x,
                                  1, nullptr, ordering, size);
  };
  ASSERT_EQ(solve(DIRECT_SOLVE_MMD, mmd.data(), &mmdSize), 1);
  ASSERT_EQ(solve(DIRECT_SOLVE_AMD, amd.data(), &amdSize), 1);
  EXPECT_NE(amdSize.entries, mmdSize.entries);
  EXPECT_LT(RelativeResidual(s, mmd.data(), b.data()), 1e-5);
  EXPECT_LT(RelativeResidual(s, amd.data(), b.data()), 1e-5);
  // The calls without an ordering are the multiple minimum degree ones, bit for bit.
  std::vector<float> plain(b.size());
  ASSERT_EQ(SolveRaw(s, b.data(), plain.data()), 1);
  EXPECT_EQ(plain, mmd);
}

// Fail the k-th host allocation of a solve for every k: SuperLU's own failures (reported through
// info or through the abort routine) and the wrapper's must all end in 0 or 1 without leaks.
class DirectSolveOrderings : public DirectSolve, public ::testing::WithParamInterface<DirectSolveOrdering> {};

TEST_P(DirectSolveOrderings, AllocationFailureSweepNeverCrashesOrLeaks) {
  const RowSystem s = TorusMeshSystem(7, 5, 1.0f);
  const int nrhs = 3;
  std::vector<float> B(size_t(s.rows * nrhs));
  for (size_t i = 0; i < B.size(); ++i) B[i] = float(i % 5);
  std::vector<float> X(B.size());
  int last = -1, failures = 0;
  ::testing::internal::CaptureStderr();
  const LLONG runs = hostctl::SweepAllocationFailures([&](LLONG) {
    last = SimpleDirectSolveMulti(s.rows, s.cols, s.rowptr.data(), s.colind.data(), s.values.data(), nrhs,
                                  B.data(), X.data(), 1, nullptr, GetParam());
    EXPECT_TRUE(last == 0 || last == 1);
    failures += last == 0;
  });
  const std::string aborts = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(last, 1) << "the run without a failing allocation solves";
  EXPECT_GT(failures, 0);
  EXPECT_GT(runs, 10) << "SuperLU's own allocations must come from the host allocator";
  EXPECT_NE(aborts.find(" at line "), std::string::npos) << "no run went through the abort routine";
  EXPECT_NE(hostctl::ConsoleText().find("SuperLU Error: Out of Memory ( "), std::string::npos)
      << "no run failed through info";
  for (int k = 0; k < nrhs; ++k) EXPECT_LT(RelativeResidual(s, X.data() + k * s.rows, B.data() + k * s.rows), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Orderings, DirectSolveOrderings, ::testing::Values(DIRECT_SOLVE_MMD, DIRECT_SOLVE_AMD),
                         [](const auto& info) { return std::string(info.param == DIRECT_SOLVE_AMD ? "AMD" : "MMD"); });

// Solves on several threads at once give bit for bit what one thread gives.
TEST_F(DirectSolve, ThreadsGiveTheSameResultsAsOneThread) {
  const std::vector<RowSystem> systems = {GridSystem2D(20), TorusMeshSystem(15, 11, 0.5f),
                                          Tridiagonal(300, 3.0f, -1.0f), TorusMeshSystem(6, 30, 4.0f)};
  std::vector<std::vector<float>> expected;
  for (const RowSystem& s : systems) {
    const std::vector<float> b = Rhs(s.rows);
    expected.emplace_back(b.size());
    ASSERT_EQ(SolveRaw(s, b.data(), expected.back().data()), 1);
  }
  constexpr int kThreads = 6, kRounds = 8;
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        const size_t which = size_t(t + r) % systems.size();
        const RowSystem& s = systems[which];
        const std::vector<float> b = Rhs(s.rows);
        std::vector<float> x(b.size());
        if (SolveRaw(s, b.data(), x.data()) != 1 || x != expected[which]) ++mismatches[size_t(t)];
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(kThreads, 0));
}

// In this program SuperLU is linked directly; its internal allocations must still reach the host.
TEST_F(DirectSolve, SuperLUAllocatesThroughTheHostAndItsAbortReturns) {
  const LLONG before = hostctl::OutstandingBlocks();
  int* block = intMalloc(16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before + 1);
  SUPERLU_FREE(block);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);

  // Outside a solve the abort routine only reports; the process goes on.
  char text[] = "test abort\n";
  ::testing::internal::CaptureStderr();
  superlu_abort_and_exit(text);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "test abort\n");
}

// The calling thread's floating-point controls (rounding, flushing of subnormals), without the
// sticky exception flags that any arithmetic may raise.
unsigned long ControlState() {
#if defined(__x86_64__) || defined(__i386__)
  return _mm_getcsr() & ~0x3fu;
#elif defined(__aarch64__)
  unsigned long v;
  __asm__ __volatile__("mrs %0, fpcr" : "=r"(v));
  return v;
#else
  return static_cast<unsigned long>(std::fegetround());
#endif
}

// Gives each thread its own controls: a rounding mode, and on some threads subnormals already
// flushed, so a guard that restored a fixed state or another thread's would be caught.
void SetThreadControls(int t) {
  const int modes[4] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
  std::fesetround(modes[t % 4]);
#if defined(__x86_64__) || defined(__i386__)
  if (t % 3 == 1) _mm_setcsr(_mm_getcsr() | 0x8040u);
#endif
}

// The solve flushes subnormals on the calling thread while SuperLU runs; the caller's controls are
// back after a solve that succeeds, one that fails (singular) and one abandoned through the abort
// routine, on several threads at once.
TEST_F(DirectSolve, FloatingPointControlsComeBackOnEveryWayOut) {
  const RowSystem good = TorusMeshSystem(15, 11, 0.5f);
  const RowSystem singular = FromDense({{1, 2, 0}, {2, 4, 0}, {0, 0, 1}}, 3);
  constexpr int kThreads = 6;
  enum { kSolved, kSingular, kAbandoned, kCases };
  std::vector<std::vector<int>> changed(kThreads, std::vector<int>(kCases, 0));
  std::vector<std::vector<int>> results(kThreads, std::vector<int>(kCases, -1));
  const auto run = [&](std::vector<int> cases) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        SetThreadControls(t);
        for (int c : cases) {
          const RowSystem& s = c == kSingular ? singular : good;
          const std::vector<float> b = Rhs(s.rows);
          std::vector<float> x(b.size());
          const unsigned long before = ControlState();
          results[size_t(t)][size_t(c)] = SolveRaw(s, b.data(), x.data());
          changed[size_t(t)][size_t(c)] = ControlState() != before;
        }
        std::fesetround(FE_TONEAREST);
      });
    for (auto& th : threads) th.join();
  };
  run({kSolved, kSingular});
  // Every allocation fails from here on: the first one abandons each solve.
  ::testing::internal::CaptureStderr();
  hostctl::FailAllocationsFrom(hostctl::AllocationCount() + 1);
  run({kAbandoned});
  hostctl::StopFailing();
  const std::string aborts = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(aborts.find(" at line "), std::string::npos) << "no solve went through the abort routine";
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(results[size_t(t)], (std::vector<int>{1, 0, 0})) << "thread " << t;
    EXPECT_EQ(changed[size_t(t)], std::vector<int>(kCases, 0)) << "thread " << t;
  }
}

// A chain whose solution falls by about 1e-4 per unknown: its tail lies in the subnormal range
// and below. Flushing those values loses nothing the normal entries could hold.
TEST_F(DirectSolve, SolutionReachingTheSubnormalRangeIsAccurate) {
  const int n = 16;
  const size_t count = size_t(n);
  const RowSystem s = Tridiagonal(n, 1.0e4f, -1.0f);
  std::vector<float> b(count, 0.0f);
  b[0] = 1.0e4f;
  // The exact solution in double precision (Thomas algorithm; the matrix is diagonally dominant).
  std::vector<double> c(count), d(count), exact(count);
  for (int i = 0; i < n; ++i) {
    const double m = 1.0e4 - (i > 0 ? -1.0 * c[size_t(i - 1)] : 0.0);
    c[size_t(i)] = -1.0 / m;
    d[size_t(i)] = (double(b[size_t(i)]) + (i > 0 ? d[size_t(i - 1)] : 0.0)) / m;
  }
  for (int i = n - 1; i >= 0; --i) exact[size_t(i)] = d[size_t(i)] - c[size_t(i)] * (i + 1 < n ? exact[size_t(i + 1)] : 0.0);
  ASSERT_GT(exact[10], 0.0);
  ASSERT_LT(exact[10], double(FLT_MIN)) << "the fixture must reach the subnormal range";
  std::vector<float> x(count);
  ASSERT_EQ(SolveRaw(s, b.data(), x.data()), 1);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(x[size_t(i)], exact[size_t(i)], 1e-6 * exact[0]) << i;
  EXPECT_LT(RelativeResidual(s, x.data(), b.data()), 1e-6);
}

}  // namespace

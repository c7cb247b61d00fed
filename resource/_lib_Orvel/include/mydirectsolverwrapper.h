// One-shot sparse direct solves of A x = b over SuperLU (single precision LU with a minimum-degree
// ordering of A^T + A, by default SuperLU's own; see DirectSolveOrdering). Nothing is kept between
// calls: ordering, factors and statistics are made and freed in each call, so calls on different
// threads may overlap.
//
// Every block SuperLU takes comes from the host allocator: SuperLU's hooks (superlu_malloc,
// superlu_free, superlu_abort_and_exit, SuperLU_timer_) live in the shared library
// orvel_superluhooks, which this library links ahead of SuperLU. A failed call returns 0 and
// reports on the host console: "SuperLU Error: Matrix is singular" for a singular or malformed
// matrix, "SuperLU Error: Out of Memory ( %i bytes needed )" when the factorisation ran out of
// memory. Allocation failures that SuperLU cannot go on from are written to standard error; the
// call then frees what it took and returns 0. x holds no solution after a failed call.
//
// While SuperLU runs, the calling thread flushes subnormal floats to zero (results and inputs): a
// value below FLT_MIN in the factors or the solution reads as 0. The caller's floating-point
// control state is the same after every call as before it, whether the call solved, failed or
// was abandoned.
//
// The matrix is given in compressed rows: row i holds the entries rowptr[i] .. rowptr[i + 1] - 1
// with their column indices in colind and values in values. It is handed to SuperLU without
// copying. A matrix that is not square, has a row without entries, an offset that decreases, or a
// column index outside [0, ncol) is rejected as singular before SuperLU sees it.
#pragma once

#include "mycontainersarray.h"
#include "mysparsematrix.h"

class BaseThread;

// Solves A x = b for one right-hand side of nrow values. b is copied into x first (b may be NULL
// when x already holds the right-hand side, or may be x itself). smallPivot non-zero lowers the
// diagonal pivot threshold from 0.1 to 0.01, which keeps more of a diagonally dominant matrix's
// sparsity. The thread is not consulted: a solve cannot be cancelled. A 0 × 0 system returns 1.
// Returns 1 when solved, 0 on failure.
int SimpleDirectSolve(int nrow, int ncol, const int* rowptr, const int* colind, const float* values,
                      const float* b, float* x, int smallPivot, BaseThread* thread);

// The same for a SparseMatrix; b and x must each hold at least A.Rows() elements (0 otherwise).
int SimpleDirectSolve(const SparseMatrix<float>& A, const GeArray<float>& b, GeArray<float>& x,
                      int smallPivot, BaseThread* thread);

// The fill-reducing column orderings a solve can factorise in, both computed from the pattern of
// A + Aᵀ: SuperLU's multiple minimum degree ordering (SimpleDirectSolve and the default of
// SimpleDirectSolveMulti) or the approximate minimum degree ordering. The latter is computed
// before SuperLU starts; its work space (about 1.2 integers for each entry of A + Aᵀ and 8 for
// each row, given back before the factorisation) comes from the C heap, not the host allocator.
enum DirectSolveOrdering {
  DIRECT_SOLVE_MMD = 0,  // multiple minimum degree
  DIRECT_SOLVE_AMD = 1,  // approximate minimum degree
};

// The size of a solve's factorisation: the entries stored in L and U together (the diagonal
// counted once) and the floating-point operations that made them.
struct DirectSolveFactorSize {
  LLONG entries;
  double flops;
};

// Solves A X = B for nrhs right-hand sides with one factorisation, in the given ordering. B and X
// hold nrhs columns of nrow values each, one column after the other (column k starts at element
// k * nrow); B may be NULL when X already holds them, or may be X itself. nrhs must be at least 1.
// When size is given and the solve succeeds, it receives the size of the factorisation.
int SimpleDirectSolveMulti(int nrow, int ncol, const int* rowptr, const int* colind,
                           const float* values, int nrhs, const float* B, float* X, int smallPivot,
                           BaseThread* thread, DirectSolveOrdering ordering = DIRECT_SOLVE_MMD,
                           DirectSolveFactorSize* size = nullptr);

// The same for a SparseMatrix; B and X must each hold at least nrhs × A.Rows() elements.
int SimpleDirectSolveMulti(const SparseMatrix<float>& A, int nrhs, const GeArray<float>& B,
                           GeArray<float>& X, int smallPivot, BaseThread* thread,
                           DirectSolveOrdering ordering = DIRECT_SOLVE_MMD,
                           DirectSolveFactorSize* size = nullptr);

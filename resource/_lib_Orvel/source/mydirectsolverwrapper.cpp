#include "mydirectsolverwrapper.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

extern "C" {
#include <slu_sdefs.h>
}

#include <amd.h>

#include "c4d_console.h"
#include "mysuperluhooks.h"

namespace {

using orvel_solver::SolveGuard;
using orvel_solver::tGuard;

constexpr int kAbandoned = INT_MIN;  // the solve ended through the abort routine

// Everything one SuperLU call works on. It lives in the caller's frame and is reached through a
// pointer, so its contents are still valid in memory when the abort routine jumps back.
struct SolveCall {
  int nrow, ncol, nrhs, smallPivot;
  DirectSolveOrdering ordering;
  DirectSolveFactorSize size;
  const int* rowptr;
  const int* colind;
  const float* values;
  float* x;
  int* perm_r;
  int* perm_c;
  superlu_options_t options;
  SuperLUStat_t stat;
  SuperMatrix A, X, L, U;
  int info;
};

// Subnormal floats cost a microcode assist in every operation that reads or makes one, and the
// factors of a smoothing system hold a few percent of them (fill-in that decays away from the
// diagonal): most of a solve went into those assists. While SuperLU runs, the calling thread
// flushes subnormal results to zero and reads subnormal inputs as zero; such values lie far below
// the rounding error of the normal entries they are added to. The caller's floating-point control
// state comes back unchanged on every way out, the abandoned solve included, since the guard lives
// in a frame that the abort routine's jump never leaves.
class FlushSubnormals {
 public:
  FlushSubnormals() : saved_(Read()) { Write(saved_ | kFlushBits); }
  // The exception flags the solve raised stay raised, as they would without the guard.
  ~FlushSubnormals() { Write((saved_ & ~kFlagBits) | (Read() & kFlagBits)); }
  FlushSubnormals(const FlushSubnormals&) = delete;
  FlushSubnormals& operator=(const FlushSubnormals&) = delete;

 private:
#if defined(__x86_64__) || defined(__i386__)
  static constexpr unsigned kFlushBits = 0x8040;  // MXCSR: flush to zero (15), denormals are zero (6)
  static constexpr unsigned kFlagBits = 0x3f;     // MXCSR: the sticky exception flags
  static unsigned Read() { return _mm_getcsr(); }
  static void Write(unsigned v) { _mm_setcsr(v); }
#elif defined(__aarch64__)
  static constexpr unsigned long kFlushBits = 1ul << 24;  // FPCR.FZ flushes inputs and results
  static constexpr unsigned long kFlagBits = 0;           // the flags live in FPSR
  static unsigned long Read() {
    unsigned long v;
    __asm__ __volatile__("mrs %0, fpcr" : "=r"(v));
    return v;
  }
  static void Write(unsigned long v) { __asm__ __volatile__("msr fpcr, %0" : : "r"(v)); }
#else
  static constexpr unsigned kFlushBits = 0, kFlagBits = 0;
  static unsigned Read() { return 0; }
  static void Write(unsigned) {}
#endif
  decltype(Read()) saved_;
};

void GiveBackTaken(SolveGuard& g) {
  while (g.taken) superlu_free(g.taken + 1);
}

// Reports one of the wrapper's own allocation failures the way SuperLU reports its own: through
// the abort routine, which jumps back to the recovery point of the running solve. Only called
// while a solve runs on this thread.
[[noreturn]] void ReportFailedAllocation(const char* what, int line) {
  char text[256];
  std::snprintf(text, sizeof text, "%s at line %d in file %s\n", what, line, __FILE__);
  superlu_abort_and_exit(text);
  std::longjmp(tGuard.recover, 1);  // not reached: the abort routine has jumped already
}

// A general single-precision matrix of the given storage over a store the caller filled in.
void DescribeMatrix(SuperMatrix* m, Stype_t storage, int nrow, int ncol, void* store) {
  m->Stype = storage;
  m->Dtype = SLU_S;
  m->Mtype = SLU_GE;
  m->nrow = nrow;
  m->ncol = ncol;
  m->Store = store;
}

// Runs SuperLU for one call. Returns sgssv's info, or kAbandoned when SuperLU (or the wrapper)
// gave up through the abort routine; every block taken during the call is given back either way.
// Between setjmp and the abort routine's longjmp only plain C data lives on this path: nothing
// with a destructor may be skipped by the jump.
__attribute__((noinline)) int RunSuperLU(SolveCall* c) {
  SolveGuard& g = tGuard;
  g.taken = nullptr;
  g.running = 1;
  if (setjmp(g.recover) != 0) {
    g.running = 0;
    GiveBackTaken(g);
    return kAbandoned;
  }

  // Sizes as SuperLU documents them for compressed-row input; equal for the square systems here.
  c->perm_r = intMalloc(c->ncol);
  if (!c->perm_r) ReportFailedAllocation("Malloc fails for perm_r[].", __LINE__);
  c->perm_c = intMalloc(c->nrow);
  if (!c->perm_c) ReportFailedAllocation("Malloc fails for perm_c[].", __LINE__);

  set_default_options(&c->options);
  c->options.ColPerm = MMD_AT_PLUS_A;
  if (c->ordering == DIRECT_SOLVE_AMD) {
    // AMD reads the compressed rows as columns and orders the pattern of A + Aᵀ, which is the
    // same either way. It lists the unknowns in elimination order; SuperLU wants each unknown's
    // place in that order.
    int* order = intMalloc(c->nrow);
    if (!order) ReportFailedAllocation("Malloc fails for the ordering.", __LINE__);
    const int status = amd_order(c->nrow, c->rowptr, c->colind, order, nullptr, nullptr);
    // The rows were checked: only memory can be short. The abandoned solve gives back order
    // with every other block it took.
    if (status != AMD_OK && status != AMD_OK_BUT_JUMBLED)
      ReportFailedAllocation("Malloc fails for the AMD ordering.", __LINE__);
    for (int k = 0; k < c->nrow; ++k) c->perm_c[order[k]] = k;
    SUPERLU_FREE(order);
    c->options.ColPerm = MY_PERMC;
  }
  c->options.SymmetricMode = YES;
  c->options.DiagPivotThresh = c->smallPivot ? 0.01 : 0.1;
  StatInit(&c->stat);

  // SuperLU reads compressed rows as the transpose in compressed columns, without a copy; it
  // does not write to A's arrays.
  NRformat* a = static_cast<NRformat*>(superlu_malloc(sizeof(NRformat)));
  if (!a) ReportFailedAllocation("SUPERLU_MALLOC fails for A->Store", __LINE__);
  a->nnz = c->rowptr[c->nrow];
  a->nzval = const_cast<float*>(c->values);
  a->colind = const_cast<int*>(c->colind);
  a->rowptr = const_cast<int*>(c->rowptr);
  DescribeMatrix(&c->A, SLU_NR, c->nrow, c->ncol, a);

  DNformat* xs = static_cast<DNformat*>(superlu_malloc(sizeof(DNformat)));
  if (!xs) ReportFailedAllocation("SUPERLU_MALLOC fails for X->Store", __LINE__);
  xs->lda = c->nrow;
  xs->nzval = c->x;
  DescribeMatrix(&c->X, SLU_DN, c->nrow, c->nrhs, xs);

  // A failed factorisation may never build L and U; only what it built is destroyed below.
  c->L.Store = nullptr;
  c->U.Store = nullptr;
  sgssv(&c->options, &c->A, c->perm_c, c->perm_r, &c->L, &c->U, &c->X, &c->stat, &c->info);
  if (c->info == 0) {
    c->size.entries = LLONG(static_cast<SCformat*>(c->L.Store)->nnz) +
                      LLONG(static_cast<NCformat*>(c->U.Store)->nnz) - c->nrow;
    c->size.flops = double(c->stat.ops[FACT]);
  }

  SUPERLU_FREE(c->perm_r);
  SUPERLU_FREE(c->perm_c);
  SUPERLU_FREE(c->A.Store);
  SUPERLU_FREE(c->X.Store);
  if (c->L.Store) Destroy_SuperNode_Matrix(&c->L);
  if (c->U.Store) Destroy_CompCol_Matrix(&c->U);
  StatFree(&c->stat);

  g.running = 0;
  // Failure paths inside the factorisation can return without freeing their work space.
  GiveBackTaken(g);
  return c->info;
}

int Solve(int nrow, int ncol, const int* rowptr, const int* colind, const float* values, int nrhs,
          const float* b, float* x, int smallPivot, DirectSolveOrdering ordering,
          DirectSolveFactorSize* size) {
  if (nrow == 0 && ncol == 0) return 1;
  if (nrhs < 1 || !x) {
    GeDebugOut("SimpleDirectSolve: no right-hand side to solve for");
    return 0;
  }
  // Empty rows and stray column indices make SuperLU read memory it never wrote, and it needs a
  // square system: such a matrix is rejected as singular before SuperLU sees it.
  if (nrow != ncol || !values || !colind || !SparseRowsWellFormed(nrow, ncol, rowptr, colind, TRUE)) {
    GeDebugOut("SuperLU Error: Matrix is singular");
    return 0;
  }
  if (b && b != x) std::memmove(x, b, size_t(nrow) * size_t(nrhs) * sizeof(float));

  SolveCall call;
  std::memset(&call, 0, sizeof call);
  call.nrow = nrow;
  call.ncol = ncol;
  call.nrhs = nrhs;
  call.smallPivot = smallPivot;
  call.rowptr = rowptr;
  call.colind = colind;
  call.values = values;
  call.x = x;
  call.ordering = ordering;
  int info;
  {
    FlushSubnormals flush;
    info = RunSuperLU(&call);
  }
  if (info == 0) {
    if (size) *size = call.size;
    return 1;
  }
  if (info == kAbandoned) return 0;  // the abort routine has reported it
  if (info > ncol)
    GeDebugOut("SuperLU Error: Out of Memory ( %i bytes needed )", info);
  else
    GeDebugOut("SuperLU Error: Matrix is singular");  // also a rejected argument (negative info)
  return 0;
}

// Checks that a matrix's arrays and the GeArrays b and x cover what the solve reads and writes.
Bool FitsSolve(const SparseMatrix<float>& A, int nrhs, const GeArray<float>& b, const GeArray<float>& x) {
  const LLONG need = LLONG(A.Rows()) * LLONG(nrhs > 0 ? nrhs : 0);
  const auto holds = [need](const GeArray<float>& v) { return need == 0 || (v.data && LLONG(v.count) >= need); };
  const size_t entries = size_t(A.Entries() > 0 ? A.Entries() : 0);
  if (!holds(b) || !holds(x)) {
    GeDebugOut("SimpleDirectSolve: b and x must hold %lld values", static_cast<long long>(need));
    return FALSE;
  }
  if (A.colind.count < entries || A.values.count < entries) {
    GeDebugOut("SuperLU Error: Matrix is singular");
    return FALSE;
  }
  return TRUE;
}

}  // namespace

// --- Solves -------------------------------------------------------------------------------------

int SimpleDirectSolve(int nrow, int ncol, const int* rowptr, const int* colind, const float* values,
                      const float* b, float* x, int smallPivot, BaseThread*) {
  return Solve(nrow, ncol, rowptr, colind, values, 1, b, x, smallPivot, DIRECT_SOLVE_MMD, nullptr);
}

int SimpleDirectSolve(const SparseMatrix<float>& A, const GeArray<float>& b, GeArray<float>& x,
                      int smallPivot, BaseThread* thread) {
  return SimpleDirectSolveMulti(A, 1, b, x, smallPivot, thread);
}

int SimpleDirectSolveMulti(int nrow, int ncol, const int* rowptr, const int* colind,
                           const float* values, int nrhs, const float* B, float* X, int smallPivot,
                           BaseThread*, DirectSolveOrdering ordering, DirectSolveFactorSize* size) {
  return Solve(nrow, ncol, rowptr, colind, values, nrhs, B, X, smallPivot, ordering, size);
}

int SimpleDirectSolveMulti(const SparseMatrix<float>& A, int nrhs, const GeArray<float>& B,
                           GeArray<float>& X, int smallPivot, BaseThread*, DirectSolveOrdering ordering,
                           DirectSolveFactorSize* size) {
  if (!FitsSolve(A, nrhs, B, X)) return 0;
  return Solve(A.Rows(), A.cols, A.rowptr.data, A.colind.data, A.values.data, nrhs, B.data, X.data,
               smallPivot, ordering, size);
}

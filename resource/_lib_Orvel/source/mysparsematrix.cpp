/*
 * Checks compressed-row sparse structures and multiplies two of them in two passes: a symbolic
 * pass counts the distinct columns of each product row into C.rowptr, CompleteStructure runs on
 * those counts, and a numeric pass hands every product term to AddValue.
 */
#include "mysparsematrix.h"

#include "c4d_console.h"
#include "mycontainersarray.h"

Bool SparseRowsWellFormed(int nrow, int ncol, const int* rowptr, const int* colind, Bool noEmptyRows) {
  if (nrow < 0 || ncol < 0) return FALSE;
  // A matrix without rows may lack a row pointer; otherwise rowptr must start at 0.
  if (nrow == 0) return !rowptr || rowptr[0] == 0;
  if (!rowptr || rowptr[0] != 0) return FALSE;
  for (int i = 0; i < nrow; ++i) {
    const int first = rowptr[i], end = rowptr[i + 1];
    // Row pointers must not decrease, and with noEmptyRows every row needs an entry.
    if (end < first || (noEmptyRows && end == first)) return FALSE;
    for (int k = first; k < end; ++k)
      if (colind[k] < 0 || colind[k] >= ncol) return FALSE;
  }
  return TRUE;
}

Bool SparseRowsWellFormed(const SparseMatrix<float>& A, Bool noEmptyRows) {
  const int rows = A.Rows();
  if (A.rowptr.count == 0) return TRUE;  // never initialised: no rows, nothing to walk
  const size_t entries = size_t(A.Entries() > 0 ? A.Entries() : 0);
  // colind and values must hold every entry Entries() reports before the raw arrays are walked.
  if (A.colind.count < entries || A.values.count < entries) return FALSE;
  return SparseRowsWellFormed(rows, A.cols, A.rowptr.data, A.colind.data, noEmptyRows);
}

int SparseMultiply(const SparseMatrix<float>& A, const SparseMatrix<float>& B, SparseMatrix<float>& C) {
  // C is rebuilt while A and B are still read, so it must be a separate matrix.
  if (&C == &A || &C == &B) {
    GeDebugOut("SparseMultiply: the product cannot replace an operand");
    return 0;
  }
  if (A.cols != B.Rows()) {
    GeDebugOut("SparseMultiply: %d columns times %d rows", A.cols, B.Rows());
    return 0;
  }
  if (!SparseRowsWellFormed(A, FALSE) || !SparseRowsWellFormed(B, FALSE)) {
    GeDebugOut("SparseMultiply: unused slot or column index out of range");
    return 0;
  }
  const int rows = A.Rows();

  // marker[c] == i once column c of product row i has been counted.
  GeArray<int> marker;
  if (!marker.Resize(B.cols)) return 0;
  for (int c = 0; c < B.cols; ++c) marker[c] = -1;
  if (!C.Init(rows, B.cols)) return 0;

  for (int i = 0; i < rows; ++i)
    for (int ka = A.rowptr[i]; ka < A.rowptr[i + 1]; ++ka) {
      const int k = A.colind[ka];
      for (int kb = B.rowptr[k]; kb < B.rowptr[k + 1]; ++kb) {
        const int c = B.colind[kb];
        // Column c reached through several k in row i is counted once, e.g. two paths to column 3
        // add one slot; no reset between rows is needed because i changes.
        if (marker[c] != i) {
          marker[c] = i;
          ++C.rowptr[i + 1];
        }
      }
    }
  marker.Resize(0);
  if (!C.CompleteStructure()) return 0;

  for (int i = 0; i < rows; ++i)
    for (int ka = A.rowptr[i]; ka < A.rowptr[i + 1]; ++ka) {
      const int k = A.colind[ka];
      const float a = A.values[ka];
      for (int kb = B.rowptr[k]; kb < B.rowptr[k + 1]; ++kb) C.AddValue(i, B.colind[kb], B.values[kb] * a);
    }
  return 1;
}

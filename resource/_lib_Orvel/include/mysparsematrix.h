// Row-compressed sparse matrix and its product.
//
// A matrix is built in three steps:
//   1. Init(rows, columns);
//   2. count: ++rowptr[i + 1] once for every entry that will go into row i (entries that will be
//      summed into one place may count more than once; surplus counts leave unused slots);
//   3. CompleteStructure(), then AddValue(i, j, v) for every entry, and SortRows() when sorted
//      rows are wanted (only after every slot is used: unused slots would sort to the front).
// Row i holds the entries rowptr[i] .. rowptr[i + 1] - 1; colind -1 marks an unused slot. values
// and colind hold one spare element after the last entry.
//
// A matrix is used by one thread at a time. Nothing here throws; failures are reported by result.
#pragma once

#include <cassert>

#include "c4d_types.h"
#include "dynamicArray.h"

template <class T> class SparseMatrix {
 public:
  int cols = 0;
  DynArray<T> values;
  DynArray<int> colind;
  DynArray<int> rowptr;

  // rowptr holds rows + 1 offsets; a matrix that was never initialised has no rows.
  int Rows() const { return rowptr.count ? int(rowptr.count) - 1 : 0; }
  // Number of slots (used or not) once the structure is complete.
  int Entries() const { return rowptr.count ? rowptr[rowptr.count - 1] : 0; }

  // Empties the matrix and makes it rows × columns with every row count 0. FALSE when memory ran
  // out or a size is negative; the matrix must then not be used.
  Bool Init(int rows, int columns) {
    values.free();
    colind.free();
    rowptr.free();
    cols = columns;
    if (rows < 0 || columns < 0) return FALSE;
    return rowptr.resize(size_t(rows) + 1, 0, TRUE);
  }

  // Turns the row counts into offsets and reserves every slot as unused (-1). FALSE when memory
  // ran out; the matrix must then not be used.
  Bool CompleteStructure() {
    const int rows = Rows();
    for (int i = 1; i <= rows; ++i) rowptr[i] += rowptr[i - 1];
    const size_t n = size_t(Entries());
    if (!colind.resize(n + 1, 0, TRUE) || !values.resize(n + 1, T(0), TRUE)) return FALSE;
    colind.fill(0, n, -1);
    return TRUE;
  }

  // Adds v into row i's slot for column j, or takes the row's first unused slot for it. A row that
  // has no such slot left drops v: the counting step decides what a row can hold.
  void AddValue(int i, int j, T v) {
    assert(i >= 0 && i < Rows() && "row out of range");
    for (int k = rowptr[i], end = rowptr[i + 1]; k < end; ++k) {
      if (colind[k] == j) {
        values[k] += v;
        return;
      }
      if (colind[k] < 0) {
        colind[k] = j;
        values[k] = v;
        return;
      }
    }
  }

  // Orders the entries of every row by ascending column; equal columns keep their order. Rows are
  // short (a mesh vertex's neighbours), so an insertion sort fits.
  void SortRows() {
    const int rows = Rows();
    for (int i = 0; i < rows; ++i) {
      const int first = rowptr[i], end = rowptr[i + 1];
      for (int k = first + 1; k < end; ++k) {
        const int c = colind[k];
        const T v = values[k];
        int m = k;
        for (; m > first && colind[m - 1] > c; --m) {
          colind[m] = colind[m - 1];
          values[m] = values[m - 1];
        }
        colind[m] = c;
        values[m] = v;
      }
    }
  }
};

// TRUE when the compressed rows are safe to walk: rowptr[0] is 0 and the offsets never decrease
// (strictly increase when noEmptyRows is set) and every column index of an entry lies in
// [0, ncol), so an unused slot (-1) fails. nrow and ncol must not be negative.
Bool SparseRowsWellFormed(int nrow, int ncol, const int* rowptr, const int* colind, Bool noEmptyRows);
// The same for a matrix, which must also hold values and column indices for all its entries.
Bool SparseRowsWellFormed(const SparseMatrix<float>& A, Bool noEmptyRows);

// C = A × B. Returns 1 on success, 0 when memory ran out (C possibly half built) or the operands
// do not fit: A's column count must equal B's row count, every column index of A and B must lie in
// [0, cols) (no unused slot), and C must be neither A nor B. Each column appears at most once in a
// row of C; the columns of a row stand in the order in which the product first reached them, not
// sorted.
int SparseMultiply(const SparseMatrix<float>& A, const SparseMatrix<float>& B, SparseMatrix<float>& C);

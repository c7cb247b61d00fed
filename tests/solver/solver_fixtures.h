// Model systems shared by the solver tests and benchmarks: small named matrices and the stencil
// systems (I + λL) that implicit smoothing produces on grids and meshes.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "mysparsematrix.h"

using Dense = std::vector<std::vector<float>>;

// A square or rectangular matrix in compressed rows, as the raw solve takes it.
struct RowSystem {
  int rows = 0, cols = 0;
  std::vector<int> rowptr{0}, colind;
  std::vector<float> values;
};

inline RowSystem FromDense(const Dense& d, int cols) {
  RowSystem s;
  s.rows = int(d.size());
  s.cols = cols;
  for (const auto& row : d) {
    for (int j = 0; j < int(row.size()); ++j)
      if (row[j] != 0.0f) {
        s.colind.push_back(j);
        s.values.push_back(row[j]);
      }
    s.rowptr.push_back(int(s.colind.size()));
  }
  return s;
}

// Builds A through the count / complete / add steps, so the builder's own paths are used.
inline bool MakeSparse(const Dense& d, int cols, SparseMatrix<float>& A) {
  if (!A.Init(int(d.size()), cols)) return false;
  for (size_t i = 0; i < d.size(); ++i)
    for (float v : d[i]) A.rowptr[i + 1] += v != 0.0f;
  if (!A.CompleteStructure()) return false;
  for (size_t i = 0; i < d.size(); ++i)
    for (int j = 0; j < int(d[i].size()); ++j)
      if (d[i][j] != 0.0f) A.AddValue(int(i), j, d[i][j]);
  return true;
}

inline Dense ToDense(const SparseMatrix<float>& A) {
  Dense d(size_t(A.Rows()), std::vector<float>(size_t(A.cols), 0.0f));
  for (int i = 0; i < A.Rows(); ++i)
    for (int k = A.rowptr[i]; k < A.rowptr[i + 1]; ++k) d[size_t(i)][size_t(A.colind[k])] += A.values[k];
  return d;
}

// n × n system with `diag` on the diagonal and `off` towards every neighbour that nb(i, out)
// lists; rows sorted by column.
template <class Neighbours>
RowSystem StencilSystem(int n, float diag, float off, Neighbours nb) {
  RowSystem s;
  s.rows = s.cols = n;
  std::vector<int> cols;
  for (int i = 0; i < n; ++i) {
    cols.assign(1, i);
    nb(i, cols);
    std::sort(cols.begin(), cols.end());
    for (int c : cols) {
      s.colind.push_back(c);
      s.values.push_back(c == i ? diag : off);
    }
    s.rowptr.push_back(int(s.colind.size()));
  }
  return s;
}

inline RowSystem Tridiagonal(int n, float diag, float off) {
  return StencilSystem(n, diag, off, [n](int i, std::vector<int>& out) {
    if (i > 0) out.push_back(i - 1);
    if (i + 1 < n) out.push_back(i + 1);
  });
}

// I + L for the five-point Laplacian of a side × side grid with fixed (Dirichlet) boundary.
inline RowSystem GridSystem2D(int side) {
  return StencilSystem(side * side, 5.0f, -1.0f, [side](int i, std::vector<int>& out) {
    const int x = i % side, y = i / side;
    if (x > 0) out.push_back(i - 1);
    if (x + 1 < side) out.push_back(i + 1);
    if (y > 0) out.push_back(i - side);
    if (y + 1 < side) out.push_back(i + side);
  });
}

// I + λL for the uniform Laplacian of a closed triangulated torus of nu × nv points (each quad cut
// along one diagonal, so every point has six neighbours as on a typical surface mesh).
inline RowSystem TorusMeshSystem(int nu, int nv, float lambda) {
  return StencilSystem(nu * nv, 1.0f + 6.0f * lambda, -lambda, [nu, nv](int i, std::vector<int>& out) {
    const int u = i % nu, v = i / nu;
    const auto at = [nu, nv](int a, int b) { return ((b + nv) % nv) * nu + (a + nu) % nu; };
    const int du[6] = {1, -1, 0, 0, 1, -1}, dv[6] = {0, 0, 1, -1, 1, -1};
    for (int k = 0; k < 6; ++k) out.push_back(at(u + du[k], v + dv[k]));
  });
}

// A right-hand side with some variety, so a wrong permutation cannot pass unnoticed.
inline std::vector<float> Rhs(int n, int column = 0) {
  std::vector<float> b(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) b[size_t(i)] = float((i * 7 + column * 3) % 11) - 5.0f;
  return b;
}

// max |A x - b| / max |b|, in double precision.
inline double RelativeResidual(const RowSystem& s, const float* x, const float* b) {
  double worst = 0.0, scale = 0.0;
  for (int i = 0; i < s.rows; ++i) {
    double r = -double(b[i]);
    for (int k = s.rowptr[size_t(i)]; k < s.rowptr[size_t(i) + 1]; ++k)
      r += double(s.values[size_t(k)]) * double(x[s.colind[size_t(k)]]);
    worst = std::max(worst, std::fabs(r));
    scale = std::max(scale, std::fabs(double(b[i])));
  }
  return scale > 0.0 ? worst / scale : worst;
}

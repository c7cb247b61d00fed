#include "smoothsolve.h"

#include <cmath>

#include "smoothoperator.h"

static_assert(sizeof(Vector) == 3 * sizeof(float), "points are read as packed floats");

namespace {

// Largest magnitude a system term may reach: far beyond what single precision can tell from the
// identity, far below overflow even when multiplied by large coordinates.
const float kMaxTerm = 1e15f;

Bool IsPointOperator(const GeometryInfo& geo, const SparseMatrix<float>& L) {
  return L.Rows() == geo.pointCount && L.cols == geo.pointCount;
}

// dt scaled down so that no term dt L(i,j) w(i) of a moving row exceeds kMaxTerm; an infinite dt
// becomes the largest allowed one.
float LimitStep(const GeometryInfo& geo, const SparseMatrix<float>& L, float dt) {
  float largest = 0.0f;
  for (LONG i = 0; i < geo.pointCount; ++i) {
    if (geo.pointMap[i] < 0) continue;
    const float w = std::fabs(geo.Weight(i));
    for (LONG p = L.rowptr[i]; p < L.rowptr[i + 1]; ++p)
      largest = FMax(largest, std::fabs(L.values[p]) * w);
  }
  const float limit = largest > 0.0f ? kMaxTerm / largest : kMaxTerm;
  if (!std::isfinite(dt) || std::fabs(dt) > limit) dt = std::copysign(limit, dt);
  return dt;
}

Bool BuildSystemMatrix(const GeometryInfo& geo, float dt, const SparseMatrix<float>& L,
                       SparseMatrix<float>& A) {
  const LONG n = geo.unknownCount;
  const LONG* code = geo.pointMap.data;
  if (!IsPointOperator(geo, L) || !A.Init(n, n)) return FALSE;
  for (LONG i = 0; i < geo.pointCount; ++i) {
    if (code[i] < 0) continue;
    LONG slots = 1;  // the diagonal
    for (LONG p = L.rowptr[i]; p < L.rowptr[i + 1]; ++p) {
      const LONG j = L.colind[p];
      if (j != i && code[j] >= 0) ++slots;
    }
    A.rowptr[code[i] + 1] += slots;
  }
  if (!A.CompleteStructure()) return FALSE;
  for (LONG i = 0; i < geo.pointCount; ++i) {
    const LONG k = code[i];
    if (k < 0) continue;
    const float w = geo.Weight(i);
    // The identity first: a point whose operator row is empty keeps a regular row.
    A.AddValue(k, k, 1.0f);
    for (LONG p = L.rowptr[i]; p < L.rowptr[i + 1]; ++p) {
      const LONG j = L.colind[p];
      if (code[j] < 0) continue;
      const float g = dt * L.values[p] * w;
      A.AddValue(k, code[j], -g);
    }
  }
  return TRUE;
}

void BuildRightHandSide(const GeometryInfo& geo, float dt, const SparseMatrix<float>& L,
                        const float* source, LONG stride, float* b) {
  const LONG* code = geo.pointMap.data;
  for (LONG i = 0; i < geo.pointCount; ++i) {
    const LONG k = code[i];
    if (k < 0) continue;
    const float w = geo.Weight(i);
    float r = source[VLONG(i) * stride];
    for (LONG p = L.rowptr[i]; p < L.rowptr[i + 1]; ++p) {
      const LONG j = L.colind[p];
      if (code[j] != SMOOTH_POINT_FIXED) continue;
      const float g = dt * L.values[p] * w;
      // Skipping zero terms keeps a strength of 0 exact, signed zeros included.
      if (g != 0.0f) r += g * source[VLONG(j) * stride];
    }
    b[k] = r;
  }
}

Bool BuildStepOperator(const GeometryInfo& geo, LONG mode, Bool squared, SparseMatrix<float>& L) {
  if (!squared) return BuildOperator(geo, mode, L);
  SparseMatrix<float> M;
  return BuildOperator(geo, mode, M) && SparseMultiply(M, M, L) != 0;
}

// Reads (store FALSE) or writes (store TRUE) the unknowns' values of every component: unknown k
// of component c is buffer[c * unknownCount + k].
void CopyUnknowns(const GeometryInfo& geo, float* values, LONG stride, LONG components,
                  float* buffer, Bool store) {
  const LONG n = geo.unknownCount;
  for (LONG i = 0; i < geo.pointCount; ++i) {
    const LONG k = geo.pointMap[i];
    if (k < 0) continue;
    for (LONG c = 0; c < components; ++c) {
      float& v = values[VLONG(i) * stride + c];
      float& u = buffer[VLONG(c) * n + k];
      if (store) v = u;
      else u = v;
    }
  }
}

}  // namespace

// The cotangent modes always work on a triangulated record. On a triangle mesh's pattern the
// approximate minimum degree ordering leaves less fill than the multiple minimum degree one and
// factorises faster; on a quad mesh's, which the other modes keep, and on the wider pattern of a
// squared operator it leaves as much or more (bench_smooth, BM_SolveOrdering).
DirectSolveOrdering SmoothStepOrdering(LONG mode, Bool squared) {
  return SmoothModeNeedsTriangles(mode) && !squared ? DIRECT_SOLVE_AMD : DIRECT_SOLVE_MMD;
}

Bool BuildSystem(const GeometryInfo& geo, float dt, const SparseMatrix<float>& L,
                 const float* source, LONG stride, SparseMatrix<float>& A, GeArray<float>& b) {
  if (!IsPointOperator(geo, L)) return FALSE;
  dt = LimitStep(geo, L, dt);
  if (!BuildSystemMatrix(geo, dt, L, A) || !b.Resize(geo.unknownCount)) return FALSE;
  BuildRightHandSide(geo, dt, L, source, stride, b.data);
  return TRUE;
}

Bool ImplicitSmooth(GeometryInfo& geo, float* mapValues, float strength, LONG mode,
                    LONG iterations, const SmoothBreak& brk, Bool squared, Bool* notFinite) {
  if (notFinite) *notFinite = FALSE;
  const LONG n = geo.unknownCount;
  if (iterations < 1 || strength == 0.0f || std::isnan(strength) || n == 0) return TRUE;
  float* values = mapValues ? mapValues : reinterpret_cast<float*>(geo.points);
  const LONG stride = mapValues ? 1 : 3;
  const LONG components = mapValues ? 1 : 3;
  const VLONG size = VLONG(n) * components;

  // A failure in a later step must not leave the earlier steps applied.
  GeArray<float> before;
  if (iterations > 1) {
    if (!before.Resize(LONG(size))) return FALSE;
    CopyUnknowns(geo, values, stride, components, before.data, FALSE);
  }

  const float dt = -strength / float(iterations);
  for (LONG step = 0; step < iterations; ++step) {
    Bool ok = FALSE;
    {
      SparseMatrix<float> L, A;
      GeArray<float> b, x;
      if (BuildStepOperator(geo, mode, squared, L) && b.Resize(LONG(size)) &&
          x.Resize(LONG(size))) {
        const float stepDt = LimitStep(geo, L, dt);
        if (BuildSystemMatrix(geo, stepDt, L, A)) {
          for (LONG c = 0; c < components; ++c)
            BuildRightHandSide(geo, stepDt, L, values + c, stride, b.data + VLONG(c) * n);
          L.values.free();
          L.colind.free();
          L.rowptr.free();
          A.SortRows();
          // One factorisation serves the three coordinates.
          const Bool solved =
              SimpleDirectSolveMulti(A, int(components), b, x, 1, nullptr, SmoothStepOrdering(mode, squared)) != 0;
          ok = solved;
          for (VLONG k = 0; ok && k < size; ++k) ok = std::isfinite(x[LONG(k)]);
          if (solved && !ok && notFinite) *notFinite = TRUE;
          if (ok) CopyUnknowns(geo, values, stride, components, x.data, TRUE);
        }
      }
    }
    if (!ok) {
      if (step > 0) CopyUnknowns(geo, values, stride, components, before.data, TRUE);
      return FALSE;
    }
    if (brk.test && brk.test(brk.context)) return TRUE;
  }
  return TRUE;
}

/*
 * Builds the smoothing operator in two passes over the same edges: the first counts each row's
 * entries so the matrix structure can be laid out, and the second writes W / D into it. Between
 * them, a pass over the faces fills an edge-weight array W and a per-point normaliser D, with the
 * mode deciding what each collects. CalcCotArea supplies the triangle modes' cotangents and mixed
 * areas.
 */
#include "smoothoperator.h"

#include <cmath>

namespace {

// W / D, or 0 where that is not a finite number (zero normaliser, overflowing weight).
inline float Ratio(float t, float d) {
  if (d == 0.0f) return 0.0f;
  const float q = t / d;
  return std::isfinite(q) ? q : 0.0f;
}

inline float EdgeLength(const Vector* p, LONG i, LONG j) {
  return std::sqrt((p[j] - p[i]).GetSquaredLength());
}

// The three present sides of a triangle (x, y, z, z) with the corner opposite each.
struct TriangleSide {
  LONG side, from, to, opposite;  // corners as 0 = a, 1 = b, 2 = c
};
// Side 2 of a triangle (c to d) is missing, so its third side is side 3, from d (equal to c) back
// to a.
const TriangleSide kTriangleSides[3] = {{0, 0, 1, 2}, {1, 1, 2, 0}, {3, 2, 0, 1}};

template <LONG MODE> void Accumulate(const GeometryInfo& geo, LONG f, float* W, float* D) {
  const CPolygon& p = geo.polys[f];
  const FaceEdges& fe = geo.faceEdges[f];
  const Vector* P = geo.points;
  // These modes skip the seen test, so an interior edge sums the cotangents opposite it in both of
  // its faces.
  if (SmoothModeNeedsTriangles(MODE)) {
    float cot[3], area[3];
    CalcCotArea(p, P, cot, area);
    const LONG corner[3] = {p.a, p.b, p.c};
    for (const TriangleSide& t : kTriangleSides) {
      const LONG e = fe.edge[t.side];
      if (e < 0) continue;
      const float c = cot[t.opposite];
      W[e] += c;
      if (MODE == SMOOTH_MODE_COTANGENT) {
        // Each corner lies on two sides of the triangle, so its mixed area enters D twice, giving
        // the factor 2 of the cotangent normaliser.
        D[corner[t.from]] += area[t.from];
        D[corner[t.to]] += area[t.to];
      } else {
        D[corner[t.from]] += c;
        D[corner[t.to]] += c;
      }
    }
    return;
  }
  float halfArea = 0.0f;
  if (MODE == SMOOTH_MODE_AREA) {
    const Vector A = P[p.a], B = P[p.b], C = P[p.c], Dp = P[p.d];
    float a2 = ((C - A) % (B - A)).GetLength();
    // The area of the face split along a-c: half the cross-product lengths of triangles ABC and
    // ACD. A triangle skips the second term.
    if (p.c != p.d) a2 = ((Dp - A) % (C - A)).GetLength() + a2;
    halfArea = a2 * 0.5f;
  }
  for (LONG s = 0; s < 4; ++s) {
    const LONG e = fe.edge[s];
    if (e < 0) continue;
    // The edge-based modes count each edge once; the area mode once per face side.
    if (MODE != SMOOTH_MODE_AREA && fe.seen[s]) continue;
    const LONG i = FaceCorner(p, s), j = FaceCorner(p, (s + 1) & 3);
    if (MODE == SMOOTH_MODE_UNIFORM) {
      W[e] += 1.0f;
      D[i] += 1.0f;
      D[j] += 1.0f;
    } else {
      const float len = EdgeLength(P, i, j);
      // A zero-length side adds nothing to W or D.
      if (len > 0.0f) W[e] += (MODE == SMOOTH_MODE_EDGELENGTH ? 1.0f : halfArea) / len;
      D[i] += len;
      D[j] += len;
    }
  }
}

// Calls body(i, j, edge) once per distinct edge whose two ends are in use.
template <class F> void ForEachFirstMetEdge(const GeometryInfo& geo, F body) {
  for (LONG f = 0; f < geo.polyCount; ++f) {
    if (!geo.IsCollected(f)) continue;
    const CPolygon& p = geo.polys[f];
    const FaceEdges& fe = geo.faceEdges[f];
    for (LONG s = 0; s < 4; ++s) {
      if (fe.edge[s] < 0 || fe.seen[s]) continue;
      const LONG i = FaceCorner(p, s), j = FaceCorner(p, (s + 1) & 3);
      // Both passes skip the same edges, so the entries written match the counted structure. Fixed
      // points still get rows.
      if (geo.pointMap[i] == SMOOTH_POINT_UNUSED || geo.pointMap[j] == SMOOTH_POINT_UNUSED) continue;
      body(i, j, fe.edge[s]);
    }
  }
}

}  // namespace

template <LONG MODE> Bool BuildOperatorImpl(const GeometryInfo& geo, SparseMatrix<float>& L) {
  const LONG n = geo.pointCount;
  GeArray<float> W, D;
  if (!D.Resize(n) || !W.Resize(geo.edgeCount) || !L.Init(n, n)) return FALSE;

  ForEachFirstMetEdge(geo, [&](LONG i, LONG j, LONG) {
    ++L.rowptr[i + 1];
    ++L.rowptr[j + 1];
  });
  for (LONG f = 0; f < geo.polyCount; ++f)
    if (geo.IsCollected(f)) Accumulate<MODE>(geo, f, W.data, D.data);
  for (LONG i = 0; i < n; ++i) {
    const LONG k = L.rowptr[i + 1];
    if (k <= 0) continue;
    // Example: a point with k = 3 neighbours and side lengths summing to 6 gets D = 36.
    if (MODE == SMOOTH_MODE_AREA) D[i] = (D[i] + D[i]) * float(k);
    // Only rows with a neighbour get a diagonal slot, so isolated points keep empty rows.
    ++L.rowptr[i + 1];  // the diagonal
  }
  if (!L.CompleteStructure()) return FALSE;

  // Example in uniform mode: a point with four edges has D = 4, so each off-diagonal entry is
  // -0.25 and the diagonal is 1.
  ForEachFirstMetEdge(geo, [&](LONG i, LONG j, LONG e) {
    const float t = W[e];
    const float wi = Ratio(t, D[i]), wj = Ratio(t, D[j]);
    L.AddValue(i, j, -wi);
    L.AddValue(i, i, wi);
    L.AddValue(j, i, -wj);
    L.AddValue(j, j, wj);
  });
  return TRUE;
}

// The template is defined here but called through the header, so each mode is instantiated
// explicitly.
template Bool BuildOperatorImpl<SMOOTH_MODE_UNIFORM>(const GeometryInfo&, SparseMatrix<float>&);
template Bool BuildOperatorImpl<SMOOTH_MODE_EDGELENGTH>(const GeometryInfo&, SparseMatrix<float>&);
template Bool BuildOperatorImpl<SMOOTH_MODE_COTANGENT>(const GeometryInfo&, SparseMatrix<float>&);
template Bool BuildOperatorImpl<SMOOTH_MODE_AREA>(const GeometryInfo&, SparseMatrix<float>&);
template Bool BuildOperatorImpl<SMOOTH_MODE_COTANGENT_NORMALISED>(const GeometryInfo&,
                                                                  SparseMatrix<float>&);

Bool BuildOperator(const GeometryInfo& geo, LONG mode, SparseMatrix<float>& L) {
  // In these modes Accumulate reads only corners a, b and c, so a quad would lose its fourth
  // corner.
  if (SmoothModeNeedsTriangles(mode) && !geo.triangulate) return FALSE;
  switch (mode) {
    case SMOOTH_MODE_UNIFORM: return BuildOperatorImpl<SMOOTH_MODE_UNIFORM>(geo, L);
    case SMOOTH_MODE_EDGELENGTH: return BuildOperatorImpl<SMOOTH_MODE_EDGELENGTH>(geo, L);
    case SMOOTH_MODE_AREA: return BuildOperatorImpl<SMOOTH_MODE_AREA>(geo, L);
    case SMOOTH_MODE_COTANGENT: return BuildOperatorImpl<SMOOTH_MODE_COTANGENT>(geo, L);
    case SMOOTH_MODE_COTANGENT_NORMALISED: return BuildOperatorImpl<SMOOTH_MODE_COTANGENT_NORMALISED>(geo, L);
    default: return FALSE;
  }
}

float SmoothModeStrength(LONG mode, float strength, Bool squared) {
  // Example: strength 0.5 in mode 3003 becomes 10, or 100 when squared.
  if (mode == SMOOTH_MODE_EDGELENGTH) strength *= 100.0f;
  else if (mode == SMOOTH_MODE_COTANGENT) strength *= 20.0f;
  if (squared) strength *= strength;
  return strength;
}

void CalcCotArea(const CPolygon& face, const Vector* points, float* cot, float* area) {
  const LVector A(points[face.a]), B(points[face.b]), C(points[face.c]);
  const LVector u = B - A, v = C - B, w = C - A;
  // With u = B - A, v = C - B and w = C - A, each d is the squared cross-product length of the two
  // edges at one corner.
  const double uu = u * u, vv = v * v, ww = w * w, uv = u * v, uw = u * w, vw = v * w;
  const double dB = vv * uu - uv * uv, dA = ww * uu - uw * uw, dC = ww * vv - vw * vw;
  if (!(dB > 1e-9 && dA > 1e-9 && dC > 1e-9)) {
    for (int k = 0; k < 3; ++k) cot[k] = area[k] = 1.0f;
    return;
  }
  // At B the edges are -u and v, and at C they are -w and -v, hence the signs.
  const double cA = uw / std::sqrt(dA), cB = -uv / std::sqrt(dB), cC = vw / std::sqrt(dC);
  cot[0] = float(cA);
  cot[1] = float(cB);
  cot[2] = float(cC);
  // No negative cotangent means no obtuse angle (a right angle counts as non-obtuse). Each corner
  // then gets one eighth of its two sides' squared lengths, each times the cotangent of the angle
  // opposite that side.
  if (cA >= 0.0 && cB >= 0.0 && cC >= 0.0) {
    area[0] = float((cC * uu + cB * ww) * 0.125);
    area[1] = float((cC * uu + cA * vv) * 0.125);
    area[2] = float((cB * ww + cA * vv) * 0.125);
  } else {
    // X is the doubled triangle area, so X / 4 is half the area and X / 8 a quarter.
    const float X = float((u % w).GetLength());
    const double c[3] = {cA, cB, cC};
    for (int k = 0; k < 3; ++k) area[k] = c[k] < 0.0 ? X * 0.25f : X * 0.125f;
  }
}

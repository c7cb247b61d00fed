/*
 * Implements the geometry the smoothing walks read (UV records, face normals, UV continuity across
 * an edge, the 3D direction of UV u, polygon areas) and the mapper's three corner-data methods.
 * Normals and scales go through the polygon's BufferData record: the first normal request returns
 * the computed values and stores them packed, later ones unpack them without renormalising; scales
 * are stored before the height factor, which is multiplied in on each call. Up vectors are
 * recomputed on every call.
 */
#include "polyprops.h"

#include <cmath>

#include "mapper.h"
#include "myGeometry.h"

namespace {

// Any index other than 0, 1 or 2 reads d.
const Vector& Corner(const UVWStruct& uv, int i) {
  switch (i) {
    case 0: return uv.a;
    case 1: return uv.b;
    case 2: return uv.c;
    default: return uv.d;
  }
}

// The UV corners an edge runs between; a triangle's edge 3 closes c to a.
void EdgeEnds(const CPolygon& p, int edge, int& from, int& to) {
  from = edge;
  to = (edge + 1) & 3;
  // A triangle's d repeats c, so its edge 3 starts at c: edge 3 gives from 2, to 0, while a quad's
  // edge 3 gives from 3, to 0.
  if (edge == 3 && IsTriangle(p)) from = 2;
}

Real UvDistance2(const Vector& a, const Vector& b) {
  const Real du = a.x - b.x, dv = a.y - b.y;
  return du * du + dv * dv;
}

Real Cross2(const Vector& a, const Vector& b) { return a.x * b.y - a.y * b.x; }

// Component x 32000 truncated toward zero; what is not a number in range packs as 0.
SWORD Pack(Real v) {
  const Real s = v * Mapper::kNormalPacking;
  // The comparison is false for NaN, so it packs as 0 too; e.g. 0.5 packs as 16000, -0.99999 as
  // -31999, and 1.1 (35200) as 0.
  return std::fabs(s) <= 32767.0f ? SWORD(s) : SWORD(0);
}

}  // namespace

UVWStruct UvwOf(const Vec2f* uv, LONG k) {
  const Vec2f* t = uv + 4 * k;
  return UVWStruct(Vector(t[0].x, t[0].y, 0), Vector(t[1].x, t[1].y, 0), Vector(t[2].x, t[2].y, 0),
                   Vector(t[3].x, t[3].y, 0));
}

Vector FaceNormal(const CPolygon& p, const Vector* points) {
  const Vector& a = points[p.a];
  const Vector& b = points[p.b];
  const Vector& c = points[p.c];
  const Vector& d = points[p.d];
  // A quad's normal comes from its two diagonals, so all four points count; ! normalises the cross
  // product.
  return !(IsTriangle(p) ? (b - a) % (c - a) : (b - d) % (c - a));
}

Bool IsAdjacent(LONG edge, LONG polygon, const CPolygon* polygons, Neighbor& neighbours, const UVWStruct& uvq,
                const UVWStruct& uvr) {
  const PolyInfo* qi = neighbours.GetPolyInfo(polygon);
  if (!qi || edge < 0 || edge > 3) return FALSE;
  const LONG r = qi->face[edge];
  const PolyInfo* ri = r >= 0 ? neighbours.GetPolyInfo(r) : nullptr;
  if (!ri) return FALSE;
  int j = 0;
  while (j < 4 && ri->face[j] != polygon) ++j;
  // j is the first edge of r that leads back to polygon; when r lists none the crossing is not
  // mutual and counts as no continuation.
  if (j == 4) return FALSE;
  int q0, q1, r0, r1;
  EdgeEnds(polygons[polygon], int(edge), q0, q1);
  EdgeEnds(polygons[r], j, r0, r1);
  const Vector &qs = Corner(uvq, q0), &qe = Corner(uvq, q1), &rs = Corner(uvr, r0), &re = Corner(uvr, r1);
  // eps bounds squared distances, so corners within about 0.0316 in UV count as equal; the second
  // test accepts the neighbour's edge running the other way.
  const Real eps = 0.001f;
  return (UvDistance2(rs, qs) < eps && UvDistance2(re, qe) < eps) ||
         (UvDistance2(re, qs) < eps && UvDistance2(rs, qe) < eps);
}

Vector CalcSinglePolyUpVector(const UVWStruct& uv, const Vector* points, const CPolygon& p) {
  Vector e1, e2, t1, t2;
  if (IsTriangle(p)) {
    e1 = points[p.b] - points[p.a];
    e2 = points[p.c] - points[p.a];
    t1 = uv.b - uv.a;
    t2 = uv.c - uv.a;
  } else {
    e1 = points[p.c] - points[p.a];
    e2 = points[p.b] - points[p.d];
    t1 = uv.c - uv.a;
    t2 = uv.b - uv.d;
  }
  // det is the cross product of the UV edges; e.g. t1 = (1, 0), t2 = (0, 1) gives det 1 and the
  // weights 1 and 0, so the result is e1 normalised.
  const Real det = t1.x * t2.y - t2.x * t1.y;
  if (det == 0) return !e1;
  // alpha t1 + beta t2 = (1, 0) in UV; the same combination of the 3D edges is the u direction.
  return !(e1 * (t2.y / det) + e2 * (-t1.y / det));
}

PROPERTY_uvw_size::Value PROPERTY_uvw_size::operator()(const INITDATA& d, LONG k) const {
  const CPolygon& p = d.polygons[k];
  const UVWStruct uv = UvwOf(d.uv, k);
  // Twice the UV area as a fan from a: the unit square a(0,0) b(1,0) c(1,1) d(0,1) gives 1 + 1,
  // area 1. The absolute value is taken after summing, so halves of opposite sign cancel.
  Real twice = Cross2(uv.b - uv.a, uv.c - uv.a);
  if (!IsTriangle(p)) twice += Cross2(uv.c - uv.a, uv.d - uv.a);
  return {std::fabs(twice) / 2, PolygonArea(p, d.points)};
}

INITDATA Mapper::WalkData() const {
  INITDATA d;
  d.points = points;
  d.polygons = polygons;
  d.polygonCount = polygonCount;
  d.neighbours = const_cast<Neighbor*>(&neighbours);
  d.uv = uvCorners;
  d.phongCosine = phongCosine;
  // An empty break array passes as NULL, which CONNECT_Normal takes as no hard edges.
  d.phongBreaks = phongBreaks.count > 0 ? phongBreaks.data : nullptr;
  return d;
}

void Mapper::MakePolyScales(LONG k, Real* scales) {
  if (!HasPolygon(k)) {
    for (int i = 0; i < 4; ++i) scales[i] = 0;
    return;
  }
  // uniformScale already carries the height factor, so it is returned without multiplying.
  if (!perVertexScale) {
    for (int i = 0; i < 4; ++i) scales[i] = uniformScale;
    return;
  }
  BufferData* buffer = buffers[k];
  Real local[4];
  Real* cached = buffer ? buffer->scales : local;
  if (!buffer || !(buffer->flags & kScalesValid)) {
    // Short of memory for the record the values are computed for this call only.
    buffer = MakeBufferData(k);
    cached = buffer ? buffer->scales : local;
    PROC_uvw_size sums;
    CyclePolyNeighbors<PROC_uvw_size, CONNECT_uvw, PROPERTY_uvw_size>(polygons, k, &neighbours, sums, WalkData());
    // Per corner, e.g. inverse UV scale 0.5, summed 3D area 4 and UV area 1 give 0.5 x sqrt(4) =
    // 1; the ratio and root are taken in double.
    for (int i = 0; i < 4; ++i) {
      // Connected polygons of no UV area have no ratio of their own: the surface's stands in.
      cached[i] = sums.uvArea[i] > 0 ? Real(double(inverseUvScale) * std::sqrt(double(sums.area3d[i]) / sums.uvArea[i]))
                                     : surfaceScale;
    }
    // The walk skips a triangle's corner 2, so it takes corner 3's value.
    if (IsTriangle(polygons[k])) cached[2] = cached[3];
    if (buffer) buffer->flags |= kScalesValid;
  }
  // Applying the height factor only here keeps cached scales valid when just the factor changes.
  for (int i = 0; i < 4; ++i) scales[i] = cached[i] * heightFactor;
}

void Mapper::MakePolyUpVectors(LONG k, Vector* up) {
  // Sums are added to up as it stands, so the caller zeroes it first.
  if (!HasPolygon(k)) return;
  PROC_uvw_up sums{up};
  CyclePolyNeighbors<PROC_uvw_up, CONNECT_uvw, PROPERTY_uvw_up>(polygons, k, &neighbours, sums, WalkData());
  if (IsTriangle(polygons[k])) up[2] = up[3];
}

void Mapper::MakePolyNormals(LONG k, Vector* normals) {
  if (!HasPolygon(k)) {
    for (int i = 0; i < 4; ++i) normals[i] = Vector(0, 0, 0);
    return;
  }
  BufferData* buffer = buffers[k];
  if (buffer && (buffer->flags & kNormalsValid)) {
    for (int i = 0; i < 4; ++i)
      normals[i] = Vector(buffer->normals[i][0], buffer->normals[i][1], buffer->normals[i][2]) / kNormalPacking;
    return;
  }
  const CPolygon& p = polygons[k];
  if (upMode == 1 || upMode == 2 || upMode == 3) {
    if (!phongPresent) {
      const Vector n = FaceNormal(p, points);
      for (int i = 0; i < 4; ++i) normals[i] = n;
    } else if (phongLimit) {
      for (int i = 0; i < 4; ++i) normals[i] = Vector(0, 0, 0);
      PROC_Normal sums{normals};
      CyclePolyNeighbors<PROC_Normal, CONNECT_Normal, PROPERTY_Normal>(polygons, k, &neighbours, sums, WalkData());
      for (int i = 0; i < 4; ++i) normals[i].Normalize();
      if (IsTriangle(p)) normals[2] = normals[3];
    } else {
      // Without an angle limit every polygon around a point counts, across hard edges too.
      const LONG corners[4] = {p.a, p.b, p.c, p.d};
      for (int i = 0; i < 4; ++i) {
        LONG* around = nullptr;
        LONG count = 0;
        // The polygons at the point, from the neighbour table restricted to the selection.
        neighbours.GetPointPolys(corners[i], &around, &count);
        Vector sum(0, 0, 0);
        for (LONG j = 0; j < count; ++j) sum += FaceNormal(polygons[around[j]], points);
        normals[i] = !sum;
      }
    }
    if (upMode == 2) {
      // upVector is unit, so this removes its part; e.g. n = (0.6, 0.8, 0) and up (0, 1, 0) give
      // (0.6, 0, 0) here, while mode 3 divides by sqrt(1 - 0.64) = 0.6 for (1, 0, 0).
      for (int i = 0; i < 4; ++i) normals[i] -= (normals[i] * upVector) * upVector;
    } else if (upMode == 3) {
      for (int i = 0; i < 4; ++i) {
        const Real d = normals[i] * upVector;
        const Real rest = 1 - d * d;
        normals[i] = rest > 0 ? (normals[i] - d * upVector) / std::sqrt(rest) : Vector(0, 0, 0);
      }
    }
  } else {
    for (int i = 0; i < 4; ++i) normals[i] = upVector;
  }
  // Without a record the computed values are still returned, just not cached.
  buffer = MakeBufferData(k);
  if (!buffer) return;
  for (int i = 0; i < 4; ++i) {
    buffer->normals[i][0] = Pack(normals[i].x);
    buffer->normals[i][1] = Pack(normals[i].y);
    buffer->normals[i][2] = Pack(normals[i].z);
  }
  buffer->flags |= kNormalsValid;
}

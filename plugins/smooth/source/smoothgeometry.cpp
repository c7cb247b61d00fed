#include "smoothgeometry.h"

#include "myhash.h"

namespace {

const FaceEdges kNoEdges = {{FALSE, FALSE, FALSE, FALSE}, {-1, -1, -1, -1}};

Bool IsTriangle(const CPolygon& p) { return p.c == p.d; }

Bool IsValidFace(const CPolygon& p, LONG pointCount) {
  return p.a >= 0 && p.a < pointCount && p.b >= 0 && p.b < pointCount && p.c >= 0 &&
         p.c < pointCount && p.d >= 0 && p.d < pointCount;
}

Bool Moves(LONG code) { return code == -1 || code == SMOOTH_POINT_FIXED; }

// The face's corners with repeated neighbours dropped (cyclically), so that a quad with a
// collapsed side becomes the triangle of its remaining corners. Returns how many remain (1..4).
LONG DistinctCorners(const CPolygon& p, LONG out[4]) {
  LONG k = 0;
  for (LONG s = 0; s < 4; ++s) {
    LONG v = FaceCorner(p, s);
    if (k == 0 || out[k - 1] != v) out[k++] = v;
  }
  while (k > 1 && out[k - 1] == out[0]) --k;
  return k;
}

Bool AppendFace(DynArray<CPolygon>& list, const CPolygon& p) { return list.append(p) >= 0; }

}  // namespace

ULONG EdgeHashTraits::Hash(const Key& k) {
  // Eight bytes, smaller index first, each little-endian, whatever the machine's byte order.
  UCHAR bytes[8];
  for (int i = 0; i < 4; ++i) {
    bytes[i] = UCHAR(ULONG(k.a) >> (8 * i));
    bytes[4 + i] = UCHAR(ULONG(k.b) >> (8 * i));
  }
  return BobJenkinsHash(bytes, 8, 0);
}

void GeometryInfo::TakeWeights(float* w, LONG count) {
  // The fields are set directly: the array adopts a block the caller allocated.
  GeFree(weights.data);
  weights.count = 0;
  if (count > 0) {
    weights.data = w;
    weights.count = count;
  } else {
    GeFree(w);
  }
}

Bool GeometryInfo::Init(const CPolygon* polygons, LONG polygonCount, Vector* pointArray,
                        LONG pointArrayCount, float* w, Bool triangulateFaces, Bool fixBorderPoints,
                        LONG ringCount) {
  // The weights belong to the record from here on, also when Init fails below.
  if (w) TakeWeights(w, pointArrayCount);

  polys = nullptr;
  points = nullptr;
  polyCount = pointCount = edgeCount = unknownCount = 0;
  faceEdges.free();
  faceList.free();
  collected.Resize(0);
  pointMap.Resize(0);
  triangulate = triangulateFaces;
  fixBorder = fixBorderPoints;
  rings = ringCount < 1 ? 1 : ringCount;

  if (polygonCount < 0 || pointArrayCount < 0 || (polygonCount > 0 && !polygons) ||
      (pointArrayCount > 0 && !pointArray))
    return FALSE;
  if (weights.count != 0 && weights.count != pointArrayCount) return FALSE;
  polys = polygons;
  polyCount = polygonCount;
  points = pointArray;
  pointCount = pointArrayCount;
  const Bool hasWeights = weights.count != 0;

  if (!pointMap.Resize(pointCount)) return FALSE;
  for (LONG i = 0; i < pointCount; ++i) pointMap[i] = SMOOTH_POINT_UNUSED;

  // Which faces take part; a face with an index outside the mesh never does.
  if (!collected.Resize(polyCount)) return FALSE;
  for (LONG f = 0; f < polyCount; ++f) collected[f] = IsValidFace(polys[f], pointCount) ? 1 : 0;

  for (LONG f = 0; f < polyCount; ++f) {
    if (!collected[f]) continue;
    for (LONG s = 0; s < 4; ++s) {
      LONG p = FaceCorner(polys[f], s);
      if (pointMap[p] == SMOOTH_POINT_UNUSED && (!hasWeights || double(weights[p]) > 0.001))
        pointMap[p] = -1;
    }
  }

  if (hasWeights) {
    // Each round reads the codes as they stood at its start: first decide which faces join,
    // then fix their unused corners. Value 2 marks a face that joined in the current round.
    GeArray<UCHAR> valid;
    if (!valid.Resize(polyCount)) return FALSE;
    for (LONG f = 0; f < polyCount; ++f) {
      valid[f] = collected[f];
      collected[f] = 0;
    }
    for (LONG round = 0; round < rings; ++round) {
      for (LONG f = 0; f < polyCount; ++f) {
        if (!valid[f] || collected[f]) continue;
        const CPolygon& p = polys[f];
        if (Moves(pointMap[p.a]) || Moves(pointMap[p.b]) || Moves(pointMap[p.c]) ||
            Moves(pointMap[p.d]))
          collected[f] = 2;
      }
      for (LONG f = 0; f < polyCount; ++f) {
        if (collected[f] != 2) continue;
        collected[f] = 1;
        for (LONG s = 0; s < 4; ++s) {
          LONG& code = pointMap[FaceCorner(polys[f], s)];
          if (code == SMOOTH_POINT_UNUSED) code = SMOOTH_POINT_FIXED;
        }
      }
    }
  }

  LONG n = 0, inS = 0;
  for (LONG f = 0; f < polyCount; ++f) {
    if (!collected[f]) continue;
    ++inS;
    n += (triangulate && !IsTriangle(polys[f])) ? 2 : 1;
  }

  const LONG threeQuarters = LONG(float(polyCount) * 0.75f);
  if (triangulate || (hasWeights && n < threeQuarters)) {
    // Reserving the exact count first means no append below can fail.
    if (!faceList.reserve(size_t(n))) return FALSE;
    for (LONG f = 0; f < polyCount; ++f) {
      if (!collected[f]) continue;
      const CPolygon& p = polys[f];
      if (!triangulate) {
        AppendFace(faceList, p);
        continue;
      }
      LONG corner[4];
      LONG k = DistinctCorners(p, corner);
      if (k == 4) {
        CPolygon first, second;
        BestSplitQuad(p, points, first, second);
        AppendFace(faceList, first);
        AppendFace(faceList, second);
      } else {
        // A triangle, or a polygon with collapsed sides: its remaining corners as one triangle.
        for (LONG i = k; i < 3; ++i) corner[i] = corner[k - 1];
        AppendFace(faceList, CPolygon(corner[0], corner[1], corner[2], corner[2]));
      }
    }
    polys = faceList.data;
    polyCount = LONG(faceList.count);
    collected.Resize(0);
  } else if (inS == polyCount) {
    collected.Resize(0);
  }

  if (!faceEdges.resize(size_t(polyCount), kNoEdges, TRUE)) return FALSE;

  SimpleHashTable<EdgeHashTraits> table;
  if (!table.Init(polyCount)) return FALSE;
  for (LONG f = 0; f < polyCount; ++f) {
    if (!IsCollected(f)) continue;
    const CPolygon& p = polys[f];
    FaceEdges& fe = faceEdges[f];
    for (LONG s = 0; s < 4; ++s) {
      LONG i = FaceCorner(p, s), j = FaceCorner(p, (s + 1) & 3);
      fe.seen[s] = FALSE;
      fe.edge[s] = -1;
      if (i == j) continue;
      EdgeKey key = {i < j ? i : j, i < j ? j : i};
      LONG found = 0;
      auto* e = table.Get(key, found);
      if (!e) return FALSE;
      if (e->value.edge < 0) e->value.edge = edgeCount++;
      else fe.seen[s] = TRUE;
      ++e->value.uses;
      fe.edge[s] = e->value.edge;
    }
  }

  if (fixBorder) {
    for (LONG f = 0; f < polyCount; ++f) {
      if (!IsCollected(f)) continue;
      const CPolygon& p = polys[f];
      for (LONG s = 0; s < 4; ++s) {
        if (faceEdges[f].edge[s] < 0 || faceEdges[f].seen[s]) continue;
        LONG i = FaceCorner(p, s), j = FaceCorner(p, (s + 1) & 3);
        EdgeKey key = {i < j ? i : j, i < j ? j : i};
        LONG found = 0;
        auto* e = table.Get(key, found);
        if (!e) return FALSE;
        if (e->value.uses < 2) {
          if (pointMap[i] == -1) pointMap[i] = SMOOTH_POINT_FIXED;
          if (pointMap[j] == -1) pointMap[j] = SMOOTH_POINT_FIXED;
        }
      }
    }
  }

  for (LONG i = 0; i < pointCount; ++i)
    if (pointMap[i] == -1) pointMap[i] = unknownCount++;
  return TRUE;
}

Bool BestSplitQuad(const CPolygon& quad, const Vector* points, CPolygon& first, CPolygon& second) {
  const Vector A = points[quad.a], B = points[quad.b], C = points[quad.c], D = points[quad.d];
  const Vector nABC = (B - A) % (C - A), nCDA = (D - C) % (A - C);
  const Vector nABD = (B - A) % (D - A), nBCD = (C - B) % (D - B);
  const float s1 = nABC * nCDA, s2 = nABD * nBCD;
  const float r = std::fabs(s1 - s2) / (s1 + s2);
  Bool ac;
  // A NaN ratio (both products 0) compares false and falls to the normal test.
  if (double(r) < 0.01) {
    auto quality = [](const Vector& n, const Vector& e0, const Vector& e1, const Vector& e2) {
      return 3.4641016f * n.GetLength() /
             (e0.GetSquaredLength() + e1.GetSquaredLength() + e2.GetSquaredLength());
    };
    const float qABC = quality(nABC, B - A, C - B, A - C), qCDA = quality(nCDA, D - C, A - D, C - A);
    const float qABD = quality(nABD, B - A, D - B, A - D), qBCD = quality(nBCD, C - B, D - C, B - D);
    ac = qCDA * qABC > qBCD * qABD;
  } else {
    ac = s1 < s2;
  }
  if (ac) {
    first = CPolygon(quad.a, quad.b, quad.c, quad.c);
    second = CPolygon(quad.c, quad.d, quad.a, quad.a);
  } else {
    first = CPolygon(quad.a, quad.b, quad.d, quad.d);
    second = CPolygon(quad.b, quad.c, quad.d, quad.d);
  }
  return TRUE;
}

// The polygon shapes of the parametric primitives; see primitive_mesh.h.
#include "primitive_mesh.h"

#include <cmath>

namespace primmesh {
namespace {

// cos and sin of 2πk / n, exact at quarter turns so that extremes land on the axes.
void UnitCircle(LONG k, LONG n, Real* c, Real* s) {
  if ((LLONG(k) * 4) % n == 0) {
    static const Real kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
    const LONG q = LONG(((LLONG(k) * 4 / n) % 4 + 4) % 4);
    *c = kCos[q];
    *s = kSin[q];
    return;
  }
  const double t = 2.0 * piL * double(k) / double(n);
  *c = Real(std::cos(t));
  *s = Real(std::sin(t));
}

LONG Add(Mesh& m, const Vector& p) {
  m.points.push_back(p);
  return LONG(m.points.size()) - 1;
}

}  // namespace

void AddArc(std::vector<ProfilePoint>& profile, Real cr, Real cy, Real ar, Real ay, LONG from, LONG to, LONG n) {
  for (LONG k = from; k <= to; ++k) {
    Real c, s;
    UnitCircle(k, n, &c, &s);
    profile.push_back({cr + ar * c, cy + ay * s});
  }
}

void AddLathe(Mesh& m, std::vector<ProfilePoint> profile, bool closed) {
  std::vector<ProfilePoint> p;
  for (const ProfilePoint& q : profile)
    if (p.empty() || q.r != p.back().r || q.y != p.back().y) p.push_back(q);
  if (closed && p.size() > 1 && p.front().r == p.back().r && p.front().y == p.back().y) p.pop_back();
  if (p.size() < 2) return;
  const LONG n = kTurnSegments;
  Real c[kTurnSegments], s[kTurnSegments];
  for (LONG k = 0; k < n; ++k) UnitCircle(k, n, &c[k], &s[k]);
  // Each profile point's first point: a ring of n, or one on the axis.
  std::vector<LONG> first;
  for (const ProfilePoint& q : p) {
    first.push_back(LONG(m.points.size()));
    if (q.r == 0) Add(m, Vector(0, q.y, 0));
    else
      for (LONG k = 0; k < n; ++k) Add(m, Vector(q.r * c[k], q.y, q.r * s[k]));
  }
  auto at = [&](size_t i, LONG k) { return p[i].r == 0 ? first[i] : first[i] + k % n; };
  const size_t spans = closed ? p.size() : p.size() - 1;
  for (size_t i = 0; i < spans; ++i) {
    const size_t j = (i + 1) % p.size();
    const bool poleA = p[i].r == 0, poleB = p[j].r == 0;
    if (poleA && poleB) continue;
    for (LONG k = 0; k < n; ++k) {
      const LONG a = at(i, k), b = at(j, k), cc = at(j, k + 1), d = at(i, k + 1);
      if (poleA) m.polys.push_back(CPolygon(a, b, cc));
      else if (poleB) m.polys.push_back(CPolygon(a, b, d));
      else m.polys.push_back(CPolygon(a, b, cc, d));
    }
  }
}

void AddBox(Mesh& m, const Vector& half) {
  static const LONG kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  const LONG base = LONG(m.points.size());
  // Point i has bit 0 for +x, bit 1 for +y and bit 2 for +z.
  for (LONG i = 0; i < 8; ++i)
    Add(m, Vector(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z));
  for (const LONG* f : kFaces) m.polys.push_back(CPolygon(base + f[0], base + f[1], base + f[2], base + f[3]));
}

void AddPyramid(Mesh& m, const Vector& half) {
  const LONG b0 = Add(m, Vector(-half.x, -half.y, -half.z));
  Add(m, Vector(half.x, -half.y, -half.z));
  Add(m, Vector(half.x, -half.y, half.z));
  Add(m, Vector(-half.x, -half.y, half.z));
  const LONG apex = Add(m, Vector(0, half.y, 0));
  m.polys.push_back(CPolygon(b0, b0 + 1, b0 + 2, b0 + 3));
  for (LONG i = 0; i < 4; ++i) m.polys.push_back(CPolygon(b0 + i, apex, b0 + (i + 1) % 4));
}

void AddOctahedron(Mesh& m, Real r) {
  const LONG base = LONG(m.points.size());
  // Points 0..5: +x, -x, +y, -y, +z, -z.
  for (LONG axis = 0; axis < 3; ++axis)
    for (Real sign : {r, -r}) Add(m, Vector(axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0));
  for (LONG octant = 0; octant < 8; ++octant) {
    const LONG x = base + (octant & 1), y = base + 2 + ((octant >> 1) & 1), z = base + 4 + ((octant >> 2) & 1);
    // An odd number of negative axes mirrors the octant, and with it the corners' order.
    const bool mirrored = ((octant & 1) + ((octant >> 1) & 1) + ((octant >> 2) & 1)) % 2 == 1;
    m.polys.push_back(mirrored ? CPolygon(x, z, y) : CPolygon(x, y, z));
  }
}

void AddQuad(Mesh& m, Real halfX, Real halfZ) {
  const LONG a = Add(m, Vector(-halfX, 0, -halfZ));
  Add(m, Vector(-halfX, 0, halfZ));
  Add(m, Vector(halfX, 0, halfZ));
  Add(m, Vector(halfX, 0, -halfZ));
  m.polys.push_back(CPolygon(a, a + 1, a + 2, a + 3));
}

}  // namespace primmesh

#include "cellnoise.h"

#include <cmath>

#include "c4d_random.h"
#include "cellperm.h"

const LONG cubes3d[27][3] = {
    {0, 0, 0},
    {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {-1, 0, 1}, {1, 0, 1}, {0, 1, -1}, {0, -1, -1}, {-1, 0, -1}, {1, 0, -1},
    {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0},
    {1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1},
    {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1},
};

#define VOR_ROWS(w)                                                                            \
  {0, 0, 0, w},                                                                                \
  {1, 0, 0, w}, {-1, 0, 0, w}, {0, 1, 0, w}, {0, -1, 0, w}, {0, 0, 1, w}, {0, 0, -1, w},       \
  {0, 1, 1, w}, {0, -1, 1, w}, {-1, 0, 1, w}, {1, 0, 1, w}, {0, 1, -1, w}, {0, -1, -1, w},     \
  {-1, 0, -1, w}, {1, 0, -1, w},                                                               \
  {1, 1, 0, w}, {-1, 1, 0, w}, {-1, -1, 0, w}, {1, -1, 0, w},                                  \
  {1, 1, -1, w}, {-1, 1, -1, w}, {-1, -1, -1, w}, {1, -1, -1, w},                              \
  {1, 1, 1, w}, {-1, 1, 1, w}, {-1, -1, 1, w}, {1, -1, 1, w}
const LONG cubes4d[81][4] = {VOR_ROWS(0), VOR_ROWS(1), VOR_ROWS(-1)};
#undef VOR_ROWS

LONG VorCell(Real x) {
  // Far beyond the range where a float still has a fraction; the clamp only keeps the integer
  // arithmetic of wrapping and hashing defined.
  const Real limit = 1073741824.0f;
  if (!(x > -limit)) return x != x ? 0 : -1073741824;
  if (!(x < limit)) return 1073741824;
  return LONG(std::floor(x));
}

LONG VorWrap(LONG n, LONG period) {
  if (n >= 0) return n % period;
  return n - period * ((n - period + 1) / period);
}

namespace {

inline LONG ClampPeriod(LONG p) { return LCut(p, 1, 1024); }

// Keeps the three smallest distances; an equal distance keeps the point found first.
inline void Insert(VorRes& r, Real d, LONG id, LONG& id1, LONG& id2, LONG& id3) {
  if (d < r.f1) {
    r.f3 = r.f2; r.f2 = r.f1; r.f1 = d;
    id3 = id2; id2 = id1; id1 = id;
  } else if (d < r.f2) {
    r.f3 = r.f2; r.f2 = d;
    id3 = id2; id2 = id;
  } else if (d < r.f3) {
    r.f3 = d;
    id3 = id;
  }
}

// Distance of the vector (x, y, z) under metric M. Minkowski sums its powers in double precision,
// y first.
template <LONG M> inline LReal Len3(Real x, Real y, Real z, LReal e) {
  if constexpr (M == VOR_MAXIMUM) {
    return FMax(FMax(std::fabs(x), std::fabs(y)), std::fabs(z));
  } else if constexpr (M == VOR_MANHATTAN) {
    return std::fabs(x) + std::fabs(y) + std::fabs(z);
  } else if constexpr (M == VOR_MINKOWSKI) {
    return std::pow(std::pow(LReal(std::fabs(y)), e) + std::pow(LReal(std::fabs(x)), e) +
                        std::pow(LReal(std::fabs(z)), e),
                    1.0 / e);
  } else {
    return std::sqrt(x * x + y * y + z * z);
  }
}

// The 4D distances run over y, x, z, w (Euclidean and Minkowski).
template <LONG M> inline LReal Len4(Real x, Real y, Real z, Real w, LReal e) {
  if constexpr (M == VOR_MAXIMUM) {
    return FMax(FMax(std::fabs(x), std::fabs(y)), FMax(std::fabs(z), std::fabs(w)));
  } else if constexpr (M == VOR_MANHATTAN) {
    return std::fabs(x) + std::fabs(y) + std::fabs(z) + std::fabs(w);
  } else if constexpr (M == VOR_MINKOWSKI) {
    return std::pow(std::pow(LReal(std::fabs(y)), e) + std::pow(LReal(std::fabs(x)), e) +
                        std::pow(LReal(std::fabs(z)), e) + std::pow(LReal(std::fabs(w)), e),
                    1.0 / e);
  } else {
    return std::sqrt(y * y + x * x + z * z + w * w);
  }
}

// True when a cell whose centre lies at distance len may hold a point nearer than the third
// distance. Minkowski compares in double precision, the others in single.
template <LONG M> inline bool MayHoldNearer(LReal len, LReal radius, Real f3) {
  if constexpr (M == VOR_MINKOWSKI) return len < radius + LReal(f3);
  else return Real(len) < Real(radius) + f3;
}

template <LONG M> inline LReal CellRadius3(LReal e) {
  if constexpr (M == VOR_MAXIMUM) return 0.5;
  else if constexpr (M == VOR_MANHATTAN) return 1.5;
  else if constexpr (M == VOR_MINKOWSKI) return 0.5 * std::pow(3.0, 1.0 / e);
  else return LReal(0.8660253882408142f);
}

template <LONG M> inline LReal CellRadius4(LReal e) {
  if constexpr (M == VOR_MAXIMUM) return 0.5;
  else if constexpr (M == VOR_MANHATTAN) return 2.0;
  else if constexpr (M == VOR_MINKOWSKI) return 0.5 * std::pow(4.0, 1.0 / e);
  else return 1.0;
}

inline void Finish(VorRes& r, LONG id1, LONG id2, LONG id3, LONG metric, LReal e,
                   LReal manhattan) {
  r.id1 = Real(id1) * 0.0009765625f;
  r.id2 = Real(id2) * 0.0009765625f;
  r.id3 = Real(id3) * 0.0009765625f;
  if (metric == VOR_MANHATTAN) {
    r.f1 = Real(r.f1 * manhattan);
    r.f2 = Real(r.f2 * manhattan);
    r.f3 = Real(r.f3 * manhattan);
  } else if (metric == VOR_MINKOWSKI && e < 1.0) {
    r.f1 = Real(e * std::pow(LReal(r.f1), e));
    r.f2 = Real(e * std::pow(LReal(r.f2), e));
    r.f3 = Real(e * std::pow(LReal(r.f3), e));
  }
}

template <LONG M> void Voronoi3dT(const Vector& p, const VorSettings& s, VorRes& r) {
  const LReal e = s.exponent;
  const LReal radius = CellRadius3<M>(e);
  const LONG cx = VorCell(p.x), cy = VorCell(p.y), cz = VorCell(p.z);
  const Real fx = p.x - Real(cx), fy = p.y - Real(cy), fz = p.z - Real(cz);
  const LONG px = ClampPeriod(s.periodX), py = ClampPeriod(s.periodY), pz = ClampPeriod(s.periodZ);
  r.f1 = r.f2 = r.f3 = 100000.0f;
  LONG id1 = 0, id2 = 0, id3 = 0;
  Random rnd;
  for (LONG k = 0; k < 27; ++k) {
    const LONG ox = cubes3d[k][0], oy = cubes3d[k][1], oz = cubes3d[k][2];
    if (k > 0) {
      const LReal len = Len3<M>(Real(ox) + 0.5f - fx, Real(oy) + 0.5f - fy, Real(oz) + 0.5f - fz, e);
      if (!MayHoldNearer<M>(len, radius, r.f3)) continue;
    }
    const LONG nx = VorWrap(cx + ox, px), ny = VorWrap(cy + oy, py), nz = VorWrap(cz + oz, pz);
    const LONG h = perm[(nx + perm[(ny + perm[nz]) & 1023]) & 1023];
    rnd.Init(ULONG(h));
    const Real dx0 = Real(ox) - fx, dy0 = Real(oy) - fy, dz0 = Real(oz) - fz;
    for (LONG i = 0; i < 3; ++i) {
      const Real a = rnd.Get01();
      const Real b = rnd.Get01();
      const Real c = rnd.Get01();
      const Real d = Real(Len3<M>(dx0 + a, dy0 + b, dz0 + c, e));
      Insert(r, d, perm[(h + i) & 1023], id1, id2, id3);
    }
  }
  Finish(r, id1, id2, id3, M, e, 0.7142857142857143);
}

template <LONG M> void Voronoi4dT(const Vector& p, Real w, const VorSettings& s, VorRes& r) {
  const LReal e = s.exponent;
  const LReal radius = CellRadius4<M>(e);
  const LONG cx = VorCell(p.x), cy = VorCell(p.y), cz = VorCell(p.z), cw = VorCell(w);
  const Real fx = p.x - Real(cx), fy = p.y - Real(cy), fz = p.z - Real(cz), fw = w - Real(cw);
  const LONG px = ClampPeriod(s.periodX), py = ClampPeriod(s.periodY), pz = ClampPeriod(s.periodZ);
  const LONG pw = ClampPeriod(s.periodW);
  r.f1 = r.f2 = r.f3 = 100000.0f;
  LONG id1 = 0, id2 = 0, id3 = 0;
  Random rnd;
  for (LONG k = 0; k < 81; ++k) {
    const LONG ox = cubes4d[k][0], oy = cubes4d[k][1], oz = cubes4d[k][2], ow = cubes4d[k][3];
    if (k > 0) {
      const LReal len = Len4<M>(Real(ox) + 0.5f - fx, Real(oy) + 0.5f - fy, Real(oz) + 0.5f - fz,
                                Real(ow) + 0.5f - fw, e);
      if (!MayHoldNearer<M>(len, radius, r.f3)) continue;
    }
    const LONG nx = VorWrap(cx + ox, px), ny = VorWrap(cy + oy, py), nz = VorWrap(cz + oz, pz);
    const LONG nw = VorWrap(cw + ow, pw);
    const LONG h = perm[(nw + perm[(nx + perm[(ny + perm[nz]) & 1023]) & 1023]) & 1023];
    rnd.Init(ULONG(h));
    const Real dx0 = Real(ox) - fx, dy0 = Real(oy) - fy, dz0 = Real(oz) - fz, dw0 = Real(ow) - fw;
    for (LONG i = 0; i < 4; ++i) {
      const Real a = rnd.Get01();
      const Real b = rnd.Get01();
      const Real c = rnd.Get01();
      const Real d4 = rnd.Get01();
      const Real d = Real(Len4<M>(dx0 + a, dy0 + b, dz0 + c, dw0 + d4, e));
      Insert(r, d, perm[(h + i) & 1023], id1, id2, id3);
    }
  }
  Finish(r, id1, id2, id3, M, e, LReal(0.5f));
}

}  // namespace

void Voronoi3d(const Vector& p, float, const VorSettings& s, VorRes& r) {
  switch (s.metric) {
    case VOR_MAXIMUM: Voronoi3dT<VOR_MAXIMUM>(p, s, r); break;
    case VOR_MANHATTAN: Voronoi3dT<VOR_MANHATTAN>(p, s, r); break;
    case VOR_MINKOWSKI: Voronoi3dT<VOR_MINKOWSKI>(p, s, r); break;
    default: Voronoi3dT<VOR_EUCLIDEAN>(p, s, r); break;
  }
}

void Voronoi4d(const Vector& p, float w, const VorSettings& s, VorRes& r) {
  switch (s.metric) {
    case VOR_MAXIMUM: Voronoi4dT<VOR_MAXIMUM>(p, w, s, r); break;
    case VOR_MANHATTAN: Voronoi4dT<VOR_MANHATTAN>(p, w, s, r); break;
    case VOR_MINKOWSKI: Voronoi4dT<VOR_MINKOWSKI>(p, w, s, r); break;
    default: Voronoi4dT<VOR_EUCLIDEAN>(p, w, s, r); break;
  }
}

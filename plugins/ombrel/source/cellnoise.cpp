#include "cellnoise.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

namespace {

// floor(x). The limits lie far beyond the range where a float still has a fraction; they only
// keep the integer arithmetic of wrapping and hashing defined. Inside them the truncated integer
// is exact, so one step down where it lies above x gives the floor.
inline LONG CellOf(Real x) {
  const Real limit = 1073741824.0f;
  if (!(x > -limit)) return x != x ? 0 : -1073741824;
  if (!(x < limit)) return 1073741824;
  const LONG t = LONG(x);
  return t - LONG(Real(t) > x);
}

}  // namespace

LONG VorCell(Real x) { return CellOf(x); }

LONG VorWrap(LONG n, LONG period) {
  if (n >= 0) return n % period;
  return n - period * ((n - period + 1) / period);
}

namespace {

// The generator's state after k draws from seed s is (kDraws.step[k].mul * s + .add) AND
// 0x7fffffff: the masking is arithmetic modulo 2^31, which the 32-bit products respect. So the
// draws of a cell are computed side by side instead of each waiting on the one before.
struct DrawStep {
  ULONG mul, add;
};
struct DrawSteps {
  DrawStep step[17];
  constexpr DrawSteps() : step() {
    ULONG mul = 1, add = 0;
    for (int k = 0; k < 17; ++k) {
      step[k] = {mul, add};
      mul *= 69069u;
      add = add * 69069u + 69069u;
    }
  }
};
constexpr DrawSteps kDraws;

// Exactly what Random::Get01 returns as the k-th draw (k from 1) after Init(seed).
constexpr Real Draw(ULONG seed, int k) {
  const ULONG state = (kDraws.step[k].mul * seed + kDraws.step[k].add) & 0x7fffffffu;
  return Real(state) * (1.0f / 2147483648.0f);
}

// The D feature points of one cell (offsets inside the cell, in draw order) and their ids.
template <int D> struct CellPoints {
  Real at[D][D];
  LONG id[D];
};

// The cells around the last sample's cell, on one thread: a render asks for neighbouring samples
// one after the other, so most calls find the points of the cells they visit already placed. A
// cell counts as placed when its stamp equals the current one.
template <int D, int N> struct Neighbourhood {
  LONG cell[D];
  LONG period[D];
  LONG wrapped[D][3];  // per axis, the wrapped coordinate of the cells at offsets -1, 0, 1
  ULONG stamp;
  ULONG placed[N];
  CellPoints<D> points[N];
};
thread_local Neighbourhood<3, 27> tNear3;
thread_local Neighbourhood<4, 81> tNear4;

// The wrapped coordinates of the cells at offsets -1, 0 and 1 from cell along one axis.
inline void WrappedAround(LONG cell, LONG period, LONG (&n)[3]) {
  const LONG w = VorWrap(cell, period);
  n[0] = w == 0 ? period - 1 : w - 1;
  n[1] = w;
  n[2] = w + 1 == period ? 0 : w + 1;
}

template <int D, int N>
void Aim(Neighbourhood<D, N>& nb, const LONG (&cell)[D], const LONG (&period)[D]) {
  if (nb.stamp != 0 && std::memcmp(nb.cell, cell, sizeof cell) == 0 &&
      std::memcmp(nb.period, period, sizeof period) == 0)
    return;
  std::memcpy(nb.cell, cell, sizeof cell);
  std::memcpy(nb.period, period, sizeof period);
  for (int a = 0; a < D; ++a) WrappedAround(cell[a], period[a], nb.wrapped[a]);
  if (++nb.stamp == 0) {
    std::memset(nb.placed, 0, sizeof nb.placed);
    nb.stamp = 1;
  }
}

// Hash of the wrapped cell coordinates, w first in 4D.
inline LONG CellHash(const LONG (&n)[3]) { return perm[(n[0] + perm[(n[1] + perm[n[2]]) & 1023]) & 1023]; }
inline LONG CellHash(const LONG (&n)[4]) {
  return perm[(n[3] + perm[(n[0] + perm[(n[1] + perm[n[2]]) & 1023]) & 1023]) & 1023];
}

template <int D, int N>
__attribute__((noinline)) void PlacePoints(Neighbourhood<D, N>& nb, LONG k, const LONG (&offset)[N][D]) {
  CellPoints<D>& cp = nb.points[k];
  LONG n[D];
#pragma GCC unroll 4
  for (int a = 0; a < D; ++a) n[a] = nb.wrapped[a][offset[k][a] + 1];
  const LONG h = CellHash(n);
#pragma GCC unroll 16
  for (int j = 0; j < D * D; ++j) cp.at[j / D][j % D] = Draw(ULONG(h), j + 1);
#pragma GCC unroll 4
  for (int i = 0; i < D; ++i) cp.id[i] = perm[(h + i) & 1023];
  nb.placed[k] = nb.stamp;
}

template <int D, int N>
inline const CellPoints<D>& PointsOf(Neighbourhood<D, N>& nb, LONG k, const LONG (&offset)[N][D]) {
  if (nb.placed[k] != nb.stamp) PlacePoints(nb, k, offset);
  return nb.points[k];
}

// |v|^e, the Minkowski share of one axis. For exponents 1 and 2 the power of a float is exact in
// double precision, so pow returns exactly what the product gives.
inline LReal MinkowskiTerm(Real v, LReal e) {
  const LReal x = std::fabs(LReal(v));
  if (e == 2.0) return x * x;
  if (e == 1.0) return x;
  return std::pow(x, e);
}

// How a metric measures an offset v from the sample. The search compares keys, each a
// non-decreasing function of every |v_i| computed in the same float operations as the distance:
// the squared length (Euclidean), the distance itself (maximum, Manhattan) or the sum of powers
// (Minkowski). Term() is one axis's share; Key() combines the shares in the order the distance
// sums its components (3D: x, y, z, except Minkowski y, x, z; 4D Euclidean and Minkowski y, x, z,
// w); Root() turns a key into the distance, rounded as before the search compared keys.
template <LONG M> struct Measure {
  typedef Real KeyT;
  Real e;
  static Real Term(Real v) { return v * v; }
  static Real Key(const Real (&t)[3]) { return t[0] + t[1] + t[2]; }
  static Real Key(const Real (&t)[4]) { return t[1] + t[0] + t[2] + t[3]; }
  Real Root(Real k) const { return std::sqrt(k); }
};
template <> struct Measure<VOR_MAXIMUM> {
  typedef Real KeyT;
  Real e;
  static Real Term(Real v) { return std::fabs(v); }
  static Real Key(const Real (&t)[3]) { return FMax(FMax(t[0], t[1]), t[2]); }
  static Real Key(const Real (&t)[4]) { return FMax(FMax(t[0], t[1]), FMax(t[2], t[3])); }
  Real Root(Real k) const { return k; }
};
template <> struct Measure<VOR_MANHATTAN> {
  typedef Real KeyT;
  Real e;
  static Real Term(Real v) { return std::fabs(v); }
  static Real Key(const Real (&t)[3]) { return t[0] + t[1] + t[2]; }
  static Real Key(const Real (&t)[4]) { return t[0] + t[1] + t[2] + t[3]; }
  Real Root(Real k) const { return k; }
};
template <> struct Measure<VOR_MINKOWSKI> {
  typedef LReal KeyT;
  LReal e;
  LReal l1Share;  // c with c * L1 <= the distance: D^(1/e - 1) for e >= 1, else 1
  LReal Term(Real v) const { return MinkowskiTerm(v, e); }
  static LReal Key(const LReal (&t)[3]) { return t[1] + t[0] + t[2]; }
  static LReal Key(const LReal (&t)[4]) { return t[1] + t[0] + t[2] + t[3]; }
  Real Root(LReal k) const { return Real(std::pow(k, 1.0 / e)); }
};

// The nearest three so far: distances in r, ids and keys beside them. A point enters only when its
// distance is below F3; equal distances keep the point found first.
template <class KeyT> struct Nearest {
  KeyT k1, k2, k3;
  LONG id1 = 0, id2 = 0, id3 = 0;
  void Insert(VorRes& r, Real d, KeyT k, LONG id) {
    if (d < r.f1) {
      r.f3 = r.f2; r.f2 = r.f1; r.f1 = d;
      k3 = k2; k2 = k1; k1 = k;
      id3 = id2; id2 = id1; id1 = id;
    } else if (d < r.f2) {
      r.f3 = r.f2; r.f2 = d;
      k3 = k2; k2 = k;
      id3 = id2; id2 = id;
    } else if (d < r.f3) {
      r.f3 = d;
      k3 = k;
      id3 = id;
    }
  }
};

// The cell skip test of a Minkowski exponent below 1, kept as it always was: the distance to the
// neighbour cell's centre against its radius plus F3. Such a sum breaks the triangle inequality,
// so the test can drop a cell that holds a nearer point, and rendered patterns depend on which.
template <int D> bool CentreMayHoldNearer(const Real (&q)[D], LReal e, LReal radius, Real f3) {
  LReal sum = std::pow(LReal(std::fabs(q[1])), e) + std::pow(LReal(std::fabs(q[0])), e);
  for (int a = 2; a < D; ++a) sum += std::pow(LReal(std::fabs(q[a])), e);
  return std::pow(sum, 1.0 / e) < radius + LReal(f3);
}

// Search of the D-dimensional noise over the N neighbour cells in table order. It finds exactly
// the points, distances and ids that a search taking every root and testing cell centres finds.
//
// A cell is skipped when the key of its nearest face, edge or corner is at least F3's key: every
// point inside has offsets at least as long on each axis, computed in the same float operations
// (the cell's far side is reached by adding the largest draw, 1.0), so its key is at least as large
// and it could not enter. A point whose key is at least F3's is passed over without its root: the
// root is non-decreasing, so its distance could not be below F3 either. Minkowski sums carry a
// margin of 2^-30 over their powers' rounding, which is not exactly monotonic.
template <LONG M, int D, int N>
void Search(const Real (&p)[D], const VorSettings& s, const LONG (&offset)[N][D], Neighbourhood<D, N>& nb,
            VorRes& r, LONG (&ids)[3]) {
  typedef typename Measure<M>::KeyT KeyT;
  Measure<M> m{};
  m.e = decltype(m.e)(s.exponent);
  if constexpr (M == VOR_MINKOWSKI) m.l1Share = m.e >= 1.0 ? std::pow(LReal(D), 1.0 / m.e - 1.0) : 1.0;
  const bool centreSkip = M == VOR_MINKOWSKI && LReal(s.exponent) < 1.0;
  const LReal radius = centreSkip ? 0.5 * std::pow(LReal(D), 1.0 / LReal(s.exponent)) : 0.0;
  const LONG periods[4] = {s.periodX, s.periodY, s.periodZ, s.periodW};
  LONG cell[D], period[D];
  Real f[D];
  KeyT near[D][3];  // per axis, the term of the cell face nearest the sample for offsets -1, 0, 1
  for (int a = 0; a < D; ++a) {
    cell[a] = VorCell(p[a]);
    period[a] = ClampPeriod(periods[a]);
    f[a] = p[a] - Real(cell[a]);
    if (centreSkip) continue;
    near[a][0] = m.Term(Real(-1) - f[a] + 1.0f);
    near[a][1] = KeyT(0);  // also the power of 0 for the exponents at least 1 that come here
    near[a][2] = m.Term(Real(1) - f[a]);
  }
  Aim(nb, cell, period);
  const LReal slack = M == VOR_MINKOWSKI ? 1.0 + 0x1p-30 : 1.0;
  r.f1 = r.f2 = r.f3 = 100000.0f;
  Nearest<KeyT> best;
  best.k1 = best.k2 = best.k3 = KeyT(INFINITY);
  for (LONG k = 0; k < N; ++k) {
    if (k > 0) {
      if (centreSkip) {
        Real q[D];
        for (int a = 0; a < D; ++a) q[a] = Real(offset[k][a]) + 0.5f - f[a];
        if (!CentreMayHoldNearer(q, LReal(s.exponent), radius, r.f3)) continue;
      } else {
        KeyT t[D];
#pragma GCC unroll 4
        for (int a = 0; a < D; ++a) t[a] = near[a][offset[k][a] + 1];
        if (!(LReal(m.Key(t)) < LReal(best.k3) * slack)) continue;
      }
    }
    const CellPoints<D>& cp = PointsOf(nb, k, offset);
    Real d0[D];
#pragma GCC unroll 4
    for (int a = 0; a < D; ++a) d0[a] = Real(offset[k][a]) - f[a];
#pragma GCC unroll 4
    for (int i = 0; i < D; ++i) {
      Real v[D];
#pragma GCC unroll 4
      for (int a = 0; a < D; ++a) v[a] = d0[a] + cp.at[i][a];
      if constexpr (M == VOR_MINKOWSKI) {
        // The powers are dear: a point whose distance is surely not below F3 is passed over
        // without them. The distance is at least the largest |v_a| and at least l1Share times
        // their sum; the margin covers the rounding of the powers and the root.
        LReal largest = 0.0, sum = 0.0;
#pragma GCC unroll 4
        for (int a = 0; a < D; ++a) {
          const LReal c = std::fabs(LReal(v[a]));
          largest = FMax(largest, c);
          sum += c;
        }
        if (FMax(largest, m.l1Share * sum) > LReal(r.f3) * (1.0 + 0x1p-20)) continue;
      }
      KeyT t[D];
#pragma GCC unroll 4
      for (int a = 0; a < D; ++a) t[a] = m.Term(v[a]);
      const KeyT key = m.Key(t);
      if (!(LReal(key) < LReal(best.k3) * slack)) continue;
      best.Insert(r, m.Root(key), key, cp.id[i]);
    }
  }
  ids[0] = best.id1;
  ids[1] = best.id2;
  ids[2] = best.id3;
}

void Finish(VorRes& r, const LONG (&ids)[3], LONG metric, LReal e, LReal manhattan);

// The 3D noise measures every point of the 27 cells at once, four lanes at a time (one cell's
// three points and a lane that is never near), and then walks only the points that can be among
// the nearest three in table order, exactly as a search visiting every point one by one would.
typedef Real Lanes __attribute__((vector_size(16)));
typedef int32_t LaneMask __attribute__((vector_size(16)));

inline Lanes Splat(Real x) { return Lanes{x, x, x, x}; }
inline Lanes Load(const Real (&p)[4]) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline Lanes Abs(Lanes v) { return Lanes(LaneMask(v) & 0x7fffffff); }
// a < b ? a : b and a > b ? a : b per lane, NaN included, in one instruction where there is one.
inline Lanes Min(Lanes a, Lanes b) {
#if defined(__SSE2__)
  return Lanes(_mm_min_ps(__m128(a), __m128(b)));
#else
  return a < b ? a : b;
#endif
}
inline Lanes Max(Lanes a, Lanes b) {
#if defined(__SSE2__)
  return Lanes(_mm_max_ps(__m128(a), __m128(b)));
#else
  return a > b ? a : b;
#endif
}
// Lane i of v moved to lane i ^ S (S 1 or 2).
template <int S> inline Lanes Swap(Lanes v) {
#if defined(__SSE2__)
  const __m128 x = __m128(v);
  return Lanes(S == 1 ? _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1)) : _mm_shuffle_ps(x, x, _MM_SHUFFLE(1, 0, 3, 2)));
#else
  return Lanes{v[0 ^ S], v[1 ^ S], v[2 ^ S], v[3 ^ S]};
#endif
}
// Per lane, the three least of lane i's and lane i ^ S's ascending three least (no NaN). The third
// takes three from one side, or two from one side and one from the other.
template <int S> inline void MergeLeast3(Lanes (&m)[3]) {
  const Lanes a = m[0], b = m[1], c = m[2], a2 = Swap<S>(a), b2 = Swap<S>(b), c2 = Swap<S>(c);
  m[0] = Min(a, a2);
  m[1] = Min(Min(b, b2), Max(a, a2));
  m[2] = Min(Min(c, c2), Min(Max(b, a2), Max(a, b2)));
}
// Bit i set when lane i of the comparison holds.
inline unsigned LaneBits(LaneMask m) {
#if defined(__SSE2__)
  return unsigned(_mm_movemask_ps(_mm_castsi128_ps(__m128i(m))));
#else
  return unsigned((m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8));
#endif
}

// A cell's three feature points by the cell's hash, in lanes per axis. The points depend on the
// hash alone, so the generator runs once, when the program is built, instead of per sample; the
// fourth lane lies far outside every neighbourhood.
struct CellLanes {
  alignas(16) Real at[3][4];  // [axis][point]
};
struct PointTable3 {
  CellLanes cell[1024];
  constexpr PointTable3() : cell() {
    for (ULONG h = 0; h < 1024; ++h)
      for (int i = 0; i < 4; ++i)
        for (int a = 0; a < 3; ++a) cell[h].at[a][i] = i < 3 ? Draw(h, 3 * i + a + 1) : 1.0e6f;
  }
};
constexpr PointTable3 kPoints3;

// What the lane search compares, per metric: a value of each lane's point that is at least its
// distance's (Reach) and one that is at most it (Near), both non-decreasing in the distance. For
// the metrics below they are the key itself; Minkowski has its own, from the norms around it.
template <LONG M> Lanes Key3(const Lanes (&v)[3]);
template <> inline Lanes Key3<VOR_EUCLIDEAN>(const Lanes (&v)[3]) {
  return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}
template <> inline Lanes Key3<VOR_MAXIMUM>(const Lanes (&v)[3]) {
  return Max(Max(Abs(v[0]), Abs(v[1])), Abs(v[2]));
}
template <> inline Lanes Key3<VOR_MANHATTAN>(const Lanes (&v)[3]) { return Abs(v[0]) + Abs(v[1]) + Abs(v[2]); }

// Squared bounds on a Minkowski distance with exponent e >= 1 in three dimensions, from the
// maximum, Manhattan and Euclidean norms: m <= d <= l1, 3^(1/e - 1) l1 <= d, and d lies between
// l2 and 3^(1/e - 1/2) l2 (below for e >= 2, above for e <= 2).
struct MinkowskiBounds {
  LReal exponent = 0;
  Real l1Low = 0, l2Low = 0, l2High = 0;  // the squared factors
  void Aim(LReal e) {
    if (e == exponent) return;
    exponent = e;
    const Real l1 = Real(std::pow(3.0, 1.0 / e - 1.0)), l2 = Real(std::pow(3.0, 1.0 / e - 0.5));
    l1Low = l1 * l1;
    l2Low = FMin(l2 * l2, 1.0f);
    l2High = FMax(l2 * l2, 1.0f);
  }
  // Squares: the exponent is at least 2. Then l2 alone bounds from above (l2High is 1, and
  // l1^2 >= l2 but for rounding), and l1 adds nothing below (3^(2/e - 2) l1^2 <= 3^(2/e - 1) l2,
  // as l1^2 <= 3 l2), so only squares are taken; the largest square is the square of the largest
  // absolute value, bit for bit. The bounds left out could only narrow the candidates by a hair.
  template <bool Squares> void Measure(const Lanes (&v)[3], Lanes& reach, Lanes& near) const {
    if constexpr (Squares) {
      const Lanes xx = v[0] * v[0], yy = v[1] * v[1], zz = v[2] * v[2], l2 = xx + yy + zz;
      reach = l2;
      near = Max(Max(Max(xx, yy), zz), Splat(l2Low) * l2);
    } else {
      const Lanes x = Abs(v[0]), y = Abs(v[1]), z = Abs(v[2]);
      const Lanes most = Max(Max(x, y), z), l1 = x + y + z, l2 = x * x + y * y + z * z;
      reach = Min(l1 * l1, Splat(l2High) * l2);
      near = Max(Max(most * most, Splat(l1Low) * (l1 * l1)), Splat(l2Low) * l2);
    }
  }
};

// The powers last taken on this thread, per axis, by the bits of |v| and the exponent.
// Neighbouring samples of a scan, and every sample of a texture whose w is constant, share
// coordinates on some axes, so the same offsets come back there; a table per axis keeps an axis
// that moves from pushing out the others. Entries carry their exponent, which also picks their
// place, so noises of other exponents asked in turn (layered shaders) share the tables instead of
// clearing them. pow is a pure function, so a remembered power is the one it returns.
class PowerMemo {
 public:
  LReal Term(int axis, Real v, Real e) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= 0x7fffffffu;  // |v|
    uint32_t exponentBits;
    std::memcpy(&exponentBits, &e, sizeof exponentBits);
    Entry& entry = entries_[axis][((bits ^ exponentBits) * 0x9e3779b1u) >> 24];
    if (entry.bits != bits || entry.exponent != e) entry = {bits, e, MinkowskiTerm(v, e)};
    return entry.power;
  }

 private:
  struct Entry {
    uint32_t bits = ~0u;  // all ones (never the bits of an absolute value) while empty
    Real exponent = 0;
    LReal power = 0;
  };
  Entry entries_[3][256];
};

// The points that can be among the nearest three of any sample near an anchor sample a of the same
// cell: those whose distance from a is at most F3(a) + 2 kReach plus a margin, in table order. A
// sample p no farther from a than kReach in the Manhattan norm (which bounds every metric's norm
// here) has F3(p) <= F3(a) + |p - a|, and a point within F3(p) of p lies within F3(a) + 2 |p - a|
// of a. The margin (2^-10) covers by far the rounding of the measured distances (under 2^-18),
// of the squared bounds Minkowski compares and of |p - a|.
constexpr Real kReach = 0.25f;
constexpr Real kReachMargin = 0x1p-10f;
struct Anchor3 {
  bool valid = false;
  LONG metric = 0;
  LReal exponent = 0;
  Real at[3] = {0, 0, 0};
  int n = 0;  // points listed, padded to whole lanes by points far outside the neighbourhood
  alignas(16) Real offset[3][84] = {};  // per axis, the point's cell offset -1, 0 or 1
  alignas(16) Real draw[3][84] = {};    // per axis, the point's place inside its cell
  uint32_t tag[84] = {};                // the point's Tag
};

// The hashes of the 27 cells around the last sample's cell on this thread, in cubes3d order; a
// scan asks for many samples in one cell before it moves on. The periods are kept as the caller
// gave them, so a repeated sample need not clamp them again.
struct Hood3 {
  bool aimed = false;
  LONG cell[3] = {}, period[3] = {};
  LONG hash[27] = {};
  MinkowskiBounds minkowski;
  PowerMemo powers;
  Anchor3 anchor;
};
thread_local Hood3 tHood3;

__attribute__((noinline)) void Reaim3(Hood3& hood, const LONG (&cell)[3], const LONG (&periods)[3]) {
  hood.aimed = true;
  hood.anchor.valid = false;
  std::memcpy(hood.cell, cell, sizeof cell);
  std::memcpy(hood.period, periods, sizeof periods);
  LONG n[3][3];  // per axis, the wrapped coordinates of the cells at offsets -1, 0, 1
  for (int a = 0; a < 3; ++a) WrappedAround(cell[a], ClampPeriod(periods[a]), n[a]);
  LONG yz[3][3];
#pragma GCC unroll 3
  for (int y = 0; y < 3; ++y)
#pragma GCC unroll 3
    for (int z = 0; z < 3; ++z) yz[y][z] = perm[(n[1][y] + perm[n[2][z]]) & 1023];
#pragma GCC unroll 27
  for (int k = 0; k < 27; ++k)
    hood.hash[k] = perm[(n[0][cubes3d[k][0] + 1] + yz[cubes3d[k][1] + 1][cubes3d[k][2] + 1]) & 1023];
}

// True when the sample stays in the last sample's neighbourhood.
inline bool Aim3(Hood3& hood, const LONG (&cell)[3], const LONG (&periods)[3]) {
  if (!hood.aimed || ((hood.cell[0] ^ cell[0]) | (hood.cell[1] ^ cell[1]) | (hood.cell[2] ^ cell[2]) |
                      (hood.period[0] ^ periods[0]) | (hood.period[1] ^ periods[1]) | (hood.period[2] ^ periods[2])) != 0) {
    Reaim3(hood, cell, periods);
    return false;
  }
  return true;
}

// A point of the neighbourhood as the search ranks it: its slot 4k + i (point i of cell k, so
// slots follow table order) above its id.
inline uint32_t Tag(int slot, LONG hash) { return uint32_t(slot) << 10 | uint32_t(perm[(hash + (slot & 3)) & 1023]); }

// The nearest three so far, as ranks: a distance's bits (distances are never negative, so their
// bits order as they do) above its point's tag. The least three ranks are the three least
// distances, equal distances keeping the point first in table order.
struct Least3 {
  // The lesser and the greater of two ranks, in arithmetic: which one it is cannot be predicted.
  static uint64_t Least(uint64_t a, uint64_t b) { return b ^ ((a ^ b) & -uint64_t(a < b)); }
  static uint64_t Most(uint64_t a, uint64_t b) { return a ^ ((a ^ b) & -uint64_t(a < b)); }
  uint64_t rank[3] = {~uint64_t(0), ~uint64_t(0), ~uint64_t(0)};
  void Insert(Real distance, uint32_t tag) {
    uint32_t bits;
    std::memcpy(&bits, &distance, sizeof bits);
    const uint64_t x = uint64_t(bits) << 32 | tag;
    rank[2] = Least(Most(x, rank[1]), rank[2]);
    rank[1] = Least(Most(x, rank[0]), rank[1]);
    rank[0] = Least(x, rank[0]);
  }
  // The result, as a search that lets a point in only while it is nearer than F3, which starts at
  // 100000, finds it.
  void Result(VorRes& r, LONG (&ids)[3]) const {
    Real* f[3] = {&r.f1, &r.f2, &r.f3};
    for (int j = 0; j < 3; ++j) {
      const uint32_t bits = uint32_t(rank[j] >> 32);
      Real d;
      std::memcpy(&d, &bits, sizeof d);
      const bool in = d < 100000.0f;  // an unfilled rank reads as NaN
      *f[j] = in ? d : 100000.0f;
      ids[j] = in ? LONG(rank[j] & 1023) : 0;
    }
  }
};

template <LONG M> void Voronoi3dT(const Vector& p, const VorSettings& s, VorRes& r);

// The nearest three of a 3D sample. Every point of the neighbourhood is measured, so the result
// is the three least distances, ties going to the point first in table order; the cell skip test
// of a sequential search never drops a point that could enter for these metrics (Minkowski with
// an exponent from 1 to 32 included).
//
// Only points whose Near value is at most a bound on the third least distance can enter. The
// bound is the largest of the per-lane least Reach values: the nearest first, second and third
// point of any cell are three distinct points. A margin keeps every point whose distance rounds to
// the bound's (2^-20, a root's rounding) or whose bounds were rounded (2^-16, Minkowski). The few
// that remain are ranked in table order, without branches.
template <LONG M, bool Squares> __attribute__((always_inline)) inline void Nearest3(const Vector& p, const VorSettings& s, VorRes& r) {
  const Real at[3] = {p.x, p.y, p.z};
  const LONG periods[3] = {s.periodX, s.periodY, s.periodZ};
  LONG cell[3];
  Real fraction[3];
  for (int a = 0; a < 3; ++a) {
    cell[a] = CellOf(at[a]);
    fraction[a] = at[a] - Real(cell[a]);
  }
  Hood3& hood = tHood3;
  const bool stayed = Aim3(hood, cell, periods);
  const LReal e = s.exponent;
  if constexpr (M == VOR_MINKOWSKI) hood.minkowski.Aim(e);
  // The offsets bound every distance's rounding only while each fraction lies in [0, 1), which
  // fails only where the cells are clamped.
  const bool inCell = fraction[0] >= 0 && fraction[0] < 1 && fraction[1] >= 0 && fraction[1] < 1 &&
                      fraction[2] >= 0 && fraction[2] < 1;
  Anchor3& anchor = hood.anchor;
  alignas(16) Real near[27][4], reach[M == VOR_MINKOWSKI ? 27 : 1][4];
  const Real margin = M == VOR_MINKOWSKI ? 1.0f + 0x1p-16f : 1.0f + 0x1p-20f;
  // The points that may be among the nearest three, in table order.
  struct Candidate {
    uint32_t tag;
    Real near, reach;
  } chosen[81];
  int count = 0;
  Least3 best;
  Real r1 = INFINITY, r2 = INFINITY, r3 = INFINITY;  // Minkowski: the candidates' three least Reach values
  // A point that may enter: the plain metrics rank it at once, in the loop that finds it, which
  // spares a second loop and the mispredicted end of it; Minkowski keeps it for the powers below.
  const auto take = [&](Real nearValue, Real reachValue, uint32_t tag) {
    if constexpr (M == VOR_MINKOWSKI) {
      chosen[count++] = {tag, nearValue, reachValue};
      r3 = FMin(FMax(reachValue, r2), r3);
      r2 = FMin(FMax(reachValue, r1), r2);
      r1 = FMin(reachValue, r1);
    } else {
      best.Insert(Measure<M>{}.Root(nearValue), tag);
    }
  };
  const bool reuse = stayed && inCell && anchor.valid && anchor.metric == M && anchor.exponent == e &&
                     std::fabs(at[0] - anchor.at[0]) + std::fabs(at[1] - anchor.at[1]) +
                             std::fabs(at[2] - anchor.at[2]) <= kReach;
  if (reuse) {
    // Only the anchor's list is measured, lane by lane in the same operations as below; it holds
    // the nearest three, so what follows picks the same points with the same distances.
    alignas(16) Real listNear[84], listReach[M == VOR_MINKOWSKI ? 84 : 1];
    Lanes least[3] = {Splat(INFINITY), Splat(INFINITY), Splat(INFINITY)};  // per lane, the three least
    for (int j = 0; j < anchor.n; j += 4) {
      Lanes v[3];
#pragma GCC unroll 3
      for (int a = 0; a < 3; ++a)
        v[a] = (Load(*reinterpret_cast<const Real(*)[4]>(&anchor.offset[a][j])) - Splat(fraction[a])) +
               Load(*reinterpret_cast<const Real(*)[4]>(&anchor.draw[a][j]));
      Lanes rv, nv;
      if constexpr (M == VOR_MINKOWSKI) {
        hood.minkowski.template Measure<Squares>(v, rv, nv);
        std::memcpy(&listReach[j], &rv, sizeof rv);
      } else {
        rv = nv = Key3<M>(v);
      }
      least[2] = Min(Max(rv, least[1]), least[2]);
      least[1] = Min(Max(rv, least[0]), least[1]);
      least[0] = Min(rv, least[0]);
      std::memcpy(&listNear[j], &nv, sizeof nv);
    }
    // The third least Reach value of the list bounds the third least distance: merge the lanes'
    // three least pairwise, then the pairs.
    MergeLeast3<1>(least);
    MergeLeast3<2>(least);
    const Real third = least[2][0];
    if constexpr (M == VOR_MINKOWSKI) {
      if (!(third >= 0x1p-60f)) {
        Voronoi3dT<M>(p, s, r);
        return;
      }
    }
    const Lanes bound = Splat(third * margin);
    uint64_t candidates[2] = {0, 0};  // bit j: listed point j; one loop over them all below
    for (int j = 0; j < anchor.n; j += 4)
      candidates[j >> 6] |= uint64_t(LaneBits(Load(*reinterpret_cast<const Real(*)[4]>(&listNear[j])) <= bound)) << (j & 63);
    for (int half = 0; half < 2; ++half)
      for (uint64_t bits = candidates[half]; bits != 0; bits &= bits - 1) {
        const int listed = half * 64 + __builtin_ctzll(bits);
        take(listNear[listed], M == VOR_MINKOWSKI ? listReach[listed] : 0.0f, anchor.tag[listed]);
      }
  } else {
    Real rel[3][3];  // per axis, offset - fraction for the offsets -1, 0, 1
    for (int a = 0; a < 3; ++a)
      for (int o = 0; o < 3; ++o) rel[a][o] = Real(o - 1) - fraction[a];
    Lanes least[2] = {Splat(INFINITY), Splat(INFINITY)};
#pragma GCC unroll 27
    for (int k = 0; k < 27; ++k) {
      const CellLanes& c = kPoints3.cell[hood.hash[k]];
      Lanes v[3];
#pragma GCC unroll 3
      for (int a = 0; a < 3; ++a) v[a] = Splat(rel[a][cubes3d[k][a] + 1]) + Load(c.at[a]);
      Lanes rv, nv;
      if constexpr (M == VOR_MINKOWSKI) {
        hood.minkowski.template Measure<Squares>(v, rv, nv);
        std::memcpy(reach[k], &rv, sizeof rv);
      } else {
        rv = nv = Key3<M>(v);
      }
      least[k & 1] = Min(rv, least[k & 1]);
      std::memcpy(near[k], &nv, sizeof nv);
    }
    const Lanes lo = Min(least[0], least[1]);
    const Real third = FMax(FMax(lo[0], lo[1]), lo[2]);
    if constexpr (M == VOR_MINKOWSKI) {
      // Three points within 2^-30 of the sample: their squared bounds or powers may have
      // underflowed and bound nothing, so the sequential search decides.
      if (!(third >= 0x1p-60f)) {
        Voronoi3dT<M>(p, s, r);
        return;
      }
    }
    const Lanes bound = Splat(third * margin);
    uint64_t candidates[2] = {0, 0};  // bit 4k + i: point i of cell k; NaN is never one
#pragma GCC unroll 27
    for (int k = 0; k < 27; ++k)
      candidates[k >> 4] |= uint64_t(LaneBits(Load(near[k]) <= bound) & 7u) << (4 * (k & 15));
    for (int half = 0; half < 2; ++half)
      for (uint64_t bits = candidates[half]; bits != 0; bits &= bits - 1) {
        const int slot = half * 64 + __builtin_ctzll(bits);
        take(near[slot >> 2][slot & 3], M == VOR_MINKOWSKI ? reach[slot >> 2][slot & 3] : 0.0f, Tag(slot, hood.hash[slot >> 2]));
      }
  }
  if constexpr (M == VOR_MINKOWSKI) {
    // The powers are dear. The candidates hold the three least Reach values, so the third least
    // of theirs bounds the third least distance more tightly than the lanes did.
    const Real tighter = r3 * margin;
    // The sums of powers of those left; only sums that may round to a distance no farther than
    // the third least take the root. Above the cut a root exceeds the third least sum's by a
    // factor over 1 + 2^-21, more than a float step, since (1 + 2^-21)^e <= 1 + e 2^-20 for
    // e <= 32; so three points are surely nearer.
    struct Sum {
      uint32_t tag;
      LReal key;
    } sums[81];
    // The points that pass each filter are gathered first, without a branch to predict per point.
    int kept[81], left = 0;
    for (int j = 0; j < count; ++j) {
      kept[left] = j;
      left += chosen[j].near <= tighter;
    }
    int m = 0;
    LReal k1 = INFINITY, k2 = INFINITY, k3 = INFINITY;
    for (int q = 0; q < left; ++q) {
      const int j = kept[q];
      const int slot = int(chosen[j].tag >> 10), k = slot >> 2, i = slot & 3;
      const CellLanes& c = kPoints3.cell[hood.hash[k]];
      LReal t[3];
#pragma GCC unroll 3
      for (int a = 0; a < 3; ++a) {  // unrolled: each axis's memo hits or misses alike
        const Real v = (Real(cubes3d[k][a]) - fraction[a]) + c.at[a][i];
        t[a] = stayed ? hood.powers.Term(a, v, s.exponent) : MinkowskiTerm(v, e);
      }
      const LReal key = t[1] + t[0] + t[2];
      sums[m++] = {chosen[j].tag, key};
      k3 = FMin(FMax(key, k2), k3);
      k2 = FMin(FMax(key, k1), k2);
      k1 = FMin(key, k1);
    }
    const LReal cut = k3 * (1.0 + e * 0x1p-19);
    left = 0;
    for (int j = 0; j < m; ++j) {
      kept[left] = j;
      left += sums[j].key <= cut;
    }
    for (int q = 0; q < left; ++q) {
      const Sum& sum = sums[kept[q]];
      best.Insert(e == 1.0 ? Real(sum.key) : Real(std::pow(sum.key, 1.0 / e)), sum.tag);
    }
  }
  LONG ids[3];
  best.Result(r, ids);
  if (!reuse && stayed && inCell && r.f3 < 100000.0f) {
    // A second sample in one cell suggests a scan: this one becomes the anchor. Near values are
    // squared for Euclidean and Minkowski.
    const Real reachOut = r.f3 + 2.0f * kReach + kReachMargin;
    const Lanes limit = Splat(M == VOR_EUCLIDEAN || M == VOR_MINKOWSKI ? reachOut * reachOut : reachOut);
    uint64_t listed[2] = {0, 0};
#pragma GCC unroll 27
    for (int k = 0; k < 27; ++k)
      listed[k >> 4] |= uint64_t(LaneBits(Load(near[k]) <= limit) & 7u) << (4 * (k & 15));
    int n = 0;
    for (int half = 0; half < 2; ++half)
      for (uint64_t bits = listed[half]; bits != 0; bits &= bits - 1, ++n) {
        const int slot = half * 64 + __builtin_ctzll(bits), k = slot >> 2, i = slot & 3;
        const CellLanes& c = kPoints3.cell[hood.hash[k]];
#pragma GCC unroll 3
        for (int a = 0; a < 3; ++a) {
          anchor.offset[a][n] = Real(cubes3d[k][a]);
          anchor.draw[a][n] = c.at[a][i];
        }
        anchor.tag[n] = Tag(slot, hood.hash[k]);
      }
    anchor.valid = n >= 3;
    anchor.metric = M;
    anchor.exponent = e;
    for (int a = 0; a < 3; ++a) anchor.at[a] = at[a];
    for (; n % 4 != 0; ++n)
      for (int a = 0; a < 3; ++a) {
        anchor.offset[a][n] = 0;
        anchor.draw[a][n] = 1.0e6f;
      }
    anchor.n = n;
  }
  Finish(r, ids, M, e, 0.7142857142857143);
}

void Finish(VorRes& r, const LONG (&ids)[3], LONG metric, LReal e, LReal manhattan) {
  r.id1 = Real(ids[0]) * 0.0009765625f;
  r.id2 = Real(ids[1]) * 0.0009765625f;
  r.id3 = Real(ids[2]) * 0.0009765625f;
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
  const Real at[3] = {p.x, p.y, p.z};
  LONG ids[3];
  Search<M>(at, s, cubes3d, tNear3, r, ids);
  Finish(r, ids, M, s.exponent, 0.7142857142857143);
}

template <LONG M> void Voronoi4dT(const Vector& p, Real w, const VorSettings& s, VorRes& r) {
  const Real at[4] = {p.x, p.y, p.z, w};
  LONG ids[3];
  Search<M>(at, s, cubes4d, tNear4, r, ids);
  Finish(r, ids, M, s.exponent, LReal(0.5f));
}

}  // namespace

namespace {

// The lane search compiled twice: with the AVX2 instruction set's three-operand encoding, which
// spares most register copies, and for any x86-64 (or other) processor. Neither may contract a
// product and a sum, so both give the same bits.
#if defined(__x86_64__) && defined(__GNUC__)
template <LONG M, bool Squares = false>
__attribute__((target("avx2"), noinline)) void WideNearest3(const Vector& p, const VorSettings& s, VorRes& r) {
  Nearest3<M, Squares>(p, s, r);
}
const bool kWide = [] {
  __builtin_cpu_init();  // this may run before the runtime's own constructor has read the processor
  return __builtin_cpu_supports("avx2") != 0;
}();
#else
template <LONG M, bool Squares = false> void WideNearest3(const Vector& p, const VorSettings& s, VorRes& r) {
  Nearest3<M, Squares>(p, s, r);
}
const bool kWide = false;
#endif
template <LONG M, bool Squares = false>
__attribute__((noinline)) void PortableNearest3(const Vector& p, const VorSettings& s, VorRes& r) {
  Nearest3<M, Squares>(p, s, r);
}

template <bool Wide, LONG M, bool Squares = false> void Search3d(const Vector& p, const VorSettings& s, VorRes& r) {
  if constexpr (Wide)
    WideNearest3<M, Squares>(p, s, r);
  else
    PortableNearest3<M, Squares>(p, s, r);
}

template <bool Wide> void Voronoi3dOn(const Vector& p, const VorSettings& s, VorRes& r) {
  switch (s.metric) {
    case VOR_MAXIMUM: Search3d<Wide, VOR_MAXIMUM>(p, s, r); break;
    case VOR_MANHATTAN: Search3d<Wide, VOR_MANHATTAN>(p, s, r); break;
    case VOR_MINKOWSKI:
      // Below 1 the skip test of the sequential search decides the result; far above, powers
      // of small offsets underflow and the bounds of the lane search no longer hold.
      if (LReal(s.exponent) >= 2.0 && LReal(s.exponent) <= 32.0)
        Search3d<Wide, VOR_MINKOWSKI, true>(p, s, r);
      else if (LReal(s.exponent) >= 1.0 && LReal(s.exponent) <= 32.0)
        Search3d<Wide, VOR_MINKOWSKI>(p, s, r);
      else
        Voronoi3dT<VOR_MINKOWSKI>(p, s, r);
      break;
    default: Search3d<Wide, VOR_EUCLIDEAN>(p, s, r); break;
  }
}

}  // namespace

void Voronoi3d(const Vector& p, float, const VorSettings& s, VorRes& r) {
  if (kWide)
    Voronoi3dOn<true>(p, s, r);
  else
    Voronoi3dOn<false>(p, s, r);
}

void Voronoi3dPortable(const Vector& p, float, const VorSettings& s, VorRes& r) { Voronoi3dOn<false>(p, s, r); }

void Voronoi4d(const Vector& p, float w, const VorSettings& s, VorRes& r) {
  switch (s.metric) {
    case VOR_MAXIMUM: Voronoi4dT<VOR_MAXIMUM>(p, w, s, r); break;
    case VOR_MANHATTAN: Voronoi4dT<VOR_MANHATTAN>(p, w, s, r); break;
    case VOR_MINKOWSKI: Voronoi4dT<VOR_MINKOWSKI>(p, w, s, r); break;
    default: Voronoi4dT<VOR_EUCLIDEAN>(p, w, s, r); break;
  }
}

// The host's gradient noise, its fBm forms, the ridged multifractal and the noise probe.
#include "c4d_noise.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

#include "c4d_random.h"
#include "hostctl_noise.h"

namespace {

// Seed of the render helpers' permutation.
constexpr LONG kRenderSeed = 0;

// Shuffles 0..255 from the first index down with a Random seeded by seed, so equal seeds give
// equal tables. The table is written twice into 512 entries, so a lookup of up to 255 + 256 = 511
// in GradientNoise needs no wrap.
void BuildPermutation(LONG seed, UCHAR* perm) {
  UCHAR p[256];
  for (int i = 0; i < 256; ++i) p[i] = UCHAR(i);
  Random rnd;
  rnd.Init(ULONG(seed));
  for (int i = 255; i > 0; --i) {
    // Get01 may answer exactly 1, which would pick one past i.
    int j = int(rnd.Get01() * Real(i + 1));
    if (j > i) j = i;
    std::swap(p[i], p[j]);
  }
  for (int i = 0; i < 512; ++i) perm[i] = p[i & 255];
}

// The quintic 6f^5 - 15f^4 + 10f^3: 0 at 0, 1 at 1, 0.5 at 0.5, with flat first and second
// derivatives at both ends so neighbouring cells join smoothly.
inline double Fade(double f) { return f * f * f * (f * (f * 6.0 - 15.0) + 10.0); }

// One of the 32 gradients: three components of +-1 and one of 0 (which one by h >> 3), signs by
// the low three bits, dotted with (x, y, z, t).
inline double Grad(int h, double x, double y, double z, double t) {
  double a, b, c;
  // Bits 3 and 4 pick the coordinate left out; for h = 9 y drops and bit 0 negates the first of
  // the rest, giving -x + z + t.
  switch ((h >> 3) & 3) {
    case 0: a = y; b = z; c = t; break;
    case 1: a = x; b = z; c = t; break;
    case 2: a = x; b = y; c = t; break;
    default: a = x; b = y; c = z; break;
  }
  return ((h & 1) ? -a : a) + ((h & 2) ? -b : b) + ((h & 4) ? -c : c);
}

// Lattice cell (wrapped to 0..255) and position inside it.
inline int Cell(double v, double* f) {
  const double fl = std::floor(v);
  *f = v - fl;
  // fmod keeps the sign of fl, so negative cells are lifted into range: v = -0.25 gives fl = -1, f
  // = 0.75 and cell 255.
  double r = std::fmod(fl, 256.0);
  if (r < 0) r += 256.0;
  return int(r);
}

inline double Lerp(double a, double b, double s) { return a + (b - a) * s; }

double GradientNoise(const UCHAR* perm, double x, double y, double z, double t) {
  // A non-finite coordinate answers 0 rather than sending NaN or infinity through floor and fmod.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(t)) return 0.0;
  double fx, fy, fz, ft;
  const int X = Cell(x, &fx), Y = Cell(y, &fy), Z = Cell(z, &fz), T = Cell(t, &ft);
  const double sx = Fade(fx), sy = Fade(fy), sz = Fade(fz), st = Fade(ft);
  double byT[2];
  for (int dt = 0; dt < 2; ++dt) {
    double byZ[2];
    for (int dz = 0; dz < 2; ++dz) {
      double byY[2];
      for (int dy = 0; dy < 2; ++dy) {
        double byX[2];
        for (int dx = 0; dx < 2; ++dx) {
          // Each lookup adds the next coordinate to the previous hash; the deepest index is at
          // most 511, within the doubled table.
          const int h = perm[perm[perm[perm[X + dx] + Y + dy] + Z + dz] + T + dt];
          byX[dx] = Grad(h & 31, fx - dx, fy - dy, fz - dz, ft - dt);
        }
        // Corners are blended along x, then y, z and t, each by the faded position inside the
        // cell.
        byY[dy] = Lerp(byX[0], byX[1], sx);
      }
      byZ[dz] = Lerp(byY[0], byY[1], sy);
    }
    byT[dt] = Lerp(byZ[0], byZ[1], sz);
  }
  const double v = Lerp(byT[0], byT[1], st);
  return v < -1.0 ? -1.0 : (v > 1.0 ? 1.0 : v);
}

// Octave count held to [1, most]; NaN counts as 1.
double HoldOctaves(double octaves, LONG most) {
  // The negated test also sends NaN to 1.
  if (!(octaves >= 1.0)) return 1.0;
  return octaves > double(most) ? double(most) : octaves;
}

// F over octaves (held to [1, most]) with weights w[0 .. most]; of |g| when absG.
double FbmSum(const UCHAR* perm, const Vector& p, Real t, double octaves, LONG most, double lacunarity,
              const Real* w, bool absG) {
  const double o = HoldOctaves(octaves, most);
  const LONG whole = LONG(o);
  const double frac = o - double(whole);
  double sum = 0, weight = 0, freq = 1.0;
  // Whole octaves count fully and the next one by the fraction: octaves 2.5 sums k = 0 and 1 at
  // full weight and k = 2 at half. Only x, y and z are scaled by freq; t stays as given.
  for (LONG k = 0; k <= whole && k <= most; ++k, freq *= lacunarity) {
    const double wk = k < whole ? double(w[k]) : frac * double(w[k]);
    if (wk == 0.0) continue;
    double g = GradientNoise(perm, p.x * freq, p.y * freq, p.z * freq, t);
    if (absG) g = std::fabs(g);
    sum += wk * g;
    weight += wk;
  }
  // Dividing by the weight used keeps the sum inside [-1, 1]; with no weight at all the answer is
  // 0.
  const double f = weight > 0 ? sum / weight : 0.0;
  if (!std::isfinite(f)) return 0.0;
  return f < -1.0 ? -1.0 : (f > 1.0 ? 1.0 : f);
}

// Maps [-1, 1] onto [0, 1].
inline Real Unit(double v) { return Real((v + 1.0) * 0.5); }

// Weights 2^-k of type 13 and the render helpers.
const Real* HalvingWeights() {
  static const struct Table {
    Real w[NOISE_MAX_OCTAVES + 1];
    Table() {
      // 2^-k: 1, 0.5, 0.25 and so on, built once on first use.
      for (LONG k = 0; k <= NOISE_MAX_OCTAVES; ++k) w[k] = Real(std::ldexp(1.0, -int(k)));
    }
  } table;
  return table.w;
}

// Shared by Noise, Turbulence and Fbm, built once from kRenderSeed on first use.
const UCHAR* RenderPermutation() {
  static const struct Perm {
    UCHAR p[512];
    Perm() { BuildPermutation(kRenderSeed, p); }
  } perm;
  return perm.p;
}

// The probe: a flag read on every call, the rest under a lock.
std::atomic<bool> gProbing{false};
std::mutex gProbeLock;
std::function<Real(const hostctl::NoiseCall&)> gProbe;
std::vector<hostctl::NoiseCall> gCalls;

bool Probe(const hostctl::NoiseCall& call, Real* answer) {
  if (!gProbing.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(gProbeLock);
  // Checked again under the lock, as the probe may have been cleared after the flag was read.
  if (!gProbe) return false;
  gCalls.push_back(call);
  *answer = gProbe(call);
  return true;
}

}  // namespace

C4DNoise* C4DNoise::Alloc(LONG seed) {
  C4DNoise* n = gNew C4DNoise;
  // The permutation is built only when the allocation succeeded; a NULL result is returned as it
  // is.
  if (n) BuildPermutation(seed, n->perm_);
  return n;
}

void C4DNoise::Free(C4DNoise*& noise) { gDelete(noise); }

Bool C4DNoise::InitFbm(LONG octaves, Real lacunarity, Real h) {
  if (octaves < 0 || octaves > NOISE_MAX_OCTAVES || !std::isfinite(lacunarity) || !(lacunarity > 0) ||
      !std::isfinite(h))
    return FALSE;
  // Weights lacunarity^(-k h) go to a local table first, so a non-finite one leaves the previous
  // weights, octave count and lacunarity untouched. Lacunarity 2 and h 1 give 1, 0.5, 0.25.
  Real w[NOISE_MAX_OCTAVES + 1];
  for (LONG k = 0; k <= octaves; ++k) {
    w[k] = Real(std::pow(double(lacunarity), -double(k) * double(h)));
    if (!std::isfinite(w[k])) return FALSE;
  }
  for (LONG k = 0; k <= octaves; ++k) weights_[k] = w[k];
  fbmOctaves_ = octaves;
  lacunarity_ = lacunarity;
  return TRUE;
}

Real C4DNoise::Gradient(LReal x, LReal y, LReal z, LReal t) const {
  return Real(GradientNoise(perm_, x, y, z, t));
}

Real C4DNoise::Noise(LONG type, Bool two_d, const Vector& p, Real t, Real octaves, Bool absolute, Real, Real,
                     LONG) {
  // Only the noise sees z zeroed for two_d; the probe records the p it was given.
  const Vector q(p.x, p.y, two_d ? 0.0f : p.z);
  Real answer;
  if (Probe({hostctl::NoiseCall::NOISE, type, two_d, p, t, octaves, absolute, 0, 0}, &answer)) return answer;
  // Before InitFbm only the first octave exists.
  const LONG most = fbmOctaves_ > 1 ? fbmOctaves_ : 1;
  switch (type) {
    case NOISE_NOISE: return Unit(GradientNoise(perm_, q.x, q.y, q.z, t));
    case NOISE_FBM: return Unit(FbmSum(perm_, q, t, octaves, most, lacunarity_, weights_, false));
    // Turbulence sums |g|, already in [0, 1], so it is not mapped by Unit.
    case NOISE_TURBULENCE: return Real(FbmSum(perm_, q, t, octaves, most, lacunarity_, weights_, true));
    case NOISE_OCTAVES: {
      // Octave noise ignores InitFbm: lacunarity 2 and halving weights up to NOISE_MAX_OCTAVES;
      // absolute answers |f| instead of mapping it.
      const double f = FbmSum(perm_, q, t, octaves, NOISE_MAX_OCTAVES, 2.0, HalvingWeights(), false);
      return absolute ? Real(std::fabs(f)) : Unit(f);
    }
    // Any other type answers 0.
    default: return 0.0f;
  }
}

Real C4DNoise::RidgedMultifractal(const Vector& p, Real t, Real octaves, Real offset, Real gain, LONG) {
  Real answer;
  if (Probe({hostctl::NoiseCall::RIDGED, 0, FALSE, p, t, octaves, FALSE, offset, gain}, &answer)) return answer;
  const LONG most = fbmOctaves_ > 1 ? fbmOctaves_ : 1;
  const double o = HoldOctaves(octaves, most);
  const LONG whole = LONG(o);
  const double frac = o - double(whole);
  double sum = 0, weight = 0, freq = 1.0, prev = 1.0;
  for (LONG k = 0; k <= whole && k <= most; ++k, freq *= lacunarity_) {
    const double wk = k < whole ? double(weights_[k]) : frac * double(weights_[k]);
    if (wk == 0.0) continue;
    // offset - |g|, squared, peaks where the noise crosses zero, giving ridges.
    const double r = double(offset) - std::fabs(GradientNoise(perm_, p.x * freq, p.y * freq, p.z * freq, t));
    double s = r * r;
    if (k > 0) {
      // Each later octave is scaled by gain times the previous octave's signal, held to [0, 1], so
      // detail builds where the previous octave was high.
      double c = double(gain) * prev;
      c = c < 0 ? 0 : (c > 1 ? 1 : c);
      s *= c;
    }
    prev = s;
    sum += wk * s;
    weight += wk;
  }
  // With |g| in [0, 1] and the scale at most 1, each octave's signal is at most the larger of
  // offset^2 and (1 - offset)^2, so dividing by weight times that keeps v within [0, 1]; offset 1
  // gives a divisor equal to weight.
  const double a = double(offset) * offset, b = (1.0 - offset) * (1.0 - offset);
  const double div = weight * (a > b ? a : b);
  const double v = div > 0 ? sum / div : 0.0;
  return std::isfinite(v) ? Real(v < 0 ? 0 : (v > 1 ? 1 : v)) : 0.0f;
}

Bool C4DNoise::HasOctaves(LONG type) {
  return type == NOISE_FBM || type == NOISE_TURBULENCE || type == NOISE_OCTAVES;
}

Bool C4DNoise::HasAbsolute(LONG type) { return type == NOISE_OCTAVES; }

BaseContainer C4DNoise::CreateMenuContainer(Bool withNone) {
  BaseContainer bc;
  bc.SetString(NOISE_NOISE, String("Noise"));
  bc.SetString(NOISE_FBM, String("FBM"));
  bc.SetString(NOISE_TURBULENCE, String("Turbulence"));
  bc.SetString(NOISE_OCTAVES, String("Octave Noise"));
  // NOISE_NONE is listed only on request.
  if (withNone) bc.SetString(NOISE_NONE, String("None"));
  return bc;
}

Real Noise(const Vector& p, Real t) {
  Real answer;
  if (Probe({hostctl::NoiseCall::RENDER_NOISE, 0, FALSE, p, t, 0, FALSE, 0, 0}, &answer)) return answer;
  return Unit(GradientNoise(RenderPermutation(), p.x, p.y, p.z, t));
}

Real Turbulence(const Vector& p, Real t, Real octaves, Bool absolute) {
  Real answer;
  if (Probe({hostctl::NoiseCall::TURBULENCE, 0, FALSE, p, t, octaves, absolute, 0, 0}, &answer)) return answer;
  const double f = FbmSum(RenderPermutation(), p, t, octaves, NOISE_MAX_OCTAVES, 2.0, HalvingWeights(), false);
  return absolute ? Real(std::fabs(f)) : Unit(f);
}

void InitFbm(Real* table, LONG octaves, Real lacunarity, Real h) {
  if (!table || octaves < 0 || octaves > NOISE_MAX_OCTAVES || !std::isfinite(lacunarity) || !(lacunarity > 0) ||
      !std::isfinite(h))
    return;
  // Layout read back by Fbm: table[0] holds the lacunarity, table[1 .. octaves + 1] the weights.
  // Invalid input leaves the table unwritten.
  table[0] = lacunarity;
  for (LONG k = 0; k <= octaves; ++k) table[1 + k] = Real(std::pow(double(lacunarity), -double(k) * double(h)));
}

Real Fbm(const Real* table, const Vector& p, Real t, Real octaves) {
  Real answer;
  if (Probe({hostctl::NoiseCall::FBM, 0, FALSE, p, t, octaves, FALSE, 0, 0}, &answer)) return answer;
  if (!table) return 0.0f;
  // Weights are read for as many octaves as asked, up to NOISE_MAX_OCTAVES, so the table should
  // have been filled by InitFbm for at least that many.
  return Real(FbmSum(RenderPermutation(), p, t, octaves, NOISE_MAX_OCTAVES, table[0], table + 1, false));
}

namespace hostctl {

void SetNoiseProbe(std::function<Real(const NoiseCall&)> probe) {
  std::lock_guard<std::mutex> lock(gProbeLock);
  gProbe = std::move(probe);
  // Probing follows whether a probe is set: an empty function turns it off. Recorded calls stay
  // until ClearNoiseCalls.
  gProbing.store(bool(gProbe), std::memory_order_release);
}

std::vector<NoiseCall> NoiseCalls() {
  std::lock_guard<std::mutex> lock(gProbeLock);
  // Returns a copy taken under the lock, so later calls do not change it.
  return gCalls;
}

void ClearNoiseCalls() {
  std::lock_guard<std::mutex> lock(gProbeLock);
  gCalls.clear();
}

}  // namespace hostctl

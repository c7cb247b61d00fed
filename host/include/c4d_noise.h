// The host's noise (library 1011190, C4DNoise) and the render helpers Noise, Turbulence, InitFbm
// and Fbm.
//
// Everything is built on one 4D gradient noise g(x, y, z, t): a 256-entry permutation (the
// identity shuffled by Random seeded with the noise's seed), one of 32 gradients per lattice
// corner (three components of +-1, one of 0), quintic fade between corners. g is 0 at every
// integer point, lies in [-1, 1] (clamped), and changes by at most NOISE_GRADIENT_BOUND times
// the sum of the absolute coordinate differences between two points (a Lipschitz bound in the
// 1-norm). Coordinates are floored in double precision and wrap every 256 units; a point with a
// coordinate that is not finite gives 0. u(v) = (v + 1) / 2 maps [-1, 1] to [0, 1].
//
// fBm over octaves: F = sum w_k g(lambda^k p, t) / sum w_k, k from 0, with w_k = lambda^(-k h).
// A fractional octave count o takes floor(o) whole octaves and the next one weighted by
// o - floor(o), in both sums. F lies in [-1, 1].
#pragma once

#include "c4d_container.h"
#include "c4d_memory.h"
#include "c4d_types.h"
#include "c4d_vector.h"

// Largest change of g per unit of |dx| + |dy| + |dz| + |dt|.
constexpr double NOISE_GRADIENT_BOUND = 12.25;
// Most octaves any fBm takes.
constexpr LONG NOISE_MAX_OCTAVES = 32;

// Noise types of C4DNoise::Noise and C4DNoise::CreateMenuContainer. Any other id gives 0.
enum {
  NOISE_NOISE = 0,        // u(g)
  NOISE_FBM = 3,          // u(F) with InitFbm's lacunarity and weights
  NOISE_TURBULENCE = 8,   // F over |g| (in [0, 1]) with InitFbm's lacunarity and weights
  NOISE_OCTAVES = 13,     // u(F) with lacunarity 2 and w_k = 2^-k, up to 32 octaves; |F| when absolute
  NOISE_NONE = 99         // always 0
};

class C4DNoise : public HostAllocated {
 public:
  // A noise whose permutation comes from seed, or NULL when memory is short.
  static C4DNoise* Alloc(LONG seed);
  // Frees noise (NULL is allowed) and sets it to NULL.
  static void Free(C4DNoise*& noise);

  // Prepares the weights of types 3 and 8 and of the ridged multifractal: lacunarity lambda and
  // w_k = lambda^(-k h) for k = 0 .. octaves. FALSE (nothing changed) unless 0 <= octaves <= 32,
  // lambda is finite and above 0, h is finite and every weight is finite.
  Bool InitFbm(LONG octaves, Real lacunarity, Real h);

  // The noise of `type` at p and time t, in [0, 1]. With two_d the z coordinate is taken as 0.
  // octaves is held to [1, InitFbm's count] for types 3 and 8 (1 before InitFbm) and to [1, 32]
  // for type 13; a count that is not a number counts as 1. absolute matters for type 13 only;
  // t_repeat, s_repeat and repeat are accepted and ignored.
  Real Noise(LONG type, Bool two_d, const Vector& p, Real t = 0.0f, Real octaves = 4.0f,
             Bool absolute = FALSE, Real t_repeat = 0.25f, Real s_repeat = 0.25f, LONG repeat = 0);
  // Ridged multifractal in [0, 1] with InitFbm's lacunarity and weights (octaves as for type 3):
  // s_0 = (offset - |g(p)|)^2, s_k = (offset - |g(lambda^k p)|)^2 * clamp(gain * s_(k-1), 0, 1),
  // result sum w_k s_k / (sum w_k * max(offset^2, (1 - offset)^2)). 0 when that divisor is 0 or
  // the result is not a number.
  Real RidgedMultifractal(const Vector& p, Real t, Real octaves, Real offset, Real gain, LONG repeat = 0);

  // Types that take an octave count (3, 8, 13) and the absolute option (13).
  static Bool HasOctaves(LONG type);
  static Bool HasAbsolute(LONG type);
  // The noise-type menu: choice id -> name for 0, 3, 8, 13 and, withNone, 99, in that order.
  static BaseContainer CreateMenuContainer(Bool withNone);

  // g at (x, y, z, t) with this noise's permutation (in [-1, 1]).
  Real Gradient(LReal x, LReal y, LReal z, LReal t) const;

 private:
  C4DNoise() = default;
  UCHAR perm_[512] = {};
  LONG fbmOctaves_ = 0;  // 0: InitFbm not called
  Real lacunarity_ = 2.0f;
  Real weights_[NOISE_MAX_OCTAVES + 1] = {1.0f};
};

// Render helpers on the host's fixed permutation.
// u(g(p, t)), in [0, 1].
Real Noise(const Vector& p, Real t = 0.0f);
// fBm over g with lacunarity 2 and w_k = 2^-k, octaves held to [1, 32]: u(F), or |F| when
// absolute; in [0, 1].
Real Turbulence(const Vector& p, Real t, Real octaves, Bool absolute);
// Fills table (octaves + 2 entries) for Fbm: table[0] = lacunarity, table[1 + k] = w_k for
// k = 0 .. octaves. Nothing is written unless 0 <= octaves <= 32, the lacunarity is finite and
// above 0 and h is finite.
void InitFbm(Real* table, LONG octaves, Real lacunarity, Real h);
// F of the table's lacunarity and weights, in [-1, 1]; octaves held to [1, 32] and must not
// exceed the count the table was made for.
Real Fbm(const Real* table, const Vector& p, Real t, Real octaves);

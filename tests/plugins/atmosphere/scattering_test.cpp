// The scattering maths without the host's renderer: phases, the sphere clip and the closed-form
// transmission against a numerical integral, for render states read from the material's
// defaults.
#include <gtest/gtest.h>

#include <cmath>

#include "atmosphereids.h"
#include "atmospheresettings.h"
#include "expect.h"
#include "scattering.h"

namespace {

// The default settings with the chosen layers on.
MyRender Render(bool rayleigh, bool mie) {
  BaseContainer bc;
  WriteDefaults(bc);
  bc.SetBool(ATMOSPHERE_RAYLEIGH + LAYER_ENABLE, rayleigh);
  bc.SetBool(ATMOSPHERE_MIE + LAYER_ENABLE, mie);
  MyRender r;
  ReadRenderSettings(bc, r);
  return r;
}

TEST(AtmospherePhase, RayleighAndMieValues) {
  EXPECT_NEAR(RayleighPhase(0), 0.0596831, 1e-7);
  EXPECT_NEAR(RayleighPhase(1), 0.1193662, 1e-7);
  EXPECT_NEAR(RayleighPhase(-1), 0.1193662, 1e-7);
  EXPECT_NEAR(MiePhase(0), 0.0098718, 1e-7);
  EXPECT_NEAR(MiePhase(1), 2.8299975, 1e-6);
  EXPECT_NEAR(MiePhase(-1), 0.0071760, 1e-7);
}

struct ClipCase {
  const char* name;
  LVector o;
  double t0, t1;
  bool hit;
  double want0, want1;
};

class AtmosphereClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(AtmosphereClip, RaySphereClip) {
  const ClipCase c = GetParam();
  double t0 = c.t0, t1 = c.t1;
  EXPECT_EQ(RaySphereClip(5, c.o, LVector(0, 0, 1), t0, t1, 1), c.hit ? TRUE : FALSE);
  EXPECT_DOUBLE_EQ(t0, c.want0);
  EXPECT_DOUBLE_EQ(t1, c.want1);
}

INSTANTIATE_TEST_SUITE_P(Cases, AtmosphereClip,
                         ::testing::Values(ClipCase{"Through", LVector(0, 0, -10), 0, 100, true, 5, 15},
                                           ClipCase{"EndsBefore", LVector(0, 0, -10), 0, 3, false, 0, 3},
                                           ClipCase{"FromCentre", LVector(0, 0, 0), 0, 100, true, 0, 5},
                                           ClipCase{"Misses", LVector(6, 0, -10), 0, 100, false, 0, 100},
                                           ClipCase{"Tangent", LVector(5, 0, -10), 0, 100, true, 10, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtmosphereTransmission, VerticalRayFromTheSurface) {
  const LVector o(0, 100, 0), d(0, 1, 0);
  MyRender rayleigh = Render(true, false);
  // The ray leaves the Rayleigh layer 40 km up: 0.628931 units of the 10.
  EXPECT_NEAR(ChapmanDepth(8, 6360, 1, 40, 6360), 7.92185, 1e-4);
  ExpectRelative(rayleigh.SegmentTransmission(o, d, 0, 10), LVector(0.955093, 0.898575, 0.769347), 1e-5);
  MyRender both = Render(true, true);
  ExpectRelative(both.SegmentTransmission(o, d, 0, 10), LVector(0.932643, 0.877454, 0.751263), 1e-5);
  MyRender none = Render(false, false);
  EXPECT_EQ(none.SegmentTransmission(o, d, 0, 10), LVector(1, 1, 1));
}

// ∫ e^(-h/H) dl (km) along o + t·d for t in [0, L], in the layer (below its top), by Simpson's
// rule: the optical depth of a unit coefficient.
double NumericalDepth(const MyRender& r, const ScatterLayer& layer, const LVector& o, const LVector& d, double L) {
  const int n = 200000;
  const double dt = L / n;
  double sum = 0;
  for (int i = 0; i <= n; ++i) {
    const double h = ((o + d * (i * dt)).GetLength() - r.radiusUnits) * r.kmPerUnit;
    const double f = h < layer.top ? std::exp(-h / layer.scaleHeight) : 0;
    sum += f * (i == 0 || i == n ? 1 : (i % 2 ? 4 : 2));
  }
  return sum * dt / 3 * r.kmPerUnit;
}

struct RayCase {
  const char* name;
  LVector o, d;
  double L;
};

class AtmosphereDepth : public ::testing::TestWithParam<RayCase> {};

TEST_P(AtmosphereDepth, ClosedFormWithinOnePercentOfTheIntegral) {
  const RayCase c = GetParam();
  const LVector d = !c.d;
  for (bool rayleigh : {true, false}) {
    MyRender r = Render(rayleigh, !rayleigh);
    const double beta = r.layers[0].beta[0];
    const double closed = -std::log(r.SegmentTransmission(c.o, d, 0, c.L).x) / beta;
    const double numeric = NumericalDepth(r, r.layers[0], c.o, d, c.L);
    EXPECT_NEAR(closed, numeric, 0.01 * numeric) << (rayleigh ? "Rayleigh" : "Mie");
  }
}

const double kKm = 1.0 / 63.6;  // one kilometre in scene units

INSTANTIATE_TEST_SUITE_P(
    Rays, AtmosphereDepth,
    ::testing::Values(RayCase{"Vertical", LVector(0, 100, 0), LVector(0, 1, 0), 10},
                      RayCase{"Diagonal", LVector(0, 100 + kKm, 0), LVector(1, 1, 0), 10},
                      RayCase{"Horizontal", LVector(0, 100 + kKm, 0), LVector(1, 0, 0), 5},
                      RayCase{"Grazing", LVector(-3, 100 + 0.5 * kKm, 0), LVector(1, 0, 0), 6},
                      RayCase{"Downward", LVector(0, 100 + 4 * kKm, 0), LVector(0.6, -0.05, 0), 0.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AtmosphereScattering, BelowTheSurfaceScattersAsAtTheSurface) {
  const MyRender r = Render(true, true);
  EXPECT_EQ(r.ScatterCoefficient(-5, 0.3), r.ScatterCoefficient(0, 0.3));
  const MyRender rayleigh = Render(true, false);
  EXPECT_NEAR(rayleigh.ScatterCoefficient(8, 0.3).z / rayleigh.ScatterCoefficient(0, 0.3).z, std::exp(-1.0), 1e-12);
}

TEST(AtmosphereTransmission, DeepRaysGiveNoNaN) {
  // Mie only, coefficients (20, 20, 0): a ray from 3 km dipping at mu = -0.9 far below the
  // radius (no planet in the way) overflows the fit; the blue channel scatters nothing.
  BaseContainer bc;
  WriteDefaults(bc);
  bc.SetBool(ATMOSPHERE_RAYLEIGH + LAYER_ENABLE, FALSE);
  bc.SetVector(ATMOSPHERE_MIE + LAYER_COEFFS, Vector(20, 20, 0));
  MyRender r;
  ReadRenderSettings(bc, r);
  const LVector o(0, 100 + 3 * kKm, 0);
  const LVector d(std::sqrt(1 - 0.81), -0.9, 0);
  for (double L : {45.0, 90.05, 135.0, 180.0}) {
    const LVector t = r.SegmentTransmission(o, d, 0, L);
    EXPECT_EQ(t, LVector(0, 0, 1)) << L;
  }
}

}  // namespace

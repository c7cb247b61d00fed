// The material's parameters in its container: the defaults, the read-only values beside them
// and the render state read from them, held to the bounds the renderer needs.
#include <gtest/gtest.h>

#include <cmath>

#include "atmosphereids.h"
#include "atmospheresettings.h"
#include "scattering.h"

namespace {

TEST(AtmosphereSettings, DefaultsAndReadOnlyValues) {
  BaseContainer bc;
  WriteDefaults(bc);
  EXPECT_NEAR(bc.GetReal(ATMOSPHERE_UNITS_PER_KM), 0.01572327, 1e-8);
  EXPECT_NEAR(bc.GetReal(ATMOSPHERE_KM_PER_UNIT), 63.6, 1e-4);
  EXPECT_NEAR(bc.GetReal(ATMOSPHERE_RAYLEIGH + LAYER_SCALEHEIGHT_UNITS), 0.1257862, 1e-7);
  EXPECT_NEAR(bc.GetReal(ATMOSPHERE_MIE + LAYER_SCALEHEIGHT_UNITS), 0.01886792, 1e-8);
  EXPECT_EQ(bc.GetLong(ATMOSPHERE_STEPS), 8);
  EXPECT_EQ(bc.GetLong(ATMOSPHERE_MIE + LAYER_PHASE), 1);
  for (LONG id : {1002, 1003, 2003, 3003}) EXPECT_TRUE(IsReadOnlyParameter(id)) << id;
  for (LONG id : {1000, 1001, 1008, 2002, 3002, 4003, 1013}) EXPECT_EQ(IsReadOnlyParameter(id), id == 4003) << id;
}

TEST(AtmosphereSettings, ZeroRadiiAndHeightsStayFinite) {
  BaseContainer bc;
  WriteDefaults(bc);
  bc.SetReal(ATMOSPHERE_RADIUS_UNITS, 0);
  bc.SetReal(ATMOSPHERE_RADIUS_KM, -5);
  bc.SetReal(ATMOSPHERE_RAYLEIGH + LAYER_SCALEHEIGHT, 0);
  bc.SetLong(ATMOSPHERE_STEPS, 0);
  UpdateGuiValues(bc);
  for (LONG id : {1002, 1003, 2003, 3003}) EXPECT_TRUE(std::isfinite(bc.GetReal(id))) << id;
  MyRender r;
  ReadRenderSettings(bc, r);
  EXPECT_EQ(r.steps, 2);
  EXPECT_GT(r.radiusUnits, 0);
  EXPECT_GT(r.layers[0].scaleHeight, 0);
  const LVector t = r.CalcSegmentTransmissionCoeff(nullptr, LVector(0, 0.001, 0), LVector(0, 1, 0), 0, 1);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(std::isfinite(t[c]));
}

// The renderer takes 2 to 1000 steps along a ray whatever the container holds: fewer read samples
// that do not exist, more multiply the render's time without showing.
TEST(AtmosphereSettings, StepsStayWithinTheirRange) {
  const struct {
    LONG set, read;
  } cases[] = {{-7, 2}, {1, 2}, {8, 8}, {1000, 1000}, {1001, 1000}, {2147483647, 1000}};
  for (const auto& c : cases) {
    BaseContainer bc;
    WriteDefaults(bc);
    bc.SetLong(ATMOSPHERE_STEPS, c.set);
    MyRender r;
    ReadRenderSettings(bc, r);
    EXPECT_EQ(r.steps, c.read) << c.set;
  }
}

}  // namespace

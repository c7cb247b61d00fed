// The surface mapper over what the generator itself hands it: the cache entry of F1, the
// generator's UV transform and its parameter defaults.
#include <gtest/gtest.h>

#include "expect.h"
#include "mapper.h"
#include "plaxor_scene.h"

namespace {

using plaxortest::Gen;

// Uses GeneratorScene as it is: a document with the registered generator at its top.
class GeneratorMapper : public plaxortest::GeneratorScene {};

TEST_F(GeneratorMapper, MapsF1WithTheGeneratorsDefaults) {
  doc->InsertObject(plaxortest::UvQuads(), gen, nullptr);
  Bool children, useUv;
  BaseObject *surface, *uv;
  AGenerator::GetMapperInput(gen, bc, doc, children, useUv, surface, uv);
  MyHHelp hh = plaxortest::HelpFor(gen, doc);
  ASSERT_TRUE(Gen(gen)->UpdateMapperCache(gen, &hh, surface, uv, useUv, FALSE, TRUE, FALSE));
  CachedMapper* entry = Gen(gen)->FirstMapper();
  ASSERT_NE(entry, nullptr);
  MapperInfo* info = nullptr;
  ASSERT_TRUE(entry->CheckAndGetMapperInfo(doc, info));

  Mapper m;
  ASSERT_TRUE(m.Init(Gen(gen)->Trafo(), info, nullptr, *bc));
  EXPECT_EQ(m.upMode, 1);
  EXPECT_FALSE(m.perVertexScale);
  EXPECT_FLOAT_EQ(m.heightFactor, -1.0f);
  // 0.5 is sqrt(10000 / 1) / 200, the root of F1's 3D area over its UV area scaled by the
  // transform; the sign follows the negated height.
  EXPECT_FLOAT_EQ(m.uniformScale, -0.5f);
  Vector out;
  Real scale;
  // Layout (20, 40) is UV (0.6, 0.3), which lies on F1 at x = 10, z = 20; height -10 times -0.5
  // gives y = 5.
  ASSERT_TRUE(m.Map(Vector(20, 40, -10), out, scale));
  ExpectNear(out, Vector(10, 5, 20), 1e-4);
  Matrix frame;
  // Layout x stays x, layout y turns to +z and the negated height to -y, which makes a
  // right-handed frame.
  ASSERT_TRUE(m.MakeCoords(Matrix(Vector(-60, 30, 8), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1)), frame, scale));
  ExpectNear(frame, Matrix(Vector(-30, -4, 15), Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, -1, 0)), 1e-4);
  m.Free();
}

}  // namespace

// Lights as a render sees them: the light object, Illuminance with and without shadows and its
// recording, object restrictions and in/exclude inclusion tables.
#include <gtest/gtest.h>

#include <cmath>

#include "c4d.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_volume.h"
#include "scene_fixtures.h"

namespace {

// Fixture giving each test its own empty document, allocated in SetUp and freed in TearDown;
// lights and spheres a test adds belong to that document and go with it.
class Lights : public ::testing::Test {
 protected:
  void SetUp() override { doc_ = BaseDocument::Alloc(); ASSERT_NE(doc_, nullptr); }
  void TearDown() override { BaseDocument::Free(doc_); }

  // Illuminance of light i at p through a fresh world of the document.
  struct Lit {
    Bool ok;
    Vector col, lv;
  };
  // A new one-thread RenderWorld is built on every call, so lights added between calls are seen.
  // Only p and calcShadow vary; the three other geometry vectors are zero and the remaining two
  // flags are 0.
  Lit Illuminate(LONG i, const Vector& p, LONG calcShadow) {
    hostctl::RenderWorld world(doc_, 1);
    VolumeData vd;
    world.Bind(vd);
    Lit r;
    r.ok = vd.Illuminance(vd.GetLight(i), &r.col, &r.lv, p, Vector(), Vector(), Vector(), nullptr, calcShadow, 0, 0);
    return r;
  }

  BaseDocument* doc_ = nullptr;
};

// A fresh light is a white omni at brightness 1 with shadows off and in exclude mode. A clone must
// keep the light type.
TEST_F(Lights, LightObjectDefaults) {
  BaseObject* light = BaseObject::Alloc(Olight);
  ASSERT_NE(light, nullptr);
  const BaseContainer* bc = light->GetDataInstance();
  EXPECT_EQ(bc->GetVector(LIGHT_COLOR), Vector(1, 1, 1));
  EXPECT_EQ(bc->GetReal(LIGHT_BRIGHTNESS), 1.0f);
  EXPECT_EQ(bc->GetLong(LIGHT_TYPE), LIGHT_TYPE_OMNI);
  EXPECT_EQ(bc->GetBool(LIGHT_SHADOW), FALSE);
  EXPECT_EQ(bc->GetLong(LIGHT_EXCLUSION_MODE), LIGHT_EXCLUSION_EXCLUDE);
  BaseObject* clone = static_cast<BaseObject*>(light->GetClone(0));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->GetType(), Olight);
  BaseObject::Free(clone);
  BaseObject::Free(light);
}

// AddLight inserts at the front, so render order is the reverse of insertion. A light's colour is
// its colour scaled by brightness: (1, 0.5, 0.25) × 2 = (2, 1, 0.5).
TEST_F(Lights, RenderTakesLightsInDocumentOrder) {
  BaseObject* omni = AddLight(doc_, LIGHT_TYPE_OMNI, MatrixMove(Vector(0, 10, 0)), Vector(1, 0.5f, 0.25f));
  omni->GetDataInstance()->SetReal(LIGHT_BRIGHTNESS, 2.0f);
  BaseObject* sun = AddLight(doc_, LIGHT_TYPE_DISTANT, ShiningAlong(Vector(0, 0, 1)), Vector(1, 1, 1), TRUE);
  hostctl::RenderWorld world(doc_, 3);
  VolumeData vd;
  // Binding as CPU 2 of the world's 3 threads must show up in both the CPU index and the CPU count
  // the VolumeData reports.
  world.Bind(vd, 2);
  EXPECT_EQ(vd.GetCpuCount(), 3);
  EXPECT_EQ(vd.GetCurrentCpu(), 2);
  ASSERT_EQ(vd.GetLightCount(), 2);
  EXPECT_EQ(vd.GetLight(0)->link, sun);  // each new object goes first in the document
  EXPECT_EQ(vd.GetLight(1)->link, omni);
  EXPECT_EQ(vd.GetLight(1)->color, Vector(2, 1, 0.5f));
  EXPECT_EQ(vd.GetLight(0)->type, LIGHT_TYPE_DISTANT);
  EXPECT_EQ(vd.GetLight(0)->shadow, TRUE);
  // Indices outside 0..count-1 give null on both sides rather than wrapping.
  EXPECT_EQ(vd.GetLight(2), nullptr);
  EXPECT_EQ(vd.GetLight(-1), nullptr);
  EXPECT_EQ(world.GetInitRenderStruct()->doc, doc_);
  EXPECT_EQ(world.GetInitRenderStruct()->threadCount, 3);
  // The InitRenderStruct the world hands out carries the same document, thread count and bound
  // VolumeData.
  EXPECT_EQ(world.GetInitRenderStruct()->vd->GetLightCount(), 2);
  VolumeData unbound;
  EXPECT_EQ(unbound.GetLightCount(), 0);
}

TEST_F(Lights, IlluminanceGivesColourAndDirection) {
  AddLight(doc_, LIGHT_TYPE_OMNI, MatrixMove(Vector(0, 10, 0)), Vector(1, 0.5f, 0.25f));
  // The omni sits at (0, 10, 0) and the point at (0, 0, 10). Their difference (0, 10, -10)
  // normalised is (0, √0.5, -√0.5), so lv points from the point towards the light.
  const Lit omni = Illuminate(0, Vector(0, 0, 10), 0);
  EXPECT_TRUE(omni.ok);
  EXPECT_EQ(omni.col, Vector(1, 0.5f, 0.25f));
  ExpectNear(omni.lv, Vector(0, std::sqrt(0.5f), -std::sqrt(0.5f)), 1e-6);
  AddLight(doc_, LIGHT_TYPE_DISTANT, ShiningAlong(!Vector(1, 0, 1)));
  const Lit distant = Illuminate(0, Vector(5, 5, 5), 0);  // the sun is first now
  EXPECT_TRUE(distant.ok);
  // For a distant light, lv is the reverse of the shining direction, whatever the point.
  ExpectNear(distant.lv, -!Vector(1, 0, 1), 1e-6);
}

// One shadow scenario: lightShadow sets the light's own shadow switch, calcShadow is what
// Illuminance is asked for, and lit is the expected answer.
struct ShadowCase {
  const char* name;
  Bool lightShadow;
  LONG calcShadow;
  Vector p;
  bool lit;
};

class LightShadows : public Lights, public ::testing::WithParamInterface<ShadowCase> {};

TEST_P(LightShadows, OpaqueSpheresBlockOnlyWhenAsked) {
  const ShadowCase c = GetParam();
  // A sun straight down (+z of the light along -y) over an opaque sphere of radius 10 at the
  // origin.
  AddLight(doc_, LIGHT_TYPE_DISTANT, MatrixRotX(Real(M_PI / 2)), Vector(1, 1, 1), c.lightShadow);
  // Radius 10, so any point with |x| < 10 below the top of the sphere is under it.
  AddSphere(doc_, Vector(), 10);
  const Lit r = Illuminate(0, c.p, c.calcShadow);
  // A blocked point gives FALSE and black, but lv still points straight up at the sun, (0, 1, 0).
  EXPECT_EQ(r.ok, c.lit ? TRUE : FALSE);
  EXPECT_EQ(r.col, c.lit ? Vector(1, 1, 1) : Vector());
  ExpectNear(r.lv, Vector(0, 1, 0), 1e-6);
}

// Shadow needs both the light's switch and the ILLUMINANCE_SHADOW request. (0, 5, 0) is inside the
// sphere yet still blocked by its upper surface, while x = 11 lies just past radius 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, LightShadows,
    ::testing::Values(ShadowCase{"BelowShadowed", TRUE, ILLUMINANCE_SHADOW, Vector(0, -20, 0), false},
                      ShadowCase{"InsideShadowed", TRUE, ILLUMINANCE_SHADOW, Vector(0, 5, 0), false},
                      ShadowCase{"AboveLit", TRUE, ILLUMINANCE_SHADOW, Vector(0, 20, 0), true},
                      ShadowCase{"BesideLit", TRUE, ILLUMINANCE_SHADOW, Vector(11, -20, 0), true},
                      ShadowCase{"NotAsked", TRUE, ILLUMINANCE_FROM_MATERIAL, Vector(0, -20, 0), true},
                      ShadowCase{"LightCastsNone", FALSE, ILLUMINANCE_SHADOW, Vector(0, -20, 0), true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each refusal returns FALSE: no light, no colour output, or a VolumeData that was never bound. A
// refused call writes black into col when col is given.
TEST_F(Lights, IlluminanceRefusesWhatItCannotAnswer) {
  AddLight(doc_, LIGHT_TYPE_OMNI, Matrix());
  hostctl::RenderWorld world(doc_, 1);
  VolumeData vd, unbound;
  world.Bind(vd);
  Vector col(1, 1, 1), lv(1, 1, 1);
  EXPECT_FALSE(vd.Illuminance(nullptr, &col, &lv, Vector(), Vector(), Vector(), Vector(), nullptr, 0, 0, 0));
  EXPECT_EQ(col, Vector());
  EXPECT_FALSE(vd.Illuminance(vd.GetLight(0), nullptr, &lv, Vector(), Vector(), Vector(), Vector(), nullptr, 0, 0, 0));
  EXPECT_FALSE(unbound.Illuminance(vd.GetLight(0), &col, &lv, Vector(), Vector(), Vector(), Vector(), nullptr, 0, 0, 0));
}

// Calls made before Record(true) are not kept. A recorded call stores p, vd.op, the light,
// calcShadow and the hit flags exactly as passed.
TEST_F(Lights, RecordingKeepsPointObjectAndFlags) {
  AddLight(doc_, LIGHT_TYPE_OMNI, Matrix());
  BaseObject* sphere = AddSphere(doc_, Vector(), 1);
  hostctl::RenderWorld world(doc_, 1);
  VolumeData vd;
  world.Bind(vd);
  Vector col, lv;
  vd.Illuminance(vd.GetLight(0), &col, &lv, Vector(1, 2, 3), Vector(), Vector(), Vector(), nullptr, 1, 2, 3);
  EXPECT_TRUE(world.Calls().empty());  // not recording yet
  world.Record(true);
  // The recorded object is taken from vd.op at call time, not from anything Illuminance is given.
  vd.op = sphere;
  vd.Illuminance(vd.GetLight(0), &col, &lv, Vector(4, 5, 6), Vector(), Vector(), Vector(), nullptr, 0x100001, 0, 0x80);
  const std::vector<hostctl::IlluminanceCall> calls = world.Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].p, Vector(4, 5, 6));
  EXPECT_EQ(calls[0].op, sphere);
  EXPECT_EQ(calls[0].light, vd.GetLight(0));
  EXPECT_EQ(calls[0].calcShadow, 0x100001);
  EXPECT_EQ(calls[0].hitFlags, 0x80);
}

// One restriction scenario: listSphere picks what the list names, askNull queries with no object,
// and unlit is the expected outcome for both diffuse and specular.
struct RestrictionCase {
  const char* name;
  LONG mode;
  bool listSphere;  // else the list names another object
  bool askNull;     // ask for no object instead of the sphere
  bool unlit;
};

class LightRestriction : public Lights, public ::testing::WithParamInterface<RestrictionCase> {};

// Exclude mode darkens only a listed object. Include mode darkens every object not listed, even
// when no object is given.
TEST_P(LightRestriction, CalcRestrictionInc) {
  const RestrictionCase c = GetParam();
  BaseObject* light = AddLight(doc_, LIGHT_TYPE_OMNI, Matrix());
  BaseObject* sphere = AddSphere(doc_, Vector(), 1);
  BaseObject* other = AddSphere(doc_, Vector(5, 0, 0), 1);
  InExcludeData list;
  list.InsertObject(c.listSphere ? sphere : other, 0);
  light->GetDataInstance()->SetData(LIGHT_EXCLUSION_LIST, GeData(CUSTOMDATATYPE_INEXCLUDE_LIST, list));
  light->GetDataInstance()->SetLong(LIGHT_EXCLUSION_MODE, c.mode);
  hostctl::RenderWorld world(doc_, 1);
  VolumeData vd;
  world.Bind(vd);
  const RayLight* rl = vd.GetLight(0);
  ASSERT_NE(rl, nullptr);
  // The single list entry becomes one restricted object in the light's restriction.
  EXPECT_EQ(rl->lr.object_cnt, 1);
  // Both outputs start at 7, which is neither TRUE nor FALSE, so each case shows that
  // CalcRestrictionInc wrote them.
  Bool nodif = 7, nospec = 7;
  CalcRestrictionInc(&rl->lr, c.askNull ? nullptr : sphere, nodif, nospec);
  EXPECT_EQ(nodif, c.unlit ? TRUE : FALSE);
  EXPECT_EQ(nospec, c.unlit ? TRUE : FALSE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LightRestriction,
    ::testing::Values(RestrictionCase{"ExcludeListed", LIGHT_EXCLUSION_EXCLUDE, true, false, true},
                      RestrictionCase{"ExcludeOther", LIGHT_EXCLUSION_EXCLUDE, false, false, false},
                      RestrictionCase{"ExcludeNoObject", LIGHT_EXCLUSION_EXCLUDE, true, true, false},
                      RestrictionCase{"IncludeListed", LIGHT_EXCLUSION_INCLUDE, true, false, false},
                      RestrictionCase{"IncludeOther", LIGHT_EXCLUSION_INCLUDE, false, false, true},
                      RestrictionCase{"IncludeNoObject", LIGHT_EXCLUSION_INCLUDE, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A null restriction, or an include restriction with no entries, restricts nothing. Contrast
// IncludeNoObject, where a one-entry include list darkens a null object.
TEST_F(Lights, UnrestrictedLightReachesEverything) {
  Bool nodif = TRUE, nospec = TRUE;
  CalcRestrictionInc(nullptr, nullptr, nodif, nospec);
  EXPECT_FALSE(nodif);
  EXPECT_FALSE(nospec);
  ObjectRestriction empty;
  empty.mode = LIGHT_EXCLUSION_INCLUDE;
  nodif = nospec = TRUE;
  CalcRestrictionInc(&empty, nullptr, nodif, nospec);
  EXPECT_FALSE(nodif);
}

// Only live entries in the document count, giving 2 here (parent and plain). gone is freed before
// the build and elsewhere is in no document. An entry's flags admit its children only when they
// share a bit with the flags the table is built for.
TEST_F(Lights, InclusionTableHoldsLiveListedNodes) {
  BaseObject* parent = AddSphere(doc_, Vector(), 1);
  BaseObject* child = BaseObject::Alloc(Onull);
  child->InsertUnder(parent);
  BaseObject* plain = AddSphere(doc_, Vector(), 1);
  BaseObject* gone = AddSphere(doc_, Vector(), 1);
  BaseObject* elsewhere = BaseObject::Alloc(Onull);  // in no document
  InExcludeData list;
  list.InsertObject(parent, 1);
  list.InsertObject(plain, 0);
  list.InsertObject(gone, 0);
  list.InsertObject(elsewhere, 0);
  BaseObject::Free(gone);

  InclusionTable* table = list.BuildInclusionTable(doc_, 1);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->GetObjectCount(), 2);
  EXPECT_TRUE(table->Check(parent));
  EXPECT_TRUE(table->Check(child));  // entry flag 1 admits the hierarchy
  EXPECT_TRUE(table->Check(plain));
  EXPECT_FALSE(table->Check(elsewhere));
  EXPECT_FALSE(table->Check(nullptr));
  // FreeInclusionTable takes the pointer by reference and nulls it, so the second call below gets
  // null.
  FreeInclusionTable(table);
  EXPECT_EQ(table, nullptr);
  FreeInclusionTable(table);  // NULL does nothing

  table = list.BuildInclusionTable(doc_, 2);
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->Check(child));  // flag 1 shares no bit with 2
  FreeInclusionTable(table);
  BaseObject::Free(elsewhere);
}

// With an allocation failure armed, the build returns null and leaves the outstanding block count
// as it was before. The count is read before ResetAllocator is called.
TEST_F(Lights, InclusionTableComesFromTheHostAllocator) {
  InExcludeData list;
  list.InsertObject(AddSphere(doc_, Vector(), 1), 0);
  const LLONG before = hostctl::OutstandingBlocks();
  hostctl::ResetAllocator();
  hostctl::FailAllocation(1);
  InclusionTable* table = list.BuildInclusionTable(doc_, -1);
  hostctl::StopFailing();
  EXPECT_EQ(table, nullptr);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

}  // namespace

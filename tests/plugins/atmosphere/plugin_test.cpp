// The atmosphere material through the loaded plug-in and the stand-in's renderer: registration,
// parameters, the render state, and what CalcVolumetric and CalcTransparency answer for rays
// through a planet's air lit by the scene's lights.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "atmosphereids.h"
#include "c4d.h"
#include "c4d_description.h"
#include "c4d_registry.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_volume.h"
#include "module_copy.h"
#include "plugin_paths.h"

namespace {

// 1 / 63.6 is also the ATMOSPHERE_UNITS_PER_KM default, 0.01572327.
const double kKm = 1.0 / 63.6;  // one kilometre in scene units at the default radii

class Atmosphere : public ::testing::Test {
 protected:
  // The plug-in is loaded only when its record is missing, so the suites sharing this fixture load
  // it at most once.
  static void SetUpTestSuite() {
    if (!FindPluginRecord(ID_PARTICLEVOLUME)) {
      ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath("atmosphere")));
    }
  }
  // Every test gets a fresh document holding the material and a sphere; lights are added by Sun.
  void SetUp() override {
    doc_ = BaseDocument::Alloc();
    ASSERT_NE(doc_, nullptr);
    mat_ = BaseMaterial::Alloc(ID_PARTICLEVOLUME);
    ASSERT_NE(mat_, nullptr);
    doc_->InsertMaterial(mat_);
    // The render object: a sphere at the origin, so the planet centre stays there.
    sphere_ = BaseObject::Alloc(Osphere);
    doc_->InsertObject(sphere_, nullptr, nullptr);
  }
  void TearDown() override {
    // FreeRender runs only when Start has called InitRender, and before the world it used is
    // destroyed. The document, freed last, owns the inserted material and objects.
    if (world_) mat_->FreeRender();
    world_.reset();
    BaseDocument::Free(doc_);
  }

  // An ASSERT inside a helper returns only from the helper; the calling test goes on.
  void Set(LONG id, const GeData& v) { ASSERT_TRUE(mat_->SetParameter(DescID(id), v, 0)); }
  void Layers(bool rayleigh, bool mie) {
    Set(ATMOSPHERE_RAYLEIGH + LAYER_ENABLE, GeData(LONG(rayleigh)));
    Set(ATMOSPHERE_MIE + LAYER_ENABLE, GeData(LONG(mie)));
  }
  // A light in the document; toward is the unit vector from every point towards a distant light.
  BaseObject* Sun(const Vector& toward) {
    BaseObject* light = BaseObject::Alloc(Olight);
    light->GetDataInstance()->SetLong(LIGHT_TYPE, LIGHT_TYPE_DISTANT);
    Matrix m;
    // The light's z axis is set to -toward. The up axis is used for the cross product unless
    // toward is nearly vertical (|y| >= 0.9), where the x axis avoids a near-zero product; !
    // normalises.
    m.v3 = -toward;
    m.v1 = std::fabs(toward.y) < 0.9f ? !(Vector(0, 1, 0) % m.v3) : !(Vector(1, 0, 0) % m.v3);
    m.v2 = m.v3 % m.v1;
    light->SetMl(m);
    // Each light goes after the document's last top-level object, so the lights keep the order of
    // the Sun calls, which LightsAreAskedLastToFirst relies on.
    doc_->InsertObject(light, nullptr, static_cast<BaseObject*>(doc_->GetObjectList()->GetLast()));
    return light;
  }
  // InitRender for a render of the document on `threads` threads.
  LONG Start(LONG threads = 1) {
    // The previous render is freed first, so Start can be called again within one test.
    if (world_) mat_->FreeRender();
    world_.reset(new hostctl::RenderWorld(doc_, threads));
    return mat_->InitRender(world_->GetInitRenderStruct());
  }

  struct Shade {
    Vector col, trans;
    BaseObject* opAfter;
  };
  // CalcVolumetric (or CalcTransparency) of the stretch [0, L] of the ray o + t·d.
  Shade Volumetric(const LVector& o, const LVector& d, Real L, bool volume = true, LONG cpu = 0,
                   BaseObject* op = nullptr) {
    VolumeData vd;
    world_->Bind(vd, cpu);
    const Ray ray{SV(o), SV(d)};
    // ray is local, so vd.ray points at it only for the duration of this call.
    vd.ray = &ray;
    vd.dist = L;
    vd.op = op ? op : sphere_;
    // 7 is a marker: CalcTransparency leaving col at 7 shows that it adds no colour.
    vd.col = Vector(7, 7, 7);
    vd.trans = Vector(7, 7, 7);
    if (volume) mat_->CalcVolumetric(&vd);
    else mat_->CalcTransparency(&vd);
    return {vd.col, vd.trans, vd.op};
  }

  BaseDocument* doc_ = nullptr;
  BaseMaterial* mat_ = nullptr;
  BaseObject* sphere_ = nullptr;
  std::unique_ptr<hostctl::RenderWorld> world_;
};

// The sphere's default radius of 100 equals the 6360 km default radius at 63.6 km per unit, so
// this origin sits one kilometre above the surface, and kAlongX runs level from it.
const LVector kOneKmUp(0, 100 + kKm, 0);
const LVector kAlongX(1, 0, 0);

TEST_F(Atmosphere, RegistersTheMaterial) {
  const PluginRecord* r = FindPluginRecord(ID_PARTICLEVOLUME);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, PLUGINKIND_MATERIAL);
  EXPECT_EQ(r->name.std(), "Materials/Planet Atmosphere");
  EXPECT_EQ(r->description.std(), "Mplanetatmosphere");
  EXPECT_NE(r->descriptionData, nullptr);
  EXPECT_EQ(r->info, 0);
  EXPECT_EQ(r->diskLevel, 0);
}

TEST_F(Atmosphere, DefaultsReadOnlyValuesAndEnabling) {
  const BaseContainer* bc = mat_->GetDataInstance();
  EXPECT_NEAR(bc->GetReal(ATMOSPHERE_UNITS_PER_KM), 0.01572327, 1e-8);
  EXPECT_NEAR(bc->GetReal(ATMOSPHERE_KM_PER_UNIT), 63.6, 1e-4);
  EXPECT_NEAR(bc->GetReal(ATMOSPHERE_RAYLEIGH + LAYER_SCALEHEIGHT_UNITS), 0.1257862, 1e-7);
  EXPECT_NEAR(bc->GetReal(ATMOSPHERE_MIE + LAYER_SCALEHEIGHT_UNITS), 0.01886792, 1e-8);
  EXPECT_EQ(bc->GetReal(ATMOSPHERE_INTENSITY), 10.0f);
  EXPECT_EQ(bc->GetLong(ATMOSPHERE_QUALITY), 4);
  EXPECT_EQ(bc->GetBool(ATMOSPHERE_RAYLEIGH + LAYER_ENABLE), TRUE);
  EXPECT_EQ(bc->GetVector(ATMOSPHERE_MIE + LAYER_COEFFS), Vector(20, 20, 20));
  for (LONG id : {1002, 1003, 2003, 3003}) EXPECT_FALSE(IsParameterEnabled(mat_, DescID(id))) << id;
  for (LONG id : {1000, 1008, 2002, 3005}) EXPECT_TRUE(IsParameterEnabled(mat_, DescID(id))) << id;
  EXPECT_EQ(mat_->GetRenderInfo(), 0x20000004);
  // A change of a radius or scale height rewrites the read-only values at once.
  Set(ATMOSPHERE_RADIUS_UNITS, GeData(636.0f));
  Set(ATMOSPHERE_MIE + LAYER_SCALEHEIGHT, GeData(2.0f));
  // 636 units at 10 km per unit is 6360 km, and a 2 km Mie scale height becomes 2 / 10 = 0.2
  // units. At the defaults the Mie height of 0.01886792 units is 1.2 km and the Rayleigh height of
  // 0.1257862 units is 8 km.
  EXPECT_NEAR(bc->GetReal(ATMOSPHERE_KM_PER_UNIT), 10.0, 1e-5);
  EXPECT_NEAR(bc->GetReal(ATMOSPHERE_MIE + LAYER_SCALEHEIGHT_UNITS), 0.2, 1e-6);
}

TEST_F(Atmosphere, DescriptionHoldsStepsAndRadiiAboveTheirMinimums) {
  Description* desc = Description::Alloc();
  ASSERT_NE(desc, nullptr);
  ASSERT_TRUE(GetNodeDescription(mat_, desc));
  const struct { LONG id; Real min; } mins[] = {{ATMOSPHERE_STEPS, 2}, {ATMOSPHERE_RADIUS_UNITS, 0.001f},
                                                {ATMOSPHERE_RADIUS_KM, 0.001f}, {2002, 0.001f}, {3002, 0.001f}};
  for (const auto& m : mins) {
    const BaseContainer* p = desc->GetParameter(DescID(m.id));
    ASSERT_NE(p, nullptr) << m.id;
    const GeData* min = p->GetDataPointer(DESC_MIN);
    ASSERT_NE(min, nullptr) << m.id;
    // The minimum may be stored as a LONG, as an integer step count would be, or as a Real, so
    // both are compared as Real.
    EXPECT_EQ(min->GetType() == DA_LONG ? Real(min->GetLong()) : min->GetReal(), m.min) << m.id;
  }
  Description::Free(desc);
}

// Steps have a maximum, 1000, in the description (the renderer holds to it too: see
// AtmosphereSettings.StepsStayWithinTheirRange).
TEST_F(Atmosphere, DescriptionHoldsStepsBelowTheirMaximum) {
  Description* desc = Description::Alloc();
  ASSERT_NE(desc, nullptr);
  ASSERT_TRUE(GetNodeDescription(mat_, desc));
  const BaseContainer* p = desc->GetParameter(DescID(ATMOSPHERE_STEPS));
  ASSERT_NE(p, nullptr);
  const GeData* max = p->GetDataPointer(DESC_MAX);
  ASSERT_NE(max, nullptr);
  EXPECT_EQ(max->GetType() == DA_LONG ? Real(max->GetLong()) : max->GetReal(), 1000);
  Description::Free(desc);
}

TEST_F(Atmosphere, RayleighVolumeOverOneUnitWithTwoSteps) {
  Layers(true, false);
  Set(ATMOSPHERE_STEPS, GeData(LONG(2)));
  Sun(Vector(0, 1, 0));  // a white distant light shining along -y
  ASSERT_EQ(Start(), INITRENDERRESULT_OK);
  world_->Record(true);
  const Shade s = Volumetric(kOneKmUp, kAlongX, 1);
  // Blue scatters most and is let through least: red goes 0.16 to 0.72, blue 0.48 to 0.16.
  ExpectRelative(s.col, Vector(0.163501f, 0.310781f, 0.477824f), 1e-4);
  ExpectRelative(s.trans, Vector(0.722967f, 0.469987f, 0.157037f), 1e-4);
  EXPECT_EQ(s.opAfter, sphere_);  // restored after the light calls
  // The two samples at the quarter points, asked without a render object.
  const std::vector<hostctl::IlluminanceCall> calls = world_->Calls();
  ASSERT_EQ(calls.size(), 2u);
  // Two steps over length 1 sample the middles of the halves, at 0.25 and 0.75; the origin's x is
  // 0, so p.x equals the distance along the ray.
  EXPECT_NEAR(calls[0].p.x, 0.25, 1e-6);
  EXPECT_NEAR(calls[1].p.x, 0.75, 1e-6);
  for (const hostctl::IlluminanceCall& c : calls) {
    // Each light call sees vd.op as null, and s.opAfter shows it set back afterwards.
    EXPECT_EQ(c.op, nullptr);
    EXPECT_EQ(c.calcShadow, 0x100001);
    EXPECT_EQ(c.rayBits, 0);
    EXPECT_EQ(c.hitFlags, 0x80);
  }
  // CalcTransparency answers the same transmission and adds nothing.
  const Shade t = Volumetric(kOneKmUp, kAlongX, 1, false);
  EXPECT_EQ(t.trans, s.trans);
  EXPECT_EQ(t.col, Vector(7, 7, 7));

  Set(ATMOSPHERE_STEPS, GeData(LONG(8)));
  ASSERT_EQ(Start(), INITRENDERRESULT_OK);
  // Eight steps raise blue from 0.478 to 0.497, while red barely moves.
  ExpectRelative(Volumetric(kOneKmUp, kAlongX, 1).col, Vector(0.163637f, 0.312878f, 0.497447f), 1e-4);
}

struct LightCase {
  const char* name;
  Vector toward;  // from the air towards the light
  Vector col;
};

class AtmosphereBothLayers : public Atmosphere, public ::testing::WithParamInterface<LightCase> {};

TEST_P(AtmosphereBothLayers, EightSteps) {
  Sun(GetParam().toward);
  ASSERT_EQ(Start(), INITRENDERRESULT_OK);
  const Shade s = Volumetric(kOneKmUp, kAlongX, 1);
  ExpectRelative(s.col, GetParam().col, 1e-4);
  // The transmission is the same for both light directions; only the scattered colour depends on
  // the light.
  ExpectRelative(s.trans, Vector(0.434947f, 0.282751f, 0.094476f), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Lights, AtmosphereBothLayers,
                         ::testing::Values(LightCase{"Ahead", Vector(1, 0, 0), Vector(10.0506f, 8.75167f, 6.49891f)},
                                           LightCase{"Behind", Vector(-1, 0, 0),
                                                     Vector(0.282452f, 0.522540f, 0.846510f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Atmosphere, WithoutLayersNothingScattersAndAllComesThrough) {
  Layers(false, false);
  Sun(Vector(0, 1, 0));
  ASSERT_EQ(Start(), INITRENDERRESULT_OK);
  const Shade s = Volumetric(kOneKmUp, kAlongX, 1);
  EXPECT_EQ(s.col, Vector());
  // With both layers off, nothing is added and everything is let through.
  EXPECT_EQ(s.trans, Vector(1, 1, 1));
}

TEST_F(Atmosphere, TheSegmentLengthEndsTheIntegral) {
  Sun(Vector(0, 1, 0));
  ASSERT_EQ(Start(), INITRENDERRESULT_OK);
  world_->Record(true);
  const Shade shorter = Volumetric(kOneKmUp, kAlongX, 0.5f);
  // With L = 0.5, every sample lies before 0.5 on the ray.
  for (const hostctl::IlluminanceCall& c : world_->Calls()) EXPECT_LT(c.p.x, 0.5f);
  const Shade longer = Volumetric(kOneKmUp, kAlongX, 1);
  EXPECT_LT(shorter.col.z, longer.col.z);
  EXPECT_GT(shorter.trans.z, longer.trans.z);
}

TEST_F(Atmosphere, MovingTheObjectMovesThePlanet) {
  Sun(Vector(0, 1, 0));
  ASSERT_EQ(Start(), INITRENDERRESULT_OK);
  BaseObject* moved = BaseObject::Alloc(Onull);
  moved->SetMl(MatrixMove(Vector(0, 0, 300)));
  doc_->InsertObject(moved, nullptr, nullptr);
  const Shade here = Volumetric(kOneKmUp, kAlongX, 1);
  // The moved object is inserted after Start, yet shifting the ray by the same 300 gives the same
  // result, so the planet centre follows vd.op at call time.
  const Shade there = Volumetric(kOneKmUp + LVector(0, 0, 300), kAlongX, 1, true, 0, moved);
  ExpectNear(there.col, here.col, 1e-4);
  ExpectNear(there.trans, here.trans, 1e-5);
  EXPECT_EQ(Volumetric(kOneKmUp, kAlongX, 1, true, 0, moved).col, Vector());  // far from that planet
}

TEST_F(Atmosphere, LightsAreAskedLastToFirst) {
  BaseObject* first = Sun(Vector(0, 1, 0));
  BaseObject* second = Sun(Vector(1, 0, 0));
  ASSERT_EQ(Start(), INITRENDERRESULT_OK);
  world_->Record(true);
  Volumetric(kOneKmUp, kAlongX, 1);
  const std::vector<hostctl::IlluminanceCall> calls = world_->Calls();
  // 8 default steps times 2 lights make 16 calls, and the later light, second, is asked first.
  ASSERT_EQ(calls.size(), 16u);
  EXPECT_EQ(calls[0].light->link, second);
  EXPECT_EQ(calls[1].light->link, first);
}

// The light list 1010: which lights scatter, by what the list names.
struct ListCase {
  const char* name;
  bool listFirst, listSecond, listSphere;
  size_t callsPerSample;
};

class AtmosphereLightList : public Atmosphere, public ::testing::WithParamInterface<ListCase> {};

TEST_P(AtmosphereLightList, AdmitsTheListedLights) {
  const ListCase c = GetParam();
  BaseObject* first = Sun(Vector(0, 1, 0));
  BaseObject* second = Sun(Vector(1, 0, 0));
  InExcludeData list;
  if (c.listFirst) list.InsertObject(first, 0);
  if (c.listSecond) list.InsertObject(second, 0);
  if (c.listSphere) list.InsertObject(sphere_, 0);
  Set(ATMOSPHERE_LIGHTS, GeData(CUSTOMDATATYPE_INEXCLUDE_LIST, list));
  ASSERT_EQ(Start(), INITRENDERRESULT_OK);
  world_->Record(true);
  Volumetric(kOneKmUp, kAlongX, 1);
  const std::vector<hostctl::IlluminanceCall> calls = world_->Calls();
  // Each of the 8 samples asks every admitted light once.
  EXPECT_EQ(calls.size(), 8 * c.callsPerSample);
  if (c.callsPerSample == 1) {
    for (const hostctl::IlluminanceCall& call : calls) EXPECT_EQ(call.light->link, first);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AtmosphereLightList,
    ::testing::Values(ListCase{"OneOfTwo", true, false, false, 1},
                      ListCase{"Both", true, true, true, 2},
                      // A list that admits no light lets every light scatter.
                      ListCase{"NoLight", false, false, true, 2}, ListCase{"Empty", false, false, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Atmosphere, RestrictionsSeeTheClearedObject) {
  Layers(true, false);
  BaseObject* light = Sun(Vector(0, 1, 0));
  InExcludeData list;
  list.InsertObject(sphere_, 0);
  light->GetDataInstance()->SetData(LIGHT_EXCLUSION_LIST, GeData(CUSTOMDATATYPE_INEXCLUDE_LIST, list));
  // Excluding the render object leaves the air lit: the test sees no object.
  ASSERT_EQ(Start(), INITRENDERRESULT_OK);
  // The light calls pass a null object, as RayleighVolumeOverOneUnitWithTwoSteps shows, so
  // excluding the sphere excludes nothing, and including only the sphere includes nothing.
  EXPECT_GT(Volumetric(kOneKmUp, kAlongX, 1).col.z, 0.4f);
  // Including only the render object leaves it dark, for the same reason.
  light->GetDataInstance()->SetLong(LIGHT_EXCLUSION_MODE, LIGHT_EXCLUSION_INCLUDE);
  ASSERT_EQ(Start(), INITRENDERRESULT_OK);
  EXPECT_EQ(Volumetric(kOneKmUp, kAlongX, 1).col, Vector());
}

TEST_F(Atmosphere, SamplesOfUnknownThreadsStayClear) {
  Sun(Vector(0, 1, 0));
  ASSERT_EQ(Start(2), INITRENDERRESULT_OK);
  // Start(2) makes cpu 0 and 1 valid; 2, -1 and 100 give no colour and full transmission from both
  // calls.
  for (LONG cpu : {2, -1, 100}) {
    const Shade s = Volumetric(kOneKmUp, kAlongX, 1, true, cpu);
    EXPECT_EQ(s.col, Vector()) << cpu;
    EXPECT_EQ(s.trans, Vector(1, 1, 1)) << cpu;
    EXPECT_EQ(Volumetric(kOneKmUp, kAlongX, 1, false, cpu).trans, Vector(1, 1, 1)) << cpu;
  }
  EXPECT_GT(Volumetric(kOneKmUp, kAlongX, 1, true, 1).col.z, 0);
}

TEST_F(Atmosphere, InitRenderTwiceStartsOver) {
  BaseObject* light = Sun(Vector(0, 1, 0));
  InExcludeData list;
  list.InsertObject(light, 0);
  Set(ATMOSPHERE_LIGHTS, GeData(CUSTOMDATATYPE_INEXCLUDE_LIST, list));
  hostctl::RenderWorld world(doc_, 3);
  ASSERT_EQ(mat_->InitRender(world.GetInitRenderStruct()), INITRENDERRESULT_OK);
  // The second InitRender uses the new world_, so the material must drop the first render's states
  // and light list.
  ASSERT_EQ(Start(3), INITRENDERRESULT_OK);  // a second one, without FreeRender in between
  world_->Record(true);
  Volumetric(kOneKmUp, kAlongX, 1, true, 2);
  // The states point into the new light list: the light of the second render is admitted.
  EXPECT_EQ(world_->Calls().size(), 8u);
  EXPECT_GT(Volumetric(kOneKmUp, kAlongX, 1, true, 2).col.z, 0);
}

TEST_F(Atmosphere, InitRenderWithoutVolumeDataOrThreads) {
  InitRenderStruct irs;
  irs.threadCount = 0;
  // A bare InitRenderStruct with no threads must still initialise and free.
  EXPECT_EQ(mat_->InitRender(&irs), INITRENDERRESULT_OK);
  mat_->FreeRender();
}

TEST_F(Atmosphere, InitRenderSurvivesEveryAllocationFailure) {
  BaseObject* light = Sun(Vector(0, 1, 0));
  Sun(Vector(1, 0, 0));
  InExcludeData list;
  list.InsertObject(light, 0);
  Set(ATMOSPHERE_LIGHTS, GeData(CUSTOMDATATYPE_INEXCLUDE_LIST, list));
  hostctl::RenderWorld world(doc_, 4);
  const LLONG before = hostctl::OutstandingBlocks();
  bool failed = false;
  // Each run must either succeed or report out of memory, and FreeRender must return the block
  // count to its earlier value; failed makes sure at least one run met a failure.
  hostctl::SweepAllocationFailures([&](LLONG) {
    const LONG r = mat_->InitRender(world.GetInitRenderStruct());
    EXPECT_TRUE(r == INITRENDERRESULT_OK || r == INITRENDERRESULT_OUTOFMEMORY) << r;
    failed = failed || r == INITRENDERRESULT_OUTOFMEMORY;
    mat_->FreeRender();
    EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  });
  EXPECT_TRUE(failed);
}

TEST_F(Atmosphere, OneAndSixThreadsRenderThePlanetAlike) {
  // The new sphere is the planet at the default radius 100, and sphere_, grown to 101 and given
  // the material, is the air shell around it.
  BaseObject* planet = BaseObject::Alloc(Osphere);  // radius 100
  doc_->InsertObject(planet, nullptr, nullptr);
  sphere_->GetDataInstance()->SetReal(PRIM_SPHERE_RAD, 101.0f);
  static_cast<TextureTag*>(sphere_->MakeTag(Ttexture))->SetMaterial(mat_);
  Sun(!Vector(1, 0.3f, -1));
  hostctl::SceneSetup s;
  s.width = 48;
  s.height = 32;
  s.doc = doc_;
  s.camera.mg = FrontCameraMatrix(LVector(0, 0, 0), 400);
  s.threads = 1;
  hostctl::RenderedImage one, six;
  ASSERT_EQ(hostctl::RenderScene(s, one), INITRENDERRESULT_OK);
  s.threads = 6;
  ASSERT_EQ(hostctl::RenderScene(s, six), INITRENDERRESULT_OK);
  // The pixels must match exactly, so no thread count may change a value.
  EXPECT_EQ(one.pixels, six.pixels);
  // The limb glows; the sky beside the planet stays black.
  EXPECT_GT(one.At(24, 4).z, 0.0f);
  EXPECT_EQ(one.At(0, 0), Vector());
}

TEST(AtmosphereModule, EmptyNameRegistersNothingAndMessageZeroIsRefused) {
  // The host is shut down so that the copied module registers into an empty host.
  hostctl::ShutdownHost();  // the suites above loaded the built module
  ModuleCopy copy("atmosphere", "emptyname");
  // The copy's strings give id 0 an empty name.
  std::ofstream(copy.dir / "res" / "strings.json") << R"({"0": ""})";
  std::string error;
  hostctl::PluginModule* m = hostctl::OpenPluginModule(copy.Module(), &error);
  ASSERT_NE(m, nullptr) << error;
  const std::string folder = copy.dir.string();
  ASSERT_EQ(hostctl::CallPluginMain(m, C4DPL_INIT_SYS, const_cast<C4DHostTable*>(hostctl::HostTable()),
                                    const_cast<char*>(folder.c_str()), nullptr),
            1);
  // The message id is passed in the pointer argument.
  auto message = [&](VLONG id) {
    return hostctl::CallPluginMain(m, C4DPL_MESSAGE, reinterpret_cast<void*>(id), nullptr, nullptr);
  };
  EXPECT_EQ(message(C4DPL_MSG_NONE), 0);
  EXPECT_EQ(message(C4DPL_MSG_RESOURCES), 1);
  EXPECT_EQ(message(1001), 0);
  EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_INIT, nullptr, nullptr, nullptr), 1);
  // INIT still returns 1, but with the empty name no material record exists.
  EXPECT_EQ(FindPluginRecord(ID_PARTICLEVOLUME), nullptr);
}

}  // namespace

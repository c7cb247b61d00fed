// The tone-mapping effect through the loaded module: registration and answers to the host, the
// read-only curve values, when the settings of a render are taken, and renders over an image from
// one and several threads while the parameters change.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "c4d.h"
#include "c4d_description.h"
#include "c4d_registry.h"
#include "c4d_videopost.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_videopost.h"
#include "module_copy.h"
#include "plugin_paths.h"
#include "quenbyids.h"
#include "tonecurve.h"

namespace {

// A high-dynamic-range image: values from 0.01 to 100 across the columns, hue turning down the
// rows, a black and a negative pixel in the first row.
hostctl::RenderedImage HdrImage(LONG w, LONG h) {
  hostctl::RenderedImage image;
  image.width = w;
  image.height = h;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      const Real v = 0.01f * std::pow(10000.0f, Real(x) / Real(w - 1));
      const Vector hue = HSVToRGB(Vector(Real(y) / Real(h), 0.7f, 1.0f));
      image.pixels.push_back(hue * v);
    }
  image.pixels[0] = Vector();
  image.pixels[1] = Vector(-1, 0.5f, -0.25f);
  return image;
}

class Quenby : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FindPluginRecord(ID_QUENBY)) {
      ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath("quenby")));
    }
    vp = BaseVideoPost::Alloc(ID_QUENBY);
    ASSERT_NE(vp, nullptr);
  }
  void TearDown() override { BaseVideoPost::Free(vp); }

  void Set(LONG id, const GeData& v) { ASSERT_TRUE(vp->SetParameter(DescID(id), v, 0)); }
  Vector Shown() const {
    const BaseContainer* bc = vp->GetDataInstance();
    return Vector(bc->GetReal(QUENBY_SHOW_01), bc->GetReal(QUENBY_SHOW_1), bc->GetReal(QUENBY_SHOW_10));
  }
  // The image mapped by one render of the effect.
  hostctl::RenderedImage Mapped(LONG threads, const std::function<void(LONG)>& afterRow = nullptr) {
    hostctl::RenderedImage image = HdrImage(64, 48);
    hostctl::VideoPostSetup setup;
    setup.threads = threads;
    setup.afterRow = afterRow;
    EXPECT_EQ(hostctl::RunVideoPost(vp, image, setup), 0);
    return image;
  }

  BaseVideoPost* vp = nullptr;
};

TEST_F(Quenby, RegistersAndAnswersTheHost) {
  const PluginRecord* r = FindPluginRecord(ID_QUENBY);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, PLUGINKIND_VIDEOPOST);
  EXPECT_EQ(r->name.std(), "Tone Mapping");
  EXPECT_EQ(r->info, 1);
  EXPECT_EQ(r->priority, 0);
  EXPECT_EQ(r->diskLevel, 0);
  EXPECT_EQ(r->description.std(), "VPquenby");
  EXPECT_NE(r->descriptionData, nullptr);
  EXPECT_EQ(vp->GetRenderInfo(), VIDEOPOSTINFO_EXECUTEPIXEL);
  Render render;
  EXPECT_EQ(vp->AllocateBuffers(&render, nullptr), VIDEOPOSTBUFFERS_OK);
  const LONG ids[] = {QUENBY_EXPOSURE, QUENBY_HSV, QUENBY_VARIANT, QUENBY_SHOW_01, QUENBY_SHOW_1, QUENBY_SHOW_10,
                      QUENBY_SHOW_100};
  for (LONG id : ids) EXPECT_EQ(bool(IsParameterEnabled(vp, DescID(id))), id < QUENBY_SHOW_01) << id;
}

TEST_F(Quenby, ReadOnlyValuesFollowEveryChange) {
  struct Case {
    const char* what;
    LONG id;
    GeData value;
    Real want[4];
  };
  const Case cases[] = {
      {"defaults", QUENBY_HSV, GeData(LONG(FALSE)), {0.09516259f, 0.63212055f, 0.99995458f, 1.0f}},
      {"variant", QUENBY_VARIANT, GeData(LONG(TRUE)), {0.22703199f, 0.64659524f, 0.99995458f, 1.0f}},
      {"plain again", QUENBY_VARIANT, GeData(LONG(FALSE)), {0.09516259f, 0.63212055f, 0.99995458f, 1.0f}},
      {"exposure 2", QUENBY_EXPOSURE, GeData(Real(2)), {0.18126924f, 0.86466473f, 1.0f, 1.0f}},
  };
  for (const Case& k : cases) {
    Set(k.id, k.value);
    const BaseContainer* bc = vp->GetDataInstance();
    const LONG shown[] = {QUENBY_SHOW_01, QUENBY_SHOW_1, QUENBY_SHOW_10, QUENBY_SHOW_100};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(bc->GetReal(shown[i]), k.want[i]) << k.what << " " << shown[i];
  }
}

// The settings are taken once, when a frame opens; a change after that waits for the next render.
TEST_F(Quenby, SettingsAreTakenWhenAFrameOpens) {
  auto pixel = [this] {
    Real col[3] = {1, 1, 1};
    PixelPost pp;
    pp.col = col;
    vp->ExecutePixel(&pp, 0, 0, 0);
    return col[0];
  };
  EXPECT_FLOAT_EQ(pixel(), 0.63212055f);
  Set(QUENBY_EXPOSURE, GeData(Real(2)));
  EXPECT_FLOAT_EQ(pixel(), 0.63212055f);
  VideoPostStruct vps;
  const struct {
    LONG type;
    Bool open;
    Real want;
  } calls[] = {{VIDEOPOSTCALL_FRAMESEQUENCE, TRUE, 0.63212055f},
               {VIDEOPOSTCALL_RENDER, TRUE, 0.63212055f},
               {VIDEOPOSTCALL_FRAME, FALSE, 0.63212055f},
               {VIDEOPOSTCALL_FRAME, TRUE, 0.86466473f}};
  for (const auto& c : calls) {
    vps.vp = c.type;
    vps.open = c.open;
    EXPECT_EQ(vp->Execute(&vps), 0);
    EXPECT_FLOAT_EQ(pixel(), c.want) << "call type " << c.type << " open " << c.open;
  }
}

// A parameter changed while the pixels are mapped (after the first row) leaves the image as the
// render began it; the read-only values show the change at once.
TEST_F(Quenby, AChangeDuringARenderWaitsForTheNext) {
  const hostctl::RenderedImage clean = Mapped(1);
  const hostctl::RenderedImage changed = Mapped(1, [this](LONG y) {
    if (y == 0) Set(QUENBY_EXPOSURE, GeData(Real(2)));
  });
  EXPECT_EQ(changed.pixels, clean.pixels);
  EXPECT_FLOAT_EQ(vp->GetDataInstance()->GetReal(QUENBY_SHOW_1), 0.86466473f);
  EXPECT_NE(Mapped(1).pixels, clean.pixels);
}

TEST_F(Quenby, OneAndSixThreadsMapAlike) {
  for (LONG mode = 0; mode < 4; ++mode) {
    Set(QUENBY_HSV, GeData(LONG(mode & 1)));
    Set(QUENBY_VARIANT, GeData(LONG(mode >> 1)));
    const hostctl::RenderedImage one = Mapped(1), six = Mapped(6);
    EXPECT_EQ(one.pixels, six.pixels) << "mode " << mode;
    for (const Vector& p : six.pixels) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
}

TEST(QuenbyNode, RunningOutOfMemoryWhileMakingTheNode) {
  if (!FindPluginRecord(ID_QUENBY)) {
    ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath("quenby")));
  }
  const LLONG blocks = hostctl::OutstandingBlocks();
  LONG made = 0;
  hostctl::SweepAllocationFailures([&](LLONG) {
    BaseVideoPost* vp = BaseVideoPost::Alloc(ID_QUENBY);
    if (vp) {
      ++made;
      EXPECT_FLOAT_EQ(vp->GetDataInstance()->GetReal(QUENBY_SHOW_1), 0.63212055f);
    }
    BaseVideoPost::Free(vp);
  });
  EXPECT_GT(made, 0);
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
}

// The host's empty message is the one the effect refuses; its resources load.
TEST(QuenbyModule, AnswersFalseToTheEmptyMessage) {
  ModuleCopy copy("quenby", "entry");
  std::string error;
  hostctl::PluginModule* m = hostctl::OpenPluginModule(copy.Module(), &error);
  ASSERT_NE(m, nullptr) << error;
  const std::string folder = copy.dir.string();
  ASSERT_EQ(hostctl::CallPluginMain(m, C4DPL_INIT_SYS, const_cast<C4DHostTable*>(hostctl::HostTable()),
                                    const_cast<char*>(folder.c_str()), nullptr),
            1);
  EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_MESSAGE, reinterpret_cast<void*>(C4DPL_MSG_NONE), nullptr, nullptr), 0);
  EXPECT_EQ(hostctl::CallPluginMain(m, C4DPL_MESSAGE, reinterpret_cast<void*>(C4DPL_MSG_RESOURCES), nullptr, nullptr),
            1);
}

}  // namespace

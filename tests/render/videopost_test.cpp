// Video posts in the stand-in: the order in which a render calls an effect, its pixels on several
// threads, the nodes' forwarding, and the hexcone colour conversions.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "c4d.h"
#include "c4d_videopost.h"
#include "expect.h"
#include "hostctl.h"
#include "hostctl_videopost.h"

namespace {

constexpr LONG kRecorder = 1999401;

// Records the calls a render makes; doubles every pixel's red and writes its cpu index into blue.
class Recorder : public VideoPostData {
 public:
  // Reaches the Recorder behind a node so a test can read and reset its fields. The cast holds
  // only for nodes allocated from kRecorder.
  static NodeData* Alloc() { return gNew Recorder; }
  static Recorder* Of(BaseVideoPost* vp) { return static_cast<Recorder*>(vp->GetVideoPostData()); }

  // Logs the render size and answers with the buffers field. In the "buffers refused" case, that
  // answer comes straight back from RunVideoPost and no stage is opened.
  LONG AllocateBuffers(BaseVideoPost*, Render* render, BaseDocument*) override {
    calls.push_back("buffers " + std::to_string(render->width) + "x" + std::to_string(render->height));
    return buffers;
  }
  // Answers 7 only when opening the stage named by failOpening. The expected calls show that the
  // stage whose open failed is not closed, while the stages opened before it are.
  LONG Execute(BaseVideoPost*, VideoPostStruct* vps) override {
    calls.push_back(std::string(vps->open ? "open " : "close ") + std::to_string(vps->vp));
    return vps->open && vps->vp == failOpening ? 7 : 0;
  }
  LONG GetRenderInfo(BaseVideoPost*) override { return info; }
  // Doubles red so that pixel i ends with red 2i if it was worked exactly once. Puts the cpu index
  // in blue for the thread-range check. Any nonzero bit or fragment is counted rather than
  // asserted.
  void ExecutePixel(BaseVideoPost*, PixelPost* pp, LONG bit, LONG cpu, LONG fragment) override {
    pp->col[0] *= 2;
    pp->col[2] = Real(cpu);
    ++pixels;
    if (bit != 0 || fragment != 0) ++oddArguments;
  }

  // Written only from AllocateBuffers and Execute, whose calls the tests expect in one exact
  // sequence. The fields below it start at the values a plain successful run needs; a failOpening
  // of -1 matches no stage.
  std::vector<std::string> calls;
  LONG buffers = VIDEOPOSTBUFFERS_OK, info = VIDEOPOSTINFO_EXECUTEPIXEL, failOpening = -1;
  // Atomic because ExecutePixel runs on several render threads at once.
  std::atomic<LONG> pixels{0}, oddArguments{0};
};

class VideoPosts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static local registers the plug-in on the first SetUp only; later tests reuse the
    // record.
    static const bool registered = RegisterVideoPostPlugin(kRecorder, "Recorder", 0, Recorder::Alloc, "", 0, 0);
    ASSERT_TRUE(registered);
    vp = BaseVideoPost::Alloc(kRecorder);
    ASSERT_NE(vp, nullptr);
    image.width = 7;
    image.height = 5;
    // Pixel i starts as (i, 1, 0). Red then shows the doubling, and the green of 1 shows that
    // nothing else touched the colour.
    for (LONG i = 0; i < 35; ++i) image.pixels.push_back(Vector(Real(i), 1, 0));
  }
  void TearDown() override { BaseVideoPost::Free(vp); }

  BaseVideoPost* vp = nullptr;
  hostctl::RenderedImage image;
};

TEST_F(VideoPosts, OpensTheStagesWorksThePixelsAndClosesInReverse) {
  hostctl::VideoPostSetup setup;
  setup.threads = 3;
  ASSERT_EQ(hostctl::RunVideoPost(vp, image, setup), 0);
  Recorder* r = Recorder::Of(vp);
  EXPECT_EQ(r->calls, (std::vector<std::string>{"buffers 7x5", "open 0", "open 1", "open 2", "close 2", "close 1",
                                                "close 0"}));
  EXPECT_EQ(r->pixels, 35);
  EXPECT_EQ(r->oddArguments, 0);
  std::set<LONG> cpus;
  for (LONG i = 0; i < 35; ++i) {
    EXPECT_EQ(image.pixels[size_t(i)].x, Real(2 * i)) << i;
    EXPECT_EQ(image.pixels[size_t(i)].y, 1.0f) << i;
    cpus.insert(LONG(image.pixels[size_t(i)].z));
  }
  // With three threads, every cpu index written into blue must lie in 0..2.
  for (LONG c : cpus) EXPECT_TRUE(c >= 0 && c < 3) << c;
}

TEST_F(VideoPosts, WhatEndsARenderEarly) {
  struct Case {
    const char* what;
    LONG buffers, info, failOpening, result;
    std::vector<std::string> calls;
    LONG pixels;
  };
  // With no pixel bit, the stages still open and close but no pixel is worked. A refused buffer
  // stops the run before any stage opens.
  const Case cases[] = {
      {"no pixel bit", VIDEOPOSTBUFFERS_OK, 0, -1, 0,
       {"buffers 7x5", "open 0", "open 1", "open 2", "close 2", "close 1", "close 0"}, 0},
      {"buffers refused", VIDEOPOSTBUFFERS_FAILED, VIDEOPOSTINFO_EXECUTEPIXEL, -1, VIDEOPOSTBUFFERS_FAILED,
       {"buffers 7x5"}, 0},
      {"frame refused", VIDEOPOSTBUFFERS_OK, VIDEOPOSTINFO_EXECUTEPIXEL, VIDEOPOSTCALL_FRAME, 7,
       {"buffers 7x5", "open 0", "open 1", "close 0"}, 0},
  };
  for (const Case& k : cases) {
    Recorder* r = Recorder::Of(vp);
    // The same node serves every case, so its log, counter and settings are reset each time.
    r->calls.clear();
    r->pixels = 0;
    r->buffers = k.buffers;
    r->info = k.info;
    r->failOpening = k.failOpening;
    EXPECT_EQ(hostctl::RunVideoPost(vp, image), k.result) << k.what;
    EXPECT_EQ(r->calls, k.calls) << k.what;
    EXPECT_EQ(r->pixels, k.pixels) << k.what;
  }
}

// The hook runs on the render thread after each of its rows, every row once.
TEST_F(VideoPosts, AfterRowHookSeesEveryRow) {
  std::mutex m;
  std::vector<LONG> rows;
  hostctl::VideoPostSetup setup;
  setup.threads = 2;
  // The hook is called from several render threads, so the shared vector is guarded.
  setup.afterRow = [&](LONG y) {
    std::lock_guard<std::mutex> lock(m);
    rows.push_back(y);
  };
  ASSERT_EQ(hostctl::RunVideoPost(vp, image, setup), 0);
  // Threads finish rows in any order; sorting leaves a check that each of the 5 rows came exactly
  // once.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<LONG>{0, 1, 2, 3, 4}));
}

TEST(ColorConversion, HexconeBothWays) {
  struct Case {
    Vector rgb, hsv;
  };
  const Case cases[] = {
      {Vector(1, 0, 0), Vector(0, 1, 1)},
      {Vector(0, 1, 0), Vector(1.0f / 3.0f, 1, 1)},
      {Vector(0, 0, 1), Vector(2.0f / 3.0f, 1, 1)},
      {Vector(1, 0, 1), Vector(5.0f / 6.0f, 1, 1)},
      {Vector(0.5f, 0.5f, 0.5f), Vector(0, 0, 0.5f)},
      {Vector(2, 1, 0.5f), Vector(1.0f / 18.0f, 0.75f, 2)},  // above 1: not clamped
      {Vector(40, 10, 20), Vector(17.0f / 18.0f, 0.75f, 40)},
      {Vector(0, 0, 0), Vector(0, 0, 0)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.rgb.x) + " " + std::to_string(k.rgb.y) + " " + std::to_string(k.rgb.z));
    // Example: (2, 1, 0.5) has max 2 and min 0.5. Saturation is 1.5 / 2 = 0.75, and hue is (1 -
    // 0.5) / 1.5 / 6 = 1/18. For (40, 10, 20), the hue (10 - 20) / 30 / 6 = -1/18 wraps to 17/18.
    ExpectNear(RGBToHSV(k.rgb), k.hsv, 1e-6);
    ExpectNear(HSVToRGB(k.hsv), k.rgb, 1e-5);
    const Vector h = RGBToHSV(k.rgb);
    EXPECT_TRUE(h.x >= 0 && h.x < 1) << h.x;
  }
  // Without a positive component there is no hue: grey at the largest component.
  ExpectNear(RGBToHSV(Vector(-1, -2, -0.5f)), Vector(0, 0, -0.5f), 0);
  ExpectNear(HSVToRGB(Vector(0, 0, -0.5f)), Vector(-0.5f, -0.5f, -0.5f), 0);
}

}  // namespace

// The host's falloff object: how Sample maps world points into a shape's frame, modes, dirty
// counting, handles and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

#include "c4d.h"
#include "hostctl.h"

namespace {

// Falloff plug-in IDs that SetUpTestSuite registers. 1999499 in the mode test is not registered.
constexpr LONG kProbeFalloff = 1999401;
constexpr LONG kRefusingFalloff = 1999402;
constexpr LONG kProbeParam = 7000;  // written by the probe's Init when missing

// Answers the x coordinate of the point it is given, so a test sees the frame mapping directly.
class ProbeFalloff : public FalloffData {
 public:
  static NodeData* Alloc() { return gNew ProbeFalloff; }
  Bool Init(FalloffDataData&, BaseContainer* bc) override {
    // The default is written only when the parameter is absent, so a value already in the
    // container survives SetMode. SampleMapsWorldPointsIntoTheShapeFrame reads 3 right after
    // SetMode.
    if (!bc->GetDataPointer(kProbeParam)) bc->SetReal(kProbeParam, 3.0f);
    return TRUE;
  }
  // Counts its calls and reads the current parameter each time the owner initialises the falloff.
  Bool InitFalloff(BaseContainer* bc, FalloffDataData&) override {
    ++inits;
    handle = bc->GetReal(kProbeParam);
    return TRUE;
  }
  // Returns the x it receives, so a test's expected value is the point's x after mapping, before
  // clamp and strength.
  void Sample(const Vector& p, const FalloffDataData&, Real* res) override { *res = p.x; }
  LONG GetHandleCount(BaseContainer*, const FalloffDataData&) override { return 1; }
  Vector GetHandle(BaseContainer* bc, LONG, const FalloffDataData& d) override {
    // With parameter 3, scale 2 and size.x 5, the handle sits at x 3 × 2 × 5 = 30.
    return Vector(bc->GetReal(kProbeParam) * d.scale * d.size.x, 0, 0);
  }
  void SetHandle(BaseContainer* bc, LONG, Vector p, const FalloffDataData& d) override {
    // The inverse of GetHandle: x 20 with scale 2 and size.x 5 stores 20 / (2 × 5) = 2.
    bc->SetReal(kProbeParam, p.x / (d.scale * d.size.x));
  }
  LONG inits = 0;
  Real handle = 0;
};

class RefusingFalloff : public FalloffData {
 public:
  static NodeData* Alloc() { return gNew RefusingFalloff; }
  // Refuses every Init, so SetMode to this mode must fail and leave the previous mode in place.
  Bool Init(FalloffDataData&, BaseContainer*) override { return FALSE; }
};

class Falloffs : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterFalloffPlugin(kProbeFalloff, "Probe", 0, ProbeFalloff::Alloc, ""));
    ASSERT_TRUE(RegisterFalloffPlugin(kRefusingFalloff, "Refusing", 0, RefusingFalloff::Alloc, ""));
  }
  void SetUp() override { f = C4D_Falloff::Alloc(); }
  void TearDown() override { C4D_Falloff::Free(f); }
  Real At(const Vector& p) const {
    // Starts at -1 so that a Sample which writes nothing gives a value no test expects.
    Real r = -1;
    EXPECT_TRUE(f->Sample(p, &r));
    return r;
  }
  C4D_Falloff* f = nullptr;
  BaseContainer bc;
};

TEST_F(Falloffs, NoFalloffSamplesTheStrengthEverywhere) {
  // A new falloff has no mode and samples the strength, 1 by default, at any point.
  EXPECT_EQ(f->GetMode(), FALLOFF_MODE_NONE);
  ASSERT_TRUE(f->InitFalloff(&bc, nullptr, nullptr));
  EXPECT_EQ(At(Vector(1e6f, -3, 2)), 1.0f);
  bc.SetReal(FALLOFF_STRENGTH, 0.25f);
  ASSERT_TRUE(f->InitFalloff(&bc, nullptr, nullptr));
  EXPECT_EQ(At(Vector()), 0.25f);
  EXPECT_EQ(f->GetHandleCount(&bc), 0);
  // A null result pointer and a null container are both refused.
  EXPECT_FALSE(f->Sample(Vector(), nullptr));
  EXPECT_FALSE(f->InitFalloff(nullptr, nullptr, nullptr));
}

// Sample(p) = shape((inverse(mg) * p) / (scale * size)), clamped when asked, times strength.
TEST_F(Falloffs, SampleMapsWorldPointsIntoTheShapeFrame) {
  ASSERT_TRUE(f->SetMode(kProbeFalloff, &bc));
  EXPECT_EQ(bc.GetLong(FALLOFF_MODE), kProbeFalloff);
  EXPECT_EQ(bc.GetReal(kProbeParam), 3.0f);  // the shape's defaults
  struct Case {
    const char* what;
    Matrix mg;
    Real scale;
    Vector size;
    Bool clamp;
    Real strength;
    Vector p;
    Real expected;
  };
  // Rotation about z by 90°, then a move of 10 along x. For (10, 25, 0), removing the offset gives
  // (0, 25, 0) and undoing the turn gives (25, 0, 0); divided by size 100 that is 0.25.
  const Matrix turned = MatrixMove(Vector(10, 0, 0)) * MatrixRotZ(Rad(90.0f));
  // Worked values: 4 / (2 × 4) = 0.5; 7 clamps to 1; 3 × 0.5 = 1.5; a zero scale or size gives 0;
  // 1e37 × 100 is past the float range, yet 3e38 / 1e39 = 0.3.
  const Case cases[] = {
      {"default size", Matrix(), 1, Vector(100), FALSE, 1, Vector(50, 0, 0), 0.5f},
      {"moved and turned", turned, 1, Vector(100), FALSE, 1, Vector(10, 25, 0), 0.25f},
      {"scale and size", Matrix(), 2, Vector(4, 1, 1), FALSE, 1, Vector(4, 0, 0), 0.5f},
      {"clamped", Matrix(), 1, Vector(1), TRUE, 1, Vector(7, 0, 0), 1.0f},
      {"unclamped", Matrix(), 1, Vector(1), FALSE, 1, Vector(-7, 0, 0), -7.0f},
      {"strength", Matrix(), 1, Vector(1), FALSE, 0.5f, Vector(3, 0, 0), 1.5f},
      {"collapsed size", Matrix(), 1, Vector(0, 1, 1), FALSE, 1, Vector(3, 0, 0), 0.0f},
      {"collapsed scale", Matrix(), 0, Vector(1), FALSE, 1, Vector(3, 0, 0), 0.0f},
      // scale × size passes the Real range; the frame is still there.
      {"beyond a Real", Matrix(), 1e37f, Vector(100), FALSE, 1, Vector(3e38f, 0, 0), 0.3f},
  };
  for (const Case& c : cases) {
    bc.SetReal(FALLOFF_SCALE, c.scale);
    bc.SetVector(FALLOFF_SIZE, c.size);
    bc.SetBool(FALLOFF_CLAMP, c.clamp);
    bc.SetReal(FALLOFF_STRENGTH, c.strength);
    // InitFalloff runs again on each case so the container's new values take effect before
    // sampling. The tolerance covers rounding in the turned matrix.
    ASSERT_TRUE(f->InitFalloff(&bc, nullptr, nullptr));
    f->SetMg(c.mg);
    EXPECT_NEAR(At(c.p), c.expected, 1e-5f) << c.what;
  }
}

TEST_F(Falloffs, AnOwnerPlacesItsFalloff) {
  ASSERT_TRUE(f->SetMode(kProbeFalloff, &bc));
  bc.SetVector(FALLOFF_SIZE, Vector(1));
  BaseObject* owner = BaseObject::Alloc(Onull);
  owner->SetMl(MatrixMove(Vector(4, 0, 0)));
  // The owner's matrix places the falloff at x 4, so a sample at x 5 maps to (5 − 4) / 1 = 1.
  ASSERT_TRUE(f->InitFalloff(&bc, nullptr, owner));
  EXPECT_EQ(f->GetMg().off, Vector(4, 0, 0));
  EXPECT_EQ(At(Vector(5, 0, 0)), 1.0f);
  BaseObject::Free(owner);
}

TEST_F(Falloffs, ModesFollowTheContainerAndUnknownOnesAreRefused) {
  ASSERT_TRUE(f->SetMode(kProbeFalloff, &bc));
  FalloffData* shape = f->GetShape();
  ASSERT_TRUE(f->SetMode(kProbeFalloff, &bc));
  EXPECT_EQ(f->GetShape(), shape);  // the same mode keeps its shape
  EXPECT_FALSE(f->SetMode(1999499, &bc));
  // Neither an unregistered ID nor a refusing shape changes anything: the mode and the shape
  // object stay as they were.
  EXPECT_FALSE(f->SetMode(kRefusingFalloff, &bc));
  EXPECT_EQ(f->GetMode(), kProbeFalloff);
  EXPECT_EQ(f->GetShape(), shape);

  // InitFalloff also switches mode by FALLOFF_MODE in the container, freeing the shape for NONE
  // and failing on an unknown ID.
  bc.SetLong(FALLOFF_MODE, FALLOFF_MODE_NONE);
  ASSERT_TRUE(f->InitFalloff(&bc, nullptr, nullptr));
  EXPECT_EQ(f->GetShape(), nullptr);
  bc.SetLong(FALLOFF_MODE, kProbeFalloff);
  ASSERT_TRUE(f->InitFalloff(&bc, nullptr, nullptr));
  EXPECT_EQ(f->GetMode(), kProbeFalloff);
  bc.SetLong(FALLOFF_MODE, 1999499);
  EXPECT_FALSE(f->InitFalloff(&bc, nullptr, nullptr));
}

TEST_F(Falloffs, DirtyCountsParameterAndMatrixChanges) {
  ASSERT_TRUE(f->SetMode(kProbeFalloff, &bc));
  // The count stays the same between calls while nothing changes, and it rises after a parameter
  // change or after a new matrix.
  const LONG d0 = f->GetDirty(&bc);
  EXPECT_EQ(f->GetDirty(&bc), d0);
  bc.SetReal(kProbeParam, 4.0f);
  const LONG d1 = f->GetDirty(&bc);
  EXPECT_GT(d1, d0);
  f->SetMg(MatrixMove(Vector(1, 0, 0)));
  const LONG d2 = f->GetDirty(&bc);
  EXPECT_GT(d2, d1);
  EXPECT_EQ(f->GetDirty(&bc), d2);
  // A null container still answers the last count.
  EXPECT_EQ(f->GetDirty(nullptr), d2);
}

// A falloff owns its shape; a member-wise copy would free it twice, so only CopyTo duplicates.
static_assert(!std::is_copy_constructible<C4D_Falloff>::value && !std::is_copy_assignable<C4D_Falloff>::value,
              "C4D_Falloff must not be copied member-wise");

TEST_F(Falloffs, HandlesAndCopies) {
  ASSERT_TRUE(f->SetMode(kProbeFalloff, &bc));
  bc.SetReal(FALLOFF_SCALE, 2.0f);
  bc.SetVector(FALLOFF_SIZE, Vector(5, 1, 1));
  ASSERT_TRUE(f->InitFalloff(&bc, nullptr, nullptr));
  ASSERT_EQ(f->GetHandleCount(&bc), 1);
  Vector p, dir;
  f->GetHandle(0, &bc, p, dir);
  EXPECT_EQ(p, Vector(30, 0, 0));
  f->SetHandle(0, Vector(20, 0, 0), &bc);
  EXPECT_EQ(bc.GetReal(kProbeParam), 2.0f);

  f->SetMg(MatrixMove(Vector(0, 0, 7)));
  C4D_Falloff* copy = C4D_Falloff::Alloc();
  // The copy gets the same mode and matrix but a shape object of its own.
  ASSERT_TRUE(f->CopyTo(copy));
  EXPECT_EQ(copy->GetMode(), kProbeFalloff);
  EXPECT_NE(copy->GetShape(), f->GetShape());
  EXPECT_EQ(copy->GetMg().off, Vector(0, 0, 7));
  ASSERT_TRUE(copy->InitFalloff(&bc, nullptr, nullptr));
  Real r;
  // Removing the offset (0, 0, 7) leaves (10, 0, 0), and 10 / (2 × 5) = 1.
  copy->Sample(Vector(10, 0, 7), &r);
  EXPECT_EQ(r, 1.0f);
  C4D_Falloff::Free(copy);
  // Free also sets the caller's pointer to null.
  EXPECT_EQ(copy, nullptr);
  EXPECT_FALSE(f->CopyTo(nullptr));
}

TEST_F(Falloffs, ShortMemoryGivesNoFalloffAndLeaksNothing) {
  const LLONG before = hostctl::OutstandingBlocks();
  // Alloc and SetMode may both fail here. The body accepts either a falloff that has a shape or
  // one left in FALLOFF_MODE_NONE, and afterwards the block count must be back where it started.
  hostctl::SweepAllocationFailures([&](LLONG) {
    C4D_Falloff* g = C4D_Falloff::Alloc();
    if (!g) return;
    BaseContainer c;
    if (g->SetMode(kProbeFalloff, &c)) EXPECT_NE(g->GetShape(), nullptr);
    else EXPECT_EQ(g->GetMode(), FALLOFF_MODE_NONE);
    C4D_Falloff::Free(g);
  });
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

}  // namespace

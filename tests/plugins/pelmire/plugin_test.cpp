// The pelmire deliverable through the loaded plug-in: registration, defaults, messages to the
// linked shaders, the render lifecycle of the links and rendering from several threads.
#include <gtest/gtest.h>

#include <vector>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "pelmireids.h"
#include "shader_testing.h"

namespace {

// Notes which node got a message, in one list for all of them, so the order across links shows.
class OrderShader : public ShaderData {
 public:
  // This is the plug-in id under which the suite registers this recording shader.
  static constexpr LONG kId = 1099911;
  static NodeData* Alloc() { return gNew OrderShader(); }
  // A function-local static list is shared by every OrderShader instance, so messages to all links
  // land in one sequence. Tests clear it before use because it lives for the whole process.
  static std::vector<LULONG>& Log() {
    static std::vector<LULONG> log;
    return log;
  }
  // The shader records the receiving node's serial, which tells the links apart even though they
  // are all the same shader type.
  Bool Message(GeListNode* node, LONG, void*) override {
    Log().push_back(static_cast<BaseList2D*>(node)->GetSerial());
    return TRUE;
  }
};

class Pelmire : public LinkingShaderTest {
 protected:
  Pelmire() : LinkingShaderTest(ID_PELMIRE, "pelmire") {}
  // The shader is registered once per process, and the lookup skips registration when the id is
  // already known, so running the suite again does not register it a second time.
  static void SetUpTestSuite() {
    if (!FindPluginRecord(OrderShader::kId)) {
      ASSERT_TRUE(RegisterShaderPlugin(OrderShader::kId, String("Order"), 0, OrderShader::Alloc, String(), 0));
    }
  }
};

TEST_F(Pelmire, RegistersOneSurfaceShader) {
  // Registration must produce a shader record whose name, description and description data match
  // what the plug-in declares.
  const PluginRecord* r = FindPluginRecord(ID_PELMIRE);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, PLUGINKIND_SHADER);
  EXPECT_EQ(r->name.std(), "Surfaces/Pelmire Scatter");
  EXPECT_EQ(r->description.std(), "Xpelmire");
  EXPECT_NE(r->descriptionData, nullptr);
  // The render-info value is pinned to the exact number the shader reports.
  EXPECT_EQ(sh_->GetRenderInfo(), 48);
}

TEST_F(Pelmire, InitWritesTheDefaults) {
  const BaseContainer* bc = sh_->GetDataInstance();
  // The defaults are compared exactly because Init writes these literals unchanged.
  EXPECT_EQ(bc->GetReal(PELMIRE_CELLSIZE), 0.1f);
  EXPECT_EQ(bc->GetReal(PELMIRE_COPIES), 0.5f);
  EXPECT_EQ(bc->GetReal(PELMIRE_VARIATION), 0.0f);
  EXPECT_EQ(bc->GetVector(PELMIRE_BACKGROUND), Vector(0.5f));
  EXPECT_EQ(bc->GetLong(PELMIRE_ASPECT_X), 1);
  EXPECT_EQ(bc->GetLong(PELMIRE_ASPECT_Y), 1);
  EXPECT_EQ(bc->GetLong(PELMIRE_BLEND), PELMIRE_BLEND_MIX);
  EXPECT_EQ(bc->GetReal(PELMIRE_OPACITY), 1.0f);
  EXPECT_EQ(bc->GetLong(PELMIRE_REPEAT_U), 0);
  EXPECT_EQ(bc->GetReal(PELMIRE_REGULARITY), 0.0f);
  // All four link slots start empty.
  for (LONG id : {PELMIRE_THING, PELMIRE_MASK, PELMIRE_DENSITY, PELMIRE_SIZE})
    EXPECT_EQ(bc->GetLink(id), nullptr);
}

TEST_F(Pelmire, MessagesReachEveryLinkAndTheInitialChannelIsHandled) {
  ExpectMessagesReach({PELMIRE_THING, PELMIRE_MASK, PELMIRE_DENSITY, PELMIRE_SIZE}, PELMIRE_THING);
}

TEST_F(Pelmire, MessagesReachThingMaskDensityAndSizeInThisOrder) {
  std::vector<LULONG> want;
  // The links are made in a different order from the one expected below. That shows the message
  // order comes from the shader, not from the order of linking.
  for (LONG id : {PELMIRE_SIZE, PELMIRE_DENSITY, PELMIRE_THING, PELMIRE_MASK}) Link(id, OrderShader::kId);
  for (LONG id : {PELMIRE_THING, PELMIRE_MASK, PELMIRE_DENSITY, PELMIRE_SIZE})
    want.push_back(sh_->GetDataInstance()->GetLink(id)->GetSerial());
  // The log is cleared so that only messages from the Message(99) call below are compared.
  OrderShader::Log().clear();
  sh_->Message(99);
  EXPECT_EQ(OrderShader::Log(), want);
}

TEST_F(Pelmire, LinksToNodesThatAreNotShadersAreIgnored) {
  // A null object is not a shader. Linking it into the thing slot must behave like having no thing
  // at all.
  BaseObject* op = BaseObject::Alloc(Onull);
  ASSERT_NE(op, nullptr);
  sh_->GetDataInstance()->SetLink(PELMIRE_THING, op);
  InitRenderStruct irs;
  ASSERT_EQ(sh_->InitRender(&irs), INITRENDERRESULT_OK);
  ChannelData cd;
  EXPECT_EQ(sh_->Sample(&cd), Vector(0.5f));  // no thing: the background
  sh_->FreeRender();
  BaseObject::Free(op);
}

TEST_F(Pelmire, AFailingLinkEndsInitRenderAndReleasesWhatWasPrepared) {
  // The links are thing, mask and density in that order, with the mask set to fail. Clear() after
  // linking drops any calls that linking itself caused.
  RecorderShader* thing = RecorderShader::Of(Link(PELMIRE_THING, ID_TEST_RECORDER_SHADER));
  BaseShader* mask = Link(PELMIRE_MASK, ID_TEST_FAILING_SHADER);
  RecorderShader* density = RecorderShader::Of(Link(PELMIRE_DENSITY, ID_TEST_RECORDER_SHADER));
  // The failing shader's configured result is passed straight back through pelmire's InitRender.
  mask->GetDataInstance()->SetLong(TESTSHADER_ERROR, INITRENDERRESULT_OUTOFMEMORY);
  thing->Clear();
  density->Clear();
  InitRenderStruct irs;
  EXPECT_EQ(sh_->InitRender(&irs), INITRENDERRESULT_OUTOFMEMORY);
  const std::vector<RecorderShader::Call> calls = thing->Calls();
  // The thing was prepared before the mask failed, so it must be prepared and then released:
  // exactly two calls.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].kind, RecorderShader::kInitRender);
  EXPECT_EQ(calls[1].kind, RecorderShader::kFreeRender);
  EXPECT_TRUE(density->Calls().empty()) << "links after the failing one are not prepared";

  // A successful render prepares and releases every link once.
  mask->GetDataInstance()->SetLong(TESTSHADER_ERROR, INITRENDERRESULT_OK);
  thing->Clear();
  ASSERT_EQ(sh_->InitRender(&irs), INITRENDERRESULT_OK);
  sh_->FreeRender();
  // The extra FreeRender checks that releasing is not repeated. The counts below must stay at one
  // each.
  sh_->FreeRender();  // a second FreeRender releases nothing more
  EXPECT_EQ(thing->Calls(RecorderShader::kInitRender).size(), 1u);
  EXPECT_EQ(thing->Calls(RecorderShader::kFreeRender).size(), 1u);
}

TEST_F(Pelmire, OneAndSixThreadsRenderTheSameImage) {
  // More than one copy per cell, some variation and a non-uniform density give the threads
  // placements that are not trivial to agree on.
  sh_->GetDataInstance()->SetReal(PELMIRE_COPIES, 2.3f);
  sh_->GetDataInstance()->SetReal(PELMIRE_VARIATION, 0.4f);
  Link(PELMIRE_THING, ID_TEST_PROBE_SHADER);
  Link(PELMIRE_DENSITY, ID_TEST_CONSTANT_SHADER, Vector(0.8f));
  ExpectOneAndSixThreadsAgree();
}

TEST_F(Pelmire, OutputAllocatesNothing) {
  Link(PELMIRE_THING, ID_TEST_PROBE_SHADER);
  ExpectOutputAllocatesNothing(ChannelData(), Vector(0.01f, 0.013f, 0));
}

TEST_F(Pelmire, ShortMemoryWhileMakingTheShaderLeaksNothing) {
  // Every allocation in making and freeing the shader is made to fail in turn. Failing is stopped
  // before counting, so the count is not disturbed by the sweep itself.
  hostctl::SweepAllocationFailures([](LLONG) {
    const LLONG before = hostctl::OutstandingBlocks();
    BaseShader* sh = BaseShader::Alloc(ID_PELMIRE);
    BaseShader::Free(sh);
    hostctl::StopFailing();
    EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  });
}

}  // namespace

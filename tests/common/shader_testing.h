// What the tests of the shader deliverables share: a fresh node of the deliverable's shader for
// each test (its module loaded when its plug-in is not registered yet, the test shaders
// registered), test shaders owned by it and linked under a parameter id, and the checks every
// linking shader gets.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_render.h"
#include "hostctl_shaders.h"
#include "plugin_paths.h"
#include "testshaders.h"

class LinkingShaderTest : public ::testing::Test {
 protected:
  LinkingShaderTest(LONG id, const char* deliverable) : id_(id), deliverable_(deliverable) {}

  void SetUp() override {
    ASSERT_TRUE(RegisterTestShaders());
    if (!FindPluginRecord(id_)) {
      ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath(deliverable_)));
    }
    sh_ = BaseShader::Alloc(id_);
    ASSERT_NE(sh_, nullptr);
  }
  void TearDown() override { BaseShader::Free(sh_); }

  // A new shader of type owned by the tested node and linked under id; a test shader's colour
  // parameter is set to color.
  BaseShader* Link(LONG id, LONG type, const Vector& color = Vector(1)) {
    BaseShader* sub = BaseShader::Alloc(type);
    EXPECT_NE(sub, nullptr);
    if (!sub) return nullptr;
    sub->GetDataInstance()->SetVector(TESTSHADER_COLOR, color);
    EXPECT_TRUE(sh_->InsertShader(sub));
    sh_->GetDataInstance()->SetLink(id, sub);
    return sub;
  }

  // Renders the node over a 96 x 64 floor on one thread and on six: the images must be the same.
  void ExpectOneAndSixThreadsAgree() {
    hostctl::RenderSetup setup = hostctl::FloorScene(96, 64);
    hostctl::RenderedImage one, six;
    setup.threads = 1;
    ASSERT_EQ(hostctl::RenderShader(sh_, setup, one), INITRENDERRESULT_OK);
    setup.threads = 6;
    ASSERT_EQ(hostctl::RenderShader(sh_, setup, six), INITRENDERRESULT_OK);
    ASSERT_EQ(one.pixels.size(), six.pixels.size());
    for (size_t i = 0; i < one.pixels.size(); ++i) ASSERT_EQ(one.pixels[i], six.pixels[i]) << i;
  }

  // Links a recorder shader under each of linkIds and sends the node a message: every recorder
  // gets it once, and the host's initial-channel handling is asked once, for initialChannelId.
  void ExpectMessagesReach(std::initializer_list<LONG> linkIds, LONG initialChannelId) {
    std::vector<RecorderShader*> recs;
    for (LONG id : linkIds) recs.push_back(RecorderShader::Of(Link(id, ID_TEST_RECORDER_SHADER)));
    for (RecorderShader* r : recs) r->Clear();
    hostctl::ClearInitialChannelCalls();
    const LONG kType = 123456;
    EXPECT_TRUE(sh_->Message(kType));
    for (RecorderShader* r : recs) {
      const std::vector<RecorderShader::Call> calls = r->Calls();
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].type, kType);
    }
    const std::vector<hostctl::InitialChannelCall> initial = hostctl::InitialChannelCalls();
    ASSERT_EQ(initial.size(), 1u);
    EXPECT_EQ(initial[0].node, sh_->GetSerial());
    EXPECT_EQ(initial[0].id, initialChannelId);
    EXPECT_EQ(initial[0].type, kType);
  }

  // Prepares the node and samples it at 200 points i * step (the rest of cd as given): no sample
  // allocates, and no block stays taken.
  void ExpectOutputAllocatesNothing(ChannelData cd, const Vector& step) {
    InitRenderStruct irs;
    ASSERT_EQ(sh_->InitRender(&irs), INITRENDERRESULT_OK);
    const LLONG before = hostctl::OutstandingBlocks();
    hostctl::ResetAllocator();
    for (LONG i = 0; i < 200; ++i) {
      cd.p = step * Real(i);
      sh_->Sample(&cd);
    }
    EXPECT_EQ(hostctl::AllocationCount(), 0);
    EXPECT_EQ(hostctl::OutstandingBlocks(), before);
    sh_->FreeRender();
  }

  LONG id_;
  const char* deliverable_;
  BaseShader* sh_ = nullptr;
};

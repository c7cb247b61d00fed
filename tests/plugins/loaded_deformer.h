// A deformer plug-in as the host loads it, for the tests of the noise deformers: the module is
// loaded once, each test gets a document holding one new deformer, and the noise probe is reset
// after it.
#pragma once

#include <gtest/gtest.h>

#include "c4d.h"
#include "c4d_registry.h"
#include "hostctl.h"
#include "hostctl_bitmapbutton.h"
#include "hostctl_noise.h"
#include "plugin_paths.h"

class LoadedDeformer : public ::testing::Test {
 protected:
  // Loads the deliverable unless plug-in id is registered already.
  static void Load(LONG id, const char* deliverable) {
    if (!FindPluginRecord(id)) {
      ASSERT_TRUE(hostctl::LoadPlugin(PluginModulePath(deliverable)));
    }
  }
  void Make(LONG id) {
    doc = BaseDocument::Alloc();
    mod = BaseObject::Alloc(id);
    ASSERT_NE(mod, nullptr);
    doc->InsertObject(mod, nullptr, nullptr);
    bc = mod->GetDataInstance();
  }
  void TearDown() override {
    hostctl::SetNoiseProbe(nullptr);
    hostctl::ClearNoiseCalls();
    BaseDocument::Free(doc);
  }
  ObjectData* Data() const { return static_cast<ObjectData*>(mod->GetNodeData()); }

  // Reads the bitmap button: its counter (-1 when it holds no bitmap-button data for mod).
  LONG ReadPreviewButton(LONG button) const {
    GeData v;
    mod->GetParameter(DescID(button), v, 0);
    const BitmapButtonStruct* b = static_cast<const BitmapButtonStruct*>(v.GetCustomDataType(CUSTOMDATATYPE_BITMAPBUTTON));
    return b && b->node == mod && b->id == DescID(button) ? b->dirty : -1;
  }

  // Short memory while the preview is asked for and while a new deformer is made: a whole image
  // or none, a deformer with its defaults or none, nothing left behind.
  void SweepPreviewAndAlloc(LONG id, LONG button, LONG width, LONG defaultId, Real defaultValue) {
    const LLONG before = hostctl::OutstandingBlocks();
    hostctl::SweepAllocationFailures([&](LLONG) {
      BaseBitmap* bm = hostctl::RequestDescriptionBitmap(mod, DescID(button));
      if (bm) {
        EXPECT_EQ(bm->GetWidth(), width);
      }
      BaseBitmap::Free(bm);
    });
    hostctl::SweepAllocationFailures([&](LLONG) {
      BaseObject* made = BaseObject::Alloc(id);
      if (made) {
        EXPECT_EQ(made->GetDataInstance()->GetReal(defaultId), defaultValue);
      }
      BaseObject::Free(made);
    });
    EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  }

  // Runs CheckDirty after moving the document's time to t: whether the data counter moved, and
  // that asking again at the same time moves nothing.
  bool DirtyAfterTime(Real t) {
    doc->SetTime(BaseTime(t));
    const LLONG before = mod->GetDirty(DIRTY_DATA);
    Data()->CheckDirty(mod, doc);
    const LLONG after = mod->GetDirty(DIRTY_DATA);
    Data()->CheckDirty(mod, doc);
    EXPECT_EQ(mod->GetDirty(DIRTY_DATA), after);
    return after != before;
  }

  BaseDocument* doc = nullptr;
  BaseObject* mod = nullptr;
  BaseContainer* bc = nullptr;
};

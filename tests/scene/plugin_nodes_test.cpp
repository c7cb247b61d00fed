// Plug-in node types: NodeData made through the registry, with Init, Free, Message, CopyTo,
// parameters and dimensions forwarded.
#include <gtest/gtest.h>

#include "c4d.h"
#include "hostctl.h"

namespace {

// Ids the suite registers below; kSecretParam is a parameter id that SizedObject answers from its
// own field instead of its data container.
constexpr LONG kObjectId = 1999101;
constexpr LONG kTagId = 1999102;
constexpr LONG kFailingTagId = 1999103;
constexpr LONG kSecretParam = 2000;

// Counters bumped by the plug-in callbacks; the lifecycle test resets them first, since other
// tests also allocate SizedObject.
int gInits = 0, gFrees = 0, gLastMessage = 0;

// Init seeds container entry 1000 with 5, which GetDimension reports as the radius around the
// midpoint 0 1 0; kSecretParam lives only in the secret field.
class SizedObject : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew SizedObject(); }
  Bool Init(GeListNode* node) override {
    ++gInits;
    // Because this is an ordinary container entry, SetParameter on id 1000 reaches it and GetRad
    // then follows, e.g. 7.
    static_cast<BaseList2D*>(node)->GetDataInstance()->SetReal(1000, 5.0f);
    return TRUE;
  }
  void Free(GeListNode*) override { ++gFrees; }
  Bool Message(GeListNode*, LONG type, void*) override {
    gLastMessage = type;
    return TRUE;
  }
  // The clone is a fresh SizedObject whose secret starts at 0, so without this copy its
  // kSecretParam would read 0 instead of 42.
  Bool CopyTo(NodeData* dest, GeListNode*, GeListNode*, LONG, AliasTrans*) override {
    static_cast<SizedObject*>(dest)->secret = secret;
    return TRUE;
  }
  void GetDimension(BaseObject* op, Vector* mp, Vector* rad) override {
    *mp = Vector(0, 1, 0);
    *rad = Vector(op->GetDataInstance()->GetReal(1000));
  }
  // Other ids return TRUE without DESCFLAGS_PARAM_DONE, so the host falls back to the data
  // container for them.
  Bool GetDParameter(GeListNode*, const DescID& id, GeData& data, LONG& flags) override {
    if (id[0].id != kSecretParam) return TRUE;
    data = GeData(secret);
    flags |= DESCFLAGS_PARAM_DONE;
    return TRUE;
  }
  Bool SetDParameter(GeListNode*, const DescID& id, const GeData& data, LONG& flags) override {
    if (id[0].id != kSecretParam) return TRUE;
    secret = data.GetLong();
    flags |= DESCFLAGS_PARAM_DONE;
    return TRUE;
  }
  LONG secret = 0;
};

class PlainTag : public TagData {
 public:
  static NodeData* Alloc() { return gNew PlainTag(); }
};

// Init returning FALSE makes allocation of this tag fail as a whole.
class FailingTag : public TagData {
 public:
  static NodeData* Alloc() { return gNew FailingTag(); }
  Bool Init(GeListNode*) override { return FALSE; }
};

class PluginNodes : public ::testing::Test {
 protected:
  // Registered once for the whole suite, before any test allocates these ids.
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterObjectPlugin(kObjectId, "Sized", OBJECT_GENERATOR | OBJECT_INPUT, SizedObject::Alloc, "", "", 0));
    ASSERT_TRUE(RegisterTagPlugin(kTagId, "Plain", 0, PlainTag::Alloc, "", "", 0));
    ASSERT_TRUE(RegisterTagPlugin(kFailingTagId, "Failing", 0, FailingTag::Alloc, "", "", 0));
  }
};

TEST_F(PluginNodes, ObjectLifecycleIsForwarded) {
  gInits = gFrees = gLastMessage = 0;
  BaseObject* op = BaseObject::Alloc(kObjectId);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(gInits, 1);
  ASSERT_NE(op->GetNodeData(), nullptr);
  EXPECT_EQ(op->GetNodeData()->Get(), op);
  EXPECT_EQ(op->GetInfo(), OBJECT_GENERATOR | OBJECT_INPUT);
  EXPECT_TRUE(op->IsInstanceOf(Obase));
  EXPECT_EQ(op->GetRad(), Vector(5));
  EXPECT_EQ(op->GetMp(), Vector(0, 1, 0));

  EXPECT_TRUE(op->SetParameter(DescID(kSecretParam), GeData(LONG(42)), 0));
  EXPECT_EQ(op->GetDataInstance()->FindIndex(kSecretParam), -1);  // kept by the plug-in
  GeData d;
  ASSERT_TRUE(op->GetParameter(DescID(kSecretParam), d, 0));
  EXPECT_EQ(d.GetLong(), 42);
  // Other ids fall through to the container.
  EXPECT_TRUE(op->SetParameter(DescID(1000), GeData(Real(7)), 0));
  EXPECT_EQ(op->GetRad(), Vector(7));

  op->Message(MSG_UPDATE);
  EXPECT_EQ(gLastMessage, MSG_UPDATE);

  // Cloning runs a second Init (gInits becomes 2) and then CopyTo, which carries secret 42 into
  // the separate node data.
  BaseObject* copy = static_cast<BaseObject*>(op->GetClone(0));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(gInits, 2);
  ASSERT_TRUE(copy->GetParameter(DescID(kSecretParam), d, 0));
  EXPECT_EQ(d.GetLong(), 42);
  EXPECT_NE(copy->GetNodeData(), op->GetNodeData());
  BaseObject::Free(copy);
  BaseObject::Free(op);
  // Free runs once for each node: the clone's and the original's.
  EXPECT_EQ(gFrees, 2);
}

TEST_F(PluginNodes, KindsMustMatchAndInitMayRefuse) {
  const LLONG before = hostctl::OutstandingBlocks();
  // An id used with the wrong base class yields null, as does a refused Init; the unchanged block
  // count shows neither leaves an allocation behind.
  EXPECT_EQ(BaseTag::Alloc(kObjectId), nullptr);
  EXPECT_EQ(BaseObject::Alloc(kTagId), nullptr);
  EXPECT_EQ(BaseTag::Alloc(kFailingTagId), nullptr);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  BaseObject* op = BaseObject::Alloc(Onull);
  BaseTag* tag = op->MakeTag(kTagId);
  ASSERT_NE(tag, nullptr);
  EXPECT_NE(tag->GetNodeData(), nullptr);
  EXPECT_TRUE(tag->IsInstanceOf(Tbase));
  BaseObject::Free(op);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

TEST_F(PluginNodes, AllocationFailureSweepLeaksNothing) {
  const LLONG before = hostctl::OutstandingBlocks();
  // Any allocation may fail here: a null object returns early, and the clone and object are freed
  // whatever MakeTag or GetClone produced, so the count must match afterwards.
  hostctl::SweepAllocationFailures([](LLONG) {
    BaseObject* op = BaseObject::Alloc(kObjectId);
    if (!op) return;
    op->MakeTag(kTagId);
    C4DAtom* copy = op->GetClone(0);
    delete copy;
    BaseObject::Free(op);
  });
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

}  // namespace

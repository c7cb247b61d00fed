// The attribute manager's and the menu's edits: the messages a plug-in node receives, in order
// and with their records, and the data counters a changed tag moves.
#include <gtest/gtest.h>

#include <vector>

#include "c4d.h"
#include "hostctl_attributes.h"

namespace {

constexpr LONG kObjectId = 1999111;
constexpr LONG kTagId = 1999112;

struct Received {
  LONG type;
  LONG id;  // first level of the record's DescID, 0 without one
};
std::vector<Received> gReceived;

// Records every message; accepts drops of objects onto parameter 100 only, validates 200 to at
// least 1.
class Recorder : public ObjectData {
 public:
  static NodeData* Alloc() { return gNew Recorder(); }
  Bool Message(GeListNode* node, LONG type, void* data) override {
    LONG id = 0;
    if (type == MSG_DESCRIPTION_POSTSETPARAMETER) id = (*static_cast<DescID*>(data))[0].id;
    if (type == MSG_DESCRIPTION_COMMAND) id = static_cast<DescriptionCommand*>(data)->id[0].id;
    if (type == MSG_DESCRIPTION_CHECKDRAGANDDROP) {
      auto* dd = static_cast<DescriptionCheckDragAndDrop*>(data);
      id = dd->id[0].id;
      EXPECT_FALSE(dd->result);
      const BaseList2D* dragged = dynamic_cast<BaseList2D*>(dd->element);
      dd->result = id == 100 && dragged && dragged->IsInstanceOf(Obase);
    }
    if (type == MSG_MENUPREPARE) {
      EXPECT_EQ(static_cast<BaseObject*>(node)->GetDocument(), nullptr);
    }
    if (type == MSG_DESCRIPTION_POSTSETPARAMETER && id == 200) {
      BaseContainer* bc = static_cast<BaseList2D*>(node)->GetDataInstance();
      if (!(bc->GetReal(200) >= 1)) bc->SetReal(200, 1);
    }
    gReceived.push_back({type, id});
    return type != MSG_DESCRIPTION_COMMAND || id == 300;
  }
};

class PlainTag : public TagData {
 public:
  static NodeData* Alloc() { return gNew PlainTag(); }
};

class Attributes : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterObjectPlugin(kObjectId, "Recorder", 0, Recorder::Alloc, "", "", 0));
    ASSERT_TRUE(RegisterTagPlugin(kTagId, "Plain", 0, PlainTag::Alloc, "", "", 0));
  }
  void SetUp() override {
    gReceived.clear();
    doc = BaseDocument::Alloc();
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override { BaseDocument::Free(doc); }
  BaseDocument* doc = nullptr;
};

TEST_F(Attributes, EditingSetsTheValueThenLetsThePlugInValidateIt) {
  BaseObject* op = hostctl::CreateFromMenu(doc, kObjectId);
  ASSERT_NE(op, nullptr);
  gReceived.clear();
  const ULONG before = op->GetDirty(DIRTY_DATA);
  ASSERT_TRUE(hostctl::EditParameter(op, DescID(200), GeData(Real(-3))));
  EXPECT_EQ(op->GetDataInstance()->GetReal(200), 1.0f);
  EXPECT_GT(op->GetDirty(DIRTY_DATA), before);
  ASSERT_EQ(gReceived.size(), 1u);
  EXPECT_EQ(gReceived[0].type, MSG_DESCRIPTION_POSTSETPARAMETER);
  EXPECT_EQ(gReceived[0].id, 200);
  // A parameter the node cannot take (a component of a non-vector) sends nothing.
  gReceived.clear();
  EXPECT_FALSE(hostctl::EditParameter(op, DescID(DescLevel(200), DescLevel(1000)), GeData(Real(1))));
  EXPECT_TRUE(gReceived.empty());
}

TEST_F(Attributes, ButtonsAndDropsReachThePlugInWithTheirIds) {
  BaseObject* op = BaseObject::Alloc(kObjectId);
  doc->InsertObject(op, nullptr, nullptr);
  BaseTag* tag = BaseTag::Alloc(Tphong);
  op->InsertTag(tag);
  EXPECT_TRUE(hostctl::PressButton(op, DescID(300)));
  EXPECT_FALSE(hostctl::PressButton(op, DescID(301)));
  const struct {
    LONG param;
    GeListNode* dragged;
    Bool accepted;
  } drops[] = {{100, op, TRUE}, {100, tag, FALSE}, {100, nullptr, FALSE}, {101, op, FALSE}};
  for (const auto& d : drops)
    EXPECT_EQ(hostctl::CheckDragAndDrop(op, DescID(d.param), d.dragged), d.accepted) << d.param;
  ASSERT_EQ(gReceived.size(), 6u);
  EXPECT_EQ(gReceived[0].type, MSG_DESCRIPTION_COMMAND);
  EXPECT_EQ(gReceived[1].id, 301);
  EXPECT_EQ(gReceived[2].type, MSG_DESCRIPTION_CHECKDRAGANDDROP);
  EXPECT_EQ(gReceived[5].id, 101);
}

TEST_F(Attributes, AMenuObjectIsPreparedBeforeItIsInserted) {
  BaseObject* parent = BaseObject::Alloc(Onull);
  doc->InsertObject(parent, nullptr, nullptr);
  BaseObject* op = hostctl::CreateFromMenu(doc, kObjectId, parent);
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->GetUp(), parent);
  ASSERT_EQ(gReceived.size(), 1u);
  EXPECT_EQ(gReceived[0].type, MSG_MENUPREPARE);
  EXPECT_EQ(hostctl::CreateFromMenu(doc, 1999119), nullptr);  // no such type
  EXPECT_EQ(parent->GetDown(), op);
  EXPECT_EQ(op->GetNext(), nullptr);
}

// A tag's edit reaches the object that carries it, whether it comes as a parameter or as
// MSG_CHANGE; MSG_CHANGE to an object moves that object only.
TEST_F(Attributes, ATagChangeMovesItsObjectsDataCounter) {
  BaseObject* op = BaseObject::Alloc(Onull);
  doc->InsertObject(op, nullptr, nullptr);
  BaseTag* phong = BaseTag::Alloc(Tphong);
  BaseTag* plain = BaseTag::Alloc(kTagId);
  ASSERT_NE(plain, nullptr);
  op->InsertTag(phong);
  op->InsertTag(plain);
  const struct {
    const char* what;
    BaseList2D* node;
    bool viaMessage;
  } cases[] = {{"phong parameter", phong, false},
               {"plug-in tag parameter", plain, false},
               {"tag MSG_CHANGE", plain, true},
               {"object MSG_CHANGE", op, true}};
  for (const auto& c : cases) {
    const ULONG node0 = c.node->GetDirty(DIRTY_DATA), op0 = op->GetDirty(DIRTY_DATA);
    if (c.viaMessage) c.node->Message(MSG_CHANGE);
    else ASSERT_TRUE(c.node->SetParameter(DescID(5000), GeData(LONG(1)), 0));
    EXPECT_EQ(c.node->GetDirty(DIRTY_DATA), node0 + 1) << c.what;
    // Once for a tag (through the rule), once for the object itself.
    EXPECT_EQ(op->GetDirty(DIRTY_DATA), op0 + 1) << c.what;
  }
  // A tag on no object changes only itself.
  BaseTag* loose = BaseTag::Alloc(Tphong);
  const ULONG loose0 = loose->GetDirty(DIRTY_DATA);
  loose->Message(MSG_CHANGE);
  EXPECT_EQ(loose->GetDirty(DIRTY_DATA), loose0 + 1);
  BaseTag::Free(loose);
}

}  // namespace

// In/exclude lists: weak links by identity, documents, flags and container storage.
#include <gtest/gtest.h>

#include "c4d.h"

namespace {

TEST(InExclude, EntriesResolveWhileTheirObjectsLiveInTheDocument) {
  BaseDocument* doc = BaseDocument::Alloc();
  BaseDocument* other = BaseDocument::Alloc();
  BaseObject* a = BaseObject::Alloc(Onull);
  BaseObject* b = BaseObject::Alloc(Onull);
  BaseObject* elsewhere = BaseObject::Alloc(Onull);
  doc->InsertObject(a, nullptr, nullptr);
  doc->InsertObject(b, nullptr, nullptr);
  other->InsertObject(elsewhere, nullptr, nullptr);

  InExcludeData list;
  EXPECT_TRUE(list.InsertObject(a, 1));
  EXPECT_TRUE(list.InsertObject(b, 2));
  EXPECT_TRUE(list.InsertObject(elsewhere, 3));
  EXPECT_TRUE(list.InsertObject(a, 5));  // listed already: new flags only
  EXPECT_FALSE(list.InsertObject(nullptr, 0));
  ASSERT_EQ(list.GetObjectCount(), 3);
  EXPECT_EQ(list.GetFlags(0), 5);
  EXPECT_EQ(list.ObjectFromIndex(doc, 0), a);
  EXPECT_EQ(list.ObjectFromIndex(doc, 2), nullptr);  // another document
  EXPECT_EQ(list.ObjectFromIndex(nullptr, 2), elsewhere);
  EXPECT_EQ(list.ObjectFromIndex(doc, 3), nullptr);
  EXPECT_EQ(list.ObjectFromIndex(doc, -1), nullptr);
  EXPECT_EQ(list.GetObjectIndex(doc, b), 1);

  // Stored as a parameter, the list is copied with the container.
  BaseContainer bc;
  bc.SetData(5002, GeData(CUSTOMDATATYPE_INEXCLUDE_LIST, list));
  BaseContainer copy = bc;
  const InExcludeData* stored =
      static_cast<const InExcludeData*>(copy.GetCustomDataType(5002, CUSTOMDATATYPE_INEXCLUDE_LIST));
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->IsEqual(list));

  BaseObject::Free(b);
  EXPECT_EQ(list.GetObjectCount(), 3);  // a freed object keeps its entry and resolves to NULL
  EXPECT_EQ(list.ObjectFromIndex(doc, 1), nullptr);
  EXPECT_TRUE(list.DeleteObject(a));
  EXPECT_FALSE(list.DeleteObject(a));
  EXPECT_FALSE(stored->IsEqual(list));
  BaseDocument::Free(doc);
  BaseDocument::Free(other);
}

}  // namespace

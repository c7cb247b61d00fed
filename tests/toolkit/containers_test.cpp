// The toolkit's containers: growth, failure paths and construction/destruction balance.
#include <gtest/gtest.h>

#include <vector>

#include "c4d.h"
#include "dynamicArray.h"
#include "hostctl.h"
#include "mycontainersarray.h"
#include "mycontainerslist.h"
#include "mycontainersmem.h"
#include "refcounted.h"

namespace {

// An element that counts its constructions and destructions and poisons itself when destroyed,
// so a read of a destroyed element shows up as a wrong value.
struct Counted {
  // The counters are static and shared by every Counted. Alive() is their difference, so a leaked
  // or doubly destroyed element shows up as a nonzero balance.
  static int made, destroyed;
  int value;
  Counted(int v = 0) : value(v) { ++made; }
  Counted(const Counted& o) : value(o.value) { ++made; }
  Counted& operator=(const Counted& o) = default;
  ~Counted() {
    value = -999;
    ++destroyed;
  }
  static int Alive() { return made - destroyed; }
  static void Reset() { made = destroyed = 0; }
};
int Counted::made = 0;
int Counted::destroyed = 0;

// Checks that a test leaves no host block and no live element behind.
class Balanced : public ::testing::Test {
 protected:
  // The counters and the allocator are reset before the block count is taken, so TearDown compares
  // against the state at the start of this test.
  void SetUp() override {
    Counted::Reset();
    hostctl::ResetAllocator();
    blocks_ = hostctl::OutstandingBlocks();
  }
  void TearDown() override {
    hostctl::ResetAllocator();
    EXPECT_EQ(Counted::Alive(), 0);
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks_);
  }
  LLONG blocks_ = 0;
};

std::vector<int> Values(const DynArray<Counted>& a) {
  std::vector<int> v;
  for (const Counted& c : a) v.push_back(c.value);
  return v;
}

// --- DynArray ---------------------------------------------------------------------------------

using DynArrayTest = Balanced;

// append returns the new element's index. The recorded capacities fit new = (old + 1) * 3 / 2 in
// integer arithmetic, for example 6 becomes 10 and 60 becomes 91, starting from 0 becoming 1.
TEST_F(DynArrayTest, GrowsByHalfAgainFromEmpty) {
  const std::vector<size_t> expected = {1, 3, 6, 10, 16, 25, 39, 60, 91};
  std::vector<size_t> seen;
  {
    DynArray<Counted> a;
    for (int i = 0; i < 91; ++i) {
      ASSERT_EQ(a.append(Counted(i)), i);
      if (seen.empty() || seen.back() != a.capacity) seen.push_back(a.capacity);
      // The balance stays at i + 1 through every reallocation, so the temporary and the old
      // block's copies are all destroyed.
      ASSERT_EQ(Counted::Alive(), i + 1);
    }
    EXPECT_EQ(a[0].value, 0);
    EXPECT_EQ(a[90].value, 90);
  }
  EXPECT_EQ(seen, expected);
}

TEST_F(DynArrayTest, FailedAppendLeavesArrayUnchanged) {
  DynArray<Counted> a;
  for (int i = 0; i < 3; ++i) a.append(Counted(i));
  ASSERT_EQ(a.capacity, 3u);
  Counted* data = a.data;
  int alive = Counted::Alive();
  // Arms a failure for the next allocation, which is the one growth from capacity 3 needs. The
  // failed append must return -1 and leave the block, count, capacity and elements as they were.
  hostctl::FailAllocation(hostctl::AllocationCount() + 1);
  EXPECT_EQ(a.append(Counted(7)), -1);
  EXPECT_EQ(a.data, data);
  EXPECT_EQ(a.count, 3u);
  EXPECT_EQ(a.capacity, 3u);
  EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Counted::Alive(), alive);
}

// a[0] refers into the block that growth replaces, so append must copy the value before the old
// block is released.
TEST_F(DynArrayTest, AppendOfOwnElementSurvivesGrowth) {
  DynArray<Counted> a;
  for (int i = 1; i <= 3; ++i) a.append(Counted(i));
  ASSERT_EQ(a.count, a.capacity);  // the next append moves the block
  EXPECT_EQ(a.append(a[0]), 3);
  // After the first append the capacity is (3 + 1) * 3 / 2 = 6, so this append of a[3] does not
  // reallocate.
  EXPECT_EQ(a.append(a[3]), 4);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 1, 1}));
}

TEST_F(DynArrayTest, ReserveKeepsPrefixAndDestroysTheRest) {
  DynArray<Counted> a;
  for (int i = 0; i < 6; ++i) a.append(Counted(i));
  // A reserve below the count shrinks the block and destroys the elements past the new capacity,
  // here 4 and 5.
  ASSERT_TRUE(a.reserve(4));
  EXPECT_EQ(a.capacity, 4u);
  EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Counted::Alive(), 4);
  Counted* data = a.data;
  EXPECT_TRUE(a.reserve(4));
  EXPECT_EQ(a.data, data);  // same capacity: nothing moves
  ASSERT_TRUE(a.reserve(128));
  EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3}));
  hostctl::FailAllocation(hostctl::AllocationCount() + 1);
  // A failed shrinking reserve leaves capacity 128 and all four elements in place.
  EXPECT_FALSE(a.reserve(2));
  EXPECT_EQ(a.capacity, 128u);
  EXPECT_EQ(a.count, 4u);
  // reserve(0) frees the block and destroys every element.
  EXPECT_TRUE(a.reserve(0));
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(Counted::Alive(), 0);
}

TEST_F(DynArrayTest, Resize) {
  DynArray<Counted> a;
  ASSERT_TRUE(a.resize(3, Counted(5)));
  EXPECT_EQ(Values(a), (std::vector<int>{5, 5, 5}));
  ASSERT_TRUE(a.resize(7, Counted(1)));
  // Growing makes the capacity equal to the requested size, here 7, not the 1.5-times step that
  // append uses.
  EXPECT_EQ(a.capacity, 7u);  // growing reallocates to exactly the size even without exact
  EXPECT_EQ(Values(a), (std::vector<int>{5, 5, 5, 1, 1, 1, 1}));
  Counted* data = a.data;
  EXPECT_TRUE(a.resize(7, Counted(9)));
  EXPECT_EQ(a.data, data);
  ASSERT_TRUE(a.resize(2, Counted(9)));
  EXPECT_EQ(a.capacity, 7u);  // shrinking keeps the block
  EXPECT_EQ(Counted::Alive(), 2);
  ASSERT_TRUE(a.resize(4, a[0]));  // the fill value lives in the block that is replaced
  EXPECT_EQ(Values(a), (std::vector<int>{5, 5, 5, 5}));
  // With the third argument TRUE, shrinking also cuts the capacity down to the new size, 3.
  ASSERT_TRUE(a.resize(3, Counted(0), TRUE));
  EXPECT_EQ(a.capacity, 3u);
  hostctl::FailAllocation(hostctl::AllocationCount() + 1);
  // When a resize fails, the three existing elements and the capacity stay unchanged.
  EXPECT_FALSE(a.resize(10, Counted(0)));
  EXPECT_EQ(Values(a), (std::vector<int>{5, 5, 5}));
  EXPECT_EQ(a.capacity, 3u);
}

// assign reallocates to exactly the source count when that count differs from the capacity, for
// example 4 becomes 2, and reuses the block when it matches.
TEST_F(DynArrayTest, AssignReplacesContents) {
  const Counted src[4] = {Counted(1), Counted(2), Counted(3), Counted(4)};
  const int outside = Counted::Alive();
  DynArray<Counted> a;
  ASSERT_TRUE(a.assign(src, 4));
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3, 4}));
  ASSERT_TRUE(a.assign(src + 1, 2));
  EXPECT_EQ(a.capacity, 2u);
  EXPECT_EQ(Values(a), (std::vector<int>{2, 3}));
  ASSERT_TRUE(a.assign(src + 2, 2));  // same capacity: the block is reused
  EXPECT_EQ(Values(a), (std::vector<int>{3, 4}));
  ASSERT_TRUE(a.assign(a.data + 1, 1));  // the source lies in the array itself
  EXPECT_EQ(Values(a), (std::vector<int>{4}));
  // Only the single element left in the array adds to the elements of src that are still alive.
  EXPECT_EQ(Counted::Alive(), outside + 1);
  // A null source empties the array but keeps its block.
  ASSERT_TRUE(a.assign(nullptr, 3));
  EXPECT_EQ(a.count, 0u);
  EXPECT_NE(a.data, nullptr);  // the block stays
  ASSERT_TRUE(a.assign(src, 1));
  hostctl::FailAllocation(hostctl::AllocationCount() + 1);
  // The failed assign still leaves the array empty: the element it held before is destroyed, and
  // the capacity stays at 1.
  EXPECT_FALSE(a.assign(src, 3));
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(a.capacity, 1u);
  EXPECT_EQ(Counted::Alive(), outside);
}

// fill covers both first and last. When first > last, as in 5..4, nothing changes.
TEST_F(DynArrayTest, FillIsInclusive) {
  struct Case {
    LLONG first, last;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {5, 4, {0, 0, 0, 0, 0, 0}},
      {2, 2, {0, 0, 7, 0, 0, 0}},
      {0, 5, {7, 7, 7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    DynArray<Counted> a;
    ASSERT_TRUE(a.resize(6, Counted(0)));
    a.fill(c.first, c.last, Counted(7));
    EXPECT_EQ(Values(a), c.expected) << c.first << ".." << c.last;
  }
}

// The moved-from array is left null and empty, and it can be appended to again.
TEST_F(DynArrayTest, MoveHandsOverTheBlock) {
  DynArray<Counted> a;
  a.append(Counted(3));
  DynArray<Counted> b(std::move(a));
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.count, 0u);
  EXPECT_EQ(Values(b), (std::vector<int>{3}));
  a.append(Counted(4));
  b = std::move(a);
  EXPECT_EQ(Values(b), (std::vector<int>{4}));
  static_assert(!std::is_copy_constructible<DynArray<int>>::value, "");
  static_assert(!std::is_copy_assignable<DynArray<int>>::value, "");
}

// --- GeArray ----------------------------------------------------------------------------------

using GeArrayTest = Balanced;

// An array without a block, whatever its count, reads as empty.
std::vector<int> Values(const GeArray<int>& a) {
  return a.data ? std::vector<int>(a.data, a.data + a.count) : std::vector<int>();
}

struct ResizeCase {
  const char* name;
  std::vector<int> start;
  LONG n;
  std::vector<int> expected;
};

class GeArrayResize : public Balanced, public ::testing::WithParamInterface<ResizeCase> {};

// Resize keeps the first min(old, n) values and zero-fills the new slots. The block is null
// exactly when n is 0.
TEST_P(GeArrayResize, KeepsPrefixAndZeroFillsTail) {
  const ResizeCase& c = GetParam();
  GeArray<int> a;
  ASSERT_TRUE(a.Resize(LONG(c.start.size())));
  for (size_t i = 0; i < c.start.size(); ++i) a[LONG(i)] = c.start[i];
  EXPECT_TRUE(a.Resize(c.n));
  EXPECT_EQ(a.count, c.n);
  EXPECT_EQ(Values(a), c.expected);
  EXPECT_EQ(a.data == nullptr, c.n == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GeArrayResize,
    ::testing::Values(ResizeCase{"Grow3To5", {1, 2, 3}, 5, {1, 2, 3, 0, 0}},
                      ResizeCase{"Shrink5To2", {1, 2, 3, 4, 5}, 2, {1, 2}},
                      ResizeCase{"ToZero", {1, 2, 3}, 0, {}},
                      ResizeCase{"FromEmpty", {}, 3, {0, 0, 0}},
                      ResizeCase{"EmptyToEmpty", {}, 0, {}}),
    [](const ::testing::TestParamInfo<ResizeCase>& i) { return std::string(i.param.name); });

TEST_F(GeArrayTest, ResizeToSameSizeTouchesNothing) {
  GeArray<int> a;
  ASSERT_TRUE(a.Resize(4));
  int* data = a.data;
  // Resizing to the current size must not allocate at all.
  const LLONG allocations = hostctl::AllocationCount();
  EXPECT_TRUE(a.Resize(4));
  EXPECT_EQ(a.data, data);
  EXPECT_EQ(hostctl::AllocationCount(), allocations);
}

TEST_F(GeArrayTest, FailedResizeLosesStorageAndIsNotReportedLater) {
  GeArray<int> a;
  ASSERT_TRUE(a.Resize(3));
  hostctl::FailAllocation(hostctl::AllocationCount() + 1);
  // After the failure the block is gone but count still says 8, and IsUsable reports false.
  EXPECT_FALSE(a.Resize(8));
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(a.count, 8);
  EXPECT_FALSE(a.IsUsable());
  // The same size again must really allocate rather than report storage it does not have.
  hostctl::FailAllocation(hostctl::AllocationCount() + 1);
  // The repeated Resize(8) fails, which shows it really tried to allocate instead of treating the
  // equal count as a no-op.
  EXPECT_FALSE(a.Resize(8));
  EXPECT_TRUE(a.Resize(8));
  EXPECT_EQ(Values(a), std::vector<int>(8, 0));
  // A negative size is refused and leaves the count at 8.
  EXPECT_FALSE(a.Resize(-1));
  EXPECT_EQ(a.count, 8);
}

TEST_F(GeArrayTest, MoveOnly) {
  GeArray<int> a;
  ASSERT_TRUE(a.Resize(2));
  GeArray<int> b(std::move(a));
  EXPECT_EQ(a.data, nullptr);
  EXPECT_EQ(b.count, 2);
  static_assert(!std::is_copy_constructible<GeArray<int>>::value, "");
  static_assert(!std::is_copy_assignable<GeArray<int>>::value, "");
}

// --- RefCounted and SmartPtr ------------------------------------------------------------------

struct Node : RefCounted {
  static int deleted;
  int value;
  SmartPtr<Node> child;
  explicit Node(int v) : value(v) {}
  ~Node() { ++deleted; }
};
int Node::deleted = 0;

struct Base : RefCounted {
  static int deleted;
  virtual ~Base() { ++deleted; }
};
int Base::deleted = 0;
struct Derived : Base {
  double payload[4] = {};
};

class SmartPtrTest : public Balanced {
 protected:
  void SetUp() override {
    Balanced::SetUp();
    Node::deleted = Base::deleted = 0;
  }
};

// refCount counts the owners: two copies raise it to 3, and the node is deleted only when the last
// owner releases it.
TEST_F(SmartPtrTest, CopiedTwiceDeletedAtThirdRelease) {
  Node* n = gNew Node(1);
  ASSERT_NE(n, nullptr);
  SmartPtr<Node> a(n);
  SmartPtr<Node> b(a);
  SmartPtr<Node> c = b;
  EXPECT_EQ(n->refCount, 3);
  a.Release();
  b.Release();
  EXPECT_EQ(Node::deleted, 0);
  EXPECT_EQ(n->refCount, 1);
  EXPECT_FALSE(!c);
  c.Release();
  EXPECT_EQ(Node::deleted, 1);
  EXPECT_TRUE(!c);
}

TEST_F(SmartPtrTest, AssignmentTakesNewBeforeReleasingOld) {
  SmartPtr<Node> a(gNew Node(1));
  // Self-assignment, whether from the same SmartPtr or from its own raw pointer, must leave the
  // count at 1.
  a = a;
  ASSERT_TRUE(a);
  EXPECT_EQ(a->refCount, 1);
  a = a.Get();
  EXPECT_EQ(a->refCount, 1);
  // The child is kept alive only through its parent, which this assignment releases.
  a->child = gNew Node(2);
  // The child's only other owner is the parent. If the old pointer were released first, the
  // parent's deletion would free the child before it is taken.
  a = a->child;
  ASSERT_TRUE(a);
  EXPECT_EQ(a->value, 2);
  EXPECT_EQ(a->refCount, 1);
  EXPECT_EQ(Node::deleted, 1);
  a = nullptr;
  EXPECT_EQ(Node::deleted, 2);
}

TEST_F(SmartPtrTest, DeletesThroughVirtualDestructor) {
  {
    SmartPtr<Derived> d(gNew Derived);
    // Converting to SmartPtr<Base> shares the same count. The last release deletes through Base's
    // virtual destructor, so Derived is destroyed whole.
    SmartPtr<Base> b(d);
    EXPECT_EQ(b->refCount, 2);
  }
  EXPECT_EQ(Base::deleted, 1);
}

TEST(RefCounted, CopyStartsUnownedAndAssignmentKeepsCount) {
  Node a(1), b(2);
  a.refCount = 3;
  b.refCount = 5;
  // A copy starts with count 0, because owners of the source do not own the copy.
  Node c(a);
  EXPECT_EQ(c.refCount, 0);
  // Assignment copies the payload but keeps the target's own count of 5.
  b = a;
  EXPECT_EQ(b.refCount, 5);
  EXPECT_EQ(b.value, 1);
}

// --- ObjectAllocator --------------------------------------------------------------------------

struct Record {
  int id;
  float weight;
  Record* parent;
};

using ObjectAllocatorTest = Balanced;

// Alloc copies each prototype into pool storage. The records are never freed one by one; the
// Balanced teardown shows that destroying the allocator returns every block.
TEST_F(ObjectAllocatorTest, CopiesPrototypesAndFreesWithPool) {
  ObjectAllocator<Record, RawPoolAlloc> alloc(256);
  ASSERT_TRUE(alloc.IsValid());
  Record* first = nullptr;
  for (int i = 0; i < 100; ++i) {
    Record* r = alloc.Alloc(Record{i, 0.5f, first});
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->id, i);
    if (!first) first = r;
  }
  EXPECT_EQ(first->id, 0);  // earlier objects survive later chunks
}

TEST_F(ObjectAllocatorTest, MissingPoolGivesNull) {
  // With the pool's allocation failing, IsValid is false and Alloc returns null.
  hostctl::FailAllocation(1);
  ObjectAllocator<Record> alloc(0);
  EXPECT_FALSE(alloc.IsValid());
  EXPECT_EQ(alloc.Alloc(Record{1, 0, nullptr}), nullptr);
}

// --- IntrusiveList ----------------------------------------------------------------------------

struct Item {
  Item* next = nullptr;
  Counted tag;
  explicit Item(int v) : tag(v) {}
};

using IntrusiveListTest = Balanced;

TEST_F(IntrusiveListTest, NewestFirstAndFreeAllEmpties) {
  IntrusiveList<Item> list;
  // FreeAll on an empty list leaves head null without freeing anything.
  list.FreeAll();
  EXPECT_EQ(list.head, nullptr);
  // PushFront links each item at the head, so the items read back newest first.
  for (int v : {1, 2, 3}) list.PushFront(gNew Item(v));
  std::vector<int> order;
  for (Item* i = list.head; i; i = i->next) order.push_back(i->tag.value);
  EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
  list.FreeAll();
  EXPECT_EQ(list.head, nullptr);
  EXPECT_EQ(Counted::Alive(), 0);
  // No FreeAll follows, so the Balanced check depends on the list's destructor freeing this item.
  list.PushFront(gNew Item(4));  // the destructor frees what is left
}

// --- Every allocation failing in turn ---------------------------------------------------------

// A mixed workload that checks every result; the sweep makes each of its allocations fail in
// turn. Nothing may crash, every live element must be consistent, and nothing may leak.
void Workload() {
  DynArray<Counted> a;
  for (int i = 0; i < 20; ++i) {
    const size_t before = a.count;
    // A failed append does not change the count, and the next append reuses the same value, so
    // every stored value stays equal to its index.
    if (a.append(Counted(int(before))) < 0) {
      EXPECT_EQ(a.count, before);
    }
  }
  for (size_t i = 0; i < a.count; ++i) EXPECT_EQ(a[i].value, int(i));
  if (a.resize(30, Counted(-1))) {
    EXPECT_EQ(a.count, 30u);
  }
  // The results of reserve and of the self-sourced assign are not checked, and either may fail.
  // Afterwards the destructor must still leave no element alive.
  a.reserve(5);
  a.assign(a.data, a.count);

  DynArray<SmartPtr<Node>> nodes;
  for (int i = 0; i < 5; ++i) {
    SmartPtr<Node> n(gNew Node(i));
    // A null SmartPtr, from a failed allocation, is skipped.
    if (n) nodes.append(n);
  }
  // The temporary owner is released at the end of each iteration, so every appended node is held
  // only by the array.
  for (const SmartPtr<Node>& n : nodes) EXPECT_EQ(n->refCount, 1);

  GeArray<int> g;
  if (g.Resize(10)) g[9] = 1;
  // If growing to 100 fails, the array must report itself unusable.
  if (!g.Resize(100)) {
    EXPECT_FALSE(g.IsUsable());
  }

  ObjectAllocator<Record> pool(128);
  if (pool.IsValid()) {
    for (int i = 0; i < 20; ++i) pool.Alloc(Record{i, 0, nullptr});
  }

  IntrusiveList<Item> list;
  for (int i = 0; i < 4; ++i) list.PushFront(gNew Item(i));
}

TEST(ContainersSweep, EveryAllocationFailureIsSurvivedWithoutLeaks) {
  const LLONG blocks = hostctl::OutstandingBlocks();
  Counted::Reset();
  // The callback runs once per allocation failure in turn. After each run the block count and the
  // element balance must be back at their start.
  const LLONG runs = hostctl::SweepAllocationFailures([&](LLONG) {
    Workload();
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
    EXPECT_EQ(Counted::Alive(), 0);
  });
  // More than ten runs shows that the workload really allocates many times, so the sweep covers
  // more than a trivial set of failures.
  EXPECT_GT(runs, 10);
}

}  // namespace

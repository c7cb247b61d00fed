// SimpleHashTable and the lookup2 hash.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "c4d.h"
#include "hostctl.h"
#include "mycontainershashtable.h"
#include "myhash.h"

namespace {

// Keys and values shaped like the smoothing plug-in's edges: two point indices, and an edge index
// that starts at -1 with a use count that starts at 0.
struct Pair {
  // The last check of MatchesPublishedLookup2 expects BobJenkinsHashOf(Pair{1, 2}) to equal the
  // hash of the bytes 1,0,0,0,2,0,0,0, so the two fields' bytes, in this order and without
  // padding, are what gets hashed.
  LONG a, b;
};
struct Uses {
  LONG edge, uses;
};

struct PairTraits {
  typedef Pair Key;
  typedef Uses Value;
  static ULONG Hash(const Pair& k) { return BobJenkinsHashOf(k); }
  static bool Equal(const Pair& x, const Pair& y) { return x.a == y.a && x.b == y.b; }
  // Each key the table inserts starts with this value, which FindsWhatWasWritten reads back as
  // edge -1 and uses 0.
  static Uses StartValue() { return Uses{-1, 0}; }
};

// Every key hashes to 0, so every key collides and takes the substitute hash.
struct ZeroHashTraits : PairTraits {
  // The table stores 0xdeadbeef in place of a 0 hash, so all six keys of
  // ZeroHashIsStoredAsDeadbeef share one stored hash and only Equal tells them apart.
  static ULONG Hash(const Pair&) { return 0; }
};

typedef SimpleHashTable<PairTraits> Table;

TEST(BobJenkinsHash, MatchesPublishedLookup2) {
  // Values from an independent implementation of the published lookup2 algorithm.
  struct Case {
    std::vector<UCHAR> bytes;
    ULONG init, expected;
  };
  // strlen leaves out the terminating NUL, so only the visible characters are hashed.
  auto text = [](const char* s) { return std::vector<UCHAR>(s, s + std::strlen(s)); };
  auto counting = [](int n) {
    std::vector<UCHAR> v;
    for (int i = 0; i < n; ++i) v.push_back(UCHAR(i));
    return v;
  };
  // Lengths 11, 12 and 23 give a tail alone, one whole 12-byte block, and a block plus an 11-byte
  // tail; the same text with init 0 and 1 must hash differently.
  const Case cases[] = {
      {{}, 0, 0xbd49d10d},
      {text("a"), 0, 0x29eec818},
      {text("Four score and seven years ago"), 0, 0x50f2424b},
      {text("Four score and seven years ago"), 1, 0x89deae7e},
      {{1, 0, 0, 0, 2, 0, 0, 0}, 0, 0x6f9cb46a},  // an edge key (1, 2)
      {counting(11), 0, 0xf189c885},               // every tail byte position
      {counting(12), 0, 0x99bdd9ef},               // one whole block, empty tail
      {counting(23), 7, 0x4f7f23a7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BobJenkinsHash(c.bytes.data(), ULONG(c.bytes.size()), c.init), c.expected)
        << c.bytes.size() << " bytes";
  EXPECT_EQ(BobJenkinsHashOf(Pair{1, 2}), 0x6f9cb46au);
}

class HashTableTest : public ::testing::Test {
 protected:
  // Each test's tables are locals destroyed before TearDown, so the block count must come back to
  // the value taken here; slots a table keeps show as a difference.
  void SetUp() override {
    hostctl::ResetAllocator();
    blocks_ = hostctl::OutstandingBlocks();
  }
  void TearDown() override {
    hostctl::ResetAllocator();
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks_);
  }
  LLONG blocks_ = 0;
};

TEST_F(HashTableTest, InitRoundsCapacityUpToPowerOfTwo) {
  const struct {
    LONG hint, capacity;
  } cases[] = {{-1, 4}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {1000, 1024}};
  for (const auto& c : cases) {
    Table t;
    ASSERT_TRUE(t.Init(c.hint));
    EXPECT_EQ(t.GetCapacity(), c.capacity) << "hint " << c.hint;
    EXPECT_EQ(t.count, 0);
  }
}

TEST_F(HashTableTest, GrowsWhenHalfFullBeforeInsertion) {
  // Capacity after the n-th new key, from Init(0).
  const LONG expected[] = {4, 4, 8, 8, 16, 16, 16, 16, 32};
  Table t;
  ASSERT_TRUE(t.Init(0));
  for (LONG n = 0; n < 9; ++n) {
    // Starting found at -1 proves Get writes it; 0 means the key was just inserted.
    LONG found = -1;
    ASSERT_NE(t.Get(Pair{n, n + 1}, found), nullptr);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(t.GetCapacity(), expected[n]) << "after key " << n + 1;
  }
  EXPECT_EQ(t.count, 9);
  // Looking up keys already present must neither insert nor grow, so count stays 9.
  for (LONG n = 0; n < 9; ++n) {
    LONG found = 0;
    Table::Entry* e = t.Get(Pair{n, n + 1}, found);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(found, 1);
  }
  EXPECT_EQ(t.count, 9);
}

TEST_F(HashTableTest, FindsWhatWasWritten) {
  Table t;
  ASSERT_TRUE(t.Init(4));
  LONG found = -1;
  Table::Entry* e = t.Get(Pair{3, 7}, found);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(e->value.edge, -1);
  EXPECT_EQ(e->value.uses, 0);
  // Get hands back the stored entry itself, so a write through it is what the next lookup sees.
  e->value = Uses{5, 2};
  e = t.Get(Pair{3, 7}, found);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(e->value.edge, 5);
  EXPECT_EQ(e->value.uses, 2);
  EXPECT_EQ(t.Get(Pair{7, 3}, found)->value.edge, -1);  // order matters in this key
  EXPECT_EQ(found, 0);
}

TEST_F(HashTableTest, ZeroHashIsStoredAsDeadbeef) {
  SimpleHashTable<ZeroHashTraits> t;
  ASSERT_TRUE(t.Init(0));
  LONG found = -1;
  for (LONG i = 0; i < 6; ++i) {
    auto* e = t.Get(Pair{i, 0}, found);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->hash, 0xdeadbeefu);
    // Distinct values let the read-back show that each key found its own entry despite the shared
    // stored hash.
    e->value.uses = i;
  }
  EXPECT_EQ(t.count, 6);
  for (LONG i = 0; i < 6; ++i) {
    auto* e = t.Get(Pair{i, 0}, found);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(e->value.uses, i);
  }
}

TEST_F(HashTableTest, ClearEmptiesAndKeepsSlots) {
  Table t;
  t.Clear();  // no slots yet: nothing to do
  EXPECT_EQ(t.count, 0);
  ASSERT_TRUE(t.Init(8));
  t.Clear();
  EXPECT_EQ(t.count, 0);
  EXPECT_EQ(t.GetCapacity(), 8);
  LONG found = -1;
  t.Get(Pair{1, 2}, found);
  t.Clear();
  EXPECT_EQ(t.count, 0);
  // Clear keeps the slots but drops the key written before, so it comes back as new.
  t.Get(Pair{1, 2}, found);
  EXPECT_EQ(found, 0);
}

TEST_F(HashTableTest, NoSlotsGivesNull) {
  Table t;
  LONG found = -1;
  EXPECT_EQ(t.Get(Pair{1, 2}, found), nullptr);  // never initialised
  EXPECT_EQ(found, 0);
  // The next allocation is set to fail, so Init returns false and leaves capacity 0, and Get on a
  // table without slots still gives null with found 0.
  hostctl::FailAllocation(hostctl::AllocationCount() + 1);
  EXPECT_FALSE(t.Init(16));
  EXPECT_EQ(t.GetCapacity(), 0);
  EXPECT_EQ(t.Get(Pair{1, 2}, found), nullptr);  // Init failed
}

TEST_F(HashTableTest, FullTableThatCannotGrowReturnsNull) {
  Table t;
  ASSERT_TRUE(t.Init(0));
  // Init(0) already holds its 4 slots; with every later allocation failing, the growth the third
  // key triggers fails, yet each key still takes a free old slot, and only a fifth key, with none
  // free, gets null.
  hostctl::FailAllocationsFrom(hostctl::AllocationCount() + 1);
  LONG found = -1;
  for (LONG i = 0; i < 4; ++i) ASSERT_NE(t.Get(Pair{i, 0}, found), nullptr) << i;
  EXPECT_EQ(t.GetCapacity(), 4);  // growth failed: the keys filled the old slots
  EXPECT_EQ(t.Get(Pair{9, 9}, found), nullptr);
  EXPECT_EQ(t.count, 4);
  for (LONG i = 0; i < 4; ++i) {
    ASSERT_NE(t.Get(Pair{i, 0}, found), nullptr);
    EXPECT_EQ(found, 1);
  }
  EXPECT_FALSE(t.Grow(2));  // too small to hold the entries
  EXPECT_FALSE(t.Grow(12));  // not a power of two
}

TEST_F(HashTableTest, AllocationFailureSweep) {
  const LLONG blocks = hostctl::OutstandingBlocks();
  // The body runs under each allocation failure the sweep sets up: Init may fail and some Get
  // calls may give null, but every key that was stored must be found with its value.
  hostctl::SweepAllocationFailures([&](LLONG) {
    {
      Table t;
      if (!t.Init(2)) return;
      std::vector<LONG> stored;
      for (LONG i = 0; i < 100; ++i) {
        LONG found = -1;
        Table::Entry* e = t.Get(Pair{i, 2 * i}, found);
        if (!e) continue;
        EXPECT_EQ(found, 0);
        e->value.edge = i;
        stored.push_back(i);
      }
      EXPECT_EQ(t.count, LONG(stored.size()));
      for (LONG i : stored) {
        LONG found = 0;
        Table::Entry* e = t.Get(Pair{i, 2 * i}, found);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(e->value.edge, i);
      }
    }
    EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);
  });
}

}  // namespace

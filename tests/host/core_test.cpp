// The host's value types, container, allocator and console.
#include <filesystem>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_scene.h"
#include "temp_folder.h"

TEST(Matrix, InverseOfSingularIsUnit) {
  Matrix m = MatrixScale(Vector(1, 0, 2));
  EXPECT_EQ(!m, Matrix());
}

TEST(Matrix, InverseRoundTrip) {
  Matrix m = MatrixMove(Vector(1, 2, 3)) * MatrixRotY(0.3f) * MatrixScale(Vector(2, 3, 4));
  Matrix p = m * !m;
  EXPECT_NEAR(p.v1.x, 1, 1e-5);
  EXPECT_NEAR(p.v2.y, 1, 1e-5);
  EXPECT_NEAR(p.v3.z, 1, 1e-5);
  EXPECT_NEAR(Len(p.off), 0, 1e-5);
}

TEST(Matrix, RotationSigns) {
  // A positive angle about z turns x towards y.
  Vector x = MatrixRotZ(pi05) * Vector(1, 0, 0);
  EXPECT_NEAR(x.x, 0, 1e-6);
  EXPECT_NEAR(x.y, 1, 1e-6);
  Vector y = MatrixRotX(pi05) * Vector(0, 1, 0);
  EXPECT_NEAR(y.z, 1, 1e-6);
  Vector z = MatrixRotY(pi05) * Vector(0, 0, 1);
  EXPECT_NEAR(z.x, 1, 1e-6);
}

TEST(BaseContainer, BoolAndLongShareStorage) {
  BaseContainer bc(7);
  bc.SetBool(1, TRUE);
  bc.SetLong(2, 5);
  EXPECT_EQ(bc.GetLong(1), 1);
  EXPECT_EQ(bc.GetBool(2), TRUE);
  EXPECT_EQ(bc.GetReal(1, 3.5f), 3.5f);  // type mismatch gives the default
  EXPECT_EQ(bc.FindIndex(2), 1);
  EXPECT_EQ(bc.FindIndex(3), -1);
  BaseContainer sub(9);
  sub.SetString(1, "x");
  bc.SetContainer(3, sub);
  ASSERT_NE(bc.GetContainerInstance(3), nullptr);
  EXPECT_EQ(bc.GetContainerInstance(3)->GetId(), 9);
  BaseContainer copy;
  bc.CopyTo(&copy);
  EXPECT_EQ(copy, bc);
  EXPECT_EQ(copy.GetId(), 7);
}

TEST(Allocator, FaultInjectionAndAccounting) {
  LLONG before = hostctl::OutstandingBlocks();
  hostctl::ResetAllocator();
  hostctl::FailAllocation(2);
  void* a = GeAlloc(8);
  void* b = GeAlloc(8);
  void* c = GeAlloc(8);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(b, nullptr);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before + 2);
  GeFree(a);
  GeFree(c);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
  hostctl::ResetAllocator();
}

// The cap counts every host block: one that would pass it is refused as a failing one is, room
// freed is room again, and the host writes no file while a refusal stands.
TEST(Allocator, CapRefusesWhatWouldPassItAndStopsFileWrites) {
  const TempFolder folder;
  ASSERT_FALSE(folder.path.empty());
  const LLONG base = hostctl::OutstandingBytes();
  hostctl::SetMemoryCap(base + 1000);
  EXPECT_EQ(hostctl::MemoryCap(), base + 1000);
  void* a = GeAlloc(600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GeAlloc(500), nullptr);
  EXPECT_EQ(GeAllocNoClear(2000), nullptr);  // larger than the whole cap
  MemoryPool* pool = MemoryPool::Alloc(4096);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->MemAlloc(10, TRUE), nullptr);  // its first chunk
  MemoryPool::Free(pool);
  EXPECT_THROW(hostctl::HostVector<char>(500), std::bad_alloc);
  EXPECT_EQ(hostctl::CapRefusals(), 4);
  EXPECT_EQ(hostctl::OutstandingBytes(), base + 600);
  GeFree(a);
  void* b = GeAlloc(1000);
  EXPECT_NE(b, nullptr);
  GeFree(b);

  PolygonObject* quad = PolygonObject::Alloc(4, 1);
  ASSERT_NE(quad, nullptr);
  std::string error;
  EXPECT_FALSE(hostctl::WriteObjFile(quad, folder / "quad.obj", &error));
  EXPECT_EQ(error, folder / "quad.obj" + ": not written: out of memory (over the memory cap)");
  EXPECT_FALSE(std::filesystem::exists(folder / "quad.obj"));
  hostctl::SetMemoryCap(0);
  EXPECT_EQ(hostctl::CapRefusals(), 0);
  EXPECT_TRUE(hostctl::WriteObjFile(quad, folder / "quad.obj", &error)) << error;
  PolygonObject::Free(quad);
}

// Threads allocating together never hold more than the cap between them.
TEST(Allocator, CapHoldsAcrossThreads) {
  hostctl::ResetAllocator();
  const LLONG cap = hostctl::OutstandingBytes() + 64 * 1024;
  hostctl::SetMemoryCap(cap);
  std::vector<std::thread> threads;
  for (int k = 0; k < 8; ++k)
    threads.emplace_back([] {
      for (int i = 0; i < 2000; ++i) {
        void* p = GeAlloc(VLONG(1000 + 7 * (i % 10)));
        GeFree(p);
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_LE(hostctl::PeakBytes(), cap);
  hostctl::SetMemoryCap(0);
  hostctl::ResetAllocator();
}

TEST(Allocator, PoolFreesEverything) {
  LLONG before = hostctl::OutstandingBlocks();
  MemoryPool* pool = MemoryPool::Alloc(256);
  ASSERT_NE(pool, nullptr);
  for (int i = 0; i < 100; ++i) {
    auto* p = static_cast<unsigned char*>(pool->MemAlloc(40, TRUE));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[39], 0);
  }
  MemoryPool::Free(pool);
  EXPECT_EQ(pool, nullptr);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

// Sizes no chunk can hold are refused, and the pool stays usable.
TEST(Allocator, PoolRefusesSizesBeyondTheAddressRange) {
  const LLONG before = hostctl::OutstandingBlocks();
  MemoryPool* pool = MemoryPool::Alloc(256);
  ASSERT_NE(pool, nullptr);
  const VLONG top = std::numeric_limits<VLONG>::max();
  for (VLONG size : {top, top - 8, VLONG(-1)}) {
    EXPECT_EQ(pool->MemAlloc(size, TRUE), nullptr) << size;
    EXPECT_EQ(pool->MemAllocS(size, 0), nullptr) << size;
  }
  auto* p = static_cast<unsigned char*>(pool->MemAlloc(40, TRUE));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p[39], 0);
  MemoryPool::Free(pool);
  EXPECT_EQ(hostctl::OutstandingBlocks(), before);
}

TEST(String, IndexOutsideTheTextReadsZero) {
  const String s("ab");
  EXPECT_EQ(s[0], 'a');
  EXPECT_EQ(s[1], 'b');
  for (LONG i : {LONG(-1), LONG(2), LONG(1000), MINLONGl, MAXLONGl}) {
    EXPECT_EQ(s[i], 0) << i;
  }
}

TEST(String, SubStrAndRightAtTheEndsOfTheLongRange) {
  const String s("abc");
  struct Case { LONG start, count; const char* want; };
  const Case cases[] = {{1, 1, "b"},          {-1, 2, "a"},          {-1, MAXLONGl, "abc"},
                        {MINLONGl, -1, ""},    {MINLONGl, MAXLONGl, ""}, {2, MAXLONGl, "c"},
                        {3, 1, ""},            {0, 0, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(s.SubStr(c.start, c.count), String(c.want)) << c.start << " " << c.count;
  }
  EXPECT_EQ(s.Right(2), String("bc"));
  EXPECT_EQ(s.Right(MAXLONGl), String("abc"));
  EXPECT_EQ(s.Right(MINLONGl), String(""));
  EXPECT_EQ(s.Left(MAXLONGl), String("abc"));
}

// The controls' number readers (OBJ files, plughost) refuse what strtod would read as
// hexadecimal: one optional sign, then 0x or 0X, whatever follows.
TEST(Numbers, HexadecimalIsASignThenZeroX) {
  struct Case { const char* text; bool hexadecimal; };
  const Case cases[] = {{"0x10", true},   {"0X1p3", true}, {"-0x1", true},  {"+0Xg", true},  {"0x", true},
                        {"", false},      {"0", false},    {"-", false},    {"10x1", false}, {"00x1", false},
                        {"+-0x1", false}, {"x10", false},  {" 0x1", false}, {"0b1", false},  {"1e5", false}};
  for (const Case& c : cases) EXPECT_EQ(hostctl::IsHexadecimal(c.text), c.hexadecimal) << '"' << c.text << '"';
}

// The console hands every line to the echo sink as it is printed (the host program shows them),
// and the status bar keeps the progress a plug-in set, held to 0..100, until it is cleared.
std::vector<std::string> gEchoed;
void Echo(const std::string& line) { gEchoed.push_back(line); }

TEST(Console, EchoesLinesAndKeepsTheStatusBar) {
  hostctl::EchoConsole(Echo);
  GePrint(String("one"));
  GeDebugOut("two %d", 2);
  hostctl::EchoConsole(nullptr);
  GePrint(String("three"));
  EXPECT_EQ(gEchoed, (std::vector<std::string>{"one", "two 2"}));

  EXPECT_EQ(hostctl::StatusBar(), -1);
  const struct { LONG set, kept; } cases[] = {{40, 40}, {150, 100}, {-5, 0}};
  for (const auto& c : cases) {
    StatusSetBar(c.set);
    EXPECT_EQ(hostctl::StatusBar(), c.kept) << c.set;
  }
  StatusClear();
  EXPECT_EQ(hostctl::StatusBar(), -1);
  StatusSetBar(10);
  hostctl::ClearStatus();
  EXPECT_EQ(hostctl::StatusBar(), -1);
}

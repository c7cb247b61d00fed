// Memory of OBJ reading: what the reader keeps follows the mesh, not the text, and running out of
// memory anywhere while reading is an error, not an exception. This program replaces the global
// operator new to watch the C++ heap beside the host allocator, so it is a program of its own.
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string>

#include "c4d.h"
#include "hostctl.h"
#include "hostctl_scene.h"
#include "temp_folder.h"

namespace {

// The C++ heap as this program sees it: bytes in use, their peak since ResetHeapPeak, and an
// optional failure of the n-th allocation after ArmHeapFailure(n).
std::atomic<long long> gHeapBytes{0}, gHeapPeak{0}, gHeapCount{0}, gHeapFailAt{0};

void ResetHeapPeak() { gHeapPeak = gHeapBytes.load(); }
void ArmHeapFailure(long long n) {
  gHeapCount = 0;
  gHeapFailAt = n;
}

void* HeapTake(std::size_t size) {
  const long long at = gHeapFailAt.load();
  if (at > 0 && ++gHeapCount == at) return nullptr;
  void* p = std::malloc(size ? size : 1);
  if (!p) return nullptr;
  const long long now = gHeapBytes += (long long)malloc_usable_size(p);
  for (long long peak = gHeapPeak.load(); now > peak && !gHeapPeak.compare_exchange_weak(peak, now);) {
  }
  return p;
}

void HeapGive(void* p) {
  if (!p) return;
  gHeapBytes -= (long long)malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
  void* p = HeapTake(size);
  if (!p) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return HeapTake(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return HeapTake(size); }
void operator delete(void* p) noexcept { HeapGive(p); }
void operator delete[](void* p) noexcept { HeapGive(p); }
void operator delete(void* p, std::size_t) noexcept { HeapGive(p); }
void operator delete[](void* p, std::size_t) noexcept { HeapGive(p); }

namespace {

// An n x n grid of quads as OBJ text, with `padding` bytes of comment lines and blank-filled
// lines in between, which a reader must not keep.
std::string GridObj(int n, size_t padding) {
  std::string text = "o Grid\n";
  char line[96];
  const std::string filler = "# " + std::string(998, 'c') + "\n" + std::string(999, ' ') + "\n";
  for (int z = 0; z <= n; ++z)
    for (int x = 0; x <= n; ++x) {
      std::snprintf(line, sizeof line, "v %d 0 %d\n", x, z);
      text += line;
    }
  for (size_t added = 0; added < padding; added += filler.size()) text += filler;
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) {
      const int a = z * (n + 1) + x + 1;
      std::snprintf(line, sizeof line, "f %d %d %d %d\n", a, a + 1, a + n + 2, a + n + 1);
      text += line;
    }
  return text;
}

class ObjMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path.empty());
    path_ = folder_ / "grid.obj";
  }

  void Write(const std::string& text) {
    FILE* f = std::fopen(path_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    std::fclose(f);
  }

  struct Peaks {
    long long host, heap;
  };
  // Peaks of the host allocator and the C++ heap above what was in use before, reading the file
  // to a polygon object of `faces` polygons.
  Peaks Read(LONG faces) {
    hostctl::ResetAllocator();
    const long long host0 = hostctl::OutstandingBytes(), heap0 = gHeapBytes.load();
    ResetHeapPeak();
    std::string error;
    PolygonObject* op = hostctl::ReadObjFile(path_, &error);
    const Peaks p{hostctl::PeakBytes() - host0, gHeapPeak.load() - heap0};
    EXPECT_NE(op, nullptr) << error;
    if (op) {
      EXPECT_EQ(op->GetPolygonCount(), faces);
    }
    PolygonObject::Free(op);
    return p;
  }
  TempFolder folder_;
  std::string path_;
};

// Four times the faces take about four times the memory, all of it from the host allocator and
// little more than the polygon object itself (28 bytes per quad and point) needs; megabytes of
// comments and blank lines change nothing, and the C++ heap stays at a few buffers.
TEST_F(ObjMemory, FollowsTheMeshNotTheText) {
  Write(GridObj(100, 0));
  const Peaks small = Read(100 * 100);
  Write(GridObj(200, 0));
  const Peaks large = Read(200 * 200);
  Write(GridObj(200, 8 << 20));
  const Peaks padded = Read(200 * 200);

  EXPECT_GT(large.host, 3.5 * small.host);
  EXPECT_LT(large.host, 4.5 * small.host);
  EXPECT_LT(large.host, 100 * 200 * 200) << "bytes per face";
  EXPECT_EQ(padded.host, large.host);
  for (const Peaks& p : {small, large, padded}) EXPECT_LT(p.heap, 256 << 10);
}

// Running out at any allocation, of either heap, gives the same error and no exception; a failing
// host allocation leaks nothing.
TEST_F(ObjMemory, RunningOutIsAnError) {
  Write(GridObj(3, 4000));
  const LLONG blocks = hostctl::OutstandingBlocks();
  const std::string expected = path_ + ": out of memory";
  const LLONG runs = hostctl::SweepAllocationFailures([&](LLONG k) {
    std::string error;
    PolygonObject* op = hostctl::ReadObjFile(path_, &error);
    if (hostctl::FailedCount() > 0) {
      EXPECT_EQ(op, nullptr) << k;
      EXPECT_EQ(error, expected) << k;
    }
    PolygonObject::Free(op);
  });
  EXPECT_GT(runs, 3);
  EXPECT_EQ(hostctl::OutstandingBlocks(), blocks);

  for (long long k = 1;; ++k) {
    std::string error;
    PolygonObject* op = nullptr;
    ArmHeapFailure(k);
    try {
      op = hostctl::ReadObjFile(path_, &error);
    } catch (...) {
      ArmHeapFailure(0);
      ADD_FAILURE() << "an exception left the reader at heap allocation " << k;
      break;
    }
    const bool failed = gHeapCount.load() >= k;  // the k-th allocation was attempted
    ArmHeapFailure(0);
    if (!failed) {
      EXPECT_NE(op, nullptr) << error;
      PolygonObject::Free(op);
      break;
    }
    EXPECT_EQ(op, nullptr) << k;
    EXPECT_EQ(error, expected) << k;
    PolygonObject::Free(op);
  }
}

}  // namespace
